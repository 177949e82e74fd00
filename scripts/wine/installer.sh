# shellcheck shell=bash
# The Windows packages (scripts/package-windows) under Wine: the MSI's contents as msiinfo reads them,
# silent install, same-version reinstall and rebuild, upgrade to a newer version, refused downgrade and
# silent uninstall by Wine's msiexec, the installed ondravel-cli.exe downloading from upssim, and the
# portable zip. Functions only; sourced by scripts/test-windows, whose helpers and variables they use
# (WORK, WINEPREFIX, WIN_BIN, ROOT, pass, fail, start_sim, stop_sim, linux_cli, comparable, unstamped).
# Entry point: installer_checks.

INSTALLER_UNINSTALL_KEY='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
INSTALLER_PRODUCTS_KEY='HKLM\Software\Classes\Installer\Products'
INSTALLER_CLI='C:\Program Files\Ondravel\ondravel-cli.exe'

installer_dir() { echo "$WINEPREFIX/drive_c/Program Files/Ondravel"; }
installer_data_dir() { echo "$WINEPREFIX/drive_c/ProgramData/Tavimo"; }

# installer_msiexec ARGS...: Wine's msiexec, bounded in time, its output in a log; sets MSI_STATUS (Wine
# hands on only the low byte of Windows Installer's codes: 1603 becomes 67). Wine's desktop menu
# entries for shortcuts (winemenubuilder) stay off, so nothing lands outside the run's prefix.
installer_msiexec() {
    MSI_STATUS=0
    echo "msiexec $*" >>"$WORK/msiexec.log"
    WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d" timeout 120 wine msiexec "$@" \
        >>"$WORK/msiexec.log" 2>&1 || MSI_STATUS=$?
}

# wine_to FILE ARGS...: wine ARGS with both outputs in FILE (bounded in time, never failing). Never a pipe:
# a Wine server or service that wine starts on the way inherits the output and keeps a pipe open for
# ever, so a reader waiting for its end would wait for ever too.
wine_to() {
    local file="$1"
    shift
    timeout 60 wine "$@" >"$file" 2>&1 </dev/null || true
}

# installer_entries: one line per "Apps & features" entry named Ondravel:
# KEY|DisplayVersion|Publisher|InstallLocation|UninstallString.
installer_entries() {
    wine_to "$WORK/uninstall-key.out" reg query "$INSTALLER_UNINSTALL_KEY" /s
    tr -d '\r' <"$WORK/uninstall-key.out" | awk -F '    ' '
        function flush() {
            if (name == "Ondravel") print key "|" version "|" publisher "|" location "|" uninstall
            name = version = publisher = location = uninstall = ""
        }
        /^HKEY/ { flush(); key = $0 }
        $2 == "DisplayName" { name = $4 }
        $2 == "DisplayVersion" { version = $4 }
        $2 == "Publisher" { publisher = $4 }
        $2 == "InstallLocation" { location = $4 }
        $2 == "UninstallString" { uninstall = $4 }
        END { flush() }'
}

# installer_shortcut: the path of the Start menu's Ondravel shortcut, if any. A per-machine package puts
# it in the common Start menu on Windows; Wine 8's msiexec puts it in the installing user's.
installer_shortcut() {
    { find "$WINEPREFIX/drive_c" -path "*/Start Menu/Programs/Ondravel.lnk" 2>/dev/null || true; } | head -1
}

# installer_expected_files: the names every package holds, sorted; the window program when it was built.
installer_expected_files() {
    local names=(ondravel-cli.exe README.txt technician.txt files.txt fleet.txt windows.txt glossary.txt
        copyright.txt)
    if [ -f "$WIN_BIN/ondravel.exe" ]; then
        names+=(ondravel.exe)
    fi
    printf '%s\n' "${names[@]}" | sort
}

# installer_same_files DIR1 DIR2: true when both folders hold the same files, byte for byte.
installer_same_files() {
    [ -d "$1" ] && [ -d "$2" ] && [ "$(ls "$1")" = "$(ls "$2")" ] && diff -r -q "$1" "$2" >/dev/null
}

# installer_newer_version VERSION: a higher version written with as many characters (so that a program's
# version text can be raised in place), or nothing.
installer_newer_version() {
    local major minor build candidate
    IFS=. read -r major minor build <<<"$1"
    for candidate in "$major.$minor.$((build + 1))" "$major.$((minor + 1)).$build" \
        "$((major + 1)).$minor.$build"; do
        if [ ${#candidate} -eq ${#1} ]; then
            echo "$candidate"
            return
        fi
    done
}

# installer_package_info MSI VERSION: the summary and the Property table as msiinfo reads them.
installer_package_info() {
    local msi="$1" version="$2" summary properties problems=()
    summary="$(msiinfo suminfo "$msi" 2>&1)" || true
    properties="$(msiinfo export "$msi" Property 2>&1 | tr -d '\r')" || true
    grep -qx "Subject: Ondravel" <<<"$summary" || problems+=("summary subject")
    grep -qx "Author: Ondravel developers" <<<"$summary" || problems+=("summary author")
    grep -qx "Template: x64;1033" <<<"$summary" || problems+=("summary template (64-bit, English)")
    grep -qx $'ProductName\tOndravel' <<<"$properties" || problems+=("ProductName")
    grep -qx $'ProductVersion\t'"$version" <<<"$properties" || problems+=("ProductVersion")
    grep -qx $'Manufacturer\tOndravel developers' <<<"$properties" || problems+=("Manufacturer")
    grep -qx $'ALLUSERS\t1' <<<"$properties" || problems+=("ALLUSERS (per machine)")
    grep -qx $'ARPPRODUCTICON\tondravel.ico' <<<"$properties" || problems+=("ARPPRODUCTICON")
    grep -q $'^UpgradeCode\t{' <<<"$properties" || problems+=("UpgradeCode")
    local files
    files="$(msiinfo export "$msi" File 2>&1 | tr -d '\r' | awk -F '\t' 'NR > 3 { print $3 }' | sort)" || true
    [ "$files" = "$(installer_expected_files)" ] || problems+=("files: $(echo $files)")
    # The data folder: made by the package, and permanent (16), so no uninstall removes it, even empty.
    msiinfo export "$msi" CreateFolder 2>&1 | tr -d '\r' | grep -qx $'DATAFOLDER\tDataFolder' ||
        problems+=("no data folder made")
    msiinfo export "$msi" Component 2>&1 | tr -d '\r' |
        awk -F '\t' '$1 == "DataFolder" && $3 == "DATAFOLDER" && int($4 / 16) % 2 == 1 { found = 1 } END { exit !found }' ||
        problems+=("data folder not permanent")
    local shortcuts expected_shortcuts=0
    shortcuts="$(msiinfo export "$msi" Shortcut 2>&1 | tr -d '\r' | awk 'NR > 3' | wc -l)" || true
    [ -f "$WIN_BIN/ondravel.exe" ] && expected_shortcuts=1
    [ "$shortcuts" = "$expected_shortcuts" ] || problems+=("$shortcuts shortcuts")
    # The shortcut's target is the program's file, not the feature: an advertised shortcut would make
    # Windows check the feature's components at every start and repair a deleted data folder.
    local target="" shown_target=""
    if [ "$expected_shortcuts" = 1 ]; then
        target="$(msiinfo export "$msi" Shortcut 2>&1 | tr -d '\r' |
            awk -F '\t' 'NR > 3 && $1 == "StartMenuShortcut" { print $5 }')" || true
        local program_key
        program_key="$(msiinfo export "$msi" File 2>&1 | tr -d '\r' |
            awk -F '\t' 'NR > 3 && $3 == "ondravel.exe" { print $1 }')" || true
        if [ -z "$program_key" ] || [ "$target" != "[#$program_key]" ]; then
            problems+=("shortcut target '$target', not the program's file '[#$program_key]'")
        fi
        shown_target=", the shortcut's target $target"
    fi
    if [ ${#problems[@]} -eq 0 ]; then
        pass "MSI read by msiinfo: Ondravel $version, x64;1033, per machine, $(echo $files), a permanent data folder$shown_target"
    else
        fail "MSI read by msiinfo: ${problems[*]}" "$summary" "$properties"
    fi
}

# installer_portable ZIP VERSION: the zip unpacks into one folder holding the package's files, and its
# program runs from there, started from another folder.
installer_portable() {
    local zip="$1" version="$2" into="$WORK/portable copy"
    local folder="$into/ondravel-$version-windows-x64"
    rm -rf "$into"
    mkdir -p "$into"
    if ! unzip -q "$zip" -d "$into"; then
        fail "zip: does not unpack"
        return
    fi
    local listed printed
    listed="$(ls "$into")|$(ls "$folder" 2>/dev/null | sort | tr '\n' ' ')" || true
    (cd "$WORK" && wine_to "$WORK/zip-version.out" "$folder/ondravel-cli.exe" --version)
    printed="$(tr -d '\r' <"$WORK/zip-version.out")"
    if [ "$listed" != "ondravel-$version-windows-x64|$(installer_expected_files | tr '\n' ' ')" ]; then
        fail "zip: contents" "$listed"
    elif [ "$printed" != "Ondravel - Version $version" ]; then
        fail "zip: ondravel-cli.exe --version" "$printed"
    elif ! head -1 "$folder/README.txt" | grep -q $'^# Ondravel\r$' ||
        ! grep -q $'^# The technician\'s guide\r$' "$folder/technician.txt"; then
        fail "zip: the user's guide as text with Windows line ends" "$(head -1 "$folder/README.txt" | od -c | head -2)"
    else
        pass "zip: unpacks into one folder; its ondravel-cli.exe prints \"$printed\""
    fi
}

# installer_installed WHAT VERSION FILES [REPLACED]: one entry in Apps & features with this version (and
# not the entry REPLACED), and in Program Files\Ondravel the files of the folder FILES, byte for byte.
installer_installed() {
    local what="$1" version="$2" files="$3" replaced="${4:-}" entries
    entries="$(installer_entries)"
    if [ $MSI_STATUS -ne 0 ]; then
        fail "$what: msiexec exit code $MSI_STATUS" "$(tail -5 "$WORK/msiexec.log")"
    elif [ "$(grep -c . <<<"$entries")" != 1 ] || [ "$(cut -d'|' -f2 <<<"$entries")" != "$version" ]; then
        fail "$what: Apps & features entries" "$entries"
    elif [ -n "$replaced" ] && [ "$(cut -d'|' -f1 <<<"$entries")" = "$(cut -d'|' -f1 <<<"$replaced")" ]; then
        fail "$what: the installed product was kept, not replaced" "$entries"
    elif ! installer_same_files "$(installer_dir)" "$files"; then
        fail "$what: installed files" "$(ls -l "$(installer_dir)" 2>&1)"
    else
        pass "$what: exit code 0, one entry ($version), the package's files"
        return 0
    fi
    return 1
}

# installer_registered VERSION: the entry's publisher and location, the product's icon, and the
# shortcut to the window program with its icon (none without the window program).
installer_registered() {
    local version="$1" entry icon icon_file shortcut problems=()
    entry="$(installer_entries)"
    [ "$(cut -d'|' -f3 <<<"$entry")" = "Ondravel developers" ] || problems+=("publisher")
    [ "$(cut -d'|' -f4 <<<"$entry")" = 'C:\Program Files\Ondravel\' ] || problems+=("location")
    wine_to "$WORK/products-key.out" reg query "$INSTALLER_PRODUCTS_KEY" /s
    icon="$(tr -d '\r' <"$WORK/products-key.out" |
        awk -F '    ' '$2 == "ProductIcon" && $4 ~ /ondravel\.ico$/ { print $4 }')" || true
    icon_file="$WINEPREFIX/drive_c/$(sed 's/^C:\\//; s/\\/\//g' <<<"$icon")"
    [ -n "$icon" ] && [ -s "$icon_file" ] || problems+=("product icon '$icon'")
    shortcut="$(installer_shortcut)"
    if [ -f "$WIN_BIN/ondravel.exe" ]; then
        if [ -z "$shortcut" ]; then
            problems+=("no Start menu shortcut")
        elif ! strings -e l "$shortcut" | grep -qxF 'C:\Program Files\Ondravel\ondravel.exe' &&
            ! strings "$shortcut" | grep -qxF 'C:\Program Files\Ondravel\ondravel.exe'; then
            problems+=("shortcut target")
        elif ! strings -e l "$shortcut" | grep -q 'ondravel\.ico$'; then
            problems+=("shortcut icon")
        fi
    elif [ -n "$shortcut" ]; then
        problems+=("a shortcut without a window program")
    fi
    local shown="no shortcut (no window program built)"
    [ -n "$shortcut" ] && shown="Start menu shortcut ${shortcut#"$WINEPREFIX/drive_c/"}"
    if [ ${#problems[@]} -eq 0 ]; then
        pass "registered: publisher, C:\\Program Files\\Ondravel\\, product icon; $shown"
    else
        fail "registered: ${problems[*]}" "$entry" "$icon" "$shortcut"
    fi
}

# installer_download: the installed ondravel-cli.exe, started by its Windows path from the data folder
# with a trace, downloads from upssim over TCP the same files as the Linux program.
installer_download() {
    local linux="$WORK/installed-linux" data
    data="$(installer_data_dir)"
    mkdir -p "$linux" "$data"
    # The simulator's ready files exist before it starts, so that nothing reads a file not yet made.
    : >"$WORK/installed-linux.ready"
    : >"$WORK/installed-windows.ready"
    start_sim installed-linux --personality kazur-block --tcp 0 --quiet
    local linux_status=0
    (cd "$linux" && linux_cli --network "127.0.0.1:$SIM_PORT" --kazur >/dev/null 2>"$WORK/err") ||
        linux_status=$?
    stop_sim
    start_sim installed-windows --personality kazur-block --tcp 0 --quiet
    local windows_status=0
    (cd "$data" && timeout 120 wine "$INSTALLER_CLI" -debug --network "127.0.0.1:$SIM_PORT" --kazur \
        >/dev/null 2>>"$WORK/err") || windows_status=$?
    stop_sim
    local linux_files windows_files file differing=()
    linux_files="$(ls "$linux" | unstamped)"
    windows_files="$(ls "$data" | grep -v '^debugdown\.log$' | unstamped)" || true
    for file in $linux_files; do
        cmp -s <(comparable "$(file_named "$linux" "$file")") <(comparable "$(file_named "$data" "$file")") ||
            differing+=("$file")
    done
    if [ $linux_status -ne 0 ] || [ $windows_status -ne 0 ]; then
        fail "installed ondravel-cli.exe: exit codes Linux $linux_status, Windows $windows_status" \
            "$(tr -d '\r' <"$WORK/err")"
    elif [ -z "$linux_files" ] || [ "$linux_files" != "$windows_files" ] || [ ${#differing[@]} -gt 0 ]; then
        fail "installed ondravel-cli.exe: files differ from the Linux program's" "$linux_files" \
            "$windows_files" "${differing[@]}"
    elif [ ! -s "$data/debugdown.log" ]; then
        fail "installed ondravel-cli.exe: no trace in the data folder"
    else
        pass "installed ondravel-cli.exe over TCP: $(echo $windows_files) as the Linux program's"
    fi
}

# installer_raised_copy FROM TO OLD NEW: copies the programs of FROM into TO, the command-line program's
# version texts OLD (the one version number, wherever the program keeps it) raised to NEW in place: a
# newer build of the same sources, made in no time.
installer_raised_copy() {
    mkdir -p "$2"
    if [ -f "$1/ondravel.exe" ]; then
        cp "$1/ondravel.exe" "$2/"
    fi
    OLD="$3" NEW="$4" perl -0777 -pe '
        $count = s/(?<![0-9.])\Q$ENV{OLD}\E\0/$ENV{NEW}\0/g;
        END { exit($count >= 1 ? 0 : 1) }' "$1/ondravel-cli.exe" >"$2/ondravel-cli.exe"
}

installer_checks() {
    install_missing unzip
    local version package="$ROOT/build-win/package"
    version="$(sed -n 's/^project(Ondravel VERSION \([0-9.]*\).*/\1/p' "$ROOT/CMakeLists.txt")"
    local msi="$package/ondravel-$version-x64.msi" zip="$package/ondravel-$version-windows-x64.zip"
    if ! "$ROOT/scripts/package-windows" >"$WORK/package.log" 2>&1 || [ ! -s "$msi" ] || [ ! -s "$zip" ]; then
        fail "scripts/package-windows: no ondravel-$version-x64.msi and zip" "$(tail -20 "$WORK/package.log")"
        return
    fi
    installer_package_info "$msi" "$version"
    installer_portable "$zip" "$version"
    local packaged="$WORK/portable copy/ondravel-$version-windows-x64"

    # The package makes the data folder when it is missing: put the one earlier checks made aside.
    local data_aside="$WORK/data-aside"
    rm -rf "$data_aside"
    if [ -d "$(installer_data_dir)" ]; then
        mv "$(installer_data_dir)" "$data_aside"
    fi
    installer_msiexec /i "$msi" /qn
    installer_installed "silent install of $(basename "$msi")" "$version" "$packaged" || return
    if [ -d "$(installer_data_dir)" ] && [ -z "$(ls -A "$(installer_data_dir)")" ]; then
        pass "silent install: the data folder ProgramData\\Tavimo made, empty"
    else
        fail "silent install: no data folder made" "$(ls -la "$(installer_data_dir)" 2>&1)"
    fi
    if [ -d "$data_aside" ]; then
        mkdir -p "$(installer_data_dir)"
        cp -a "$data_aside/." "$(installer_data_dir)/"
    fi
    installer_registered "$version"
    installer_download
    # What the programs keep in the data folder, besides the download: the settings.
    printf 'settings of the window program' >"$(installer_data_dir)/config.bin"
    cp -a "$(installer_data_dir)" "$WORK/data-before"

    local first_entry
    first_entry="$(installer_entries)"
    installer_msiexec /i "$msi" /qn
    installer_installed "the same package again" "$version" "$packaged" || true
    # A rebuild of the same version has a product code of its own and must replace the installed one.
    if "$ROOT/scripts/package-windows" --bin "$WIN_BIN" --out "$WORK/rebuild" >>"$WORK/package.log" 2>&1; then
        installer_msiexec /i "$WORK/rebuild/ondravel-$version-x64.msi" /qn
        installer_installed "a rebuild of the same version" "$version" "$packaged" "$first_entry" || true
    else
        fail "a rebuild of the same version: not built" "$(tail -20 "$WORK/package.log")"
    fi

    local newer newer_packaged="$WORK/newer-files"
    newer="$(installer_newer_version "$version")"
    if [ -z "$newer" ] ||
        ! installer_raised_copy "$WIN_BIN" "$WORK/newer-bin" "$version" "$newer" ||
        ! "$ROOT/scripts/package-windows" --version "$newer" --bin "$WORK/newer-bin" --out "$WORK/newer" \
            >>"$WORK/package.log" 2>&1 ||
        ! unzip -q "$WORK/newer/ondravel-$newer-windows-x64.zip" -d "$newer_packaged"; then
        fail "a newer version ('$newer'): not built" "$(tail -20 "$WORK/package.log")"
        return
    fi
    newer_packaged+="/ondravel-$newer-windows-x64"
    installer_msiexec /i "$WORK/newer/ondravel-$newer-x64.msi" /qn
    installer_installed "upgrade to $newer" "$newer" "$newer_packaged" || true
    local printed
    wine_to "$WORK/upgraded-version.out" "$INSTALLER_CLI" --version
    printed="$(tr -d '\r' <"$WORK/upgraded-version.out")"
    [ "$printed" = "Ondravel - Version $newer" ] || fail "upgrade to $newer: the program prints" "$printed"
    # An older package over a newer one is refused and changes nothing.
    installer_msiexec /i "$msi" /qn
    local after_downgrade
    after_downgrade="$(installer_entries)"
    if [ $MSI_STATUS -ne 0 ] && [ "$(cut -d'|' -f2 <<<"$after_downgrade")" = "$newer" ] &&
        installer_same_files "$(installer_dir)" "$newer_packaged"; then
        pass "$version over $newer: refused (exit code $MSI_STATUS), $newer stays"
    else
        fail "$version over $newer: exit code $MSI_STATUS" "$after_downgrade"
    fi

    # Uninstall as Apps & features does, by the product code of the entry's uninstall command.
    local product
    product="$(cut -d'|' -f5 <<<"$after_downgrade" | grep -o '{[0-9A-F-]*}')" || true
    installer_msiexec /x "$product" /qn
    local left=()
    [ $MSI_STATUS -eq 0 ] || left+=("exit code $MSI_STATUS")
    [ ! -e "$(installer_dir)" ] || left+=("Program Files\\Ondravel: $(ls "$(installer_dir)" | tr '\n' ' ')")
    [ -z "$(installer_shortcut)" ] || left+=("the shortcut")
    [ -z "$(installer_entries)" ] || left+=("the Apps & features entry")
    if [ ${#left[@]} -gt 0 ]; then
        fail "silent uninstall $product: left ${left[*]}" "$(tail -5 "$WORK/msiexec.log")"
    elif ! installer_same_files "$(installer_data_dir)" "$WORK/data-before"; then
        fail "silent uninstall: the data folder changed" "$(ls -l "$(installer_data_dir)" 2>&1)"
    else
        pass "silent uninstall: programs, folder, entry and shortcut gone; the data folder kept ($(ls "$(installer_data_dir)" | unstamped | paste -sd ' '))"
    fi
}
