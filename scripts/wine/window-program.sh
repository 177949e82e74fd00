# The Windows window program ondravel.exe under Wine, on an X server (Xvfb) under a window manager
# (openbox), driven as a person would use it by build-win/bin/gui_driver.exe, which finds the dialog,
# the progress window and the message boxes by their window classes and the controls by their ids.
# Sourced by scripts/test-windows, whose helpers it uses (start_sim, stop_sim, link_com5, linux_cli,
# pass, fail, same_files); window_program_checks runs every check.

# Set by window_program_checks, once the run's folder and Wine prefix exist: this file's folder, its
# screenshots, and the Windows data folder, where the window program keeps config.bin.
WP_WORK=""
WP_SHOTS=""
WP_DATA=""

# Starts Xvfb and openbox (their ids in SIM_PIDS, so that the run's clean-up ends them too) and moves
# the Wine server to the display: programs of a Wine session draw on the display its first window
# program found.
wp_start_desktop() {
    mkdir -p "$WP_WORK" "$WP_SHOTS"
    local display_file="$WP_WORK/display"
    # Large enough for the dialog at 192 DPI (twice its design, some 1,000 pixels high).
    Xvfb -displayfd 3 -screen 0 2048x1536x24 -nolisten tcp 3>"$display_file" 2>"$WP_WORK/xvfb.log" &
    WP_XVFB=$!
    SIM_PIDS+=("$WP_XVFB")
    local tries=0
    while [ ! -s "$display_file" ] && [ $tries -lt 100 ]; do
        sleep 0.1
        tries=$((tries + 1))
    done
    if [ ! -s "$display_file" ]; then
        echo "Xvfb did not start" >&2
        return 1
    fi
    DISPLAY=":$(head -1 "$display_file")"
    export DISPLAY
    openbox >"$WP_WORK/openbox.log" 2>&1 &
    WP_OPENBOX=$!
    SIM_PIDS+=("$WP_OPENBOX")
    tries=0
    until wmctrl -m >/dev/null 2>&1 || [ $tries -ge 100 ]; do
        sleep 0.1
        tries=$((tries + 1))
    done
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    wineserver -p 2>>"$WORK/wineserver.log" || true
}

# Ends Xvfb and openbox, and gives the later checks a Wine server without a display, as they had it.
wp_stop_desktop() {
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    kill "$WP_OPENBOX" "$WP_XVFB" 2>/dev/null || true
    wait "$WP_OPENBOX" "$WP_XVFB" 2>/dev/null || true
    unset DISPLAY
    wineserver -p 2>>"$WORK/wineserver.log" || true
}

# wp_start ARGS...: starts ondravel.exe in the background (bounded in time); WP_PID is its process.
wp_start() {
    timeout 120 wine "$WIN_BIN/ondravel.exe" "$@" >"$WP_WORK/program.out" 2>&1 &
    WP_PID=$!
}

# wp_end: waits for the program to end (at most 30 s); WP_STATUS is its exit code.
wp_end() {
    local tries=0
    while kill -0 "$WP_PID" 2>/dev/null && [ $tries -lt 300 ]; do
        sleep 0.1
        tries=$((tries + 1))
    done
    kill "$WP_PID" 2>/dev/null || true
    WP_STATUS=0
    wait "$WP_PID" || WP_STATUS=$?
}

# wp_drive COMMANDS...: runs the driver; its output (line ends as Linux's) is in DRIVEN. False when
# something it waited for did not come.
wp_drive() {
    local status=0
    timeout 120 wine "$WIN_BIN/gui_driver.exe" "$@" >"$WP_WORK/driver.out" 2>&1 || status=$?
    DRIVEN="$(tr -d '\r' <"$WP_WORK/driver.out")"
    return $status
}

# wp_window_id TITLE: the id of the shown window whose title matches TITLE, waited for up to 5 s (a
# window the driver has seen may reach the X server a moment later); nothing when there is none. Never
# fails: xdotool's "no match" must not end the run.
wp_window_id() {
    local id="" tries=0
    while [ -z "$id" ] && [ $tries -lt 50 ]; do
        id="$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true)"
        [ -n "$id" ] || sleep 0.1
        tries=$((tries + 1))
    done
    echo "$id"
}

# wp_screenshot TITLE FILE: the shown window whose title matches TITLE, with its frame, as a PNG.
wp_screenshot() {
    local id
    id="$(wp_window_id "$1")"
    if [ -n "$id" ]; then
        import -frame -window "$id" "$WP_SHOTS/$2" 2>/dev/null || true
    fi
}

# wp_press_return: the Return key typed on the dialog (a real key press through the X server), which
# presses Ok, the default button.
wp_press_return() {
    local dialog
    dialog="$(wp_window_id '^Ondravel - Version')"
    if [ -n "$dialog" ]; then
        xdotool windowactivate --sync "$dialog" key --window "$dialog" Return 2>/dev/null || true
    fi
}

# The Windows name of a Linux folder, for the dialog's name field.
wp_windows_path() {
    winepath -w "$1" 2>/dev/null | tr -d '\r'
}

# KAZUR block protocol over COM5 (the simulator's pseudo-terminal, paced at the line's speed so that a
# stage lasts long enough to be looked at): the progress window is owned by the dialog and refuses
# WM_CLOSE, the closing box, the files as the Linux program's. A screenshot of the progress window.
wp_kazur_serial() {
    local what="window program, KAZUR block protocol over COM5"
    local linux="$WP_WORK/kazur-linux" windows="$WP_WORK/kazur-windows"
    mkdir -p "$linux" "$windows"
    start_sim wp-kazur-linux --personality kazur-block --pty --quiet
    (cd "$linux" && linux_cli --serial "$SIM_PTY" --kazur >/dev/null 2>&1) || true
    stop_sim

    start_sim wp-kazur-windows --personality kazur-block --pty --paced --quiet
    link_com5 "$SIM_PTY"
    wp_start
    local name
    name="$(wp_windows_path "$windows")\\(SN)_[date]_[time]"
    if ! wp_drive wait-dialog 60 text EditEvent "$name" select ComboBoxSerial 4; then
        fail "$what: no dialog" "$DRIVEN"
        stop_sim
        wp_end
        return
    fi
    wp_drive wait-dialog 5 click BtnOk wait-progress 30 close-progress wait-advance 30 || true
    local progress="$DRIVEN"
    wp_screenshot "downloading" windows-progress.png
    wp_drive wait-dialog 5 wait-box 90 answer-box 1 wait-gone 30 || true
    local closing="$DRIVEN"
    wp_end
    stop_sim
    if [[ "$progress" != *"owner=dialog"* ]] || [[ "$progress" != *"open=1"* ]] ||
        [[ "$progress" != *"progress advanced"* ]]; then
        fail "$what: the progress window" "$progress"
    elif [[ "$closing" != *"box caption=Kazur history donwload text=All records donwloaded! icon=information"* ]] ||
        [[ "$closing" != *"dialog gone"* ]] || [ "$WP_STATUS" -ne 0 ]; then
        fail "$what: the closing box, exit code $WP_STATUS" "$closing"
    elif same_files "$what" "$linux" "$windows"; then
        pass "$what: progress window owned by the dialog, kept open on WM_CLOSE, its bar advancing; \"All records donwloaded!\"; $SAME_FILE_COUNT files as the Linux program's"
    fi
}

# VORNE over TCP, after Advanced: the network link and the family chosen in the dialog, the adapter's
# address and port typed.
wp_vorne_network() {
    local what="window program, VORNE over TCP after Advanced"
    local linux="$WP_WORK/vorne-linux" windows="$WP_WORK/vorne-windows"
    mkdir -p "$linux" "$windows"
    start_sim wp-vorne-linux --personality vorne --tcp 0 --quiet
    (cd "$linux" && linux_cli --network "127.0.0.1:$SIM_PORT" --vorne >/dev/null 2>&1) || true
    stop_sim

    start_sim wp-vorne-windows --personality vorne --tcp 0 --quiet
    wp_start
    # A switch of a radio button closes the port field again; Advanced opens it.
    wp_drive wait-dialog 60 text EditEvent "$(wp_windows_path "$windows")\\(SN)_[date]_[time]" \
        click BtnAdvanced click RadioButtonNetwork click RadioButtonVORNE click BtnAdvanced \
        text EditIpAddress 127.0.0.1 text EditPort "$SIM_PORT" click BtnOk wait-progress 30 \
        wait-box 90 answer-box 1 wait-gone 30 || true
    local driven="$DRIVEN"
    wp_end
    stop_sim
    if [[ "$driven" != *"box caption=Kazur history donwload text=All records donwloaded! icon=information"* ]] ||
        [[ "$driven" != *"dialog gone"* ]] || [ "$WP_STATUS" -ne 0 ]; then
        fail "$what: exit code $WP_STATUS" "$driven"
    elif same_files "$what" "$linux" "$windows"; then
        pass "$what: \"All records donwloaded!\", $SAME_FILE_COUNT files as the Linux program's"
    fi
}

# Cancel stores the choices: config.bin as the Linux build's settings code writes it for the same
# choices, but for the stored name, which begins with each platform's data folder; the next start
# shows the stored port and speed again. A screenshot of the dialog as it first opens.
wp_cancel_settings() {
    local what="window program, Cancel stores the settings"
    local choices=(select ComboBoxSerial 8 text EditOtherPort 12 click CheckBoxMaxSpeed
        select ComboBoxBaudrate 0 click CheckBoxData)
    local linux_data="$WP_WORK/linux-data"
    mkdir -p "$linux_data"
    ONDRAVEL_COMMON_DATA="$linux_data" "$LINUX_BIN/settings_reference" "${choices[@]}" || true
    rm -f "$WP_DATA/config.bin"
    wp_start
    wp_drive wait-dialog 60 || true
    wp_screenshot "^Ondravel - Version" windows-dialog.png
    wp_drive wait-dialog 5 "${choices[@]}" click BtnCancel wait-gone 30 || true
    local driven="$DRIVEN"
    wp_end
    local windows_file="$WP_DATA/config.bin" linux_file="$linux_data/Tavimo/config.bin"
    if [ "$WP_STATUS" -ne 0 ] || [ ! -f "$windows_file" ] || [ ! -f "$linux_file" ]; then
        fail "$what: exit code $WP_STATUS, config.bin written: Windows $([ -f "$windows_file" ] && echo yes || echo no), Linux $([ -f "$linux_file" ] && echo yes || echo no)" "$driven"
        return
    fi
    # The name field: 250 bytes from offset 52.
    local windows_name linux_name
    windows_name="$(dd if="$windows_file" bs=1 skip=52 count=250 2>/dev/null | tr -d '\0')"
    linux_name="$(dd if="$linux_file" bs=1 skip=52 count=250 2>/dev/null | tr -d '\0')"
    if [ "$(stat -c %s "$windows_file")" != 318 ] ||
        ! cmp -s <(head -c 52 "$windows_file") <(head -c 52 "$linux_file") ||
        ! cmp -s <(tail -c 16 "$windows_file") <(tail -c 16 "$linux_file"); then
        fail "$what: config.bin differs from the Linux program's" \
            "Windows: $(od -An -tx1 -N52 "$windows_file" | tr -s ' \n' ' ')" \
            "Linux:   $(od -An -tx1 -N52 "$linux_file" | tr -s ' \n' ' ')"
        return
    fi
    if [ "$windows_name" != 'C:\ProgramData\Tavimo\(SN)_[date]_[time]' ] ||
        [ "$linux_name" != "$linux_data/Tavimo/(SN)_[date]_[time]" ]; then
        fail "$what: the stored names" "Windows: $windows_name" "Linux: $linux_name"
        return
    fi
    wp_start
    wp_drive wait-dialog 60 state tab-order close wait-gone 30 || true
    local state="$DRIVEN"
    wp_end
    if [[ "$state" == *"ComboBoxSerial enabled=1 shown=1 ticked=0 selection=8 text=OTHER PORT..."* ]] &&
        [[ "$state" == *"EditOtherPort enabled=1 shown=1 ticked=0 selection=-1 text=12"* ]] &&
        [[ "$state" == *"ComboBoxBaudrate enabled=0 shown=1 ticked=0 selection=0 text=19200"* ]] &&
        [[ "$state" == *"tab order as the form's"* ]]; then
        pass "$what: config.bin as the Linux program's (names in each data folder); shown again at the next start, Tab in the form's order"
    else
        fail "$what: the next start" "$(grep -E "ComboBox|EditOtherPort|tab order|form's" <<<"$state")"
    fi
}

# A UPS that never answers: the error box of the read, and no file.
wp_silent_ups() {
    local what="window program, silent VORNE UPS on COM5"
    local folder="$WP_WORK/silent"
    mkdir -p "$folder"
    start_sim wp-silent --personality vorne --pty --quiet --fault 1:silence
    link_com5 "$SIM_PTY"
    wp_start
    wp_drive wait-dialog 60 text EditEvent "$(wp_windows_path "$folder")\\(SN)_[date]_[time]" \
        click BtnAdvanced click RadioButtonVORNE select ComboBoxSerial 4 click BtnOk \
        wait-box 60 answer-box 1 wait-gone 30 || true
    local driven="$DRIVEN"
    wp_end
    stop_sim
    if [[ "$driven" == *"box caption=Kazur history donwload text=Error in ReadBuffer serial port icon=error"* ]] &&
        [[ "$driven" == *"dialog gone"* ]] && [ -z "$(ls "$folder")" ]; then
        pass "$what: \"Error in ReadBuffer serial port\" box, nothing written"
    else
        fail "$what: exit code $WP_STATUS, files: $(ls "$folder" | tr '\n' ' ')" "$driven"
    fi
}

# A UPS that goes away mid-download (its simulator killed while the window program reads memory from it
# through COM5): the error box comes within the link's bound on one transfer (3 s pending, at most 1 s
# more for its cancel) plus a margin for the driver's own start under Wine and a loaded machine, and no
# success box ever.
wp_killed_ups() {
    local what="window program, UPS killed mid-download on COM5"
    local folder="$WP_WORK/killed" bound_ms=$((3000 + 1000)) margin_ms=6000
    mkdir -p "$folder"
    start_sim wp-killed --personality kazur-memory --pty --paced
    local sim=$SIM_PID
    link_com5 "$SIM_PTY"
    wp_start
    if ! wp_drive wait-dialog 60 text EditEvent "$(wp_windows_path "$folder")\\(SN)_[date]_[time]" \
        select ComboBoxSerial 4 click BtnOk wait-progress 30; then
        fail "$what: no progress window" "$DRIVEN"
        stop_sim
        wp_end
        return
    fi
    local tries=0
    while ! grep -q "request 20\b" "$WORK/wp-killed.requests" && [ $tries -lt 600 ]; do
        sleep 0.1
        tries=$((tries + 1))
    done
    local killed spent
    killed=$(ms_now)
    { kill -KILL "$sim" && wait "$sim"; } 2>/dev/null || true
    wp_drive wait-box 60 || true
    spent=$(($(ms_now) - killed))
    local driven="$DRIVEN"
    wp_drive wait-box 5 answer-box 1 wait-gone 30 || true
    wp_end
    if [[ "$driven" != *"text=Error in "*"Buffer serial port icon=error"* ]]; then
        fail "$what: exit code $WP_STATUS" "$driven"
    elif [ $spent -gt $((bound_ms + margin_ms)) ]; then
        fail "$what: the box came $spent ms after, not within $bound_ms ms and $margin_ms ms" "$driven"
    else
        pass "$what: error box $spent ms after the UPS went ($(grep -o 'text=[^=]*icon' <<<"$driven"))"
    fi
}

# An existing output file: Ok (here Enter, the default button) asks before replacing it (the question
# box, its text, caption and icon); No leaves the dialog open as it was, nothing downloaded, the file
# untouched.
wp_replace_question() {
    local what="window program, existing file"
    local folder="$WP_WORK/question"
    mkdir -p "$folder"
    printf 'kept' >"$folder/report.khd"
    local name
    name="$(wp_windows_path "$folder")\\report"
    wp_start
    wp_drive wait-dialog 60 text EditEvent "$name" || true
    local driven="$DRIVEN"
    wp_press_return
    wp_drive wait-dialog 5 wait-box 30 answer-box 7 state || true
    driven+=$'\n'"$DRIVEN"
    wp_drive wait-dialog 5 close wait-gone 30 || true
    driven+=$'\n'"$DRIVEN"
    wp_end
    local question="box caption=Kazur history donwload text=$name.khd: File already exist! Do you want replace it? icon=question"
    if [[ "$driven" == *"$question"* ]] && [[ "$driven" == *"BtnOk enabled=1 shown=1"* ]] &&
        [[ "$driven" == *"dialog gone"* ]] && [ "$(cat "$folder/report.khd")" = kept ] &&
        [ "$(ls "$folder")" = report.khd ]; then
        pass "$what: Enter is Ok; the question box; No keeps the dialog open and the file untouched"
    else
        fail "$what: exit code $WP_STATUS, files: $(ls "$folder" | tr '\n' ' ')" "$driven"
    fi
}

# wp_same_second_run FOLDER ANSWERS...: ondravel.exe stamped at one fixed moment (ONDRAVEL_STAMP_TIME),
# KAZUR over TCP to the running simulator into FOLDER, Ok, then the boxes answered in turn with the
# button ids given (1 OK, 6 Yes, 7 No); a dialog still open afterwards is closed. DRIVEN holds all the
# driver said.
wp_same_second_run() {
    local folder="$1" answer driven
    shift
    export ONDRAVEL_STAMP_TIME="2024-07-05 14:03:09"
    wp_start
    unset ONDRAVEL_STAMP_TIME
    local steps=(wait-dialog 60 text EditEvent "$(wp_windows_path "$folder")\\(SN)_[date]_[time]"
        click BtnAdvanced click RadioButtonNetwork click BtnAdvanced
        text EditIpAddress 127.0.0.1 text EditPort "$SIM_PORT" click BtnOk)
    for answer in "$@"; do
        steps+=(wait-box 90 answer-box "$answer")
    done
    wp_drive "${steps[@]}" wait-gone 5 || true
    driven="$DRIVEN"
    if [[ "$driven" != *"dialog gone"* ]]; then
        wp_drive wait-dialog 1 close wait-gone 30 || true
        driven+=$'\n'"$DRIVEN"
    fi
    wp_end
    DRIVEN="$driven"
}

# wp_date_lines FILE: how many "Date:" lines FILE holds.
wp_date_lines() {
    grep -c '^Date:' "$1" || true
}

# Two downloads from the dialog in one second into one folder (the moment fixed from outside): the
# second asks about each of the first's files with the existing-file question; No leaves them as they
# were and the dialog open; Yes to each writes them anew, so that each holds one download (one "Date:"
# line in the configuration file, the others as the first download wrote them).
wp_same_second() {
    local what="window program, a second download in the same second"
    local folder="$WP_WORK/same-second" kept="$WP_WORK/same-second-first"
    mkdir -p "$folder" "$kept"
    start_sim wp-same-second --personality kazur-block --tcp 0 --quiet
    wp_same_second_run "$folder" 1
    local first="$DRIVEN"
    cp -p "$folder"/* "$kept"/ 2>/dev/null || true
    local files
    files="$(ls "$folder" | tr '\n' ' ')"
    wp_same_second_run "$folder" 7
    local refused="$DRIVEN"
    local untouched=yes
    diff -r "$folder" "$kept" >/dev/null 2>&1 || untouched=no
    wp_same_second_run "$folder" 6 6 6 1
    local replaced="$DRIVEN"
    stop_sim
    local windows_folder question file problem=""
    windows_folder="$(wp_windows_path "$folder")"
    if [[ "$first" != *"text=All records donwloaded!"* ]] || [ "$(ls "$kept" | wc -l)" -ne 3 ]; then
        problem="the first download: files $files"
    fi
    for file in $files; do
        question="box caption=Kazur history donwload text=$windows_folder\\$file: File already exist! Do you want replace it? icon=question"
        if [[ "$replaced" != *"$question"* ]]; then
            problem+=" no question about $file on Yes;"
        fi
        case "$file" in
            *.kcf) [ "$(wp_date_lines "$folder/$file")" -eq 1 ] || problem+=" $file holds $(wp_date_lines "$folder/$file") Date: lines;" ;;
            *) cmp -s "$folder/$file" "$kept/$file" || problem+=" $file is not the first download's;" ;;
        esac
    done
    if [[ "$refused" != *"text=$windows_folder\\$(ls "$kept" | head -1): File already exist!"* ]] ||
        [[ "$refused" != *"dialog still open"* ]] || [ "$untouched" != yes ]; then
        problem+=" No did not keep the dialog open and the files untouched;"
    fi
    if [[ "$replaced" != *"text=All records donwloaded!"* ]] || [ "$(ls "$folder" | tr '\n' ' ')" != "$files" ]; then
        problem+=" Yes did not download: files $(ls "$folder" | tr '\n' ' ');"
    fi
    if [ -z "$problem" ]; then
        pass "$what: the question for each file; No keeps them and the dialog; Yes writes them anew, one download each"
    else
        fail "$what:$problem" "first: $(tr '\n' '|' <<<"$first")" "No: $(tr '\n' '|' <<<"$refused")" \
            "Yes: $(tr '\n' '|' <<<"$replaced")"
    fi
}

# A second copy while one runs: its box, exit code 3; the first goes on.
wp_second_copy() {
    local what="window program, second copy"
    wp_start
    local first=$WP_PID
    wp_drive wait-dialog 60 || true
    timeout 60 wine "$WIN_BIN/ondravel.exe" >/dev/null 2>&1 &
    local second=$!
    wp_drive wait-box 30 answer-box 1 || true
    local box="$DRIVEN" second_status=0
    wait "$second" || second_status=$?
    wp_drive wait-dialog 5 close wait-gone 30 || true
    local closed="$DRIVEN"
    WP_PID=$first
    wp_end
    if [[ "$box" == *"box caption=Error text=Kazur history download already run icon=error"* ]] &&
        [ $second_status -eq 3 ] && [[ "$closed" == *"dialog gone"* ]]; then
        pass "$what: \"Kazur history download already run\" box, exit code 3"
    else
        fail "$what: exit code $second_status" "$box" "$closed"
    fi
}

# A debug run's console: Ctrl+C typed in it closes the dialog the ordinary way (settings stored, the
# trace's last line written) instead of ending the program at once. (Wine's console window does not
# pass on a click on its close box as the system's close event, so that way is not shown here.)
wp_debug_console() {
    local what="window program, -debug: Ctrl+C in its console"
    rm -f "$WP_DATA/config.bin" "$WP_DATA/debugdown.log"
    wp_start -debug
    wp_drive wait-dialog 60 || true
    local driven="$DRIVEN" console="" tries=0
    while [ -z "$console" ] && [ $tries -lt 100 ]; do
        console="$(xdotool search --onlyvisible --name 'ondravel\.exe$' 2>/dev/null | head -1 || true)"
        sleep 0.1
        tries=$((tries + 1))
    done
    if [ -n "$console" ]; then
        xdotool windowactivate --sync "$console" key --window "$console" ctrl+c 2>/dev/null || true
    fi
    wp_drive wait-gone 30 || true
    driven+=$'\n'"$DRIVEN"
    wp_end
    local trace=""
    if [ -f "$WP_DATA/debugdown.log" ]; then
        trace="$(tr -d '\r' <"$WP_DATA/debugdown.log")"
    fi
    if [ -n "$console" ] && [[ "$driven" == *"dialog gone"* ]] && [ "$WP_STATUS" -eq 0 ] &&
        [ -f "$WP_DATA/config.bin" ] && [[ "$trace" == *"Debug screen"*"Free console ..." ]]; then
        pass "$what: the dialog closed, settings stored, the trace ended, exit code 0"
    else
        fail "$what: console ${console:-missing}, exit code $WP_STATUS, config.bin $([ -f "$WP_DATA/config.bin" ] && echo written || echo missing)" "$driven" "$trace"
    fi
}

# A logoff while a download runs (WM_QUERYENDSESSION, as Windows sends it): the settings are stored at
# once and the dialog asks the session to wait; the download goes on to its end. Without a download the
# session may end at once. (Wine shows no logoff screen, so the reason given to Windows is not seen.)
wp_session_end() {
    local what="window program, logoff during a download"
    rm -f "$WP_DATA/config.bin"
    start_sim wp-session --personality kazur-block --pty --paced --quiet
    link_com5 "$SIM_PTY"
    wp_start
    local name
    name="$(wp_windows_path "$WP_WORK")\\session-(SN)_[date]_[time]"
    wp_drive wait-dialog 60 text EditEvent "$name" select ComboBoxSerial 4 click BtnOk wait-progress 30 \
        end-session || true
    local during="$DRIVEN" stored=0
    [ -s "$WP_DATA/config.bin" ] && stored=1
    wp_drive wait-dialog 5 wait-box 120 answer-box 1 wait-gone 30 || true
    local closing="$DRIVEN"
    wp_end
    stop_sim
    wp_start
    wp_drive wait-dialog 60 end-session close wait-gone 30 || true
    local idle="$DRIVEN"
    wp_end
    if [[ "$during" == *"end-session allowed=0"* ]] && [ $stored -eq 1 ] &&
        [[ "$closing" == *"text=All records donwloaded!"* ]] && [[ "$idle" == *"end-session allowed=1"* ]]; then
        pass "$what: settings stored at once, the session asked to wait, the download completed; without one the session may end"
    else
        fail "$what: settings stored=$stored" "$during" "$closing" "$idle"
    fi
}

# The dialog at 96, 144 and 192 DPI (Wine's LogPixels): its client area is its design scaled to the
# window's DPI, and every shown control (Ok and Cancel at the bottom among them) lies inside it. Wine has
# one monitor, so a dialog moved between monitors of different DPI cannot be shown here.
wp_dpi_sizes() {
    local what="window program, sizes by DPI" dpi results="" ok=1
    for dpi in 96 144 192; do
        wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
        wp_start
        wp_drive wait-dialog 60 sizes "$dpi" close wait-gone 30 || true
        local sizes
        sizes="$(grep '^sizes ' <<<"$DRIVEN" || true)"
        wp_end
        results+="$dpi DPI: $sizes; "
        local client design
        client="$(sed -n 's/.* client=\([0-9x]*\).*/\1/p' <<<"$sizes")"
        design="$(sed -n 's/.* design=\([0-9x]*\).*/\1/p' <<<"$sizes")"
        if [ -z "$client" ] || [ "$client" != "$design" ] ||
            [[ "$sizes" != *"inside=1"* ]]; then
            ok=0
        fi
    done
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1
    if [ $ok -eq 1 ]; then
        pass "$what: client area as designed and every control inside at 96, 144 and 192 DPI"
    else
        fail "$what" "$results"
    fi
}

# The first run on a machine, with no data folder yet: the dialog offers a name in it; Enter (Ok)
# downloads KAZUR over COM5, and the download makes the folder and puts the files there, as the Linux
# program writes them from the same simulated UPS.
wp_first_run() {
    local what="window program, first run without a data folder"
    local linux="$WP_WORK/first-run-linux" windows="$WP_WORK/first-run-windows"
    mkdir -p "$linux" "$windows"
    start_sim wp-first-run-linux --personality kazur-block --pty --quiet
    (cd "$linux" && linux_cli --serial "$SIM_PTY" --kazur >/dev/null 2>&1) || true
    stop_sim

    rm -rf "$WP_DATA"
    start_sim wp-first-run-windows --personality kazur-block --pty --quiet
    link_com5 "$SIM_PTY"
    wp_start
    wp_drive wait-dialog 60 select ComboBoxSerial 4 state || true
    local offered="$DRIVEN" before=absent
    [ -e "$WP_DATA" ] && before=present
    wp_press_return
    wp_drive wait-dialog 5 wait-box 60 answer-box 1 wait-gone 30 || true
    local driven="$DRIVEN"
    wp_end
    stop_sim
    local file
    for file in "$WP_DATA"/*.khe "$WP_DATA"/*.khd "$WP_DATA"/*.kcf; do
        [ -f "$file" ] && mv "$file" "$windows/"
    done
    if [[ "$offered" != *'EditEvent enabled=1 shown=1 ticked=0 selection=-1 text=C:\ProgramData\Tavimo\(SN)_[date]_[time]'* ]]; then
        fail "$what: the name offered" "$(grep -a EditEvent <<<"$offered")"
    elif [[ "$driven" != *"box caption=Kazur history donwload text=All records donwloaded! icon=information"* ]] ||
        [[ "$driven" != *"dialog gone"* ]] || [ "$WP_STATUS" -ne 0 ]; then
        fail "$what: data folder before Ok $before, exit code $WP_STATUS" "$driven"
    elif same_files "$what" "$linux" "$windows"; then
        pass "$what: the folder $before before Ok; Enter; \"All records donwloaded!\"; $SAME_FILE_COUNT files in C:\\ProgramData\\Tavimo as the Linux program's"
    fi
}

# Output folders that cannot take the files (the rows of output-folders.sh), typed as the name, Ok
# pressed, in one session over COM5 to a simulator that counts its requests. A folder refused: its error
# box, nothing sent, the dialog open afterwards with the typed name and the port as they were. The full
# file system (last, since it ends the session): the box that names the data file, the dialog closed.
# Never "All records donwloaded!". A screenshot of the box for a missing folder.
wp_output_folders() {
    local what="window program, output folder"
    of_prepare
    start_sim wp-folders --personality kazur-block --pty  # not quiet: its requests are counted
    link_com5 "$SIM_PTY"
    wp_start
    if ! wp_drive wait-dialog 60 select ComboBoxSerial 4; then
        fail "$what: no dialog" "$DRIVEN"
        wp_end
        stop_sim
        return
    fi
    local row kind folder expected windows_folder name box message requests driven
    for row in "${OF_ROWS[@]}"; do
        IFS="|" read -r kind folder expected <<<"$row"
        windows_folder="$(of_windows_name "$folder")"
        name="$windows_folder\\report"
        rm -f "$folder"/report* 2>/dev/null || true
        wp_drive wait-dialog 5 text EditEvent "$name" click BtnOk wait-box 60 || true
        driven="$DRIVEN"
        [ "$kind" = missing ] && wp_screenshot "^Kazur history donwload$" windows-missing-folder.png
        if [ "$kind" = full ]; then
            wp_drive wait-box 5 answer-box 1 wait-gone 30 || true
        else
            wp_drive wait-box 5 answer-box 1 wait-dialog 5 state || true
        fi
        driven+=$'\n'"$DRIVEN"
        requests="$(of_requests wp-folders)"
        box="$(grep -a -m1 '^box ' <<<"$driven")"
        message="${box#box caption=Kazur history donwload text=}"
        message="${message% icon=error}"
        local label="$what $kind: \"$message\""
        if [ "box caption=Kazur history donwload text=$message icon=error" != "$box" ] ||
            ! of_message_ok "$kind" "$message" "$windows_folder" "$expected" ||
            [[ "$driven" == *"All records donwloaded!"* ]]; then
            fail "$label: not the box expected" "$driven"
        elif [ "$kind" = full ]; then
            local leftovers
            leftovers="$(of_full_leftovers "$folder")"
            if [[ "$driven" == *"dialog gone"* ]] && [ -z "$leftovers" ]; then
                pass "$label; the dialog closed, .khe whole, .khd $(of_size "$folder" khd) bytes, no .kcf"
            else
                fail "$label" "$leftovers" "$driven"
            fi
        elif [ "$requests" != 0 ] ||
            [[ "$driven" != *"EditEvent enabled=1 shown=1 ticked=0 selection=-1 text=$name"* ]] ||
            [[ "$driven" != *"ComboBoxSerial enabled=1 shown=1 ticked=0 selection=4 text=COM5"* ]] ||
            [[ "$driven" != *"BtnOk enabled=1 shown=1"* ]]; then
            fail "$label: $requests requests sent, or the dialog not as it was" "$driven"
        else
            pass "$label; nothing sent, the dialog open with the name and port kept"
        fi
    done
    # The full row, when mounted, has closed the dialog; otherwise it closes here.
    wp_drive wait-dialog 1 close wait-gone 30 >/dev/null 2>&1 || true
    wp_end
    stop_sim
}

window_program_checks() {
    echo "Windows ondravel.exe under Wine on an X server:"
    WP_WORK="$WORK/window-program"
    WP_SHOTS="$WP_WORK/screenshots"
    WP_DATA="$WINEPREFIX/drive_c/ProgramData/Tavimo"
    # The Linux side of the settings check, built from the current sources.
    cmake --build "$ROOT/build" --target settings_reference -- --no-print-directory >/dev/null 2>&1 || true
    if ! wp_start_desktop; then
        fail "window program: no X server"
        return
    fi
    wp_first_run
    wp_kazur_serial
    wp_vorne_network
    wp_cancel_settings
    wp_silent_ups
    wp_killed_ups
    wp_replace_question
    wp_same_second
    wp_second_copy
    wp_debug_console
    wp_output_folders
    wp_session_end
    wp_dpi_sizes
    wp_stop_desktop
    # The settings and the trace these checks left in the data folder go, so that later checks find
    # the folder as they would without them.
    rm -f "$WP_DATA/config.bin" "$WP_DATA/debugdown.log"
    # The pictures of the dialog and of the progress window, for the README, when asked for.
    if [ -n "${ONDRAVEL_WINDOWS_SCREENSHOTS:-}" ]; then
        mkdir -p "$ONDRAVEL_WINDOWS_SCREENSHOTS"
        cp "$WP_SHOTS"/*.png "$ONDRAVEL_WINDOWS_SCREENSHOTS"/ 2>/dev/null || true
    fi
}
