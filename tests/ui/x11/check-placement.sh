#!/usr/bin/env bash
# The window's placement under a real window manager (openbox on Xvfb): it
# opens exactly where the settings store says, frame included; moved by the
# user and then given a new frame (the theme's title font grows), it stays
# where the user put it, and goes where it is moved next, instead of jumping
# back to where it opened.
#
#   check-placement.sh PROGRAM
#
# Needs xdotool, xwininfo and xprop besides what x11-session.sh needs
# (scripts/install-deps.sh).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

if [ "${1:-}" = --inside-display ]; then
  program=$2
  config=$(mktemp -d)
  pid=""
  trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; wait 2>/dev/null; rm -rf "$config"' EXIT
  # 3000, 1500, 7000, 6000 twips: 200, 100, 467, 400 pixels at 96 DPI.
  mkdir -p "$config/Tavlock"
  printf '[Settings]\nMainLeft=3000\nMainTop=1500\nMainWidth=7000\nMainHeight=6000\n' \
    >"$config/Tavlock/Tavlock.conf"
  XDG_CONFIG_HOME=$config QT_QPA_PLATFORM=xcb "$program" >"$config/program.log" 2>&1 &
  pid=$!
  id=$(timeout 20 xdotool search --sync --onlyvisible --name '^Tavlock_test$' | head -n 1) || true
  if [ -z "$id" ]; then
    echo "FAIL: no window appeared"
    cat "$config/program.log"
    exit 1
  fi

  # The outer rectangle, "left top width height": the window and its frame.
  . "$here/outer-rectangle.sh"
  outer() { outer_rectangle "$id"; }
  extents() { xprop -id "$id" _NET_FRAME_EXTENTS; }
  # Waits up to ten seconds for the outer rectangle to satisfy "$@" (a test
  # on $left $top $width $height), then gives it a second to stay there.
  settle() {
    for _ in $(seq 100); do
      read -r left top width height < <(outer)
      if eval "$@"; then
        sleep 1
        read -r left top width height < <(outer)
        return 0
      fi
      sleep 0.1
    done
    read -r left top width height < <(outer)
    return 1
  }

  failures=0
  fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

  # Opened: exactly the stored rectangle, once the frame is known.
  settle '[ "$left $top $width" = "200 100 467" ] && [ "$height" -ge 400 ]' ||
    fail "opened at $left,$top ${width}x$height, not 200,100 467 wide and 400 or more high"
  echo "opened at $left,$top ${width}x$height; $(extents)"

  # Moved by the user (xdotool places the window's client area).
  xdotool windowmove "$id" 320 260
  settle '[ $((left - 320)) -le 2 ] && [ $((320 - left)) -le 2 ] && [ "$top" -gt 200 ]' ||
    fail "moved to $left,$top, not near 320,260"
  moved_left=$left moved_top=$top
  echo "moved to $left,$top"

  # A new frame: the title font of the theme grows, the title bar with it.
  before=$(extents)
  sed -i 's|<size>9</size>|<size>22</size>|g' "$OPENBOX_CONFIG"
  openbox --reconfigure
  for _ in $(seq 100); do
    [ "$(extents)" != "$before" ] && break
    sleep 0.1
  done
  [ "$(extents)" != "$before" ] || fail "the frame did not change: $before"
  # Wherever the window manager keeps the window as the frame grows, it is
  # near where the user put it, not back where it opened.
  settle '[ $((left - moved_left)) -le 40 ] && [ $((moved_left - left)) -le 40 ] &&
          [ $((top - moved_top)) -le 40 ] && [ $((moved_top - top)) -le 40 ]' ||
    fail "after the frame changed the window is at $left,$top, not near $moved_left,$moved_top"
  echo "after the frame changed: $left,$top ${width}x$height; $(extents)"
  [ "$left $top" != "200 100" ] || fail "the window jumped back to where it opened"

  # Moved again, in its new frame: it goes where it is put, and stays there.
  xdotool windowmove "$id" 420 300
  settle '[ $((left - 420)) -le 2 ] && [ $((420 - left)) -le 2 ] && [ "$top" -gt 240 ]' ||
    fail "moved again to $left,$top, not near 420,300"
  echo "moved again to $left,$top"

  if [ $failures -ne 0 ]; then
    echo "--- the program's output"
    cat "$config/program.log"
    exit 1
  fi
  echo "ok"
  exit 0
fi

program=${1:?usage: check-placement.sh PROGRAM}
[ -x "$program" ] || { echo "check-placement: no program $program" >&2; exit 1; }
for tool in xdotool xwininfo xprop openbox; do
  command -v "$tool" >/dev/null || { echo "check-placement: $tool is missing" >&2; exit 1; }
done
exec timeout 120 bash "$here/x11-session.sh" --wm -- \
  timeout 100 bash "${BASH_SOURCE[0]}" --inside-display "$program"
