# Output folders that cannot take the files, made for real on the Linux side and reached through Wine's
# Z: drive: a folder that does not exist, a path that is a file, a read-only file system (a tmpfs
# mounted read-only, since root may write in any folder whatever its permissions) and a file system
# that fills up during the download (a tmpfs of one page: the events file takes it, the data file
# finds no room). Sourced by scripts/test-windows, whose helpers it uses (start_sim, stop_sim,
# link_com5, run_windows, pass, fail) and whose $WORK, $WINEPREFIX it shares; the window program's
# checks (window-program.sh) use the same rows. Without the right to mount, the two tmpfs rows are
# skipped with a note.

OF_ROOT=""
OF_MOUNTS=()  # unmounted by of_unmount, which the run's clean-up also calls
# Each row "what|Linux folder|the message's start, before the Windows name": the rows whose message
# names a folder are refused before anything is sent; "full" fails at its data file.
OF_ROWS=()

# of_mount FOLDER OPTIONS: a tmpfs mounted on FOLDER; false, with a note, when the system refuses.
of_mount() {
    mkdir -p "$1"
    local refused
    if refused="$(mount -t tmpfs -o "$2" ondravel-wine "$1" 2>&1)"; then
        OF_MOUNTS+=("$1")
        return 0
    fi
    echo "  note: no tmpfs mounted on $1 (-o $2): ${refused:-refused}; its row is skipped"
    return 1
}

of_unmount() {
    local folder
    for folder in "${OF_MOUNTS[@]}"; do
        umount "$folder" 2>/dev/null || umount -l "$folder" 2>/dev/null || true
    done
    OF_MOUNTS=()
}

# of_prepare: the rows' folders, made once for the command-line and the window program's checks.
of_prepare() {
    [ -n "$OF_ROOT" ] && return 0
    OF_ROOT="$WORK/output-folders"
    mkdir -p "$OF_ROOT"
    printf 'a file, not a folder' >"$OF_ROOT/a-file"
    OF_ROWS=(
        "missing|$OF_ROOT/missing|No such folder: "
        "a file|$OF_ROOT/a-file|Not a folder: "
    )
    if of_mount "$OF_ROOT/read-only" ro,size=64k; then
        OF_ROWS+=("read-only|$OF_ROOT/read-only|Cannot write in folder: ")
    fi
    # A tmpfs counts whole pages. One page: the events file (1,379 bytes from the default simulator)
    # takes it, so the data file that follows (2,295 bytes) gets no room and the configuration file is
    # never reached.
    if of_mount "$OF_ROOT/full" "size=$(getconf PAGESIZE)"; then
        OF_ROWS+=("full|$OF_ROOT/full|File not written: ")
    fi
}

# of_windows_name FOLDER: the Windows name of the Linux folder FOLDER (on Wine's Z: drive).
of_windows_name() {
    echo "Z:${1//\//\\}"
}

# of_requests NAME: how many requests the simulator started as NAME has been sent so far.
of_requests() {
    grep -c "^request " "$WORK/$1.requests" || true
}

# of_message_ok WHAT MESSAGE FOLDER EXPECTED: whether MESSAGE is the row's, one line: the folder rows
# name the folder (the read-only one with the system's reason in brackets), the full one names the data
# file (the base name "report" with the serial number and the moment) with the system's reason.
of_message_ok() {
    local what="$1" message="$2" folder="$3" expected="$4"
    [[ "$message" != *$'\n'* ]] || return 1
    case "$what" in
        missing | "a file") [ "$message" = "$expected$folder" ] ;;
        read-only) [[ "$message" == "$expected$folder ("?*")" ]] ;;
        full) [[ "$message" == "$expected$folder\\report"*".khd ("?*")" ]] ;;
    esac
}

# of_size FOLDER EXTENSION: the size of the one file report*.EXTENSION in FOLDER, or "none".
of_size() {
    local files=("$1"/report*."$2")
    if [ ${#files[@]} -eq 1 ] && [ -f "${files[0]}" ]; then
        stat -c %s "${files[0]}"
    else
        echo none
    fi
}

# of_full_leftovers FOLDER: the full row's files once it failed: the events file whole (1,379 bytes),
# the data file short of its 2,295, no configuration file. Prints them when they are not so.
of_full_leftovers() {
    local khe khd kcf
    khe="$(of_size "$1" khe)" khd="$(of_size "$1" khd)" kcf="$(of_size "$1" kcf)"
    if [ "$khe" != 1379 ] || [ "$khd" = 2295 ] || [ "$kcf" != none ]; then
        echo "files: .khe $khe bytes, .khd $khd bytes, .kcf $kcf"
    fi
}

# The command-line program, each row's folder given by --name, over COM5 to a simulator that counts
# the requests: the folder rows refused with exit code 2 and nothing sent, the full one ended at the
# data file with exit code 1; never "All records donwloaded!".
cli_output_folders() {
    of_prepare
    local row what folder expected windows_folder
    for row in "${OF_ROWS[@]}"; do
        IFS='|' read -r what folder expected <<<"$row"
        windows_folder="$(of_windows_name "$folder")"
        rm -f "$folder"/report* 2>/dev/null || true
        start_sim "cli-folder-$what" --personality kazur-block --pty
        link_com5 "$SIM_PTY"
        run_windows "$WORK" --serial COM5 --kazur --name "$windows_folder\\report"
        stop_sim
        local requests leftovers=""
        requests="$(of_requests "cli-folder-$what")"
        [ "$what" = full ] && leftovers="$(of_full_leftovers "$folder")"
        local label="command line, output folder $what: exit code $STATUS, \"$ERR\""
        [ "$what" = full ] && label+=", .khe whole, .khd $(of_size "$folder" khd) bytes, no .kcf"
        if ! of_message_ok "$what" "$ERR" "$windows_folder" "$expected"; then
            fail "$label: not the message expected" "$OUT"
        elif [ "$what" != full ] && { [ "$STATUS" -ne 2 ] || [ "$requests" != 0 ]; }; then
            fail "$label, $requests requests sent"
        elif [ "$what" = full ] && { [ "$STATUS" -ne 1 ] || [ -n "$leftovers" ]; }; then
            fail "$label" "$leftovers"
        else
            pass "$label$([ "$what" != full ] && echo ", nothing sent")"
        fi
    done
}
