#!/usr/bin/env bash
# The standalone app keeps its sound, step locks, preset name and MIDI links across a restart.
#
# Run 1 starts the app in a fresh temporary HOME and quits it, so the host writes its saved state into
# "VORN FERROLUMINE.settings" (key "filterState"). The test then edits that state as a user's session would
# have left it (another preset name, a parameter moved, a step lock, a learned controller link), starts the
# app again and quits it. The state the host saved at the second quit must hold every edit, and the restore
# must have written the link into the user's "MIDI Map.xml".
#
# Run 3 starts with that settings file cut in half, as a quit on a full disk leaves it: the app keeps the
# cut file as "VORN FERROLUMINE.settings.broken", starts from the last good copy and saves every edit again.
#
# Usage: app-state.sh <path of the app>. Exit 77 means skipped (no xvfb-run, xwininfo or python3, or no app);
# with VORN_REQUIRE_ALL=1 those are failures (tests/skip.sh).
set -u
. "$(dirname "$0")/skip.sh"

app="${1:?path of the standalone app}"

for tool in xvfb-run xwininfo python3; do
    command -v "$tool" > /dev/null || skip "$tool is not installed"
done
[ -x "$app" ] || skip "the app is not built ($app)"

home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
    XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$home/run"
mkdir -p "$home/.config" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
settings="$home/.config/VORN FERROLUMINE.settings"

# Starts the app, lets it run for three seconds and closes its window the way a window manager does (the
# WM_DELETE_WINDOW message), after which the host saves the state and quits; a quit by signal would skip
# the host's save. The framework only knows the window-manager atoms that exist when it starts, so they are
# made first (and the server keeps them: -noreset).
run_once() {
    xvfb-run -a -s "-screen 0 1280x800x24 -noreset" bash -c '
        x11() {
            python3 - "$@" << "PY"
import ctypes, sys
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XFlush.argtypes = x.XCloseDisplay.argtypes = [ctypes.c_void_p]

class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

class Event(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]

x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(Event)]
display = x.XOpenDisplay(None)
protocols = x.XInternAtom(display, b"WM_PROTOCOLS", 0)
delete = x.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
if sys.argv[1] == "close":
    window = int(sys.argv[2], 16)
    event = Event()
    event.xclient.type = 33  # ClientMessage
    event.xclient.window = window
    event.xclient.message_type = protocols
    event.xclient.format = 32
    event.xclient.data[0] = delete
    x.XSendEvent(display, window, 0, 0, ctypes.byref(event))
x.XFlush(display)
x.XCloseDisplay(display)
PY
        }

        x11 atoms
        "$1" &
        pid=$!
        sleep 3
        window="$(xwininfo -root -tree | sed -n "s/^ *\(0x[0-9a-f]*\) \"VORN FERROLUMINE\": .*/\1/p" | head -n 1)"
        if [ -z "$window" ]; then
            kill -KILL "$pid"
            echo "FAIL: no window named VORN FERROLUMINE"
            exit 1
        fi
        x11 close "$window"
        for _ in $(seq 100); do
            kill -0 "$pid" 2> /dev/null || break
            sleep 0.1
        done
        if kill -0 "$pid" 2> /dev/null; then
            kill -KILL "$pid"
            echo "FAIL: the app did not quit within ten seconds of its window being closed"
            exit 1
        fi
        wait "$pid"
    ' run "$app"
}

# The host keeps the state block in the framework's own text form of a memory block: the byte count, ".",
# then the bytes as a little-endian bit stream in 6-bit characters.
state_tool() {
    python3 - "$@" << 'PY'
import re, sys

TABLE = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"

def decode(text):
    size, _, chars = text.partition(".")
    n = 0
    for i, c in enumerate(chars):
        n |= TABLE.index(c) << (6 * i)
    return (n & ((1 << (8 * int(size))) - 1)).to_bytes(int(size), "little")

def encode(data):
    n = int.from_bytes(data, "little")
    count = (len(data) * 8 + 5) // 6
    return str(len(data)) + "." + "".join(TABLE[(n >> (6 * i)) & 63] for i in range(count))

def xml_of(block):
    assert block[:4] == b"VC2!", "no state block"
    length = int.from_bytes(block[4:8], "little")
    return block[8:8 + length].split(b"\0")[0].decode("utf-8")

def block_of(xml):
    body = xml.encode("utf-8")
    return b"VC2!" + (len(body) + 1).to_bytes(4, "little") + body + b"\0"

mode, path = sys.argv[1], sys.argv[2]
settings = open(path, encoding="utf-8").read()
found = re.search(r'<VALUE name="filterState" val="([^"]*)"', settings)
if not found:
    sys.exit("FAIL: the host saved no state")
xml = xml_of(decode(found.group(1)))

if mode == "edit":
    xml = re.sub(r'presetName="[^"]*"', 'presetName="SMOKE STATE"', xml, count=1)
    xml = re.sub(r'<PARAM id="spread" value="[^"]*"/>', '<PARAM id="spread" value="0.25"/>', xml, count=1)
    empty_map = '<MIDI_MAP version="2"/>'
    if empty_map not in xml:
        sys.exit("FAIL: the first run saved no empty MIDI map")
    xml = xml.replace(empty_map, '<LOCKS a0r="3" c5v="0.5"/><MIDI_MAP version="2">'
                      '<LINK channel="3" cc="74" param="a_cutoff"/></MIDI_MAP>', 1)
    settings = settings.replace(found.group(1), encode(block_of(xml)))
    open(path, "w", encoding="utf-8").write(settings)
else:
    for needle in ('presetName="SMOKE STATE"', '<PARAM id="spread" value="0.25"/>', '<LOCKS a0r="3" c5v="0.5"/>',
                   '<LINK channel="3" cc="74" param="a_cutoff"/>'):
        if needle not in xml:
            sys.exit("FAIL: the restarted app lost " + needle)
PY
}

run_once || exit 1
state_tool edit "$settings" || exit 1
run_once || exit 1
state_tool check "$settings" || exit 1

map="$home/Music/Pellwick/VORN SARVEL/MIDI Map.xml"
if ! grep -q '<LINK channel="3" cc="74" param="a_cutoff"/>' "$map" 2> /dev/null; then
    echo "FAIL: the restored state did not write its MIDI links to $map"
    exit 1
fi
python3 - "$settings" << 'PY'
import sys
data = open(sys.argv[1], "rb").read()
open(sys.argv[1], "wb").write(data[: len(data) // 2])
PY
cp "$settings" "$home/cut"
run_once || exit 1
if ! cmp -s "$home/cut" "$settings.broken"; then
    echo "FAIL: the cut settings file was not kept as $settings.broken"
    exit 1
fi
state_tool check "$settings" || exit 1
echo "the app kept its sound, step locks, preset name and MIDI links across a restart and a cut settings file"
