#!/usr/bin/env bash
# Builds the Debian package from the build tree into a temporary folder,
# unpacks it there and checks what it holds.
#   check-deb.sh CPACK CPACK_CONFIG VERSION WITH_CLI WITH_WINDOW WITH_PAGE
# WITH_CLI, WITH_WINDOW and WITH_PAGE are 1 when that program (or the page)
# is built, 0 otherwise.
set -euo pipefail

cpack="$1" config="$2" version="$3" with_cli="$4" with_window="$5" with_page="$6"
app_id=io.github.tavlock.Tavlock

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

if ! "$cpack" -G DEB --config "$config" -B "$tmp/out" >"$tmp/cpack.log" 2>&1; then
  cat "$tmp/cpack.log"
  echo "FAIL: cpack did not build the package"
  exit 1
fi

arch="$(dpkg --print-architecture)"
deb="$tmp/out/tavlock_${version}_${arch}.deb"
if [ ! -f "$deb" ]; then
  ls -l "$tmp/out"
  echo "FAIL: no package named $(basename "$deb")"
  exit 1
fi

# The control fields.
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = tavlock ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is '$(field Architecture)'"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ "$(field Section)" = utils ] || fail "Section is '$(field Section)'"
depends="$(field Depends)"
if [ "$with_cli" = 1 ] || [ "$with_window" = 1 ]; then
  # dpkg-shlibdeps names libc6 for any program; its absence means it did not run.
  [[ "$depends" == *libc6* ]] || fail "Depends does not come from the shared libraries: '$depends'"
fi
if [ "$with_window" = 1 ]; then
  [[ "$depends" == *libqt6widgets6* ]] || fail "Depends lacks the Qt Widgets library: '$depends'"
  # The window's default font, which its layout is measured with.
  [[ "$depends" =~ (^|, )fonts-liberation($|,| ) ]] || fail "Depends lacks fonts-liberation: '$depends'"
fi

# What it must hold.
expected=()
if [ "$with_cli" = 1 ]; then
  expected+=(
    usr/bin/tavlock-cli
    usr/share/man/man1/tavlock-cli.1.gz
    usr/share/bash-completion/completions/tavlock-cli
  )
fi
if [ "$with_window" = 1 ]; then
  expected+=(
    usr/bin/tavlock
    usr/share/man/man1/tavlock.1.gz
    "usr/share/applications/$app_id.desktop"
    "usr/share/metainfo/$app_id.metainfo.xml"
    "usr/share/icons/hicolor/scalable/apps/$app_id.svg"
    "usr/share/icons/hicolor/48x48/apps/$app_id.png"
    "usr/share/icons/hicolor/256x256/apps/$app_id.png"
  )
fi
if [ "$with_page" = 1 ]; then
  expected+=(usr/share/tavlock/web/index.html)
fi

dpkg-deb --contents "$deb" >"$tmp/contents"
root="$tmp/root"
dpkg-deb --extract "$deb" "$root"

for f in "${expected[@]}"; do
  grep -q " \./$f\$" "$tmp/contents" || fail "dpkg-deb --contents does not list /$f"
  [ -s "$root/$f" ] || fail "/$f is missing or empty"
done

# Nothing else but the package's own documentation.
(cd "$root" && find . -type f -o -type l) | sed 's|^\./||' | sort >"$tmp/found"
printf '%s\n' "${expected[@]}" | sort >"$tmp/wanted"
unexpected="$(comm -23 "$tmp/found" "$tmp/wanted" | grep -v '^usr/share/doc/tavlock/' || true)"
[ -z "$unexpected" ] || fail "unexpected files: $unexpected"

if [ "$with_cli" = 1 ]; then
  cli="$root/usr/bin/tavlock-cli"
  [ -x "$cli" ] || fail "/usr/bin/tavlock-cli is not executable"
  out="$("$cli" --version </dev/null 2>&1)" || fail "tavlock-cli --version failed: $out"
  [[ "$out" == *"$version"* ]] || fail "tavlock-cli --version says '$out', not $version"
  gzip -cd "$root/usr/share/man/man1/tavlock-cli.1.gz" | grep -q "Tavlock $version" \
    || fail "tavlock-cli.1.gz is not a man page of version $version"
fi

if [ "$with_window" = 1 ]; then
  [ -x "$root/usr/bin/tavlock" ] || fail "/usr/bin/tavlock is not executable"
  gzip -cd "$root/usr/share/man/man1/tavlock.1.gz" | grep -q "Tavlock $version" \
    || fail "tavlock.1.gz is not a man page of version $version"
  grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/$app_id.metainfo.xml" \
    || fail "the metadata does not name release $version"

  # Each PNG must be as large as the folder it sits in says (width and
  # height are the big-endian words at byte 16 of the file).
  for size in 48 256; do
    png="$root/usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png"
    [ -f "$png" ] || continue
    read -r w0 w1 w2 w3 h0 h1 h2 h3 < <(od -An -tu1 -j16 -N8 "$png")
    w=$(((w0 << 24) | (w1 << 16) | (w2 << 8) | w3))
    h=$(((h0 << 24) | (h1 << 16) | (h2 << 8) | h3))
    if [ "$w" != "$size" ] || [ "$h" != "$size" ]; then
      fail "${size}x${size} icon is ${w}x${h}"
    fi
  done

  # The installed entry, metadata and icon must fit together.
  if ! appstreamcli validate-tree --no-net "$root" >"$tmp/tree.log" 2>&1; then
    cat "$tmp/tree.log"
    fail "appstreamcli validate-tree rejects the installed files"
  fi
fi

if [ "$failures" -ne 0 ]; then
  echo "--- dpkg-deb --info"
  dpkg-deb --info "$deb"
  echo "--- dpkg-deb --contents"
  cat "$tmp/contents"
  exit 1
fi
echo "ok: $(basename "$deb"), Depends: $depends"
