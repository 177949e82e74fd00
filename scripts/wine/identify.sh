# What answers on a Wine COM port linked to the simulator's pseudo-terminal, found by the Windows
# ondravel-cli.exe: --identify of each family, --identify of a silent UPS (exit 1, what was tried),
# and a download without its family, byte for byte the Linux program's download with the family given.
# Sourced by scripts/test-windows, whose helpers it uses (start_sim, stop_sim, link_com5, run_windows,
# linux_cli, same_files, pass, fail) and whose $WORK it shares.

# id_identify PERSONALITY FIRST_LINE SECOND_LINE [SIM_ARGS...]: --identify --serial COM5 of a fresh
# simulator; the first two lines it prints must be those given.
id_identify() {
    local personality="$1" first="$2" second="$3"
    shift 3
    start_sim "identify-$personality" --personality "$personality" --pty --quiet "$@"
    link_com5 "$SIM_PTY"
    run_windows "$WORK/identify-$personality" --identify --serial COM5
    stop_sim
    local lines
    lines="$(tr -d '\r' <<<"$OUT" | head -n 2 | tr '\n' '|')"
    if [ $STATUS -eq 0 ] && [ "$lines" = "$first|$second|" ] && [ -z "$ERR" ]; then
        pass "--identify over COM5: $personality is $(tr -d '\r' <<<"$OUT" | sed -n 's/^Family: //p')"
    else
        fail "--identify over COM5 of $personality: exit code $STATUS" "$OUT" "$ERR"
    fi
}

id_silent() {
    start_sim identify-silent --personality kazur-block --pty --quiet --fault 1:silence --fault 2:silence --fault 3:silence \
        --fault 4:silence --fault 5:silence
    link_com5 "$SIM_PTY"
    run_windows "$WORK/identify-silent" --identify --serial COM5
    stop_sim
    local first
    first="$(head -n 2 <<<"$ERR" | tr '\n' '|')"
    if [ $STATUS -eq 1 ] && [ -z "$OUT" ] &&
        [ "$first" = "No UPS answered: no answer|Tried: port COM5: VORNE at 9600 baud, KAZUR at 1200, 9600 and 115200 baud|" ]; then
        pass "--identify over COM5 of a silent UPS: what was tried, exit code 1"
    else
        fail "--identify over COM5 of a silent UPS: exit code $STATUS" "$ERR" "$OUT"
    fi
}

# The Windows program without --kazur finds the family and downloads; the Linux one is given it.
id_download_without_family() {
    local linux="$WORK/nofamily-linux" windows="$WORK/nofamily-windows"
    mkdir -p "$linux" "$windows"
    start_sim nofamily-linux --personality kazur-block --pty --quiet
    local linux_status=0
    (cd "$linux" && linux_cli --serial "$SIM_PTY" --kazur >/dev/null 2>&1) || linux_status=$?
    stop_sim
    start_sim nofamily-windows --personality kazur-block --pty --quiet
    link_com5 "$SIM_PTY"
    run_windows "$windows" --serial COM5
    stop_sim
    if [ $linux_status -ne 0 ] || [ $STATUS -ne 0 ] ||
        [ "$(head -n 1 <<<"$ERR")" != "Found a KAZUR UPS (block protocol, serial number KZ1234567890123) on port COM5" ]; then
        fail "download over COM5 without its family: exit codes Linux $linux_status, Windows $STATUS" "$ERR"
        return
    fi
    same_files "download over COM5 without its family" "$linux" "$windows" || return
    pass "download over COM5 without its family: found KAZUR, $SAME_FILE_COUNT files as the Linux program's with --kazur"
}

identify_checks() {
    id_identify kazur-block "Family: KAZUR" "Kind: block protocol"
    id_identify vorne "Family: VORNE" "Identification number: 1234"
    id_silent
    id_download_without_family
}
