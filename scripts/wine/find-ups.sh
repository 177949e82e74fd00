# shellcheck shell=bash
# "Find UPS..." in the Windows window program under Wine, reached as a user reaches it: the dialog's
# system menu holds it (its key F), and Ctrl+F (real key presses, xdotool on Xvfb under openbox) opens
# it. Wine's COM5 and COM7 lead to two simulators' pseudo-terminals (a KAZUR and a VORNE UPS); the
# links of every other port of the prefix (COM1..COM4 may lead to this machine's own /dev/ttyS0..3)
# are taken away for the check and checked gone before each search: such a port is listed but opens
# nothing, so no byte reaches a real port. Adapters only on loopback.
#  1. The system menu's entry: the KAZUR line picked (Home, Down..., Enter) puts COM5 and KAZUR in the
#     dialog, an address typed where nothing listens ends as a line without a UPS; Enter downloads the
#     files of the Linux program.
#  2. Ctrl+F with a VORNE adapter's address typed: its line picked (End, Enter) makes the dialog network
#     and VORNE with that address and port; the download's files are the Linux program's.
# Sourced by scripts/test-windows after scripts/wine/window-program.sh and window-keys.sh, whose helpers
# it uses (wp_*, wk_keys, wk_type), as well as the run's (start_sim, stop_sim, linux_cli, pass, fail,
# same_files). Entry point: find_ups_checks.

# fu_real_ports_gone: no port of the prefix leads anywhere but COM5 and COM7 to the simulators (the
# mount manager may have made COM1.. for this machine's own devices).
fu_real_ports_gone() {
    local link
    for link in "$WINEPREFIX"/dosdevices/com[0-9]*; do
        [ -e "$link" ] || [ -L "$link" ] || continue
        case "${link##*/}" in
            com5 | com7) ;;
            *) return 1 ;;
        esac
    done
}

# fu_finder_shown, fu_finder_gone: the finder window, by its title.
fu_finder_shown() { xdotool search --onlyvisible --name '^Find UPS$' >/dev/null 2>&1; }

# fu_pick KEYS...: in the open finder, KEYS and Enter until the finder takes the pick (Enter does nothing
# on a line still being identified or where nothing answered); false when it never does.
fu_pick() {
    local tries=0 id
    while fu_finder_shown; do
        [ $tries -lt 60 ] || return 1
        tries=$((tries + 1))
        id="$(wp_window_id '^Find UPS$')"
        [ -n "$id" ] && xdotool windowactivate --sync "$id" >/dev/null 2>&1 || true
        timeout 30 xdotool key --delay 120 "$@" Return 2>/dev/null || true
        sleep 0.6
    done
}

# fu_wait_finder: the finder shown within 20 s.
fu_wait_finder() {
    local tries=0
    until fu_finder_shown; do
        [ $tries -lt 200 ] || return 1
        sleep 0.1
        tries=$((tries + 1))
    done
}

# fu_download_and_end: Ok by Enter, the closing box answered; DRIVEN holds what the driver saw.
fu_download_and_end() {
    wk_keys Return
    wp_drive wait-dialog 5 wait-box 90 answer-box 1 wait-gone 30 || true
    FU_END="$DRIVEN"
    wp_end
}

fu_serial() {
    local what="window program, Find UPS... from the system menu: KAZUR on COM5"
    local windows="$WP_WORK/serial-windows"
    mkdir -p "$windows"
    FU_PROBLEMS=()
    rm -f "$WP_DATA/config.bin"
    wp_start
    wp_drive wait-dialog 60 text EditEvent "$(wp_windows_path "$windows")\\(SN)_[date]_[time]" || true
    # Advanced, then an address where nothing listens (Alt+I) and a port (Alt+R, after Advanced again).
    wk_keys alt+a alt+i
    wk_type 127.0.0.4
    wk_keys alt+a alt+r End shift+Home
    wk_type "$FU_ADAPTER_PORT"
    if ! fu_real_ports_gone; then
        wp_drive close || true
        wp_end
        fail "$what: a port of the prefix leads somewhere again; nothing was searched"
        return
    fi
    # The system menu opened (openbox keeps Alt+Space for its own menu), its entry taken by its key F.
    wp_drive wait-dialog 5 system-menu || true
    sleep 1
    import -window root "$WP_SHOTS/system-menu.png" 2>/dev/null || true
    timeout 10 xdotool key f 2>/dev/null || true
    fu_wait_finder || FU_PROBLEMS+=("the system menu's entry F opened no finder")
    sleep 0.5
    wp_screenshot '^Find UPS$' find-ups-serial.png
    # The lines: the ports (COM5 the KAZUR UPS), then the adapter.
    local downs=() i
    for ((i = 1; i < FU_COM5_LINE; i++)); do downs+=(Down); done
    fu_pick Home "${downs[@]}" || FU_PROBLEMS+=("no pick taken in the finder")
    wp_drive wait-dialog 5 state || true
    grep -qE '^ComboBoxSerial enabled=1 shown=1 ticked=0 selection=4 ' <<<"$DRIVEN" &&
        grep -qE '^RadioButtonKAZUR enabled=1 shown=1 ticked=1 ' <<<"$DRIVEN" &&
        grep -qE '^RadioButtonSerial enabled=1 shown=1 ticked=1 ' <<<"$DRIVEN" ||
        FU_PROBLEMS+=("the dialog after the pick: $(grep -E '^(ComboBoxSerial|RadioButton)' <<<"$DRIVEN" | tr '\n' ';')")
    fu_download_and_end
    [[ "$FU_END" == *"text=All records donwloaded!"* ]] && [ "$WP_STATUS" -eq 0 ] ||
        FU_PROBLEMS+=("the download: exit code $WP_STATUS; ${FU_END//$'\n'/ }")
    if [ ${#FU_PROBLEMS[@]} -gt 0 ]; then
        fail "$what" "${FU_PROBLEMS[@]}"
    elif same_files "$what" "$WP_WORK/kazur-linux" "$windows"; then
        pass "$what: picked by Home, Enter; COM5 and KAZUR in the dialog; $SAME_FILE_COUNT files as the Linux program's"
    fi
}

fu_adapter() {
    local what="window program, Find UPS... by Ctrl+F: VORNE adapter on 127.0.0.3"
    local windows="$WP_WORK/adapter-windows"
    mkdir -p "$windows"
    FU_PROBLEMS=()
    rm -f "$WP_DATA/config.bin"
    wp_start
    wp_drive wait-dialog 60 text EditEvent "$(wp_windows_path "$windows")\\(SN)_[date]_[time]" || true
    wk_keys alt+a alt+i
    wk_type 127.0.0.3
    wk_keys alt+a alt+r End shift+Home
    wk_type "$FU_ADAPTER_PORT"
    if ! fu_real_ports_gone; then
        wp_drive close || true
        wp_end
        fail "$what: a port of the prefix leads somewhere again; nothing was searched"
        return
    fi
    wk_keys ctrl+f
    fu_wait_finder || FU_PROBLEMS+=("Ctrl+F opened no finder")
    fu_pick End || FU_PROBLEMS+=("no pick taken in the finder")
    wp_drive wait-dialog 5 state || true
    grep -qE '^RadioButtonNetwork enabled=1 shown=1 ticked=1 ' <<<"$DRIVEN" &&
        grep -qE '^RadioButtonVORNE enabled=1 shown=1 ticked=1 ' <<<"$DRIVEN" &&
        grep -qxF "EditIpAddress enabled=1 shown=1 ticked=0 selection=-1 text=127.0.0.3" <<<"$DRIVEN" &&
        grep -qE "^EditPort enabled=[01] shown=1 ticked=0 selection=-1 text=$FU_ADAPTER_PORT\$" <<<"$DRIVEN" ||
        FU_PROBLEMS+=("the dialog after the pick: $(grep -E '^(RadioButton|EditIpAddress|EditPort)' <<<"$DRIVEN" | tr '\n' ';')")
    fu_download_and_end
    [[ "$FU_END" == *"text=All records donwloaded!"* ]] && [ "$WP_STATUS" -eq 0 ] ||
        FU_PROBLEMS+=("the download: exit code $WP_STATUS; ${FU_END//$'\n'/ }")
    if [ ${#FU_PROBLEMS[@]} -gt 0 ]; then
        fail "$what" "${FU_PROBLEMS[@]}"
    elif same_files "$what" "$WP_WORK/vorne-linux" "$windows"; then
        pass "$what: picked by End, Enter; network, VORNE, address and port in the dialog; $SAME_FILE_COUNT files as the Linux program's"
    fi
}

find_ups_checks() {
    echo "Windows ondravel.exe under Wine, Find UPS...:"
    WP_WORK="$WORK/find-ups"
    WP_SHOTS="$WP_WORK/screenshots"
    WP_DATA="$WINEPREFIX/drive_c/ProgramData/Tavimo"
    mkdir -p "$WP_WORK/kazur-linux" "$WP_WORK/vorne-linux"
    local kazur=(--personality kazur-block --serial SN4242 --seed 7) vorne=(--personality vorne --ident 4660 --seed 9)
    # The Linux program's files, each from a fresh simulator of the same settings.
    start_sim fu-kazur-linux "${kazur[@]}" --pty --quiet
    (cd "$WP_WORK/kazur-linux" && linux_cli --serial "$SIM_PTY" --kazur >/dev/null 2>&1) || true
    stop_sim
    start_sim fu-vorne-linux "${vorne[@]}" --tcp 0 --listen 127.0.0.3 --quiet
    (cd "$WP_WORK/vorne-linux" && linux_cli --network "127.0.0.3:$SIM_PORT" --vorne >/dev/null 2>&1) || true
    stop_sim
    local sims=()
    start_sim fu-kazur "${kazur[@]}" --pty --quiet
    sims+=("$SIM_PID")
    local kazur_pty="$SIM_PTY"
    start_sim fu-vorne-pty "${vorne[@]}" --pty --quiet
    sims+=("$SIM_PID")
    local vorne_pty="$SIM_PTY"
    start_sim fu-adapter "${vorne[@]}" --tcp 0 --listen 127.0.0.3 --quiet
    sims+=("$SIM_PID")
    FU_ADAPTER_PORT="$SIM_PORT"
    # Wine's mount manager makes the ports as its server starts: those of the prefix's port list (COM5
    # and COM7 here), and others for this machine's own serial devices. Every port's link but the
    # simulators' then goes: such a port is still listed, but it opens nothing.
    local com
    for com in COM5 COM7; do
        wine reg add 'HKLM\Software\Wine\Ports' /v "$com" /d /dev/null /f >/dev/null 2>&1 || true
    done
    if ! wp_start_desktop; then
        fail "Find UPS...: no X server"
        return
    fi
    timeout 60 wine reg query 'HKLM\Software\Wine\Ports' >/dev/null 2>&1 || true
    local tries=0
    while [ "$(readlink "$WINEPREFIX/dosdevices/com7")" != /dev/null ] && [ $tries -lt 100 ]; do
        sleep 0.1
        tries=$((tries + 1))
    done
    rm -f "$WINEPREFIX"/dosdevices/com[0-9]*
    ln -sfn "$kazur_pty" "$WINEPREFIX/dosdevices/com5"
    ln -sfn "$vorne_pty" "$WINEPREFIX/dosdevices/com7"
    # What the program will see as present: COM5 and COM7 among ports that open nothing, or nothing
    # is searched. The finder lists the ports in this order.
    FU_PORTS="$(windows_cli --list-ports 2>&1 | tr -d '\r' | tr '\n' ' ')"
    FU_COM5_LINE="$(tr ' ' '\n' <<<"$FU_PORTS" | grep -nx COM5 | cut -d: -f1)"
    if [[ " $FU_PORTS" == *" COM5 "* ]] && [[ " $FU_PORTS" == *" COM7 "* ]] && fu_real_ports_gone; then
        fu_serial
        fu_adapter
    else
        fail "Find UPS...: the simulators' COM5 and COM7 are not present, or another port leads somewhere" \
            "ports: $FU_PORTS" "links: $(ls "$WINEPREFIX/dosdevices" | tr '\n' ' ')"
    fi
    local pid
    for pid in "${sims[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    for com in COM5 COM7; do
        wine reg delete 'HKLM\Software\Wine\Ports' /v "$com" /f >/dev/null 2>&1 || true
    done
    rm -f "$WINEPREFIX/dosdevices/com5" "$WINEPREFIX/dosdevices/com7"
    # The server's restart gives the later checks the prefix's ports as they were.
    wp_stop_desktop
    rm -f "$WP_DATA/config.bin" "$WP_DATA/debugdown.log"
}
