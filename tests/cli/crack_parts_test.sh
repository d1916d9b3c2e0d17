#!/usr/bin/env bash
# The README's worked example of one crack search run in parts: GNU parallel
# runs the parts over local job slots, crack --merge joins them, and the
# merged result is the single run's, table and JSON.
#   crack_parts_test.sh TAVLOCK_CLI
set -euo pipefail

cli="$(realpath "$1")"
command -v parallel >/dev/null || { echo "FAIL: GNU parallel is missing (scripts/install-deps.sh)"; exit 1; }
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"
# GNU parallel keeps its state under $HOME.
export HOME="$tmp" PATH="$(dirname "$cli"):$PATH"

cat >letter.txt <<'TEXT'
The lighthouse keeper kept a careful log of every ship that passed the
headland. On calm evenings he would climb the iron stairs, trim the wick and
watch the fishing boats come home with the tide. His daughter learned to read
the flags and the lamps of the larger vessels long before she could spell her
own name, and by the time she was twelve she knew every skipper along the coast.
TEXT
tavlock-cli encrypt -p harbor -k lantern -o letter.tvl letter.txt
# Pre-keys and keys of made-up words, the true ones among them.
awk 'BEGIN { srand(7); for (i = 0; i < 100; i++) { w = ""; n = 4 + int(rand() * 6);
  for (k = 0; k < n; k++) w = w sprintf("%c", 97 + int(rand() * 26)); print w }
  print "harbor" }' >prekeys.txt
awk 'BEGIN { srand(8); for (i = 0; i < 1000; i++) { w = ""; n = 4 + int(rand() * 8);
  for (k = 0; k < n; k++) w = w sprintf("%c", 97 + int(rand() * 26)); print w }
  print "lantern" }' >keys.txt

failures=0
for parts in 1 4 7; do
  rm -f part*.json
  parallel --jobs 4 tavlock-cli crack --keys keys.txt --prekeys prekeys.txt -j 2 \
    --node {}/"$parts" --json letter.tvl '>' part{}.json ::: $(seq "$parts")
  tavlock-cli crack --keys keys.txt --prekeys prekeys.txt --json letter.tvl >single.json
  tavlock-cli crack --keys keys.txt --prekeys prekeys.txt letter.tvl >single.txt
  tavlock-cli crack --merge --json part*.json >merged.json
  tavlock-cli crack --merge part*.json >merged.txt
  if ! cmp -s merged.json single.json || ! cmp -s merged.txt single.txt; then
    echo "FAIL: $parts parts merged differ from the single run"
    diff merged.txt single.txt || true
    failures=$((failures + 1))
  fi
  if ! grep -q '^   1  -4\.[0-9]*  harbor  *lantern  ' merged.txt; then
    echo "FAIL: $parts parts: the true pair is not first"
    cat merged.txt
    failures=$((failures + 1))
  fi
done

if [ "$failures" -ne 0 ]; then
  echo "$failures case(s) failed"
  exit 1
fi
echo "ok: crack in parts with GNU parallel"
