# shellcheck shell=bash
# The Windows window program ondravel.exe under Wine driven by real key presses (xdotool on Xvfb under
# openbox): every control reached and worked by the keyboard alone, the other-port field taking
# COM12 and \\.\COM21 typed by the user, each downloading through Wine's port of that name linked to
# the simulator's pseudo-terminal, COM12 typed with the focus anywhere never closing the dialog, and
# Escape as Cancel. The state is read back with build-win/bin/gui_driver.exe.
# Sourced by scripts/test-windows after scripts/wine/window-program.sh, whose helpers it uses (wp_start,
# wp_end, wp_drive, wp_windows_path, wp_start_desktop, wp_stop_desktop), as well as the run's (start_sim,
# stop_sim, linux_cli, pass, fail, same_files). Entry point: window_keyboard_checks.

# wk_keys KEYS...: the dialog made the active window, then the keys pressed as a user presses them
# (X test events to the window with the focus), then a moment for the program to take them.
wk_keys() {
    local id
    id="$(wp_window_id '^Ondravel - Version')"
    [ -n "$id" ] || return 1
    xdotool windowactivate --sync "$id" >/dev/null 2>&1 || true
    timeout 30 xdotool key --delay 120 "$@" 2>/dev/null || return 1
    sleep 0.4
}

# wk_type TEXT: TEXT typed into the control with the focus.
wk_type() {
    timeout 30 xdotool type --delay 60 "$1" 2>/dev/null || return 1
    sleep 0.4
}

# wk_expect WHAT PATTERN...: the driver's output (DRIVEN) holds every PATTERN line (a fixed string);
# else WK_PROBLEMS gets WHAT and the lines that did not come.
wk_expect() {
    local what="$1" pattern missing=()
    shift
    for pattern in "$@"; do
        grep -qxF "$pattern" <<<"$DRIVEN" || missing+=("$pattern")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        WK_PROBLEMS+=("$what: expected '${missing[*]}'; seen: $(grep -E "^focus|^Radio|^CheckBox" <<<"$DRIVEN" | tr '\n' ';' || true)")
    fi
}

# wk_state: the focus and every control's state.
wk_state() {
    wp_drive wait-dialog 5 focus state || true
}

# wk_line CONTROL ENABLED TICKED: the state line's start for that control.
wk_line() {
    echo "$1 enabled=$2 shown=1 ticked=$3"
}

# The driver's state lines, cut after the tick, so that wk_expect can compare them whole.
wk_cut_state() {
    DRIVEN="$(sed 's/ selection=.*//' <<<"$DRIVEN")"
}

# From the first focus, with keys only: Advanced (Alt+A), the link's pair (Tab, the arrow keys both
# ways), the family's pair, every check box that can be ticked (Space, and the access keys), the
# network address and port typed, then Ok (Enter) and the closing box answered with Enter: a VORNE
# download over TCP with the Linux program's files. Then a second start: Tab visits the controls in
# the form's order (the set radio button of each pair only) and Space on Cancel closes the dialog.
wk_keyboard() {
    local what="window program, keyboard only"
    local linux="$WP_WORK/keys-linux" windows="$WP_WORK/keys-windows"
    mkdir -p "$linux" "$windows"
    start_sim wk-keys-linux --personality vorne --tcp 0 --quiet
    (cd "$linux" && linux_cli --network "127.0.0.1:$SIM_PORT" --vorne >/dev/null 2>&1) || true
    stop_sim
    start_sim wk-keys-windows --personality vorne --tcp 0 --quiet
    rm -f "$WP_DATA/config.bin"
    WK_PROBLEMS=()
    wp_start
    wp_drive wait-dialog 60 text EditEvent "$(wp_windows_path "$windows")\\(QTV)_[date]_[time]" || true
    wk_keys Tab
    wk_state
    wk_cut_state
    wk_expect "first focus, then Tab" "focus RadioButtonSerial" "$(wk_line RadioButtonNetwork 0 0)"
    # Maximum speed by its access key, both ways.
    wk_keys alt+x
    wp_drive wait-dialog 5 state || true
    wk_cut_state
    wk_expect "Alt+X" "$(wk_line CheckBoxMaxSpeed 1 1)" "$(wk_line ComboBoxBaudrate 1 0)"
    wk_keys alt+x
    wp_drive wait-dialog 5 state || true
    wk_cut_state
    wk_expect "Alt+X again" "$(wk_line CheckBoxMaxSpeed 1 0)"
    # Advanced, then the link's pair by the arrow keys.
    wk_keys alt+a alt+s Down
    wk_state
    wk_cut_state
    wk_expect "Alt+A, Alt+S, Down" "focus RadioButtonNetwork" "$(wk_line RadioButtonSerial 1 0)" \
        "$(wk_line RadioButtonNetwork 1 1)"
    wk_keys Up
    wk_state
    wk_cut_state
    wk_expect "Up" "focus RadioButtonSerial" "$(wk_line RadioButtonSerial 1 1)" "$(wk_line RadioButtonNetwork 1 0)"
    wk_keys Right
    wk_state
    wk_cut_state
    wk_expect "Right" "focus RadioButtonNetwork" "$(wk_line RadioButtonNetwork 1 1)"
    # Tab leaves the pair where the form's order has Network; Space ticks and unticks.
    wk_keys Tab space
    wk_state
    wk_cut_state
    wk_expect "Tab, Space" "focus CheckBoxEvent" "$(wk_line CheckBoxEvent 1 0)"
    wk_keys space Tab space
    wk_state
    wk_cut_state
    wk_expect "Space, Tab, Space" "focus CheckBoxData" "$(wk_line CheckBoxEvent 1 1)" "$(wk_line CheckBoxData 1 0)"
    wk_keys space alt+e
    wp_drive wait-dialog 5 state || true
    wk_cut_state
    wk_expect "Space, Alt+E" "$(wk_line CheckBoxData 1 1)" "$(wk_line CheckBoxEvent 1 0)"
    wk_keys alt+e alt+d alt+d
    wp_drive wait-dialog 5 state || true
    wk_cut_state
    wk_expect "Alt+E, Alt+D twice" "$(wk_line CheckBoxEvent 1 1)" "$(wk_line CheckBoxData 1 1)"
    # The family's pair: Tab from Data reaches KAZUR, Down picks VORNE.
    wk_keys Tab Down
    wk_state
    wk_cut_state
    wk_expect "Tab, Down" "focus RadioButtonVORNE" "$(wk_line RadioButtonKAZUR 1 0)" "$(wk_line RadioButtonVORNE 1 1)" \
        "$(wk_line CheckBoxDataVorne 1 1)" "$(wk_line CheckBoxMemoryVorne 1 1)"
    wk_keys Left
    wp_drive wait-dialog 5 state || true
    wk_cut_state
    wk_expect "Left" "$(wk_line RadioButtonKAZUR 1 1)"
    wk_keys alt+v shift+Tab space shift+Tab space
    wk_state
    wk_cut_state
    wk_expect "Alt+V, Shift+Tab, Space twice" "focus CheckBoxDataVorne" "$(wk_line RadioButtonVORNE 1 1)" \
        "$(wk_line CheckBoxMemoryVorne 1 0)" "$(wk_line CheckBoxDataVorne 1 0)"
    wk_keys alt+h alt+t Tab Tab
    wk_state
    wk_cut_state
    wk_expect "Alt+H, Alt+T, Tab twice" "focus BtnOk" "$(wk_line CheckBoxMemoryVorne 1 1)" \
        "$(wk_line CheckBoxDataVorne 1 1)"
    # The adapter's address and port: Alt+I to the address; Advanced opens the port again; Alt+R to it.
    wk_keys alt+i
    wk_type 127.0.0.1
    wk_keys alt+a alt+r End shift+Home
    wk_type "$SIM_PORT"
    wk_state
    local before_ok="$DRIVEN"
    wk_cut_state
    wk_expect "address and port typed" "focus EditPort"
    grep -qxF "EditIpAddress enabled=1 shown=1 ticked=0 selection=-1 text=127.0.0.1" <<<"$before_ok" &&
        grep -qxF "EditPort enabled=1 shown=1 ticked=0 selection=-1 text=$SIM_PORT" <<<"$before_ok" ||
        WK_PROBLEMS+=("address and port typed: $(grep -E "^Edit(IpAddress|Port) " <<<"$before_ok" | tr '\n' ';' || true)")
    # Ok by Enter (Ok has no access key); the closing box answered with Enter.
    wk_keys Return
    wp_drive wait-dialog 5 wait-box 90 || true
    local box="$DRIVEN"
    sleep 0.5
    xdotool key Return 2>/dev/null || true
    # The box answered, the dialog closes and the program ends (else it is ended after 30 s).
    wp_end
    stop_sim
    [[ "$box" == *"text=All records donwloaded!"* ]] && [ "$WP_STATUS" -eq 0 ] ||
        WK_PROBLEMS+=("Enter, Enter on the box: exit code $WP_STATUS; ${box//$'\n'/ }")

    # Tab from the first focus round the dialog, each focus read back; Space on Cancel.
    rm -f "$WP_DATA/config.bin"
    wp_start
    wp_drive wait-dialog 60 || true
    local visits="" expected="ComboBoxSerial RadioButtonSerial CheckBoxMaxSpeed CheckBoxEvent CheckBoxData RadioButtonKAZUR BtnOk BtnCancel BtnEvent EditEvent BtnAdvanced ComboBoxSerial"
    wp_drive wait-dialog 5 focus || true
    visits="$(sed -n 's/^focus //p' <<<"$DRIVEN")"
    for _ in $(seq 11); do
        wk_keys Tab
        wp_drive wait-dialog 5 focus || true
        visits+=" $(sed -n 's/^focus //p' <<<"$DRIVEN")"
    done
    [ "$visits" = "$expected" ] || WK_PROBLEMS+=("Tab round: $visits (expected $expected)")
    wk_keys shift+Tab shift+Tab shift+Tab shift+Tab
    wp_drive wait-dialog 5 focus || true
    wk_expect "Shift+Tab to Cancel" "focus BtnCancel"
    wk_keys space
    wp_drive wait-gone 30 || true
    local cancelled="$DRIVEN"
    wp_end
    [[ "$cancelled" == *"dialog gone"* ]] && [ -f "$WP_DATA/config.bin" ] ||
        WK_PROBLEMS+=("Space on Cancel: $cancelled, config.bin $([ -f "$WP_DATA/config.bin" ] && echo written || echo missing)")

    if [ ${#WK_PROBLEMS[@]} -gt 0 ]; then
        fail "$what" "${WK_PROBLEMS[@]}"
    elif same_files "$what" "$linux" "$windows"; then
        pass "$what: Tab, Shift+Tab, the arrow keys in both radio pairs, Space and the access keys reach and work every control; Enter downloads $SAME_FILE_COUNT files as the Linux program's; Tab round in the form's order; Space on Cancel closes"
    fi
}

# wk_port_download WHAT COM TYPED LINUX: Wine's port COM is a fresh simulator's pseudo-terminal;
# "OTHER PORT..." picked with the End key, TYPED typed into the field, Enter: a KAZUR download with the
# files of the folder LINUX. The field's list offers the ports present, COM among them.
wk_port_download() {
    local what="$1" com="$2" typed="$3" linux="$4"
    local windows="$WP_WORK/port-$com"
    mkdir -p "$windows"
    start_sim "wk-$com" --personality kazur-block --pty --quiet
    ln -sfn "$SIM_PTY" "$WINEPREFIX/dosdevices/$com"
    rm -f "$WP_DATA/config.bin"  # the port list at COM1, the field hidden
    wp_start
    wp_drive wait-dialog 60 text EditEvent "$(wp_windows_path "$windows")\\(SN)_[date]_[time]" || true
    wk_keys End
    wk_type "$typed"
    wp_drive wait-dialog 5 focus items EditOtherPort state || true
    local typed_state="$DRIVEN"
    wk_keys Return
    wp_drive wait-dialog 5 wait-box 90 answer-box 1 wait-gone 30 || true
    local driven="$DRIVEN"
    wp_end
    stop_sim
    local items
    items="$(sed -n 's/^items EditOtherPort: //p' <<<"$typed_state")"
    local field
    field="$(grep "^EditOtherPort enabled=1 shown=1 " <<<"$typed_state")" || true
    if ! grep -qxF "focus EditOtherPort" <<<"$typed_state" || [ "${field##* text=}" != "$typed" ]; then
        fail "$what: the field after typing" "$(grep -E "^(focus|EditOtherPort|ComboBoxSerial)" <<<"$typed_state")"
    elif ! grep -qw "${com^^}" <<<"$items"; then
        fail "$what: the field's list of present ports lacks ${com^^}" "$items"
    elif [[ "$driven" != *"text=All records donwloaded!"* ]] || [[ "$driven" != *"dialog gone"* ]] ||
        [ "$WP_STATUS" -ne 0 ]; then
        fail "$what: exit code $WP_STATUS" "$driven"
    elif same_files "$what" "$linux" "$windows"; then
        pass "$what: typed into OTHER PORT... (its list offering $items), $SAME_FILE_COUNT files as the Linux program's"
    fi
}

wk_ports() {
    local linux="$WP_WORK/port-linux"
    mkdir -p "$linux"
    start_sim wk-port-linux --personality kazur-block --pty --quiet
    (cd "$linux" && linux_cli --serial "$SIM_PTY" --kazur >/dev/null 2>&1) || true
    stop_sim
    wk_port_download "window program, COM12" com12 COM12 "$linux"
    wk_port_download "window program, \\\\.\\COM21" com21 '\\.\COM21' "$linux"
}

# COM12 typed where it was not meant to go: "OTHER PORT..." picked (End), COM12 typed into its field,
# on Serial before it, and on the check box after it (Tab pressed "to get to the field"); then, after
# Advanced and Maximum speed (Alt+A, Alt+X: every control can take the focus), COM12 typed with the
# focus on each control in turn, Tab round the dialog. Windows takes a plain letter as an access key where the focus
# is on a button or a check box: none may close the dialog, start a download or tick a box. The name
# field takes none of it. Escape then closes the dialog as Cancel does: the settings are stored (the
# address and port fields holding what was typed into them, the name as it was) and the program ends
# with 0.
wk_typing_then_escape() {
    local what="window program, COM12 typed with the focus anywhere, then Escape"
    local name='C:\ProgramData\Tavimo\(SN)_[date]_[time]'
    local config="$WP_DATA/config.bin"
    rm -f "$config"
    WK_PROBLEMS=()
    wp_start
    wp_drive wait-dialog 60 || true
    wk_keys End
    wk_type COM12
    # Serial, before the field, first: typing on the port list picks another item and moves on.
    wk_keys shift+Tab
    wp_drive wait-dialog 5 focus || true
    wk_expect "End, COM12, Shift+Tab" "focus RadioButtonSerial"
    wk_type COM12
    wk_keys Tab Tab
    wk_type COM12
    wk_state
    grep -qE "^EditOtherPort enabled=1 shown=1 .* text=COM12$" <<<"$DRIVEN" ||
        WK_PROBLEMS+=("End, COM12: the field holds $(grep "^EditOtherPort " <<<"$DRIVEN" || true)")
    wk_cut_state
    wk_expect "COM12 on Serial, Tab twice, COM12" "focus CheckBoxMaxSpeed" "$(wk_line CheckBoxMaxSpeed 1 0)" \
        "$(wk_line RadioButtonSerial 1 1)"
    wk_keys alt+a alt+x
    local visits=" RadioButtonSerial" focus tries=0
    while [ $tries -lt 24 ]; do
        tries=$((tries + 1))
        wk_keys Tab
        wp_drive wait-dialog 5 focus || true
        focus="$(sed -n 's/^focus //p' <<<"$DRIVEN")"
        wk_type COM12
        if ! wp_drive wait-dialog 5; then
            WK_PROBLEMS+=("COM12 typed with the focus on ${focus:-nothing} closed the dialog (after: $visits)")
            break
        fi
        visits+=" $focus"
        [ "$focus" != CheckBoxMaxSpeed ] || break
    done
    local control
    for control in ComboBoxBaudrate EditIpAddress EditPort CheckBoxEvent CheckBoxData RadioButtonKAZUR \
        CheckBoxDataVorne CheckBoxMemoryVorne BtnOk BtnCancel BtnEvent EditEvent BtnAdvanced ComboBoxSerial \
        RadioButtonSerial CheckBoxMaxSpeed; do
        [[ " $visits " == *" $control "* ]] || WK_PROBLEMS+=("Tab round: $control not reached ($visits)")
    done
    wk_state
    wk_expect "COM12 typed on every control" "EditEvent enabled=1 shown=1 ticked=0 selection=-1 text=$name"
    wk_cut_state
    wk_expect "COM12 typed on every control" "$(wk_line CheckBoxMaxSpeed 1 1)" "$(wk_line CheckBoxEvent 1 1)" \
        "$(wk_line CheckBoxData 1 1)" "$(wk_line CheckBoxDataVorne 1 0)" "$(wk_line CheckBoxMemoryVorne 1 0)" \
        "$(wk_line RadioButtonKAZUR 1 1)"
    [ ! -e "$config" ] || WK_PROBLEMS+=("the settings were written before Escape")
    wk_keys Escape
    wp_drive wait-gone 30 || true
    local gone="$DRIVEN"
    wp_end
    [[ "$gone" == *"dialog gone"* ]] && [ "$WP_STATUS" -eq 0 ] ||
        WK_PROBLEMS+=("Escape: $gone, exit code $WP_STATUS")
    local stored=""
    if [ -f "$config" ] && [ "$(stat -c %s "$config")" -eq 318 ]; then
        stored="$(dd if="$config" bs=1 skip=8 count=32 2>/dev/null | tr -d '\0')|$(dd if="$config" bs=1 skip=40 count=12 2>/dev/null | tr -d '\0')|$(dd if="$config" bs=1 skip=52 count=250 2>/dev/null | tr -d '\0')"
    fi
    [ "$stored" = "COM12|COM12|$name" ] ||
        WK_PROBLEMS+=("Escape stored no settings or others: '$stored' (address|port|name)")
    if [ ${#WK_PROBLEMS[@]} -gt 0 ]; then
        fail "$what" "${WK_PROBLEMS[@]}"
    else
        pass "$what: the dialog stayed open with the focus on each of$visits; no box ticked, the name as it was; Escape closed it, settings stored"
    fi
}

window_keyboard_checks() {
    echo "Windows ondravel.exe under Wine, by the keyboard:"
    WP_WORK="$WORK/window-keys"
    WP_SHOTS="$WP_WORK/screenshots"
    WP_DATA="$WINEPREFIX/drive_c/ProgramData/Tavimo"
    # Wine's ports COM12 and COM21, as a machine with adapters there has them: its mount manager lists
    # them among the system's devices when its server (re)starts, as the desktop's start does.
    local com
    for com in COM12 COM21; do
        wine reg add 'HKLM\Software\Wine\Ports' /v "$com" /d /dev/null /f >/dev/null 2>&1 || true
    done
    if ! wp_start_desktop; then
        fail "window program by the keyboard: no X server"
        return
    fi
    # The mount manager makes the ports' links as the first program starts: before the checks link them.
    timeout 60 wine reg query 'HKLM\Software\Wine\Ports' >/dev/null 2>&1 || true
    local tries=0
    while [ "$(readlink "$WINEPREFIX/dosdevices/com21")" != /dev/null ] && [ $tries -lt 100 ]; do
        sleep 0.1
        tries=$((tries + 1))
    done
    wk_ports
    wk_keyboard
    wk_typing_then_escape
    # The ports go again, so that the mount manager leaves the later checks' links to COM12 alone.
    for com in COM12 COM21; do
        wine reg delete 'HKLM\Software\Wine\Ports' /v "$com" /f >/dev/null 2>&1 || true
    done
    rm -f "$WINEPREFIX/dosdevices/com12" "$WINEPREFIX/dosdevices/com21"
    wp_stop_desktop
    rm -f "$WP_DATA/config.bin" "$WP_DATA/debugdown.log"
}
