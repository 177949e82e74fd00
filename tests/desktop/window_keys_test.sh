#!/usr/bin/env bash
# The window program's keys on a real X server (Xvfb) under a real window manager (openbox), pressed
# as a user presses them (xdotool):
#  - "OTHER PORT..." picked, Tab pressed "to get to the field" and COM12 typed: the dialog stays open;
#    so it does with COM12 typed with the focus on every control in turn (Tab round the dialog after
#    Advanced and Maximum speed, so that every control takes part);
#  - the typing reached the fields it went to, but not the read-only name field;
#  - Escape then closes the dialog as Cancel does: the program ends with 0 and config.bin is written.
#
#   window_keys_test.sh BIN_DIR     BIN_DIR holds ondravel
# Exit codes: 0 passed, 1 failed, 77 skipped (a tool is missing).
set -u

bin="${1:?usage: window_keys_test.sh BIN_DIR}"
for tool in Xvfb openbox wmctrl xdotool timeout od; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is not installed"
        exit 77
    fi
done
if [ ! -x "$bin/ondravel" ]; then
    echo "FAIL: $bin/ondravel is missing"
    exit 1
fi

# Every process started here runs under `timeout`, so none outlives the test; the trap ends them at once.
lifetime=110
work="$(mktemp -d)"
pids=()
cleanup() {
    local i
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null
    done
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        wait "${pids[i]}" 2>/dev/null
    done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

log() { echo "[$SECONDS s] $*"; }

fail() {
    echo "FAIL: $*"
    echo "--- windows (wmctrl -l):"
    wmctrl -l 2>&1
    for file in app.log openbox.log; do
        if [ -s "$work/$file" ]; then
            echo "--- $file:"
            tail -20 "$work/$file"
        fi
    done
    exit 1
}

# wait_until SECONDS COMMAND...: runs COMMAND every 0.1 s until it succeeds; fails after SECONDS.
wait_until() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        if ((SECONDS >= deadline)); then
            return 1
        fi
        sleep 0.1
    done
}

file_with_line() { [ -s "$1" ] && grep -q "$2" "$1"; }

# --- The X server, on the first free display, and the window manager.
timeout "$lifetime" Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" \
    >"$work/xvfb.log" 2>&1 &
pids+=($!)
wait_until 20 file_with_line "$work/display" '^[0-9][0-9]*$' || fail "Xvfb did not start"
DISPLAY=":$(head -1 "$work/display")"
export DISPLAY
unset WAYLAND_DISPLAY XAUTHORITY
export HOME="$work/home"
export XDG_RUNTIME_DIR="$work/runtime"
export XDG_CONFIG_HOME="$HOME/.config"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
timeout "$lifetime" openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
wm_running() { wmctrl -m 2>/dev/null | grep -q '^Name: Openbox'; }
wait_until 20 wm_running || fail "openbox did not start"
log "X server on $DISPLAY, openbox runs"

# --- The window program on a first run (no settings file).
common="$work/common"
config="$common/Tavimo/config.bin"
mkdir -p "$common"
ONDRAVEL_COMMON_DATA="$common" QT_QPA_PLATFORM=xcb timeout "$lifetime" "$bin/ondravel" \
    >"$work/app.log" 2>&1 &
app=$!
pids+=("$app")

dialog_shown() {
    dialog="$(xdotool search --onlyvisible --name '^Ondravel - Version [0-9.]*$' 2>/dev/null | head -1)"
    [ -n "$dialog" ]
}
wait_until 30 dialog_shown || fail "the download dialog did not show"
timeout 10 xdotool windowactivate --sync "$dialog" || fail "the dialog could not be activated"
log "dialog $dialog"

app_running() { kill -0 "$app" 2>/dev/null; }
app_ended() { ! app_running; }

# keys KEYS...: pressed one after the other, then a moment for the program to take them.
keys() {
    timeout 30 xdotool key --delay 80 "$@" || fail "xdotool could not press $*"
    sleep 0.3
}

# type_port WHERE: COM12 typed with the focus where the Tab presses have put it; the dialog must stay.
# A dialog that closes ends the program and writes the settings file, both looked for a moment later.
type_port() {
    timeout 30 xdotool type --delay 60 COM12 || fail "xdotool could not type"
    if wait_until 1 app_ended || [ -e "$config" ]; then
        fail "COM12 typed with the focus on $1 closed the dialog"
    fi
}

# The first focus is on the port list: End picks "OTHER PORT..." and puts the focus in its field.
# Keys go to the dialog once the window manager has made it the active window.
dialog_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$dialog" ]; }
wait_until 10 dialog_active || fail "the dialog is not the active window"
sleep 0.5
keys End
type_port "the other-port field"
keys Tab
type_port "Maximum speed (Tab from the other-port field)"
# Advanced and Maximum speed by their keys, so that every control takes the focus in turn: from
# Maximum speed round the dialog to it again, through the port list (which the typing moves to COM1,
# hiding the other-port field) and Serial.
keys alt+a alt+x
controls=(ComboBoxBaudrate EditIpAddress EditPort CheckBoxEvent CheckBoxData RadioButtonKAZUR
    CheckBoxDataVorne CheckBoxMemoryVorne BtnOk BtnCancel BtnEvent EditEvent BtnAdvanced ComboBoxSerial
    RadioButtonSerial CheckBoxMaxSpeed)
for control in "${controls[@]}"; do
    keys Tab
    type_port "$control"
done
log "COM12 typed with the focus on each of ${#controls[@]} controls: the dialog stays"

# Escape: Cancel, which stores the settings and ends the program with 0.
keys Escape
wait_until 20 app_ended || fail "Escape did not close the dialog"
wait "$app"
status=$?
[ "$status" -eq 0 ] || fail "the program ended with $status after Escape"
if [ ! -f "$config" ] || [ "$(stat -c %s "$config")" -ne 318 ]; then
    fail "Escape stored no settings ($config)"
fi

# field OFFSET WIDTH: a text of the settings file.
field() { dd if="$config" bs=1 skip="$1" count="$2" 2>/dev/null | tr -d '\0'; }
# The typing reached the address and port fields (so Tab went where it was meant to) and not the name;
# no letter ticked or cleared a box.
[ "$(field 8 32)" = COM12 ] || fail "the address field holds '$(field 8 32)', not COM12"
[ "$(field 40 12)" = COM12 ] || fail "the port field holds '$(field 40 12)', not COM12"
[ "$(field 52 250)" = "$common/Tavimo/(SN)_[date]_[time]" ] || fail "the name field holds '$(field 52 250)'"
ticks="$(od -An -tu1 -j2 -N5 "$config" | tr -s ' ')"
[ "$ticks" = " 1 1 1 0 0" ] || fail "the record kinds' ticks changed: $ticks"
log "Escape closed the dialog; settings stored: address and port COM12, the name as it was"
echo "PASS"
