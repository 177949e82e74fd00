# ondravel-cli.exe --scan under Wine: the COM ports present and simulated adapters on several loopback
# addresses, with a range where nothing listens. A scan opens every COM port the system lists, and Wine
# lists those its mount manager made when its server started: COM5 is made so, from the prefix's Ports
# key, for a simulated UPS's pseudo-terminal, and the server started again; the manager also gives this
# machine's real /dev/ttyS ports COM numbers (and a COM port without a link of its own opens
# /dev/ttyS<n-1>), so every other COM link of the prefix is then pointed at /dev/null, and the scan runs
# only when each port --list-ports shows other than COM5 leads there. The scan itself runs in a mount
# namespace of its own where every /dev/ttyS, ttyUSB and ttyACM device is /dev/null: whatever Wine
# makes of a COM name, no byte goes to a real port.
# Expects the table, then reads the --write-fleet file back with --fleet; the prefix's ports are then
# made again as they were.
# Sourced by scripts/test-windows, whose helpers it uses (start_sim, run_windows, pass, fail) and whose
# $WORK, $WINEPREFIX it shares.

scan_over_loopback() {
    local folder="$WORK/scan" pids=() block_port vorne_port memory_pty
    mkdir -p "$folder"
    start_sim scan-memory --personality kazur-memory --pty --quiet
    pids+=("$SIM_PID")
    memory_pty="$SIM_PTY"
    start_sim scan-block --personality kazur-block --tcp 0 --listen 127.0.0.2 --quiet
    pids+=("$SIM_PID")
    block_port="$SIM_PORT"
    start_sim scan-vorne --personality vorne --tcp 0 --listen 127.0.0.3 --quiet
    pids+=("$SIM_PID")
    vorne_port="$SIM_PORT"

    wine reg add 'HKLM\Software\Wine\Ports' /v COM5 /t REG_SZ /d "$memory_pty" /f >/dev/null 2>&1
    scan_restart_wine
    local link port ports others=""
    for link in "$WINEPREFIX"/dosdevices/com[0-9]*; do
        [ "$(basename "$link")" = com5 ] || ln -sfn /dev/null "$link"
    done
    ln -sfn "$memory_pty" "$WINEPREFIX/dosdevices/com5"
    run_windows "$folder" --list-ports
    ports="$(echo "$OUT" | tr -d '\r')"
    for port in $ports; do
        link="$WINEPREFIX/dosdevices/$(echo "$port" | tr 'A-Z' 'a-z')"
        if [ "$port" != COM5 ] && [ "$(readlink "$link")" != /dev/null ]; then
            others+=" $port"
        fi
    done
    if [[ " $(echo "$ports" | tr '\n' ' ') " != *" COM5 "* ]] || [ -n "$others" ]; then
        fail "scan: COM5 missing, or a COM port not led to /dev/null:$others; not scanned" "--list-ports: $ports"
    else
        scan_run_windows "$folder" --scan "127.0.0.2:$block_port" "127.0.0.4:$block_port" "127.0.9.0/28" \
            "127.0.0.3:$vorne_port" --write-fleet fleet.txt
        local table fleet_lines
        table="$(echo "$OUT" | tr -d '\r' | tr -s ' ')"
        fleet_lines="$(tr -d '\r' <"$folder/fleet.txt" 2>/dev/null | grep -v '^#' | cut -d' ' -f2- | tr '\n' '|')"
        if [ $STATUS -eq 0 ] &&
            [[ "$table" == *"COM5 KAZUR memory KZ"* ]] &&
            scan_others_unopened "$table" "$ports" &&
            [[ "$table" == *"127.0.0.2:$block_port KAZUR block KZ"* ]] &&
            [[ "$table" == *"127.0.0.4:$block_port no connection to the adapter"* ]] &&
            [[ "$table" == *"127.0.0.3:$vorne_port VORNE - 1234"* ]] &&
            [[ "$table" == *"127.0.9.0/28: 14 of 14 addresses without an answer"* ]] &&
            [[ "$table" == *"3 UPSs found, $((17 + $(echo "$ports" | wc -w))) of $((17 + $(echo "$ports" | wc -w))) links probed"* ]] &&
            [ "$fleet_lines" = "serial:COM5 kazur|127.0.0.2:$block_port kazur|127.0.0.3:$vorne_port vorne|" ]; then
            scan_run_windows "$folder" --fleet fleet.txt --out sites --jobs 3
            local report
            report="$(tr -d '\r' <"$folder/sites/fleet-report.csv" 2>/dev/null | cut -d, -f2 | tr '\n' ' ')"
            if [ $STATUS -eq 0 ] && [ "$report" = "result ok ok ok " ]; then
                pass "scan of COM5 and loopback adapters: the table, and a fleet file whose 3 sites download"
            else
                fail "scan: the fleet of the file it wrote: exit code $STATUS" "report: $report" "$OUT" "$ERR"
            fi
        else
            fail "scan: exit code $STATUS" "$OUT" "$ERR" "fleet file: $fleet_lines"
        fi
    fi
    wine reg delete 'HKLM\Software\Wine\Ports' /v COM5 /f >/dev/null 2>&1
    rm -f "$WINEPREFIX"/dosdevices/com[0-9]*
    scan_restart_wine
    local pid
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
}

# scan_restart_wine: the prefix's server started again (kept running, as the run keeps it), and its
# mount manager with it, which makes the COM ports from the Ports key and the machine's serial devices.
scan_restart_wine() {
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    wineserver -p 2>>"$WORK/wineserver.log"
    timeout 60 wine cmd /c exit >/dev/null 2>&1 || true
}

# scan_others_unopened TABLE PORTS: every port listed besides COM5 (each a link to /dev/null) could not
# be opened as a serial port.
scan_others_unopened() {
    local port
    for port in $2; do
        if [ "$port" != COM5 ] && [[ "$1" != *"$port the port could not be opened"* ]]; then
            return 1
        fi
    done
}

# scan_run_windows FOLDER ARGS...: as run_windows, with the machine's serial devices hidden behind
# /dev/null in a mount namespace; STATUS 97 when they cannot be hidden (nothing run).
scan_run_windows() {
    local folder="$1"
    shift
    mkdir -p "$folder"
    STATUS=0
    (cd "$folder" && unshare -m sh -c '
        for device in /dev/ttyS* /dev/ttyUSB* /dev/ttyACM*; do
            [ -e "$device" ] || continue
            mount --bind /dev/null "$device" || exit 97
        done
        exec "$@"' sh timeout 120 wine "$WIN_BIN/ondravel-cli.exe" "$@" >"$WORK/out" 2>"$WORK/err") || STATUS=$?
    OUT="$(cat "$WORK/out")"
    ERR="$(tr -d '\r' <"$WORK/err")"
}
