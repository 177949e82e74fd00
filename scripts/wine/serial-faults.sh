# Wine checks of the Windows serial link and its neighbours against what a real machine leaves behind:
# a port number above 8, a port whose line settings another program left (XON/XOFF, input
# translations), the help naming Windows devices, and a folder whose name is outside the ANSI code page.
# Sourced by scripts/test-windows, whose helpers it uses (start_sim, stop_sim, linux_cli, windows_cli,
# same_files, file_named, pass, fail) and whose $WORK, $WINEPREFIX it shares.

# A UPS that goes away mid-download (its simulated UPS killed while the Windows program reads from it
# through COM5): the program ends with its error line and exit code 1 within the link's bound on one
# transfer (3 s pending, then at most 1 s for a cancel) plus a margin for Wine's own end of the program
# and a loaded machine. Under Wine a pending read on the hung-up terminal ends at once with
# ERROR_BROKEN_PIPE, a write with ERROR_NOT_READY; the trace line says which, and that is checked too.
killed_ups_mid_download() {
    local bound_ms=$((3000 + 1000)) margin_ms=4000 status=0 killed spent
    mkdir -p "$WORK/killed"
    start_sim killed --personality kazur-memory --pty --paced
    local sim=$SIM_PID
    link_com5 "$SIM_PTY"
    (cd "$WORK/killed" && windows_cli -debug --serial COM5 --kazur >"$WORK/killed.out" 2>"$WORK/killed.err"
    echo $? >"$WORK/killed.status") &
    local cli=$!
    local tries=0
    while ! grep -q "request 20\b" "$WORK/killed.requests" && [ $tries -lt 600 ]; do
        sleep 0.1
        tries=$((tries + 1))
    done
    killed=$(ms_now)
    { kill -KILL "$sim" && wait "$sim"; } 2>/dev/null || true
    wait "$cli" || true
    spent=$(($(ms_now) - killed))
    status="$(cat "$WORK/killed.status")"
    # The trace and the box both go to standard error.
    local err line
    err="$(tr -d '\r' <"$WORK/killed.err" | grep -a "^Error in " | tail -1)"
    line="$(tr -d '\r' <"$WORK/killed.err" | grep -a "Serial Error" | head -1)"
    if [ "$status" != 1 ] || [[ "$err" != "Error in "*"Buffer serial port" ]] || [ -z "$line" ]; then
        fail "UPS killed mid-download: exit code $status" "$err" "$line"
    elif [ $spent -gt $((bound_ms + margin_ms)) ]; then
        fail "UPS killed mid-download: ended $spent ms after, not within $bound_ms ms and $margin_ms ms" "$err" "$line"
    else
        pass "UPS killed mid-download: \"$err\" ($line), exit code 1, $spent ms after the UPS went"
    fi
}

# Two downloads on COM5 one right after the other, as a script runs them, from a UPS that answers the
# closing speed reset and from one that does not: the second opens the port only once the first's late
# answer can no longer come (the port guard's note hands that moment over), so both end well with the
# same event file.
back_to_back_on_com5() {
    local reset status first second
    for reset in answered silent; do
        local flags=() ok=1
        [ "$reset" = silent ] && flags=(--silent-reset)
        mkdir -p "$WORK/back-$reset/first" "$WORK/back-$reset/second"
        start_sim "back-$reset" --personality kazur-block --pty --paced --quiet "${flags[@]}"
        link_com5 "$SIM_PTY"
        for run in first second; do
            status=0
            (cd "$WORK/back-$reset/$run" && windows_cli --serial COM5 --kazur --records events \
                >"$WORK/out" 2>"$WORK/err") || status=$?
            if [ $status -ne 0 ]; then
                fail "back to back on COM5, reset $reset: the $run download's exit code $status" \
                    "$(tr -d '\r' <"$WORK/err")"
                ok=0
                break
            fi
        done
        stop_sim
        [ $ok = 1 ] || continue
        first="$(cat "$WORK/back-$reset/first/"*.khe 2>/dev/null)"
        second="$(cat "$WORK/back-$reset/second/"*.khe 2>/dev/null)"
        if [ -n "$first" ] && [ "$first" = "$second" ]; then
            pass "back to back on COM5, reset $reset: both downloads ended well with the same events"
        else
            fail "back to back on COM5, reset $reset: the event files differ or are missing"
        fi
    done
}

# link_com NAME DEVICE: Wine's port NAME (com12, ...) is DEVICE.
link_com() {
    ln -sfn "$2" "$WINEPREFIX/dosdevices/$1"
}

# serial_download_both WHAT PERSONALITY FAMILY COM PREP: the same serial download by the Linux and the
# Windows program, each from a fresh simulator whose terminal PREP (a command, given the terminal's path)
# has prepared; the Windows program opens it as port COM (com12 for COM12). Compares the files.
serial_download_both() {
    local what="$1" personality="$2" family="$3" com="$4" prep="$5"
    local linux="$WORK/$what-linux" windows="$WORK/$what-windows"
    mkdir -p "$linux" "$windows"
    local linux_status=0 windows_status=0

    start_sim "$what-linux" --personality "$personality" --pty --quiet
    $prep "$SIM_PTY"
    (cd "$linux" && linux_cli --serial "$SIM_PTY" "$family" >"$WORK/out" 2>"$WORK/err") || linux_status=$?
    stop_sim

    start_sim "$what-windows" --personality "$personality" --pty --quiet
    $prep "$SIM_PTY"
    link_com "$(tr 'A-Z' 'a-z' <<<"$com")" "$SIM_PTY"
    (cd "$windows" && windows_cli --serial "$com" "$family" >"$WORK/out" 2>"$WORK/err") || windows_status=$?
    stop_sim

    if [ $linux_status -ne 0 ] || [ $windows_status -ne 0 ]; then
        fail "$what: exit codes Linux $linux_status, Windows $windows_status" "$(tr -d '\r' <"$WORK/err")"
        return 1
    fi
    same_files "$what" "$linux" "$windows"
}

# holds_bytes FILE HEX...: true when FILE holds every byte given (two lower-case hex digits each).
holds_bytes() {
    local file="$1" byte
    shift
    local present
    present="$(od -An -v -tx1 "$file" | tr -s ' ' '\n' | sort -u)"
    for byte in "$@"; do
        grep -qx "$byte" <<<"$present" || return 1
    done
}

# The terminal as it is: left raw by the simulator.
leave_as_is() {
    :
}
# The terminal as a program that used it as a terminal leaves it, and as every terminal starts: XON/XOFF
# flow control both ways, carriage return read as line feed.
terminal_settings() {
    stty -F "$1" ixon ixoff icrnl
}

# COM9 and up: `--serial COM12` opens \\.\COM12, here Wine's com12, for a whole download.
com_port_above_eight() {
    if serial_download_both com12 kazur-block --kazur COM12 leave_as_is; then
        pass "--serial COM12: a whole KAZUR download through Wine's com12, as the Linux program's"
    fi
}

# A port left with XON/XOFF and input translations on: the Windows program sets every line setting
# itself, so records holding 0x11 (XON), 0x13 (XOFF), 0x0D and 0x00 arrive whole. The simulator's
# records hold every byte value (its own tests say so); the VORNE history file shows them raw.
line_settings_left_behind() {
    local case personality family
    for case in "kazur-block --kazur" "vorne --vorne"; do
        read -r personality family <<<"$case"
        serial_download_both "stty-$personality" "$personality" "$family" COM5 terminal_settings || continue
        if [ "$personality" = vorne ] &&
            ! holds_bytes "$(file_named "$WORK/stty-vorne-windows" "QTV_(moment).his")" 00 0d 11 13; then
            fail "stty-$personality: the history file lacks one of 00 0D 11 13: the check proves nothing"
            continue
        fi
        pass "port left with XON/XOFF and CR translation: $personality download as the Linux program's"
    done
}

# The line settings an open leaves on a port that had XON/XOFF and translations on, as the driver reports
# them back (the Windows test program's check, given the port), and as the terminal then stands.
line_settings_reported() {
    start_sim line-settings --personality vorne --pty --quiet
    terminal_settings "$SIM_PTY"
    link_com com7 "$SIM_PTY"
    local status=0
    ONDRAVEL_TEST_PORT=COM7 timeout 120 wine "$WIN_BIN/test_windows.exe" \
        --gtest_filter=SerialLinkWindows.OpenSetsEveryLineSettingWhateverThePortHad >"$WORK/out" 2>&1 ||
        status=$?
    local terminal
    terminal="$(stty -F "$SIM_PTY" -a | tr ' ' '\n' | grep -E '^-?(ixon|ixoff|icrnl|crtscts)$' | paste -sd' ' -)"
    stop_sim
    if [ $status -eq 0 ] && grep -q "1 test.*PASSED\|PASSED.*1 test" "$WORK/out" &&
        [ "$terminal" = "-crtscts -icrnl -ixon -ixoff" ]; then
        pass "line settings after the open: every field as set, the terminal left $terminal"
    else
        fail "line settings after the open: exit code $status, terminal $terminal" \
            "$(grep -a -E "Failure|Expected|Which|PASSED|SKIPPED" "$WORK/out")"
    fi
}

# The help names the devices of Windows.
help_names_windows_devices() {
    local help
    help="$(windows_cli --help 2>&1 | tr -d '\r')"
    if [[ "$help" == *'COMn for any port number n'* ]] && [[ "$help" == *'\\.\COM21'* ]] &&
        [[ "$help" != *"/dev/"* ]]; then
        pass "--help names Windows devices"
    else
        fail "--help names Windows devices" "$(grep -a -- --serial -A1 <<<"$help")"
    fi
}

# A folder whose name holds letters outside the ANSI code page (Greek and German here, which Windows-1252
# cannot hold both of): with UTF-8 as its code page (its manifest) the program reaches it by the
# current folder and by a name typed in full, and lists the files by their real names.
non_ascii_folder() {
    local folder="$WORK/Überprüfung Ωμέγα" status=0
    mkdir -p "$folder/typed"
    start_sim non-ascii --personality vorne --tcp 0 --quiet
    (cd "$folder" && windows_cli --network "127.0.0.1:$SIM_PORT" --vorne >"$WORK/out" 2>"$WORK/err") ||
        status=$?
    local listed
    listed="$(tr -d '\r' <"$WORK/out")"
    local typed="Z:$(tr '/' '\\' <<<"$folder")\\typed\\(QTV)_[date]_[time]"
    (cd "$WORK" && windows_cli --network "127.0.0.1:$SIM_PORT" --vorne --name "$typed" >"$WORK/out" \
        2>>"$WORK/err") || status=$?
    stop_sim
    local here there
    here="$(ls "$folder" | grep -c '^QTV_.*\.\(his\|ram\)$' || true)"
    there="$(ls "$folder/typed" | grep -c '^QTV_.*\.\(his\|ram\)$' || true)"
    if [ $status -eq 0 ] && [ "$here" = 2 ] && [ "$there" = 2 ] &&
        [[ "$listed" == *'\Überprüfung Ωμέγα\QTV_'*.his* ]]; then
        pass "folder named in Greek and German letters: files written there and listed by their names"
    else
        fail "folder named in Greek and German letters: exit code $status, $here + $there files" \
            "$listed" "$(tr -d '\r' <"$WORK/err")"
    fi
}
