#!/usr/bin/env bash
# Builds the Debian package, checks it with lintian (every tag it reports at any level must be
# overridden, with the reason above the override), installs it with dpkg, runs the installed
# program (its version, a headless key script, a picture export and a start from the menu in a
# fresh home folder), checks what the desktop then takes a tile and a spreadsheet for and what it
# offers for each, and removes the package again, checking that every file it brought is gone.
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

# Every override comes with its reason: the comment right above it.
overrides=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/lintian/overrides/quiltworks) ||
  fail "the package has no lintian overrides"
unexplained=$(awk '/^#/ { reason = 1; next } /^[[:space:]]*$/ { reason = 0; next }
  { if (!reason) print; reason = 0 }' <<<"$overrides")
[ -z "$unexplained" ] || fail "lintian overrides without a reason: $unexplained"
# Shown overrides count for --fail-on, so the report is read instead: any tag line but an
# override's (O:) fails; a status other than 0 is lintian failing to run.
lintian_report=$(timeout --kill-after=10 600 lintian --display-level ">=pedantic" --show-overrides \
  --fail-on none "$deb" 2>&1) || fail "lintian did not run (status $?): $lintian_report"
echo "$lintian_report"
unexpected=$(grep -E '^[A-Z]: ' <<<"$lintian_report" | grep -Ev '^[ON]: ' || true)
[ -z "$unexpected" ] || fail "lintian reports tags without an override: $unexpected"
grep -q '^O: ' <<<"$lintian_report" || fail "lintian showed no override; did it check the package?"
echo "check-package: lintian reports only overridden tags"

work=$(mktemp -d)
remove() {
  if installed; then "${as_root[@]}" dpkg -r quiltworks >/dev/null; fi
  rm -rf "$work"
}
trap remove EXIT
# The changelog's top entry is this version's: a release without one would ship the last one's.
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/quiltworks/changelog.gz | zcat >"$work/changelog"
changelog_version=$(dpkg-parsechangelog -l "$work/changelog" -S Version) || fail "the changelog does not parse"
[ "$changelog_version" = "$version" ] ||
  fail "the changelog's top entry is $changelog_version, not $version (share/debian/changelog.in)"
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

# The desktop as the package leaves it: tiles are of the tile's own type and open with Quiltworks;
# spreadsheets keep theirs, and Quiltworks is neither their default nor offered for them.
limited() { timeout --kill-after=2 20 "$@"; }
bash tests/install/check-file-types.sh || fail "the installed file type"
grep -q 'quiltworks' /usr/share/applications/mimeinfo.cache 2>/dev/null ||
  fail "the desktop database does not know the desktop entry"
claims=$(grep 'quiltworks\.desktop' /usr/share/applications/mimeinfo.cache | cut -d= -f1)
[ "$claims" = image/x-quiltworks-tile ] || fail "the desktop database has quiltworks for: $claims"
for type in image/x-quiltworks-tile text/tab-separated-values; do
  default=$(HOME="$work" limited xdg-mime query default "$type" 2>&1) || true
  offered=$(HOME="$work" limited gio mime "$type" 2>&1) || true
  if [ "$type" = image/x-quiltworks-tile ]; then
    [ "$default" = quiltworks.desktop ] || fail "xdg-mime opens tiles with \"$default\""
    grep -q "^Default application for .*: quiltworks.desktop" <<<"$offered" ||
      fail "gio does not open tiles with quiltworks: $offered"
  else
    [ "$default" != quiltworks.desktop ] || fail "xdg-mime opens spreadsheets with quiltworks"
    ! grep -q quiltworks <<<"$offered" || fail "gio offers quiltworks for spreadsheets: $offered"
  fi
done
# Debian's mailcap turns desktop entries into mailcap entries: one for tiles, none for spreadsheets.
if command -v update-mime >/dev/null; then
  entries=$(grep 'quiltworks' /etc/mailcap || true)
  [ "$(cut -d';' -f1 <<<"$entries")" = image/x-quiltworks-tile ] ||
    fail "the mailcap entries of quiltworks are: $entries"
fi
echo "check-package: tiles open with quiltworks, spreadsheets do not"

files=$(dpkg-query -L quiltworks | while read -r path; do if [ -f "$path" ]; then echo "$path"; fi; done)
"${as_root[@]}" dpkg -r quiltworks
for path in $files; do
  [ ! -e "$path" ] || fail "$path is left after removal"
done
[ ! -e /usr/share/quiltworks ] || fail "/usr/share/quiltworks is left after removal"
! installed || fail "quiltworks is still installed"
if command -v update-mime >/dev/null; then
  ! grep -q quiltworks /etc/mailcap || fail "the mailcap entry of quiltworks is left after removal"
fi
! grep -q 'quiltworks\.desktop' /usr/share/applications/mimeinfo.cache 2>/dev/null ||
  fail "the desktop database still names quiltworks after removal"
echo "check-package: $deb installs, runs and removes cleanly"
