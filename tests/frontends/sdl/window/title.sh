#!/usr/bin/env bash
# The title names the open tile and marks unsaved changes: "UNTITLED - Quiltworks" for a new
# tile, "*" in front while it differs from what was last loaded or saved.
set -euo pipefail
source "$(dirname "$0")/support/x-session.bash" "$@"

printf '1,2,3,4,5,6,7,8,9,10,11,12,13,14,15\r\n%.0s' $(seq 15) >"$work/tiles/CAVE.TSV"

start_program
press x
expect_title "UNTITLED - Quiltworks"
press space
expect_title "*UNTITLED - Quiltworks"
press a m y t i l e Return n
expect_title "MYTILE - Quiltworks"
[ -f "$work/tiles/MYTILE.tsv" ] || fail "A did not save MYTILE.tsv"
press w
expect_title "*MYTILE - Quiltworks"
press s
expect_title "MYTILE - Quiltworks"
press n y
expect_title "UNTITLED - Quiltworks"
stop_program

start_program cave
press x
expect_title "CAVE - Quiltworks"
press w
expect_title "*CAVE - Quiltworks"
press F5  # the undo brings the loaded tile back
expect_title "CAVE - Quiltworks"
echo "PASS"
