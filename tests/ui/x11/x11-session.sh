#!/usr/bin/env bash
# Runs COMMAND on a virtual X display of its own (Xvfb, 96 DPI) and ends the
# display afterwards; with --wm, under the openbox window manager, configured
# from openbox-rc.xml beside this script.
#
#   x11-session.sh [--wm] [--size WIDTHxHEIGHT] -- COMMAND [ARGUMENT...]
#
# COMMAND gets DISPLAY, a private XDG_RUNTIME_DIR and, with --wm,
# OPENBOX_CONFIG: the copy of openbox-rc.xml the window manager reads, which
# COMMAND may change and apply with `openbox --reconfigure`.
# Needs Xvfb, xprop and openbox (scripts/install-deps.sh).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
wm=0 size=1024x768
while [ $# -gt 0 ]; do
  case $1 in
    --wm) wm=1; shift ;;
    --size) size=$2; shift 2 ;;
    --) shift; break ;;
    *) echo "usage: x11-session.sh [--wm] [--size WxH] -- COMMAND..." >&2; exit 2 ;;
  esac
done
[ $# -gt 0 ] || { echo "x11-session: no command" >&2; exit 2; }

session=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$session"
}
trap cleanup EXIT

# -displayfd picks a free display and writes its number once it accepts clients.
Xvfb -displayfd 3 -screen 0 "${size}x24" -dpi 96 -nolisten tcp 3>"$session/display" \
  2>"$session/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do
  [ -s "$session/display" ] && break
  sleep 0.1
done
if [ ! -s "$session/display" ]; then
  echo "x11-session: Xvfb did not start" >&2
  cat "$session/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$(head -n 1 "$session/display")"
mkdir -m 700 "$session/runtime"
export XDG_RUNTIME_DIR=$session/runtime

if [ $wm = 1 ]; then
  export OPENBOX_CONFIG=$session/rc.xml
  cp "$here/openbox-rc.xml" "$OPENBOX_CONFIG"
  openbox --sm-disable --config-file "$OPENBOX_CONFIG" >"$session/openbox.log" 2>&1 &
  pids+=($!)
  # The window manager has taken the screen once it names itself on the root.
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
  done
  if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
    echo "x11-session: openbox did not start" >&2
    cat "$session/openbox.log" >&2
    exit 1
  fi
fi

status=0
"$@" || status=$?
exit $status
