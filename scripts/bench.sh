#!/usr/bin/env bash
# Prints every benchmark figure: the engine micro-benchmarks, tavlock-cli against tr, the
# attacks, and, when they are built, the pass in WebAssembly, the page against tavlock-cli
# and the window benchmark.
# Figures only: a slow figure never fails this script; it fails only when a benchmark could
# not be run.
#
# Usage: scripts/bench.sh BUILD_DIR
set -uo pipefail

if [[ $# -ne 1 ]]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
build_dir=$1
here=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")" && pwd)
failed=()

step() {
  local name=$1
  shift
  echo
  echo "== $name"
  if ! "$@"; then
    echo "bench: $name could not run" >&2
    failed+=("$name")
  fi
}

engine_bench=$build_dir/bench/engine_bench
if [[ -x $engine_bench ]]; then
  step "engine (Google Benchmark)" "$engine_bench"
else
  echo "bench: $engine_bench not found; build the engine_bench target first" >&2
  failed+=("engine (Google Benchmark)")
fi

step "tavlock-cli vs tr" bash "$here/bench-cli.sh" "$build_dir"

# The attacks' speed; their success tables and a whole dictionary attack take
# minutes: scripts/attack-figures.sh.
analysis_bench=$build_dir/bench/analysis_bench
held_out=$build_dir/bench/held-out-prose.txt
if [[ -x $analysis_bench ]]; then
  step "attacks (crib, crack)" bash -c \
    "python3 '$here/english-ngrams.py' --output /dev/null --held-out '$held_out' && '$analysis_bench' speed '$held_out'"
else
  echo "bench: $analysis_bench not found; build the analysis_bench target first" >&2
  failed+=("attacks (crib, crack)")
fi

# The engine's pass in the page's WebAssembly, its vector pass against the
# portable pass, under node.
pass_bench=$build_dir/web-wasm/bench/web
if [[ -f $pass_bench/pass_bench.js ]]; then
  step "the pass in WebAssembly (node)" node "$here/../bench/web/pass_bench.mjs" "$pass_bench"
fi
# Crack's inner loop in the page's WebAssembly: its column path against one
# pair at a time, under node.
if [[ -f $pass_bench/judge_bench.js ]]; then
  step "crack's pairs in WebAssembly (node)" node "$pass_bench/judge_bench.js"
fi

# The page in Chromium against tavlock-cli: Encrypt of 10 MB, the dictionary
# attack on every processor, and the longest main-thread task of each.
page=$build_dir/web/index.html
if [[ -f $page ]]; then
  step "the page (Chromium)" env TAVLOCK_PAGE="$page" TAVLOCK_CLI="$build_dir/cli/tavlock-cli" \
    TAVLOCK_NODE_MODULES="$build_dir/web-npm/node_modules" node "$here/../bench/web/page_bench.mjs"
fi

ui_bench=$build_dir/bench/ui/ui_bench
if [[ -x $ui_bench ]]; then
  step "window" env QT_QPA_PLATFORM=offscreen "$ui_bench"
fi

if ((${#failed[@]})); then
  echo >&2
  echo "bench: could not run: ${failed[*]}" >&2
  exit 1
fi
