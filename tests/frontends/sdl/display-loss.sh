#!/usr/bin/env bash
# The window's front end under an X error, on a virtual X server: the test program's
# DisplayLoss tests, which need a display.
#   display-loss.sh PATH-TO-QUILTWORKS PATH-TO-CLOSE-WINDOW bare PATH-TO-QUILTWORKS-TESTS
set -euo pipefail
source "$(dirname "$0")/window/support/x-session.bash" "$@"
tests=$(realpath "${window_options[0]:?the test program is missing}")
within 60 "$tests" --gtest_filter='DisplayLoss.*' 2>&1 |
  tee "$work/tests.log"
grep -q '^\[  PASSED  \] 1 test' "$work/tests.log" || fail "the DisplayLoss test did not pass"
