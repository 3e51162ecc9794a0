#!/usr/bin/env bash
# Checks what the desktop takes files for: a tile, named .tsv or not, is a Quiltworks tile; a
# spreadsheet .tsv stays text/tab-separated-values. Asks both freedesktop.org readers of the
# shared MIME database: xdg-mime (File::MimeInfo) and GLib's gio.
#   check-file-types.sh [DATA_DIR]
# With DATA_DIR (an installed share/ folder), its mime/packages are added to the system's types
# in a database of their own; without it the installed system's database is asked. The installed
# example tiles are among the tiles.
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
limited() { timeout --kill-after=2 20 "$@"; }
for tool in xdg-mime mimetype gio update-mime-database; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/install-deps.sh test)" >&2; exit 1; }
done

export XDG_DATA_HOME="$work/data"
mkdir -p "$XDG_DATA_HOME"
export XDG_DATA_DIRS=/usr/local/share:/usr/share
if [ -n "${1:-}" ]; then
  mkdir -p "$XDG_DATA_HOME/mime"
  cp -r "$1/mime/packages" "$XDG_DATA_HOME/mime/"
  limited update-mime-database "$XDG_DATA_HOME/mime" || fail "update-mime-database took no file type"
fi
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION

tiles="$work/tiles"
mkdir "$tiles"
# tile | spreadsheet, file name, a line (a printf format) the file holds 15 times
cases=(
  "tile|zeros.tsv|$(printf '0,%.0s' $(seq 14))0\r\n"
  "tile|full.tsv|$(printf '255,%.0s' $(seq 14))255\r\n"
  "tile|mixed.tsv|184,112,112,184,112,112,184,24,112,184,112,112,184,112,7\r\n"
  "tile|line-feeds.tsv|0,15,0,0,0,0,0,0,0,0,0,0,0,0,0\n"
  "tile|NO-EXTENSION|1,2,3,4,5,6,7,8,9,10,11,12,13,14,15\r\n"
  "spreadsheet|sheet.tsv|name\tcolour\nbrick\t184\n"
  "spreadsheet|numbers.tsv|1\t2\t3\t4\t5\t6\t7\t8\t9\t10\t11\t12\t13\t14\t15\n"
  "spreadsheet|decimal-commas.tsv|1,5\t2,5\t3,5\t4,5\t5,5\t6,5\t7,5\t8,5\t9,5\n"
  "spreadsheet|words.tsv|12,Bob,3\t4\n"
  "spreadsheet|short-lines.tsv|1,2\n3,4\n5,6\n7,8\n9,10\n11,12\n13,14\n15,16\n"
)
# The example tiles, as installed.
for example in "${1:-/usr/share}"/quiltworks/examples/*.tsv; do
  cp "$example" "$tiles/"
  cases+=("tile|$(basename "$example")|")
done
for entry in "${cases[@]}"; do
  IFS='|' read -r kind name line <<<"$entry"
  if [ -n "$line" ]; then
    for _ in $(seq 15); do printf "$line"; done >"$tiles/$name"
  fi
  case "$kind" in
    tile) expected=image/x-quiltworks-tile ;;
    *) expected=text/tab-separated-values ;;
  esac
  by_xdg=$(limited xdg-mime query filetype "$tiles/$name" 2>&1) || true
  by_gio=$(limited gio info -a standard::content-type "$tiles/$name" 2>&1 | sed -n 's/^ *standard::content-type: //p') || true
  [ "$by_xdg" = "$expected" ] || fail "xdg-mime takes $kind $name for $by_xdg, not $expected"
  [ "$by_gio" = "$expected" ] || fail "gio takes $kind $name for $by_gio, not $expected"
done
# By its name alone, before any byte is read, a .tsv is a spreadsheet first.
fast=$(limited gio info -a standard::fast-content-type "$tiles/zeros.tsv" | sed -n 's/^ *standard::fast-content-type: //p') || true
[ "$fast" = text/tab-separated-values ] || fail "by its name a .tsv is $fast"

[ "$failures" -eq 0 ] || exit 1
echo "tiles and spreadsheets are told apart"
