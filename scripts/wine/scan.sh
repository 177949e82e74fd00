# ondravel-cli.exe --scan under Wine: the COM ports present and simulated adapters on several loopback
# addresses, with a range where nothing listens. The prefix's COM ports are first reduced to COM5, linked
# to a simulated UPS's pseudo-terminal (a fresh prefix may link com1..com4 to this machine's real
# /dev/ttyS0..3), and the scan runs only once --list-ports shows COM5 alone, so that no byte goes to a
# real port. Expects the table, then reads the --write-fleet file back with --fleet.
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

    rm -f "$WINEPREFIX"/dosdevices/com[0-9]*
    ln -sfn "$memory_pty" "$WINEPREFIX/dosdevices/com5"
    run_windows "$folder" --list-ports
    local ports
    ports="$(echo "$OUT" | tr -d '\r')"
    if [ "$ports" != "COM5" ]; then
        fail "scan: the prefix's COM ports are not COM5 alone; not scanned" "--list-ports: $ports"
    else
        run_windows "$folder" --scan "127.0.0.2:$block_port" "127.0.0.4:$block_port" "127.0.9.0/28" \
            "127.0.0.3:$vorne_port" --write-fleet fleet.txt
        local table fleet_lines
        table="$(echo "$OUT" | tr -d '\r' | tr -s ' ')"
        fleet_lines="$(tr -d '\r' <"$folder/fleet.txt" 2>/dev/null | grep -v '^#' | cut -d' ' -f2- | tr '\n' '|')"
        if [ $STATUS -eq 0 ] &&
            [[ "$table" == *"COM5 KAZUR memory KZ"* ]] &&
            [[ "$table" == *"127.0.0.2:$block_port KAZUR block KZ"* ]] &&
            [[ "$table" == *"127.0.0.4:$block_port no connection to the adapter"* ]] &&
            [[ "$table" == *"127.0.0.3:$vorne_port VORNE - 1234"* ]] &&
            [[ "$table" == *"127.0.9.0/28: 14 of 14 addresses without an answer"* ]] &&
            [[ "$table" == *"3 UPSs found, 17 of 17 links probed"* ]] &&
            [ "$fleet_lines" = "serial:COM5 kazur|127.0.0.2:$block_port kazur|127.0.0.3:$vorne_port vorne|" ]; then
            run_windows "$folder" --fleet fleet.txt --out sites --jobs 3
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
    rm -f "$WINEPREFIX/dosdevices/com5"
    local pid
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
}
