#!/usr/bin/env bash
# The window carries the program's icon (_NET_WM_ICON), which window managers show in the title
# bar and the task switcher: pixel for pixel the desktop icon of the same size.
set -euo pipefail
source "$(dirname "$0")/support/x-session.bash" "$@"
icons=${QUILTWORKS_ICONS:?the folder of the drawn desktop icons is not given}

start_program
# The property as numbers: the width, the height, then each pixel as 0xAARRGGBB.
property=$(xprop -id "$window" -notype -f _NET_WM_ICON 32c '=$0+\n' _NET_WM_ICON) ||
  fail "xprop could not read the window's icon"
numbers=$(sed -n 's/^_NET_WM_ICON *= *//p' <<<"$property" | tr -d ' ' | tr ',' '\n')
[ -n "$numbers" ] || fail "the window has no icon: $property"
width=$(sed -n 1p <<<"$numbers")
height=$(sed -n 2p <<<"$numbers")
[ "$width" = "$height" ] || fail "the icon is $width x $height, not square"
icon="$icons/${width}x${height}/apps/quiltworks.png"
[ -f "$icon" ] || fail "the icon is $width x $height, a size no desktop icon has"
# One size only: the numbers end with its pixels.
[ "$(wc -l <<<"$numbers")" = $((2 + width * height)) ] ||
  fail "the property holds $(wc -l <<<"$numbers") numbers, not one icon of $width x $height"

# Opaque, as the desktop icon is: its red, green and blue after an alpha of ff.
sed -n '3,$p' <<<"$numbers" | while read -r pixel; do printf '%08x\n' "$pixel"; done >"$work/window-icon.txt"
convert "$icon" -alpha off -depth 8 rgb:- | od -An -v -tx1 -w3 | tr -d ' ' | sed 's/^/ff/' \
  >"$work/desktop-icon.txt"
differing=$(cmp -l "$work/window-icon.txt" "$work/desktop-icon.txt" 2>&1 | wc -l) || true
[ "$differing" = 0 ] || fail "the window's icon differs from $icon ($differing bytes)"
echo "the window's icon is the desktop icon of $width x $height"
echo "PASS"
