# Fleet files as teams keep them, read by the Windows ondravel-cli.exe: one inventory of two sites
# (a numeric address and a host name, both the same simulated UPS over loopback TCP) written with
# blanks, tabs, commas (a spreadsheet's "CSV UTF-8": byte-order mark, header, CRLF, quoted records),
# semicolons, capitals and blanks after commas, and given through a pipe as "--fleet -"; each must give
# the same two sites downloaded; run again with --rerun of its own report, nothing runs and the report
# is replaced in place. A file with three bad lines names all three and contacts nothing.
# Sourced by scripts/test-windows, whose helpers it uses (start_sim, stop_sim, run_windows,
# windows_cli, pass, fail) and whose $WORK it shares.

# ff_report FOLDER: the report's first three columns, rows joined by blanks.
ff_report() {
    tr -d '\r' 2>/dev/null <"$1/fleet-report.csv" | cut -d, -f1-3 | tr '\n' ' ' || true
}

fleet_file_spellings() {
    start_sim fleet-files --personality vorne --tcp 0
    local port="$SIM_PORT" root="$WORK/fleet-files" name expected
    expected="site,result,files north,ok,1 south,ok,1 "
    mkdir -p "$root"
    declare -A files=(
        [blanks]="north 127.0.0.1:$port vorne history\nsouth localhost:$port vorne history\n"
        [tabs]="north\t127.0.0.1:$port\tvorne\thistory\nsouth\tlocalhost:$port\tvorne\thistory\n"
        [commas]="\xEF\xBB\xBFname,link,family,records\r\nnorth,127.0.0.1:$port,vorne,\"history\"\r\nsouth,localhost:$port,vorne,history\r\n"
        [semicolons]="Site;Address;Family;Records\nnorth;127.0.0.1:$port;vorne;history\nsouth;localhost:$port;vorne;history\n"
        [capitals]="north, 127.0.0.1:$port, VORNE, History\nsouth, localhost:$port, Vorne, HISTORY\n"
    )
    for name in blanks tabs commas semicolons capitals; do
        mkdir -p "$root/$name"
        printf '%b' "${files[$name]}" >"$root/$name/fleet.txt"
        run_windows "$root/$name" --fleet fleet.txt --out sites
        if [ $STATUS -eq 0 ] && [ "$(ff_report "$root/$name/sites")" = "$expected" ]; then
            pass "fleet file with $name: both sites downloaded"
        else
            fail "fleet file with $name: exit code $STATUS" "report: $(ff_report "$root/$name/sites")" "$ERR"
        fi
    done

    # Run again from its own report: every site was ok, so none runs, and the report is replaced in
    # place with the same rows, each still naming the run its files come from.
    local rows
    rows="$(tr -d '\r' <"$root/commas/sites/fleet-report.csv")"
    run_windows "$root/commas" --fleet fleet.txt --out sites --rerun sites/fleet-report.csv
    if [ $STATUS -eq 0 ] && [ "$(tr -d '\r' <"$root/commas/sites/fleet-report.csv")" = "$rows" ] &&
        [ ! -e "$root/commas/sites/fleet-report.csv.part" ]; then
        pass "fleet --rerun of its own report: nothing run again, the report replaced with the same rows"
    else
        fail "fleet --rerun: exit code $STATUS" "$rows" "$(cat "$root/commas/sites/fleet-report.csv")" "$ERR"
    fi

    STATUS=0
    (cd "$root/commas" && printf '%b' "${files[commas]}" | windows_cli --fleet - --out piped >"$WORK/out" 2>"$WORK/err") ||
        STATUS=$?
    if [ $STATUS -eq 0 ] && [ "$(ff_report "$root/commas/piped")" = "$expected" ]; then
        pass "fleet file from a pipe (--fleet -): both sites downloaded"
    else
        fail "fleet file from a pipe: exit code $STATUS" "report: $(ff_report "$root/commas/piped")" \
            "$(tr -d '\r' <"$WORK/err")"
    fi

    stop_sim
    # A simulator of its own for the bad file: it must see no request at all.
    start_sim fleet-files-bad --personality vorne --tcp 0
    port="$SIM_PORT"
    mkdir -p "$root/bad"
    printf 'good 127.0.0.1:%s vorne\na 127.0.0.1:%s zorne\nb 127.0.0.010 vorne\nc ups!.example vorne\n' "$port" "$port" \
        >"$root/bad/fleet.txt"
    run_windows "$root/bad" --fleet fleet.txt --out sites
    stop_sim
    if [ $STATUS -eq 2 ] && [[ "$ERR" == *"fleet.txt: line 2: unknown family 'zorne'"* ]] &&
        [[ "$ERR" == *"fleet.txt: line 3: Address 127.0.0.010: a part begins with 0"* ]] &&
        [[ "$ERR" == *"fleet.txt: line 4: bad link 'ups!.example'"* ]] && [ ! -e "$root/bad/sites" ] &&
        grep -q "upssim: 0 requests" "$WORK/fleet-files-bad.requests"; then
        pass "fleet file with three bad lines: all three named, nothing contacted, exit code 2"
    else
        fail "fleet file with three bad lines: exit code $STATUS" "$ERR" "$(cat "$WORK/fleet-files-bad.requests")" \
            "$(ls "$root/bad")"
    fi
}
