#!/usr/bin/env bash
# Runs a checker and fails unless it exits 0 and says nothing: validators and
# man report their findings as output, often with a zero exit status.
#   check-quiet.sh [--stdout-ok] COMMAND [ARG...]
# --stdout-ok lets standard output through unchecked (man's rendered page);
# standard error must still be empty.
set -uo pipefail

stdout_ok=0
if [ "${1:-}" = --stdout-ok ]; then
  stdout_ok=1
  shift
fi

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

"$@" >"$tmp/out" 2>"$tmp/err"
rc=$?

fail=0
if [ "$rc" -ne 0 ]; then
  echo "FAIL: exit status $rc from: $*"
  fail=1
fi
if [ -s "$tmp/err" ]; then
  echo "FAIL: standard error not empty from: $*"
  fail=1
fi
if [ "$stdout_ok" -eq 0 ] && [ -s "$tmp/out" ]; then
  echo "FAIL: output from: $*"
  fail=1
fi
if [ "$fail" -ne 0 ]; then
  if [ "$stdout_ok" -eq 0 ]; then
    echo "--- stdout"
    cat "$tmp/out"
  fi
  echo "--- stderr"
  cat "$tmp/err"
fi
exit "$fail"
