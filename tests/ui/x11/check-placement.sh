#!/usr/bin/env bash
# The window's placement on a real X display (Xvfb), under each kind of
# window manager it may meet:
#
#   framed       openbox as it comes: the window opens exactly where the
#                settings store says, frame included; moved by the user and
#                then given a new frame (the theme's title font grows), it
#                stays where the user put it, and goes where it is moved next,
#                instead of jumping back to where it opened.
#   maximizing   openbox told to open every window maximized: the window
#                stays maximized, over the whole screen, and is not put back
#                to the stored rectangle.
#   frameless    openbox told to give windows no frame at all: the window
#                opens at the stored rectangle, and a move holds.
#   none         no window manager: the same.
#
#   check-placement.sh PROGRAM [framed|maximizing|frameless|none]
#
# Needs xdotool, xwininfo and xprop besides what x11-session.sh needs
# (scripts/install-deps.sh).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

if [ "${1:-}" = --inside-display ]; then
  program=$2 kind=$3
  config=$(mktemp -d)
  pid=""
  trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; wait 2>/dev/null; rm -rf "$config"' EXIT

  # Every window of the program, as the window manager is to treat it.
  manage() {
    sed -i "s|<mouse/>|<mouse/><applications><application class=\"*\">$1</application></applications>|" \
      "$OPENBOX_CONFIG"
    openbox --reconfigure
    sleep 0.5
  }
  case $kind in
    maximizing) manage '<maximized>yes</maximized>' ;;
    frameless)
      sed -i 's|<keepBorder>yes</keepBorder>|<keepBorder>no</keepBorder>|' "$OPENBOX_CONFIG"
      manage '<decor>no</decor>'
      ;;
  esac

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
  near() { [ $(($1 - $2)) -le "$3" ] && [ $(($2 - $1)) -le "$3" ]; }

  failures=0
  fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

  case $kind in
    maximizing)
      # Maximized over the whole screen, and left so, frame and all.
      settle 'xprop -id "$id" _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED_VERT &&
              [ "$left $top $width $height" = "0 0 1024 768" ]' ||
        fail "not maximized over the screen: at $left,$top ${width}x$height," \
          "$(xprop -id "$id" _NET_WM_STATE)"
      sleep 2
      read -r left top width height < <(outer)
      [ "$left $top $width $height" = "0 0 1024 768" ] ||
        fail "no longer over the screen: at $left,$top ${width}x$height"
      xprop -id "$id" _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED_VERT ||
        fail "no longer maximized: $(xprop -id "$id" _NET_WM_STATE)"
      echo "maximized at $left,$top ${width}x$height"
      ;;
    *)
      # Opened: exactly the stored rectangle, once the frame is known.
      settle '[ "$left $top $width" = "200 100 467" ] && [ "$height" -ge 400 ]' ||
        fail "opened at $left,$top ${width}x$height, not 200,100 467 wide and 400 or more high"
      echo "opened at $left,$top ${width}x$height; $(extents 2>&1)"

      # Moved by the user (xdotool places the window's client area).
      xdotool windowmove "$id" 320 260
      settle 'near "$left" 320 2 && [ "$top" -gt 200 ]' ||
        fail "moved to $left,$top, not near 320,260"
      moved_left=$left moved_top=$top
      echo "moved to $left,$top"
      ;;
  esac

  if [ "$kind" = framed ]; then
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
    settle 'near "$left" "$moved_left" 40 && near "$top" "$moved_top" 40' ||
      fail "after the frame changed the window is at $left,$top, not near $moved_left,$moved_top"
    echo "after the frame changed: $left,$top ${width}x$height; $(extents)"
    [ "$left $top" != "200 100" ] || fail "the window jumped back to where it opened"
  fi

  if [ "$kind" != maximizing ]; then
    # Moved again: it goes where it is put, and stays there.
    xdotool windowmove "$id" 420 300
    settle 'near "$left" 420 2 && [ "$top" -gt 240 ]' ||
      fail "moved again to $left,$top, not near 420,300"
    sleep 1
    read -r left top width height < <(outer)
    near "$left" 420 2 || fail "moved again, then back at $left,$top"
    echo "moved again to $left,$top"
  fi

  if [ $failures -ne 0 ]; then
    echo "--- the program's output"
    cat "$config/program.log"
    exit 1
  fi
  echo "ok"
  exit 0
fi

program=${1:?usage: check-placement.sh PROGRAM [framed|maximizing|frameless|none]}
kind=${2:-framed}
[ -x "$program" ] || { echo "check-placement: no program $program" >&2; exit 1; }
case $kind in
  framed | maximizing | frameless) wm=--wm ;;
  none) wm= ;;
  *) echo "check-placement: no such kind of window manager: $kind" >&2; exit 2 ;;
esac
for tool in xdotool xwininfo xprop openbox; do
  command -v "$tool" >/dev/null || { echo "check-placement: $tool is missing" >&2; exit 1; }
done
exec timeout 120 bash "$here/x11-session.sh" $wm -- \
  timeout 100 bash "${BASH_SOURCE[0]}" --inside-display "$program" "$kind"
