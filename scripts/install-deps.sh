#!/usr/bin/env bash
# Installs the Debian packages one task needs, only those missing:
#   install-deps.sh run      building and running the editor
#   install-deps.sh package  the above, the Debian package tools and what checks the package
#   install-deps.sh web      building the browser version
#   install-deps.sh test     the above and every test tool
set -euo pipefail

run=(
  cmake g++ make pkg-config
  libsdl2-dev libx11-dev libpng-dev
)
# What tells a tile from a spreadsheet on the desktop is checked with the freedesktop.org tools.
file_types=(shared-mime-info xdg-utils libfile-mimeinfo-perl libglib2.0-bin)
package=(
  "${run[@]}"
  dpkg-dev file
  lintian mailcap desktop-file-utils "${file_types[@]}"
)
web=(
  cmake make emscripten python3
)
test=(
  "${package[@]}"
  "${web[@]}" chromium
  libgtest-dev libgmock-dev libbenchmark-dev
  libgif-dev giflib-tools
  tiled
  xvfb xauth xdotool openbox x11-utils libxtst-dev libxdamage-dev
  clang libclang-rt-14-dev clang-format
  bwbasic imagemagick
  tiled
  desktop-file-utils groff-base "${file_types[@]}"
)

case "${1:-}" in
  run) packages=("${run[@]}") ;;
  package) packages=("${package[@]}") ;;
  web) packages=("${web[@]}") ;;
  test) packages=("${test[@]}") ;;
  *)
    echo "usage: $0 run|package|web|test" >&2
    exit 2
    ;;
esac

missing=()
for name in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q "install ok installed" || missing+=("$name")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
else
  sudo=(sudo)
fi
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
