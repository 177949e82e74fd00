# Output folders named in other alphabets, through every way of naming them: a table of names (ASCII,
# German, Greek, Chinese) by front ends (ondravel-cli.exe --name, a fleet into a new and into an
# existing --out folder, ondravel.exe with the name typed into its dialog) by builds (the shipped
# programs, and copies whose manifest no longer sets UTF-8 as the code page, as Windows before 10 1903
# runs every program, since it ignores that setting). The programs keep text in UTF-8; whichever the
# code page, each must write its files in the folder of the exact name and nowhere else (no folder of
# mis-decoded letters beside it) and print the names as they are. Also folders whose names hold "(", "_"
# or "[", the characters of the name's markers: the files land in them as in any other folder.
#
# Every download is VORNE over loopback TCP from one simulated UPS. Each cell works in a folder of its
# own, whose whole tree is then compared with the one expected. Sourced by scripts/test-windows, whose
# helpers it uses (start_sim, stop_sim, windows_cli, pass, fail, unstamped, of_windows_name and the
# window program's wp_*) and whose $WORK, $WIN_BIN, $WINEPREFIX it shares.

NM_NAMES=(Technician Jürgen Γιώργος 技術者)
NM_CODE_PAGE='<activeCodePage xmlns="http://schemas.microsoft.com/SMI/2019/WindowsSettings">UTF-8</activeCodePage>'
NM_ROOT=""
NM_DRIVER=""  # the folder of a copy of gui_driver.exe that takes its arguments in UTF-8

# nm_without_code_page FOLDER: copies of ondravel-cli.exe and ondravel.exe (and of any DLL beside them)
# in FOLDER, whose manifest holds an XML comment of the same length where the code page element was.
# False, saying why, when a program does not hold that element exactly once.
nm_without_code_page() {
    local folder="$1" exe
    mkdir -p "$folder"
    if ls "$WIN_BIN"/*.dll >/dev/null 2>&1; then
        cp "$WIN_BIN"/*.dll "$folder"/
    fi
    for exe in ondravel-cli.exe ondravel.exe; do
        ELEMENT="$NM_CODE_PAGE" perl -0777 -e '
            my ($source, $target) = @ARGV;
            open(my $in, "<:raw", $source) or die "$source: $!\n";
            my $data = <$in>;
            my $element = $ENV{ELEMENT};
            my $count = () = $data =~ /\Q$element\E/g;
            die "$source holds the code page element $count times, not once\n" if $count != 1;
            my $comment = "<!--" . (" " x (length($element) - 7)) . "-->";
            $data =~ s/\Q$element\E/$comment/;
            open(my $out, ">:raw", $target) or die "$target: $!\n";
            print $out $data;
            close($out) or die "$target: $!\n";
        ' "$WIN_BIN/$exe" "$folder/$exe" 2>"$WORK/names-copy.err" || return 1
    done
}

# nm_utf8_driver FOLDER: a copy of gui_driver.exe with a manifest file beside it that sets UTF-8 as
# its code page, so that a name given on its command line reaches it whole (Wine passes arguments in
# the code page, which otherwise holds neither Greek nor Chinese).
nm_utf8_driver() {
    mkdir -p "$1"
    cp "$WIN_BIN/gui_driver.exe" "$1/"
    cat >"$1/gui_driver.exe.manifest" <<EOF
<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<assembly xmlns="urn:schemas-microsoft-com:asm.v1" manifestVersion="1.0">
  <application xmlns="urn:schemas-microsoft-com:asm.v3">
    <windowsSettings>
      $NM_CODE_PAGE
    </windowsSettings>
  </application>
</assembly>
EOF
}

# nm_tree FOLDER: every path under FOLDER, relative to it, without the moment, one a line, sorted.
nm_tree() {
    (cd "$1" && find . -mindepth 1 | sed 's|^\./||' | unstamped)
}

# nm_expected LINES...: the lines given, sorted as nm_tree sorts them.
nm_expected() {
    printf '%s\n' "$@" | sort
}

# nm_check WHAT CELL EXPECTED_TREE PROBLEM [DETAIL...]: a pass for the cell when PROBLEM is empty and
# its folder holds exactly EXPECTED_TREE; else a failure that shows both, and DETAIL.
nm_check() {
    local what="$1" cell="$2" expected="$3" problem="$4" tree
    shift 4
    tree="$(nm_tree "$cell")"
    if [ -z "$problem" ] && [ "$tree" = "$expected" ]; then
        pass "$what"
    else
        fail "$what${problem:+: $problem}" "folder holds: $(echo $tree)" "expected:     $(echo $expected)" "$@"
    fi
}

# nm_cli BIN BUILD NAME: ondravel-cli.exe of BIN, run in its cell, with --name in the existing folder
# NAME given by its whole Windows path: exit code 0, the two files there, each listed by that path.
nm_cli() {
    local bin="$1" build="$2" name="$3"
    local cell="$NM_ROOT/$build/cli/$4"
    mkdir -p "$cell/$name"
    local folder
    folder="$(of_windows_name "$cell/$name")"
    local status=0
    (cd "$cell" && WIN_BIN="$bin" windows_cli --network "127.0.0.1:$SIM_PORT" --vorne \
        --name "$folder\\(SN)_[date]_[time]" >"$WORK/out" 2>"$WORK/err") || status=$?
    local problem="" listed
    listed="$(tr -d '\r' <"$WORK/out" | unstamped)"
    if [ $status -ne 0 ]; then
        problem="exit code $status, \"$(tr -d '\r' <"$WORK/err")\""
    elif [ "$listed" != "$(nm_expected "$folder\\QTV_(moment).his" "$folder\\QTV_(moment).ram")" ]; then
        problem="listed: $(echo $listed)"
    fi
    nm_check "--name in \"$name\", $build" "$cell" \
        "$(nm_expected "$name" "$name/QTV_(moment).his" "$name/QTV_(moment).ram")" "$problem"
}

# nm_fleet KIND BIN BUILD NAME INDEX: a fleet of one site run by ondravel-cli.exe of BIN with --out the
# folder NAME, new (KIND new: the fleet file beside it) or existing (KIND existing: the fleet file in
# it), both by their whole Windows paths: exit code 0, the site's files in NAME/ups, a whole report
# there that says so, the summary on standard output.
nm_fleet() {
    local kind="$1" bin="$2" build="$3" name="$4"
    local cell="$NM_ROOT/$build/fleet-$kind/$5"
    local fleet="$cell/fleet.txt" tree=("$name" "$name/fleet-report.csv" "$name/ups")
    tree+=("$name/ups/QTV_(moment).his" "$name/ups/QTV_(moment).ram")
    mkdir -p "$cell"
    if [ "$kind" = existing ]; then
        mkdir -p "$cell/$name"
        fleet="$cell/$name/fleet.txt"
        tree+=("$name/fleet.txt")
    else
        tree+=(fleet.txt)
    fi
    echo "ups 127.0.0.1:$SIM_PORT vorne" >"$fleet"
    local status=0
    (cd "$cell" && WIN_BIN="$bin" windows_cli --fleet "$(of_windows_name "$fleet")" \
        --out "$(of_windows_name "$cell/$name")" >"$WORK/out" 2>"$WORK/err") || status=$?
    local problem="" report summary
    report="$({ tr -d '\r' <"$cell/$name/fleet-report.csv"; } 2>/dev/null | cut -d, -f1-3 | tr '\n' ' ' || true)"
    summary="$(tr -d '\r' <"$WORK/out" | awk '$1 == "ups" { print $2, $3 }')"
    if [ $status -ne 0 ]; then
        problem="exit code $status, \"$(tr -d '\r' <"$WORK/err")\""
    elif [ "$report" != "site,result,files ups,ok,2 " ] || [ "$summary" != "ok 2" ]; then
        problem="report: $report; summary: $(tr -d '\r' <"$WORK/out")"
    fi
    nm_check "--fleet --out $kind \"$name\", $build" "$cell" "$(nm_expected "${tree[@]}")" "$problem"
}

# nm_window BIN BUILD NAME INDEX: ondravel.exe of BIN from its first start (no stored settings), the
# whole Windows path of the existing folder NAME typed as the name, VORNE over TCP chosen after
# Advanced, Ok: the closing box says all was downloaded, exit code 0, the two files there.
nm_window() {
    local bin="$1" build="$2" name="$3"
    local cell="$NM_ROOT/$build/window/$4"
    mkdir -p "$cell/$name"
    rm -f "$WP_DATA/config.bin"
    cd "$cell"
    WIN_BIN="$bin" wp_start
    cd - >/dev/null
    WIN_BIN="$NM_DRIVER" wp_drive wait-dialog 60 \
        text EditEvent "$(of_windows_name "$cell/$name")\\(SN)_[date]_[time]" \
        click BtnAdvanced click RadioButtonNetwork click RadioButtonVORNE click BtnAdvanced \
        text EditIpAddress 127.0.0.1 text EditPort "$SIM_PORT" click BtnOk wait-box 90 answer-box 1 wait-gone 3 || true
    local driven="$DRIVEN"
    # After the closing box the dialog goes by itself; after an error box it stays open, to be closed.
    if [[ "$driven" != *"dialog gone"* ]]; then
        WIN_BIN="$NM_DRIVER" wp_drive wait-dialog 1 close wait-gone 30 || true
        driven+=$'\n'"$DRIVEN"
    fi
    wp_end
    local problem=""
    if [[ "$driven" != *"box caption=Kazur history donwload text=All records donwloaded! icon=information"* ]] ||
        [[ "$driven" != *"dialog gone"* ]] || [ "$WP_STATUS" -ne 0 ]; then
        problem="exit code $WP_STATUS, $(grep -a -m1 '^box ' <<<"$driven" || echo "no box")"
    fi
    nm_check "ondravel.exe, name typed in \"$name\", $build" "$cell" \
        "$(nm_expected "$name" "$name/QTV_(moment).his" "$name/QTV_(moment).ram")" "$problem" \
        "driver: $(tr '\n' '|' <<<"$driven")"
}

# Folders holding the characters the name's markers are made of, as users and Windows name them.
NM_MARKER_FOLDERS=("UPS (north)" "jan_k" "report [2024]" "Program Files (x86)")

# nm_marker_folder NAME INDEX: ondravel-cli.exe with --name in the existing folder NAME by its whole
# Windows path, once with the default template and once with a chosen name without markers ("report"):
# each time exit code 0 and the two files in that folder, named inside it as with any other folder
# (the folder's own "(", "_" or "[" never taken for a marker).
nm_marker_folder() {
    local name="$1" cell="$NM_ROOT/markers/$2" file status problem=""
    mkdir -p "$cell/$name"
    local folder
    folder="$(of_windows_name "$cell/$name")"
    for file in "(SN)_[date]_[time]" report; do
        status=0
        (cd "$cell" && windows_cli --network "127.0.0.1:$SIM_PORT" --vorne --name "$folder\\$file" \
            >"$WORK/out" 2>"$WORK/err") || status=$?
        [ $status -eq 0 ] || problem+="$file: exit code $status, \"$(tr -d '\r' <"$WORK/err")\" "
    done
    nm_check "--name in \"$name\", with the template and with a name without markers" "$cell" \
        "$(nm_expected "$name" "$name/QTV_(moment).his" "$name/QTV_(moment).ram" \
            "$name/reportQTV_(moment).his" "$name/reportQTV_(moment).ram")" "$problem"
}

# nm_each COMMAND...: COMMAND... BIN BUILD NAME INDEX for every build and name.
nm_each() {
    local build bin i
    for build in shipped no-code-page; do
        bin="$WIN_BIN"
        [ "$build" = no-code-page ] && bin="$NM_ROOT/no-code-page-bin"
        for i in "${!NM_NAMES[@]}"; do
            "$@" "$bin" "$build" "${NM_NAMES[$i]}" "$i"
        done
    done
}

names_checks() {
    echo "Output folders named in other alphabets, shipped programs and copies without the UTF-8 code page:"
    NM_ROOT="$WORK/names"
    NM_DRIVER="$NM_ROOT/driver"
    mkdir -p "$NM_ROOT"
    if ! nm_without_code_page "$NM_ROOT/no-code-page-bin"; then
        fail "names: no copy without the code page setting" "$(cat "$WORK/names-copy.err")"
        return
    fi
    nm_utf8_driver "$NM_DRIVER"
    local started=$SECONDS
    start_sim names --personality vorne --tcp 0 --quiet
    nm_each nm_cli
    local i
    for i in "${!NM_MARKER_FOLDERS[@]}"; do
        nm_marker_folder "${NM_MARKER_FOLDERS[$i]}" "$i"
    done
    nm_each nm_fleet new
    nm_each nm_fleet existing

    # The window program's helpers work in this table's own folder.
    local WP_WORK="$NM_ROOT/window-program"
    local WP_SHOTS="$NM_ROOT/window-program/screenshots"
    local WP_DATA="$WINEPREFIX/drive_c/ProgramData/Tavimo"
    if wp_start_desktop; then
        nm_each nm_window
        wp_stop_desktop
        rm -f "$WP_DATA/config.bin" "$WP_DATA/debugdown.log"
    else
        fail "names, ondravel.exe: no X server"
    fi
    stop_sim
    echo "  (the table of names took $((SECONDS - started)) s)"
}
