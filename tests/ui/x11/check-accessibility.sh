#!/usr/bin/env bash
# What a screen reader finds of the window, read through the real
# accessibility bus: AT-SPI on a D-Bus session of its own, on a virtual X
# display. check_accessibility.py says what must be there.
#
#   check-accessibility.sh PROGRAM
#
# Needs dbus-run-session, at-spi2-core and python3-pyatspi besides what
# x11-session.sh needs (scripts/install-deps.sh).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

if [ "${1:-}" = --inside-session ]; then
  program=$2
  config=$(mktemp -d)
  pids=()
  trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null || true; rm -rf "$config"' EXIT
  # The bus the screen readers use; its registry starts when first asked for.
  /usr/libexec/at-spi-bus-launcher --launch-immediately >"$config/bus.log" 2>&1 &
  pids+=($!)
  XDG_CONFIG_HOME=$config QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
    "$program" >"$config/program.log" 2>&1 &
  pids+=($!)
  status=0
  timeout 60 /usr/bin/python3 "$here/check_accessibility.py" || status=$?
  if [ $status -ne 0 ]; then
    echo "--- the program's output"
    cat "$config/program.log"
  fi
  exit $status
fi

program=${1:?usage: check-accessibility.sh PROGRAM}
[ -x "$program" ] || { echo "check-accessibility: no program $program" >&2; exit 1; }
for tool in dbus-run-session /usr/libexec/at-spi-bus-launcher /usr/bin/python3; do
  command -v "$tool" >/dev/null || { echo "check-accessibility: $tool is missing" >&2; exit 1; }
done
exec timeout 120 bash "$here/x11-session.sh" -- \
  timeout 100 dbus-run-session -- bash "${BASH_SOURCE[0]}" --inside-session "$program"
