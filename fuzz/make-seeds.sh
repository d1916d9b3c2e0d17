#!/usr/bin/env bash
# Writes the seed corpora in fuzz/corpus/. The seeds are committed; run this
# again only to change them.
#
# engine_fuzz: [key length] [pre-key length] [cut count] key pre-key cuts text
# cli_args_fuzz: the arguments, each ended by a NUL byte.
set -euo pipefail
cd "$(dirname "$0")"
mkdir -p corpus
cd corpus

# seed FILE KEY PREKEY CUTS TEXT: printf escapes (\xNN) are allowed in each
# part; CUTS is a list of piece lengths in decimal.
engine_seed() {
  local file="$1" key prekey text cuts=""
  key="$(printf '%b' "$2" | od -An -v -tx1 | tr -d ' \n')"
  prekey="$(printf '%b' "$3" | od -An -v -tx1 | tr -d ' \n')"
  text="$(printf '%b' "$5" | od -An -v -tx1 | tr -d ' \n')"
  local count=0
  for cut in $4; do
    cuts+="$(printf '%02x' "$cut")"
    count=$((count + 1))
  done
  local hex
  hex="$(printf '%02x%02x%02x%s%s%s%s' $((${#key} / 2)) $((${#prekey} / 2)) "$count" \
    "$key" "$prekey" "$cuts" "$text")"
  # Back from hex to bytes, NULs included.
  printf '%b' "$(sed 's/../\\x&/g' <<<"$hex")" >"engine_fuzz/$file"
}

rm -rf engine_fuzz cli_args_fuzz
mkdir -p engine_fuzz cli_args_fuzz

letters25=abcdefghijklmnopqrstuvwxy
engine_seed prose mintgrove '' '' 'Attack at dawn!\r\nMeet me by the old mill, 3 o'"'"'clock.\n'
engine_seed prose-with-prekey-in-pieces mintgrove 'Old Mill' '1 0 7 25' \
  'The quick brown fox jumps over the lazy dog; the five boxing wizards jump quickly.'
engine_seed letterless-key '1234 !?' '' '' 'abc'
engine_seed one-letter-key-letterless-prekey a '12 ?!' '' "$letters25"
engine_seed long-key-nine-letter-prekey 'zebra QUAY, fox; zebra quay fox' 'boldmills' '26' \
  "${letters25}ZYXWVUTSRQPONMLKJIHGFEDCBA Gr\xc3\xbc\xc3\x9fe aus K\xc3\xb6ln"
engine_seed high-bytes-and-surrogates '\xc3\xa4Zebra\xc1' '\xe9t\xe9' '3' \
  'A\x00b\x00\x00\xd8c\x00\x00\xdc\x3d\xd8\x11\xdd\xff\xfeZ\x00'
engine_seed alphabet-as-prekey k QWERTYUIOPASDFGHJKLZXCVBNM '5 5' 'Hello, World'
engine_seed nul-and-crlf Key 'pre key' '0 0' 'a\x00b\x00\x00c\r\n\r\nd\x7f\x80\xff'
engine_seed period-boundary '\x7fW\x80' '' '24 1 1' "${letters25}z${letters25}"
: >engine_fuzz/empty

cli_seed() {
  local file="$1"
  shift
  printf '%s\0' "$@" >"cli_args_fuzz/$file"
}
cli_seed encrypt-file encrypt -k mintgrove in.txt
cli_seed decrypt-all-options decrypt --key=mintgrove --prekey 'Old Mill' --log log.txt \
  -o out.txt -
cli_seed format-crlf format --crlf -o - in.txt
cli_seed alphabet-log-on-stdout alphabet -p x --log=-
cli_seed help --help
cli_seed version-cluster -Vh
cli_seed short-attached-and-double-dash encrypt -kmintgrove -- -k
cli_seed two-stdin-readers encrypt --key-file - --prekey-file -
cli_seed help-in-cluster decrypt -hk x
cli_seed key-file-and-output-to-file alphabet --prekey-file=p.txt --log log.txt
cli_seed unknown-command scramble
printf 'encrypt\0--k\ney\0-k\0\0' >cli_args_fuzz/control-byte-and-empty-argument
: >cli_args_fuzz/empty
cli_seed trace-mix-json trace -k mintgrove -p harbour --decrypt --mix --json -o out.txt in.txt
cli_seed stats-json stats --json -
cli_seed crib-at-prekeys crib --crib 'meet me at the old mill' --at 25 --prekeys words.txt \
  --json -o plain.txt in.txt
cli_seed crib-file-stdin crib --crib-file=- in.txt
cli_seed crack-lists crack --keys keys.txt --prekeys=prekeys.txt --top 3 -j4 --json in.txt
cli_seed crack-node crack --node 3/7 --keys=k.txt --json c.tvl
cli_seed crack-merge crack p1.json --merge - --js p2.json
cli_seed assess-lists assess -p harbor --key-file k.key --keys w.txt --prekeys=- plain.txt
