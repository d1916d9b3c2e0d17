#!/usr/bin/env bash
# Times `tavlock-cli encrypt` against tr's ROT13 on the same 100 MB of prose, both reading
# the file on stdin and writing to /dev/null, in alternating runs. Prints each median, its
# throughput and the ratio. Figures only: it fails only when something could not run.
#
# Usage: scripts/bench-cli.sh BUILD_DIR
# Environment: RUNS (timed runs of each, default 7), SIZE_MB (default 100).
set -euo pipefail

if [[ $# -ne 1 ]]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
build_dir=$1
cli=$build_dir/cli/tavlock-cli
runs=${RUNS:-7}
size_mb=${SIZE_MB:-100}
key=mintgrove  # nine letters

if [[ ! -x $cli ]]; then
  echo "bench-cli: $cli not found; build the tavlock-cli target first" >&2
  exit 1
fi
if ! [[ $runs =~ ^[1-9][0-9]*$ && $size_mb =~ ^[1-9][0-9]*$ ]]; then
  echo "bench-cli: RUNS and SIZE_MB must be positive integers" >&2
  exit 2
fi

licence=/usr/share/common-licenses/GPL-3
if [[ ! -s $licence ]]; then
  licence=$(find /usr/share/common-licenses -maxdepth 1 -type f -size +10k 2>/dev/null |
    sort | head -n 1)
fi
if [[ -z $licence || ! -s $licence ]]; then
  echo "bench-cli: no licence text under /usr/share/common-licenses to build prose from" >&2
  exit 1
fi

tmp=$(mktemp -d "${TMPDIR:-/tmp}/tavlock-bench.XXXXXX")
trap 'rm -rf -- "$tmp"' EXIT
trap 'exit 130' INT TERM

# Both tools see bytes; keep the locale out of it.
export LC_ALL=C

# 100 MB (decimal) of the licence repeated: first about 1 MB, then that 1 MB repeated.
input=$tmp/prose.txt
bytes=$((size_mb * 1000000))
block=$tmp/block
for _ in $(seq 30); do cat -- "$licence"; done >"$block"
block_bytes=$(stat -c %s "$block")
for _ in $(seq $(((bytes + block_bytes - 1) / block_bytes))); do cat -- "$block"; done >"$input"
truncate -s "$bytes" -- "$input"
rm -f -- "$block"

# The ROT13 reference must really transform, and the CLI must accept the key.
if [[ $(printf 'Hello' | tr 'A-Za-z' 'N-ZA-Mn-za-m') != Uryyb ]]; then
  echo "bench-cli: tr does not give ROT13 here" >&2
  exit 1
fi
if ! printf 'Hello' | "$cli" encrypt -k "$key" >/dev/null; then
  echo "bench-cli: $cli encrypt failed" >&2
  exit 1
fi

run_tavlock() { "$cli" encrypt -k "$key" <"$input" >/dev/null; }
run_tr() { tr 'A-Za-z' 'N-ZA-Mn-za-m' <"$input" >/dev/null; }

# Prints the wall time of one run in nanoseconds; fails if the command does.
time_ns() {
  local start end
  start=$(date +%s%N)
  if ! "$@"; then
    echo "bench-cli: $* failed" >&2
    return 1
  fi
  end=$(date +%s%N)
  echo $((end - start))
}

median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END {
  if (NR % 2) print v[(NR + 1) / 2]; else print int((v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

echo "bench-cli: $size_mb MB of $(basename -- "$licence") repeated; $runs runs each, alternating"
echo "bench-cli: tavlock-cli encrypt -k <9 letters>  vs  tr 'A-Za-z' 'N-ZA-Mn-za-m'"

# One warm-up each: the file into the page cache, the binaries into memory.
time_ns run_tavlock >/dev/null
time_ns run_tr >/dev/null

tavlock_ns=()
tr_ns=()
for ((i = 1; i <= runs; i++)); do
  tavlock_ns+=("$(time_ns run_tavlock)")
  tr_ns+=("$(time_ns run_tr)")
done

tavlock_median=$(median "${tavlock_ns[@]}")
tr_median=$(median "${tr_ns[@]}")

awk -v b="$bytes" -v t="$tavlock_median" -v r="$tr_median" \
  -v tall="${tavlock_ns[*]}" -v rall="${tr_ns[*]}" 'BEGIN {
  n = split(tall, ta, " "); split(rall, ra, " ")
  printf "  runs (s)   tavlock-cli:"; for (i = 1; i <= n; i++) printf " %.3f", ta[i] / 1e9; print ""
  printf "  runs (s)   tr (ROT13): "; for (i = 1; i <= n; i++) printf " %.3f", ra[i] / 1e9; print ""
  tm = b / (t / 1e9) / 1e6; rm = b / (r / 1e9) / 1e6
  printf "  median     tavlock-cli: %8.3f s  %8.1f MB/s\n", t / 1e9, tm
  printf "  median     tr (ROT13):  %8.3f s  %8.1f MB/s\n", r / 1e9, rm
  printf "  ratio      tavlock-cli / tr throughput: %.2f\n", tm / rm
}'
