#!/usr/bin/env bash
# "Find UPS..." in the window program, on a real X server (Xvfb) under a real window manager
# (openbox), reached and used by the keys a user presses (xdotool). The program sees as present serial
# ports only two pseudo-terminals, through a device tree of the test's own (ONDRAVEL_DEVICE_ROOT), so
# no real port is touched; the adapters are simulated on loopback addresses.
#  1. The context menu's entry (a right click, F) opens the finder; Escape closes it and the dialog
#     stays. Ctrl+F, with an address
#     typed where nothing listens: the KAZUR line picked by the arrow keys and Enter fills the dialog
#     (OTHER PORT... with the device, KAZUR); Ok downloads; the files equal those of the command line
#     from a UPS of the same settings, and config.bin holds the port.
#  2. The address of a VORNE adapter typed: its line picked (End, Enter) makes the dialog network and
#     VORNE with that address and port; the download's files equal the command line's.
#
#   find_ups_test.sh BIN_DIR     BIN_DIR holds ondravel, ondravel-cli and upssim
# Exit codes: 0 passed, 1 failed, 77 skipped (a tool is missing).
set -u

bin="${1:?usage: find_ups_test.sh BIN_DIR}"
for tool in Xvfb openbox wmctrl xdotool timeout od cmp; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is not installed"
        exit 77
    fi
done
for program in ondravel ondravel-cli upssim; do
    if [ ! -x "$bin/$program" ]; then
        echo "FAIL: $bin/$program is missing"
        exit 1
    fi
done

# Every process started here runs under `timeout`, so none outlives the test; the trap ends them at once.
lifetime=170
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

# --- The simulated UPSs. sim NAME ARGS...: started, its "PTY"/"TCP" line in $work/NAME.out.
sim() {
    local name="$1"
    shift
    timeout "$lifetime" "$bin/upssim" --quiet "$@" >"$work/$name.out" 2>"$work/$name.err" &
    pids+=($!)
    wait_until 10 file_with_line "$work/$name.out" '^\(PTY\|TCP\) ' || fail "upssim $name did not start"
}
kazur=(--personality kazur-block --serial SN4242 --seed 7)
vorne=(--personality vorne --ident 4660 --seed 9)
sim kazur "${kazur[@]}" --pty
sim vorne-pty "${vorne[@]}" --pty
sim adapter "${vorne[@]}" --tcp 0 --listen 127.0.0.3
kazur_pty="$(awk '/^PTY/ {print $2}' "$work/kazur.out")"
vorne_pty="$(awk '/^PTY/ {print $2}' "$work/vorne-pty.out")"
adapter_port="$(awk '/^TCP/ {print $3}' "$work/adapter.out")"

# The machine as the program sees it: the two pseudo-terminals, by the stable names of USB adapters.
root="$work/root"
mkdir -p "$root/dev/serial/by-id" "$root/dev/pts"
for device in "$kazur_pty" "$vorne_pty"; do
    touch "$root$device"
    ln -s "$device" "$root/dev/serial/by-id/usb-Sim_UPS_${device##*/}-if00-port0"
done
export ONDRAVEL_DEVICE_ROOT="$root"
# The finder's lines: the ports in the listing's order (by device), then the typed adapter.
kazur_line="$(printf '%s\n' "$kazur_pty" "$vorne_pty" | LC_ALL=C sort | grep -nx "$kazur_pty" | cut -d: -f1)"

# --- The references: the command line's downloads from UPSs of the same settings.
sim kazur-ref "${kazur[@]}" --pty
sim vorne-ref "${vorne[@]}" --tcp 0 --listen 127.0.0.3
mkdir -p "$work/ref-kazur" "$work/ref-vorne"
(cd "$work/ref-kazur" && timeout 60 "$bin/ondravel-cli" --serial "$(awk '/^PTY/ {print $2}' "$work/kazur-ref.out")" \
    --kazur >/dev/null 2>&1) || fail "the command line's KAZUR download failed"
(cd "$work/ref-vorne" && timeout 60 "$bin/ondravel-cli" \
    --network "127.0.0.3:$(awk '/^TCP/ {print $3}' "$work/vorne-ref.out")" --vorne >/dev/null 2>&1) ||
    fail "the command line's VORNE download failed"

common="$work/common"
config="$common/Tavimo/config.bin"
mkdir -p "$common"

app_running() { kill -0 "$app" 2>/dev/null; }
app_ended() { ! app_running; }
dialog_shown() {
    dialog="$(xdotool search --onlyvisible --name '^Ondravel - Version [0-9.]*$' 2>/dev/null | head -1)"
    [ -n "$dialog" ]
}
finder_shown() { xdotool search --onlyvisible --name '^Find UPS$' >/dev/null 2>&1; }
finder_gone() { ! finder_shown; }
box_shown() { xdotool search --onlyvisible --name '^Kazur history donwload$' >/dev/null 2>&1; }
dialog_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$dialog" ]; }

# keys KEYS...: pressed one after the other, then a moment for the program to take them.
keys() {
    timeout 30 xdotool key --delay 80 "$@" || fail "xdotool could not press $*"
    sleep 0.3
}
type_text() { timeout 30 xdotool type --delay 40 "$1" || fail "xdotool could not type $1"; }

# The settings a run starts from: "OTHER PORT..." with a device that does not exist, so that a dialog
# the finder failed to fill opens no port at all (COM1 would be this machine's /dev/ttyS0).
guard_settings() {
    mkdir -p "$common/Tavimo"
    head -c 318 /dev/zero >"$config"
    printf '\010' | dd of="$config" bs=1 seek=0 conv=notrunc 2>/dev/null
    printf '/nonexistent/p' | dd of="$config" bs=1 seek=302 conv=notrunc 2>/dev/null
}

start_program() {
    guard_settings
    ONDRAVEL_COMMON_DATA="$common" QT_QPA_PLATFORM=xcb timeout "$lifetime" "$bin/ondravel" \
        >"$work/app.log" 2>&1 &
    app=$!
    pids+=("$app")
    wait_until 30 dialog_shown || fail "the download dialog did not show"
    timeout 10 xdotool windowactivate --sync "$dialog" || fail "the dialog could not be activated"
    wait_until 10 dialog_active || fail "the dialog is not the active window"
    sleep 0.5
}

# pick KEYS...: Ctrl+F, then KEYS and Enter until the finder takes the pick (Enter does nothing on a
# line that is still being identified or where nothing answered).
pick() {
    keys ctrl+f
    wait_until 10 finder_shown || fail "Ctrl+F did not open the finder"
    local deadline=$((SECONDS + 60))
    while finder_shown; do
        ((SECONDS < deadline)) || fail "no pick was taken in the finder"
        keys "$@" Return
        sleep 0.5
    done
}

# download_and_close: Ok (Enter) on the dialog; the box that ends the download closed by Enter; the
# program then ends with 0 and has stored its settings.
download_and_close() {
    wait_until 10 dialog_active || fail "the dialog is not active after the pick"
    keys Return
    wait_until 60 box_shown || fail "no box after Ok"
    keys Return
    wait_until 20 app_ended || fail "the dialog did not close after the download"
    wait "$app"
    local status=$?
    [ "$status" -eq 0 ] || fail "the program ended with $status"
    [ -f "$config" ] && [ "$(stat -c %s "$config")" -eq 318 ] || fail "no settings stored"
}

# same_files FOLDER EXT...: each file of the download equals the reference's (KAZUR's configuration
# file but for its first line, the time of the download).
same_files() {
    local ext made ref
    for ext in "${@:2}"; do
        made="$(ls "$common/Tavimo/"*."$ext" 2>/dev/null | head -1)"
        ref="$(ls "$work/$1/"*."$ext" | head -1)"
        [ -n "$made" ] || fail "the window program wrote no .$ext file"
        if [ "$ext" = kcf ]; then
            cmp -s <(tail -n +2 "$made") <(tail -n +2 "$ref") || fail "$made differs from $ref"
        else
            cmp -s "$made" "$ref" || fail "$made differs from $ref"
        fi
    done
}

field() { dd if="$config" bs=1 skip="$1" count="$2" 2>/dev/null | tr -d '\0'; }
byte() { od -An -tu1 -j"$1" -N1 "$config" | tr -d ' '; }

# --- 1. Escape leaves the dialog as it was; the KAZUR UPS on its pseudo-terminal picked and downloaded.
start_program
# The dialog's context menu, opened by a right click on the dialog's face beside its title; its entry
# taken by its key F.
timeout 10 xdotool mousemove --window "$dialog" 250 12 click 3 || fail "xdotool could not click"
sleep 0.5
keys f
wait_until 10 finder_shown || fail "the context menu's entry did not open the finder"
# The first Escape stops what is still being identified, the next closes the finder.
for ((i = 0; i < 3 && $(finder_shown && echo 1 || echo 0); i++)); do
    keys Escape
    wait_until 1 finder_gone
done
finder_gone || fail "Escape did not close the finder"
app_running || fail "Escape in the finder ended the program"
log "the context menu's Find UPS... opened the finder, Escape closed it"
# Advanced, then the address (Alt+I) of an adapter where nothing listens and a port (Alt+R).
keys alt+a alt+i
type_text 127.0.0.4
keys alt+r
type_text "$adapter_port"
downs=()
for ((i = 1; i < kazur_line; i++)); do downs+=(Down); done
pick Home "${downs[@]}"
log "the KAZUR line picked"
download_and_close
same_files ref-kazur khe khd kcf
[ "$(byte 0)" = 8 ] || fail "the port list's stored index is $(byte 0), not OTHER PORT..."
[ "$(field 302 16)" = "$kazur_pty" ] || fail "the stored other-port text is '$(field 302 16)'"
[ $(($(byte 7) & 3)) -eq 3 ] || fail "serial and KAZUR were not chosen (flags $(byte 7))"
log "the KAZUR download from $kazur_pty equals the command line's"

# --- 2. The VORNE adapter typed and picked: network, VORNE, its address and port.
rm -f "$common/Tavimo/"*.k*
start_program
keys alt+a alt+i
type_text 127.0.0.3
keys alt+r
type_text "$adapter_port"
pick End
log "the adapter's line picked"
download_and_close
same_files ref-vorne his ram
[ "$(byte 0)" = 255 ] || fail "a port is still selected after the network was picked"
[ "$(field 8 32)" = 127.0.0.3 ] || fail "the stored address is '$(field 8 32)'"
[ "$(field 40 12)" = "$adapter_port" ] || fail "the stored port is '$(field 40 12)'"
[ $(($(byte 7) & 3)) -eq 0 ] || fail "network and VORNE were not chosen (flags $(byte 7))"
log "the VORNE download from 127.0.0.3:$adapter_port equals the command line's"
echo "PASS"
