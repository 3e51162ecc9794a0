#!/usr/bin/env bash
# Builds the Debian package, installs it with dpkg, runs the installed program (its version, a
# headless key script, a picture export and a start from the menu in a fresh home folder) and
# removes the package again, checking that every file it brought is gone.
set -euo pipefail
cd "$(dirname "$0")/.."

fail() {
  echo "check-package: $*" >&2
  exit 1
}
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
else
  as_root=(sudo)
fi
installed() { dpkg-query -W -f='${db:Status-Status}' quiltworks 2>/dev/null | grep -qx installed; }
# The size in a PNG's header, after the 8-byte signature and the first chunk's length and type.
png_size() {
  local header
  header=$(od -An -tx1 -j16 -N8 "$1" | tr -d ' \n')
  echo "$((16#${header:0:8})) x $((16#${header:8:8}))"
}

installed && fail "quiltworks is installed already; remove it first (dpkg -r quiltworks)"

make package
version=$(sed -n 's/^project(quiltworks VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
deb=build/release/quiltworks_${version}_$(dpkg --print-architecture).deb
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for library in libsdl2-2.0-0 libpng16-16 libstdc++6 libc6; do
  grep -q "\b$library\b" <<<"$depends" || fail "no $library in Depends"
done

work=$(mktemp -d)
remove() {
  if installed; then "${as_root[@]}" dpkg -r quiltworks >/dev/null; fi
  rm -rf "$work"
}
trap remove EXIT
"${as_root[@]}" dpkg -i "$deb"

[ "$(/usr/bin/quiltworks --version)" = "quiltworks $version" ] || fail "--version"
cp /usr/share/quiltworks/examples/* "$work/"
tile=$(cd "$work" && ls | head -1)
# Past the splash screen into the editor with the example loaded.
(cd "$work" && env -u DISPLAY /usr/bin/quiltworks --headless --keys ' <shot:shot.png><state:state.json>' "$tile") ||
  fail "the headless run ended with status $?"
[ "$(png_size "$work/shot.png")" = "320 x 200" ] || fail "no screenshot of the editor"
grep -q "\"FileName\": \"${tile%%.*}\"" "$work/state.json" || fail "the example was not loaded"
(cd "$work" && /usr/bin/quiltworks --export-png tile.png --zoom 2 "$tile") || fail "--export-png"
[ "$(png_size "$work/tile.png")" = "30 x 30" ] || fail "the exported picture is not 30 x 30"
# Started as the desktop menu starts it, in a fresh home folder, it finds the installed examples.
home="$work/home"
mkdir "$home"
(cd "$home" && HOME="$home" env -u DISPLAY /usr/bin/quiltworks --headless --keys ' L<enter><state:menu.json>') ||
  fail "the start from the menu ended with status $?"
grep -q '"FileName": "BRICK"' "$home/Quiltworks/menu.json" || fail "the start from the menu found no examples"
echo "check-package: the installed program runs"

files=$(dpkg-query -L quiltworks | while read -r path; do if [ -f "$path" ]; then echo "$path"; fi; done)
"${as_root[@]}" dpkg -r quiltworks
for path in $files; do
  [ ! -e "$path" ] || fail "$path is left after removal"
done
[ ! -e /usr/share/quiltworks ] || fail "/usr/share/quiltworks is left after removal"
! installed || fail "quiltworks is still installed"
echo "check-package: $deb installs, runs and removes cleanly"
