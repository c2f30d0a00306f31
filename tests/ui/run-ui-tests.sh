#!/usr/bin/env bash
# Runs the interface tests on a virtual display. Usage: run-ui-tests.sh <vorn_ui_tests> [gtest options].
# Exit 77 means skipped (no xvfb-run, or the tests are not built); with VORN_REQUIRE_ALL=1 those are
# failures, and so is any test the binary skips (tests/skip.sh).
set -u
. "$(dirname "$0")/../skip.sh"

tests="${1:?path of vorn_ui_tests}"
shift

command -v xvfb-run > /dev/null || skip "xvfb-run is not installed"
[ -x "$tests" ] || skip "the interface tests are not built ($tests)"

run_all xvfb-run -a -s "-screen 0 1280x800x24" "$tests" "$@"
