# Sourced by the test scripts. `skip WHY` ends a test that cannot run here: exit 77, which CTest reports
# as skipped, or, with VORN_REQUIRE_ALL=1 (as the CI sets it), exit 1, since there a test that did not run
# is a failure.
skip() {
    if [ "${VORN_REQUIRE_ALL:-0}" = "1" ]; then
        echo "FAIL: $1 (VORN_REQUIRE_ALL=1: every test must run)"
        exit 1
    fi
    echo "$1: skipped"
    exit 77
}

# `run_all COMMAND...` runs a GoogleTest binary that CTest sees as one test and ends with its exit code.
# CTest cannot see a skip inside such a binary, so with VORN_REQUIRE_ALL=1 a test the binary reports as
# skipped fails the run.
run_all() {
    if [ "${VORN_REQUIRE_ALL:-0}" != "1" ]; then
        "$@"
        exit
    fi
    local out status
    out="$(mktemp)"
    "$@" 2>&1 | tee "$out"
    status="${PIPESTATUS[0]}"
    if [ "$status" -eq 0 ] && grep -q '^\[  SKIPPED \]' "$out"; then
        echo "FAIL: tests above were skipped (VORN_REQUIRE_ALL=1: every test must run)"
        status=1
    fi
    rm -f "$out"
    exit "$status"
}
