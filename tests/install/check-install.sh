#!/usr/bin/env bash
# Installs a build folder into a temporary DESTDIR and checks what lands there: exactly the
# expected files, a desktop entry that validates and claims the tile's own file type, a file type
# that tells tiles from spreadsheets, a manual page that renders without warnings, icons of the
# right sizes drawn from the logo, and an installed program that runs.
#   check-install.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
prefix=/usr/local
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
failures=0
for tool in groff identify convert python3; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/install-deps.sh test)" >&2; exit 1; }
done

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

DESTDIR="$stage" cmake --install "$build" --prefix "$prefix" >/dev/null
root="$stage$prefix"
icon_sizes=(16 32 48 64 128 256)

expected() {
  echo bin/quiltworks
  echo lib/quiltworks/frontends/quiltworks-window.so
  echo share/man/man1/quiltworks.1.gz
  echo share/applications/quiltworks.desktop
  echo share/mime/packages/quiltworks.xml
  for size in "${icon_sizes[@]}"; do echo "share/icons/hicolor/${size}x${size}/apps/quiltworks.png"; done
  for tile in "$source"/examples/*; do echo "share/quiltworks/examples/$(basename "$tile")"; done
}

# Every file under the prefix and nothing anywhere else.
diff <(expected | sort) <(cd "$root" && find . -type f -printf '%P\n' | sort) ||
  fail "the installed files differ from the list above (< expected, > installed)"
outside=$(find "$stage" -type f ! -path "$root/*")
[ -z "$outside" ] || fail "files outside $prefix: $outside"

[ -x "$root/bin/quiltworks" ] || fail "the program is not executable"
version=$("$root/bin/quiltworks" --version) || fail "the installed program does not run"
[[ "$version" == "quiltworks "* ]] || fail "--version printed \"$version\""

# The installed program exports an installed example without a window.
picture="$stage/brick.png"
env -u DISPLAY -u WAYLAND_DISPLAY "$root/bin/quiltworks" --export-png "$picture" --repeat 2 --zoom 4 \
  "$(find "$root/share/quiltworks/examples" -type f | sort | head -1)" || fail "--export-png ended with status $?"
[ "$(identify -format '%w x %h' "$picture" 2>&1)" = "120 x 120" ] || fail "the exported picture is not 120 x 120"
status=0
errors=$("$root/bin/quiltworks" --export-png "$picture" "$stage/ABSENT" 2>&1) || status=$?
[ "$status" = 1 ] && [ "$(wc -l <<<"$errors")" = 1 ] || fail "a missing tile gave status $status: $errors"

# The manual page's examples and the desktop entry, each in a fresh home folder.
python3 "$source/tests/install/check-start-ups.py" "$root" "$source" || fail "a start-up as users start it"

for tile in "$source"/examples/*; do
  cmp -s "$tile" "$root/share/quiltworks/examples/$(basename "$tile")" || fail "$(basename "$tile") changed"
done

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$root/share/applications/quiltworks.desktop" || fail "desktop entry"
else
  echo "desktop-file-validate is not installed; the desktop entry was not validated"
fi
grep -qx 'Icon=quiltworks' "$root/share/applications/quiltworks.desktop" || fail "desktop entry names no icon"
# The entry claims the tile's own type only, never the spreadsheets' text/tab-separated-values.
claimed=$(sed -n 's/^MimeType=//p' "$root/share/applications/quiltworks.desktop")
[ "$claimed" = "image/x-quiltworks-tile;" ] || fail "the desktop entry claims \"$claimed\""
bash "$source/tests/install/check-file-types.sh" "$root/share" || fail "the file types"

manual="$root/share/man/man1/quiltworks.1.gz"
warnings=$(zcat "$manual" | groff -man -Tutf8 -ww -z 2>&1)
[ -z "$warnings" ] || fail "groff warns about the manual page: $warnings"
page=$(zcat "$manual" | groff -man -Tutf8 -P-cbou 2>/dev/null)
if command -v man >/dev/null; then page=$(MANWIDTH=100 man -l "$manual" 2>/dev/null | col -b); fi
for section in NAME SYNOPSIS OPTIONS KEYS "KEY SCRIPTS" FILES "EXIT STATUS"; do
  grep -qx "$section" <<<"$page" || fail "the manual page has no $section section"
done
for option in --headless --keys --keys-file --scale --fullscreen --export-png --repeat --zoom --help --version; do
  grep -q -- "^ *$option\b" <<<"$page" || fail "the manual page does not describe $option"
done

# Icons: square, of their size, indexed, black at the corner and the logo's gold at the centre.
pixel() { convert "$1" -format "%[pixel:p{$2,$3}]" info:; }
for size in "${icon_sizes[@]}"; do
  icon="$root/share/icons/hicolor/${size}x${size}/apps/quiltworks.png"
  [ -f "$icon" ] || continue
  read -r width height type < <(identify -format '%w %h %[png:IHDR.color-type-orig]\n' "$icon")
  [ "$width x $height" = "$size x $size" ] || fail "icon $size is $width x $height"
  [ "$type" = 3 ] || fail "icon $size has colour type $type, not indexed"
  [ "$(pixel "$icon" 0 0)" = "$(pixel "$icon" 0 "$((size - 1))")" ] || fail "icon $size corners differ"
  corner=$(pixel "$icon" 0 0)
  centre=$(pixel "$icon" $((size / 2)) $((size / 2)))
  [[ "$corner" =~ ^(black|s?rgb\(0,0,0\))$ ]] || fail "icon $size corner is $corner"
  [[ "$centre" =~ ^s?rgb\(([0-9]+),([0-9]+),([0-9]+)\)$ ]] &&
    [ "${BASH_REMATCH[1]}" -gt 200 ] && [ "${BASH_REMATCH[2]}" -gt 150 ] && [ "${BASH_REMATCH[3]}" -lt 100 ] ||
    fail "icon $size centre is $centre, not the logo's gold"
done

[ "$failures" -eq 0 ] || exit 1
echo "installed layout checked under $prefix"
