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
