#!/usr/bin/env bash
# Prints the attacks' success tables and the figures behind their verdicts:
# the verdicts' calibration, the letter shares, the stages' thresholds, the
# crib table (random offsets), the crack table (with texts that open without
# prose), crib's key search from one known period, and a whole dictionary
# attack (10,000 x 10,000 pairs). Takes an hour or so on every processor; `make bench`
# prints the attacks' speed only.
#
# Usage: scripts/attack-figures.sh BUILD_DIR [WORDS]
set -euo pipefail

if [[ $# -lt 1 || $# -gt 2 ]]; then
  echo "usage: $0 BUILD_DIR [WORDS]" >&2
  exit 2
fi
build_dir=$1
words=${2:-/usr/share/dict/words}
here=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")" && pwd)
bench=$build_dir/bench/analysis_bench
held_out=$build_dir/bench/held-out-prose.txt

# The prose the English statistics were not built from.
python3 "$here/english-ngrams.py" --output /dev/null --held-out "$held_out"
"$bench" calibrate "$held_out"
# Letter shares, the stages' thresholds, the crib and crack tables.
"$bench" tables "$held_out" "$words"
"$bench" key-search "$held_out" "$words"
"$bench" attack "$held_out" "$words"
