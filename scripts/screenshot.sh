#!/usr/bin/env bash
# Takes the README's pictures of the window, frame and all, under a window
# manager (openbox) on a virtual X display (Xvfb) at 96 DPI:
#   docs/screenshot.png       the window as it opens on a first run;
#   docs/screenshot-wide.png  the same window widened to the whole layout,
#                             after a pre-key, a text and Encrypt.
#
#   scripts/screenshot.sh [OUTPUT-FOLDER]
#
# Builds the program first (incrementally) in $BUILD_DIR, default build/.
# Needs what tests/ui/x11/x11-session.sh needs, xdotool, xwininfo, xprop and
# ImageMagick's import (scripts/install-deps.sh).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Inside the virtual display: start the program, wait for its window, grab
# it with its frame, widen it, encrypt, grab it again, end the program.
if [ "${1:-}" = --inside-display ]; then
  program=$2 out=$3
  QT_QPA_PLATFORM=xcb "$program" &
  pid=$!
  trap 'kill "$pid" 2>/dev/null || true' EXIT
  id=$(timeout 20 xdotool search --sync --onlyvisible --name '^Tavlock_test$' | head -n 1) || true
  [ -n "$id" ] || { echo "screenshot: no window appeared" >&2; exit 1; }

  # The window with its frame: the client area's place less the frame's extents.
  . "$root/tests/ui/x11/outer-rectangle.sh"
  grab() {
    local left top width height
    read -r left top width height < <(outer_rectangle "$id")
    import -window root -crop "${width}x${height}+${left}+${top}" +repage "$1"
  }
  sleep 1.5  # the frame's correction and the first paint follow the mapping
  grab "$out/screenshot.png"

  # 496 pixels: the layout's width at 96 DPI.
  height=$(xwininfo -id "$id" | awk '/^ *Height:/ { print $NF }')
  xdotool windowsize "$id" 496 "$height"
  # The focus starts in the source box; Shift+Tab twice reaches the pre-key.
  xdotool key --delay 50 shift+Tab shift+Tab
  xdotool type --delay 20 'harbour'
  xdotool key --delay 50 Tab Tab ctrl+a
  xdotool type --delay 10 'Meet me at the old mill at noon. Bring the map and the lantern.'
  xdotool key --delay 50 Tab space
  sleep 1
  grab "$out/screenshot-wide.png"
  exit 0
fi

build=${BUILD_DIR:-$root/build}
out=${1:-$root/docs}
program=$build/ui/tavlock

[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" --target tavlock -j "$(nproc)" >/dev/null
mkdir -p "$out"
out=$(cd "$out" && pwd)

# A settings store of its own, so the window opens as on a first run and the
# user's own settings are neither read nor written.
config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT

XDG_CONFIG_HOME=$config timeout 120 bash "$root/tests/ui/x11/x11-session.sh" --wm -- \
  bash "${BASH_SOURCE[0]}" --inside-display "$program" "$out"
echo "screenshot: wrote $out/screenshot.png and $out/screenshot-wide.png"
