#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the benchmarks
# need, when any is missing. Runs apt-get as root, through sudo otherwise.
# Quiet and quick when everything is already there.
set -euo pipefail

packages=(
  # build
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xauth fontconfig fonts-dejavu-core fonts-liberation
  # the attacks: the default word list of `tavlock-cli crack`; the English prose
  # the letter statistics were built from, whose held-out part the attack
  # figures use (scripts/english-ngrams.py, run by python3 below)
  wamerican fortunes
  # the README's worked example of a crack search in parts, run as a test
  parallel
  # the window on a real X display: a window manager, the accessibility bus
  openbox xdotool dbus at-spi2-core python3 python3-pyatspi gir1.2-atspi-2.0
  # fuzzing and sanitizers; the bug-prone and performance checks (make tidy)
  clang libclang-rt-14-dev clang-tidy
  # the page: emscripten (its JavaScript tools want Debian's acorn), node for
  # putting the page together and for its browser tests, Chromium to run them in,
  # and poppler's tools to read the page's print view back from its PDF
  emscripten node-acorn nodejs chromium poppler-utils
  # packaging and its checks; the icon renderings and the screenshot
  dpkg-dev file fakeroot desktop-file-utils appstream man-db groff-base librsvg2-bin imagemagick x11-utils
)

# npm comes with Debian's own package, or inside a node from elsewhere.
command -v npm >/dev/null 2>&1 || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [ "$status" = installed ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  run() { "$@"; }
elif command -v sudo >/dev/null 2>&1; then
  run() { sudo "$@"; }
else
  echo "install-deps: these packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
# A fresh machine may have no package lists yet.
if ! run apt-get install -y -q --no-install-recommends "${missing[@]}"; then
  run apt-get update -q
  run apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
