#!/usr/bin/env bash
# Runs each fuzz target for a bounded time, starting from a copy of its seed
# corpus in fuzz/corpus/<target>/, so the tree is never modified.
#   scripts/fuzz.sh BUILD_DIR [SECONDS_PER_TARGET] [TARGET...]
# BUILD_DIR is configured with clang and -DTAVLOCK_FUZZ=ON (`make fuzz` does
# it). Fails when a target crashes, leaks, runs out of time or memory on one
# input, or breaks one of its checks; the input that did it is kept in
# BUILD_DIR/fuzz-artifacts/ and printed in hex, so a CI log is enough to
# reproduce it. FUZZ_KEEP_CORPUS=DIR keeps the grown corpora in DIR/<target>/.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:?usage: scripts/fuzz.sh BUILD_DIR [SECONDS_PER_TARGET] [TARGET...]}"
seconds="${2:-60}"
shift $(($# < 2 ? $# : 2))
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(engine_fuzz cli_args_fuzz)

artifacts="$build/fuzz-artifacts"
mkdir -p "$artifacts"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Any sanitizer report ends the run as a failure, with a stack.
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-halt_on_error=1:detect_leaks=1}"

stat() { sed -n "s/^stat::$1: *//p" "$2" | tail -n 1; }
count_files() { find "$1" -type f | wc -l; }

failed=0
for target in "${targets[@]}"; do
  binary="$build/fuzz/$target"
  seeds="$root/fuzz/corpus/$target"
  if [ ! -x "$binary" ] || [ ! -d "$seeds" ]; then
    echo "fuzz: no $binary or no $seeds" >&2
    failed=1
    continue
  fi
  corpus="$work/$target"
  mkdir -p "$corpus"
  cp -R "$seeds/." "$corpus/"
  before="$(count_files "$corpus")"
  rm -f "$artifacts/$target-"*
  log="$work/$target.log"

  start=$SECONDS
  status=0
  "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
    -print_final_stats=1 -artifact_prefix="$artifacts/$target-" "$corpus" >"$log" 2>&1 ||
    status=$?
  elapsed=$((SECONDS - start))

  echo "$target: $(stat number_of_executed_units "$log") runs in ${elapsed} s," \
    "$(stat average_exec_per_sec "$log") exec/s, corpus $before -> $(count_files "$corpus") files," \
    "peak RSS $(stat peak_rss_mb "$log") MB"
  if [ -n "${FUZZ_KEEP_CORPUS:-}" ]; then
    mkdir -p "$FUZZ_KEEP_CORPUS/$target"
    cp -R "$corpus/." "$FUZZ_KEEP_CORPUS/$target/"
  fi
  if [ "$status" -ne 0 ]; then
    failed=1
    echo "FAIL: $target exited with status $status:"
    grep -m 3 -E 'check failed|ERROR: |SUMMARY: ' "$log" || true
    echo "--- the end of its log:"
    tail -n 80 "$log"
    for artifact in "$artifacts/$target-"*; do
      [ -f "$artifact" ] || continue
      echo "--- $artifact ($(wc -c <"$artifact") bytes), reproduce with: $binary $artifact"
      od -An -v -tx1 "$artifact" | head -n 64
    done
  fi
done
exit "$failed"
