#!/usr/bin/env bash
# Takes docs/screenshot.png: the main window as it opens on a first run,
# on a virtual X display (Xvfb) at 96 DPI.
#
#   scripts/screenshot.sh [OUTPUT.png]
#
# Builds the program first (incrementally) in $BUILD_DIR, default build/. Needs xvfb-run, xwininfo and ImageMagick's import, which
# scripts/install-deps.sh installs.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Inside the virtual display: start the program, wait until its window is
# mapped, grab that window alone, then end the program.
if [ "${1:-}" = --inside-display ]; then
  program=$2 out=$3 id=""
  QT_QPA_PLATFORM=xcb "$program" &
  pid=$!
  for _ in $(seq 100); do
    id=$(xwininfo -root -tree 2>/dev/null | awk '/"Tavlock_test"/ { print $1; exit }')
    if [ -n "$id" ] && xwininfo -id "$id" 2>/dev/null | grep -q IsViewable; then break; fi
    id=""
    kill -0 "$pid" 2>/dev/null || { echo "screenshot: the program ended early" >&2; exit 1; }
    sleep 0.1
  done
  if [ -z "$id" ]; then
    echo "screenshot: no window appeared" >&2
    kill "$pid"
    exit 1
  fi
  sleep 1  # the first paint follows the mapping
  import -window "$id" "$out"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  exit 0
fi

build=${BUILD_DIR:-$root/build}
out=${1:-$root/docs/screenshot.png}
program=$build/ui/tavlock

[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" --target tavlock -j "$(nproc)" >/dev/null
mkdir -p "$(dirname "$out")"

# A settings store of its own, so the window opens as on a first run and the
# user's own settings are neither read nor written.
config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
mkdir -m 700 "$config/runtime"

XDG_CONFIG_HOME=$config XDG_RUNTIME_DIR=$config/runtime xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24 -dpi 96" \
  bash "${BASH_SOURCE[0]}" --inside-display "$program" "$out"
echo "screenshot: wrote $out"
