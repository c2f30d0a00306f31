#!/usr/bin/env bash
# Runs the interface tests on a virtual display. Usage: run-ui-tests.sh <vorn_ui_tests> [gtest options].
# Exit 77 means skipped (no xvfb-run, or the tests are not built).
set -u

tests="${1:?path of vorn_ui_tests}"
shift

if ! command -v xvfb-run > /dev/null; then
    echo "xvfb-run is not installed: skipped"
    exit 77
fi
if [ ! -x "$tests" ]; then
    echo "the interface tests are not built ($tests): skipped"
    exit 77
fi

exec xvfb-run -a -s "-screen 0 1280x800x24" "$tests" "$@"
