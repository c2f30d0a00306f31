#!/usr/bin/env bash
# Smoke test of the standalone app: starts it on a virtual display (no audio device needed), checks it
# is still running after five seconds, then asks it to quit with SIGINT (which the framework takes as
# a quit request on Linux) and expects a clean exit within ten seconds.
#
# It runs in a temporary HOME holding only a host settings file under the earlier product name, so it
# also checks that the app carried that file over to "VORN FERROLUMINE.settings" at start-up.
#
# Usage: app-smoke.sh <path of the app>. Exit 77 means skipped (no xvfb-run, or the app is not built);
# with VORN_REQUIRE_ALL=1 those are failures (tests/skip.sh).
set -u
. "$(dirname "$0")/skip.sh"

app="${1:?path of the standalone app}"

command -v xvfb-run > /dev/null || skip "xvfb-run is not installed"
[ -x "$app" ] || skip "the app is not built ($app)"

home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/.config"
cat > "$home/.config/VORN SARVEL.settings" << 'XML'
<?xml version="1.0" encoding="UTF-8"?>

<PROPERTIES>
  <VALUE name="vornSmokeMarker" val="carried over"/>
</PROPERTIES>
XML

export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
    XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$home/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
    "$1" &
    pid=$!
    sleep 5
    if ! kill -0 "$pid" 2> /dev/null; then
        wait "$pid"
        echo "FAIL: the app ended within five seconds (exit $?)"
        exit 1
    fi
    kill -INT "$pid"
    for _ in $(seq 100); do
        kill -0 "$pid" 2> /dev/null || break
        sleep 0.1
    done
    if kill -0 "$pid" 2> /dev/null; then
        kill -KILL "$pid"
        echo "FAIL: the app did not quit within ten seconds of SIGINT"
        exit 1
    fi
    wait "$pid"
    code=$?
    if [ "$code" -ne 0 ]; then
        echo "FAIL: the app quit with exit code $code"
        exit 1
    fi
' smoke "$app"
result=$?
[ "$result" -eq 0 ] || exit "$result"

current="$home/.config/VORN FERROLUMINE.settings"
if ! grep -q 'name="vornSmokeMarker" val="carried over"' "$current" 2> /dev/null; then
    echo "FAIL: the earlier host settings were not carried over to $current"
    exit 1
fi
echo "the app started, ran for five seconds and quit cleanly; the earlier host settings carried over"
