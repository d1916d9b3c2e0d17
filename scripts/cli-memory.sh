#!/usr/bin/env bash
# Pipes several gigabytes of prose through `tavlock-cli encrypt` (with the log
# on) and prints the tool's peak resident set, sampled from /proc while it
# runs. A figure to read, not a test; too long for CI.
#   scripts/cli-memory.sh [BUILD_DIR] [GIGABYTES]
set -euo pipefail

build="${1:-build}"
gigabytes="${2:-4}"
cli="$build/cli/tavlock-cli"
[ -x "$cli" ] || { echo "cli-memory: build $cli first (make build)" >&2; exit 1; }

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
# Real prose, repeated: licence texts are on every system.
licence=/usr/share/common-licenses/GPL-3
[ -r "$licence" ] || licence=/etc/services
while [ "$(stat -c %s "$tmp/chunk" 2>/dev/null || echo 0)" -lt 1048576 ]; do
  cat "$licence" >>"$tmp/chunk"
done
head -c 1048576 "$tmp/chunk" >"$tmp/mib"
# Fed in blocks of 64 MiB, so that the feeding costs little next to the tool.
for _ in $(seq 64); do cat "$tmp/mib"; done >"$tmp/block"

total=$((gigabytes * 1024))
start=$(date +%s.%N)
for _ in $(seq $((total / 64))); do cat "$tmp/block"; done |
  "$cli" encrypt -k mintgrove -p 'Old Mill' --log /dev/null | wc -c >"$tmp/count" &
pipeline=$!

# The tool is the pipeline's second process; find it among our children.
pid=""
for _ in $(seq 100); do
  pid="$(pgrep -P $$ -x tavlock-cli || true)"
  [ -n "$pid" ] && break
  sleep 0.05
done
peak=0
while [ -n "$pid" ] && [ -r "/proc/$pid/status" ]; do
  hwm="$(sed -n 's/^VmHWM:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$pid/status" 2>/dev/null || true)"
  [ -n "$hwm" ] && [ "$hwm" -gt "$peak" ] && peak=$hwm
  sleep 0.2
done
wait "$pipeline"
end=$(date +%s.%N)

bytes="$(cat "$tmp/count")"
[ "$bytes" -eq $((total * 1048576)) ] || { echo "cli-memory: wrote $bytes bytes, not $((total * 1048576))" >&2; exit 1; }
awk -v b="$bytes" -v s="$start" -v e="$end" -v p="$peak" 'BEGIN {
  printf "%d GiB through encrypt in %.1f s (%.0f MB/s); peak RSS %.1f MiB\n",
    b / 1073741824, e - s, b / 1e6 / (e - s), p / 1024 }'
