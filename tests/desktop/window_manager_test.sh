#!/usr/bin/env bash
# The window program on a real X server (Xvfb) under a real window manager (openbox), downloading from
# the simulated UPS, checked as the desktop sees it:
#  - the download dialog is an ordinary top-level window: type normal, owned by no window, with an icon;
#  - the progress window of a download is owned by (transient for) the dialog; a close request, through
#    the window manager or sent straight to the window, leaves it open, and the dialog's own close
#    request is refused too while the download runs; activating the dialog keeps the progress window's
#    native window; the download then ends normally and writes its files.
#
#   window_manager_test.sh BIN_DIR     BIN_DIR holds ondravel, upssim and wm_delete_window
# Exit codes: 0 passed, 1 failed, 77 skipped (a tool is missing).
set -u

bin="${1:?usage: window_manager_test.sh BIN_DIR}"
for tool in Xvfb openbox xprop xwininfo wmctrl xdotool timeout; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is not installed"
        exit 77
    fi
done
for program in ondravel upssim wm_delete_window; do
    if [ ! -x "$bin/$program" ]; then
        echo "FAIL: $bin/$program is missing"
        exit 1
    fi
done

# Every process started here runs under `timeout`, so none outlives the test even when the test itself
# is killed; the trap ends them at once otherwise.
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
    for file in app.log sim.log openbox.log; do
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

# The id (0x hexadecimal) of the one shown window whose whole title is TITLE (a regular expression).
shown_window() {
    local ids
    ids="$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null)" || return 1
    [ "$(wc -l <<<"$ids")" -eq 1 ] || return 1
    printf '0x%x\n' "$ids"
}
found_window() { found="$(shown_window "$1")"; }

# "IsViewable" when the window is mapped (and its parents are), else its state or nothing.
map_state() { xwininfo -id "$1" 2>/dev/null | sed -n 's/^ *Map State: //p'; }

# The window that WINDOW is transient for (0x hexadecimal), empty when it has none.
transient_for() {
    xprop -id "$1" -notype -f WM_TRANSIENT_FOR 32x ' $0\n' WM_TRANSIENT_FOR 2>/dev/null |
        sed -n 's/^WM_TRANSIENT_FOR \(0x[0-9a-f]*\)$/\1/p'
}

same_id() { [ -n "$1" ] && [ -n "$2" ] && (($1 == $2)); }

file_with_line() { [ -s "$1" ] && grep -q "$2" "$1"; }

# --- The X server, on the first free display, and the window manager.
timeout "$lifetime" Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" \
    >"$work/xvfb.log" 2>&1 &
pids+=($!)
wait_until 20 file_with_line "$work/display" '^[0-9][0-9]*$' || fail "Xvfb did not start"
export DISPLAY=":$(head -1 "$work/display")"
unset WAYLAND_DISPLAY XAUTHORITY
log "X server on $DISPLAY"

export HOME="$work/home"
export XDG_RUNTIME_DIR="$work/runtime"
export XDG_CONFIG_HOME="$HOME/.config"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
timeout "$lifetime" openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
wm_running() { wmctrl -m 2>/dev/null | grep -q '^Name: Openbox'; }
wait_until 20 wm_running || fail "openbox did not start"
log "openbox runs"

# --- The simulated UPS, paced so that the event records take several seconds.
timeout "$lifetime" "$bin/upssim" --pty --paced --quiet --event-blocks 60 --data-blocks 1 \
    >"$work/sim.out" 2>"$work/sim.log" &
pids+=($!)
wait_until 20 file_with_line "$work/sim.out" '^PTY ' || fail "upssim did not start"
pty="$(sed -n 's/^PTY //p' "$work/sim.out")"
if [ ${#pty} -gt 16 ]; then
    fail "the port name $pty does not fit the settings file"
fi

# --- The window program, its settings choosing "OTHER PORT..." with the simulator's port: serial
# port index 8, speed index 1, KAZUR over serial, the three KAZUR kinds ticked, the port's name at 302.
common="$work/common"
data="$common/Tavimo"
mkdir -p "$data"
{
    printf '\x08\x01\x01\x01\x01\x00\x00\x03'
    head -c 294 /dev/zero
    printf '%s' "$pty"
    head -c $((16 - ${#pty})) /dev/zero
} >"$data/config.bin"
ONDRAVEL_COMMON_DATA="$common" QT_QPA_PLATFORM=xcb timeout "$lifetime" "$bin/ondravel" \
    >"$work/app.log" 2>&1 &
app=$!
pids+=($app)

dialog_title='Ondravel - Version [0-9.]*'
wait_until 30 found_window "$dialog_title" || fail "the download dialog did not show"
dialog="$found"
log "dialog $dialog"

# 1. The dialog: an ordinary top-level window with an icon.
type="$(xprop -id "$dialog" -notype _NET_WM_WINDOW_TYPE)"
[ "$type" = "_NET_WM_WINDOW_TYPE = _NET_WM_WINDOW_TYPE_NORMAL" ] ||
    fail "the dialog is not an ordinary window: $type"
owner="$(xprop -id "$dialog" WM_TRANSIENT_FOR)"
[ "$owner" = "WM_TRANSIENT_FOR:  not found." ] || fail "the dialog is owned by a window: $owner"
icon="$(xprop -id "$dialog" -notype -f _NET_WM_ICON 32c ' $0 $1\n' _NET_WM_ICON)"
[[ "$icon" =~ ^_NET_WM_ICON\ [1-9][0-9]*\ [1-9][0-9]*$ ]] || fail "the dialog has no icon: $icon"

# 2. Ok starts the download (Enter presses the default button). A key pressed before the program has
# taken the focus in may be lost, so a second one follows when nothing has started; once a download
# runs, Enter does nothing.
progress_title='Event records downloading'
timeout 10 xdotool windowactivate --sync "$(($dialog))" || fail "the dialog could not be activated"
xdotool key Return
if ! wait_until 10 found_window "$progress_title"; then
    xdotool key Return
    wait_until 20 found_window "$progress_title" || fail "no progress window after Ok"
fi
progress="$found"
log "progress window $progress"
same_id "$(transient_for "$progress")" "$dialog" ||
    fail "the progress window is not owned by the dialog: WM_TRANSIENT_FOR '$(transient_for "$progress")'"

# still_shown WINDOW WHAT: fails unless WINDOW is still mapped.
still_shown() {
    local state
    state="$(map_state "$1")"
    [ "$state" = IsViewable ] || fail "$2 (map state '${state:-no window}')"
}

# A user activates the progress window and closes it through the window manager (which sends it
# WM_DELETE_WINDOW), then activates the dialog. The window manager handles these requests in order, so
# once the dialog is active it has passed the close request on; two pings then wait for the program.
timeout 10 xdotool windowactivate --sync "$(($progress))" || fail "the progress window could not be activated"
wmctrl -i -c "$progress"
timeout 10 xdotool windowactivate --sync "$(($dialog))" || fail "the dialog could not be activated"
"$bin/wm_delete_window" --sync "$progress"
now="$(shown_window "$progress_title")"
if [ -n "$now" ] && ! same_id "$now" "$progress"; then
    fail "the progress window is not the same native window after the dialog's activation: $progress, now $now"
fi
still_shown "$progress" "the progress window closed on the window manager's close request"
same_id "$(transient_for "$progress")" "$dialog" || fail "the progress window lost its owner"
log "the window manager's close request refused"

# The request straight to the window, whatever the window manager allows.
"$bin/wm_delete_window" "$progress"
still_shown "$progress" "the progress window closed on a WM_DELETE_WINDOW message"
# The dialog refuses to close under a running download.
"$bin/wm_delete_window" "$dialog"
still_shown "$dialog" "the dialog closed on a WM_DELETE_WINDOW message during the download"
# Still the one progress window of the event records: the checks above came before its end.
same_id "$(shown_window "$progress_title")" "$progress" ||
    fail "the event records' progress window ended before the checks were done (a slower simulator is needed)"
log "WM_DELETE_WINDOW refused"

# 3. The download ends normally: the success box, and after it the program ends with its files.
wait_until 60 found_window 'Kazur history donwload' || fail "the download did not end with its box"
box="$found"
log "box $box"
timeout 10 xdotool windowactivate --sync "$(($box))" || fail "the box could not be activated"
xdotool key Return
app_ended() { ! kill -0 "$app" 2>/dev/null; }
wait_until 20 app_ended || fail "the program did not end after the box"
wait "$app"
status=$?
[ "$status" -eq 0 ] || fail "the program ended with $status"
for extension in khe khd kcf; do
    files=("$data"/*."$extension")
    [ -s "${files[0]}" ] || fail "no .$extension file written in $data"
done
log "files written: $(cd "$data" && echo *.k*)"
echo "PASS"
