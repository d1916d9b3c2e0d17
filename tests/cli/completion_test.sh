#!/usr/bin/env bash
# Sources tavlock-cli's bash completion and completes command lines with it,
# as bash does at a Tab: COMP_WORDS split as bash splits them ("=" a word of
# its own), COMP_CWORD the word under the cursor.
#   completion_test.sh COMPLETION_SCRIPT
set -uo pipefail

script="$1"
# shellcheck source=/dev/null
source "$script" || { echo "FAIL: cannot source $script"; exit 1; }
complete -p tavlock-cli >/dev/null || { echo "FAIL: no completion for tavlock-cli"; exit 1; }

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
cd "$tmp" || exit 1
touch in.txt key.txt
mkdir notes

failures=0
# expect "WANTED REPLIES" WORD...: the words after the program name, the last
# one being completed.
expect() {
  local wanted="$1"
  shift
  COMP_WORDS=(tavlock-cli "$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE="tavlock-cli $*"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  _tavlock_cli tavlock-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  local got
  got="$(printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort | tr '\n' ' ')"
  got="${got% }"
  if [ "$got" != "$wanted" ]; then
    echo "FAIL: completing '$*': got '$got', wanted '$wanted'"
    failures=$((failures + 1))
  fi
}

expect "alphabet assess crack crib decrypt encrypt format stats trace" ""
expect "decrypt" de
expect "--help --version -V -h" -
expect "--version" --v
expect "" scramble ""
# Each command offers its own options only.
expect "--crlf" format --c
expect "--key --key-file" encrypt --key
expect "--log" alphabet --l
expect "" alphabet --k
expect "--output" decrypt -k abc --o
# A command's forms complete as one: crack and crack --merge.
expect "--merge" crack --me
expect "--node" crack --keys in.txt --no
expect "in.txt key.txt notes" crack --merge ""
# A file where an option or the operand takes one, in either spelling.
expect "in.txt key.txt notes" encrypt --key-file ""
expect "key.txt" encrypt --key-file = k
expect "in.txt" decrypt -o i
expect "in.txt key.txt notes" alphabet --prekey-file =
expect "in.txt" format i
expect "notes" encrypt -k abc n
# No file where the value is a text, and none for a command without operand.
expect "" encrypt --key ""
expect "" encrypt -p i
expect "" alphabet i
# After --, every word is the operand.
expect "" encrypt -- --l
expect "in.txt" encrypt -- i

if [ "$failures" -ne 0 ]; then
  echo "$failures completion case(s) failed"
  exit 1
fi
echo "ok: bash completion"
