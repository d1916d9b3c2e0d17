#!/usr/bin/env bash
# Renders the PNG icons from packaging/icons/tavlock.svg. The PNGs are kept in
# the repository, so run this after changing the SVG and commit the results.
# Needs rsvg-convert (Debian librsvg2-bin).
set -euo pipefail

icons="$(cd "$(dirname "${BASH_SOURCE[0]}")/../packaging/icons" && pwd)"
svg="$icons/tavlock.svg"

command -v rsvg-convert >/dev/null 2>&1 || {
  echo "render-icons: rsvg-convert not found (Debian package librsvg2-bin)" >&2
  exit 1
}

for size in 48 256; do
  out="$icons/tavlock-$size.png"
  # Render beside the target and rename, so a failed run leaves the old PNG.
  tmp="$(mktemp "$icons/.tavlock-$size.XXXXXX.png")"
  trap 'rm -f "$tmp"' EXIT
  rsvg-convert --width "$size" --height "$size" --format png --output "$tmp" "$svg"
  chmod 644 "$tmp"
  mv -f "$tmp" "$out"
  trap - EXIT
  echo "render-icons: $out"
done
