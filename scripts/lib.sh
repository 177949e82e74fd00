# Shared by scripts/run and scripts/test: install what is missing, configure and build.

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# JOBS: how many compilers and tests run at once (default: every processor).
JOBS="${JOBS:-$(nproc 2>/dev/null || echo 2)}"

# The user's guide that every package carries (README, the technician's guide, the files, the fleet,
# Windows, the words); cmake/Packaging.cmake, packaging/windows/ondravel.wxs and scripts/wine/installer.sh
# name the same pages.
USER_GUIDE=(README.md docs/technician.md docs/files.md docs/fleet.md docs/windows.md docs/glossary.md)

# Debian packages the build and the tests need. fonts-liberation2: a sans of Arial's widths, for which
# the dialog's layout is made when Tahoma is missing. xvfb, openbox, x11-utils, wmctrl, xdotool and
# libx11-dev: the window program's test on an X server under a window manager. tmux: the terminal of
# the fleet's live-table test (and of the Windows console checks). python3: scripts/check-texts.
PACKAGES=(cmake g++ make libgtest-dev qt6-base-dev libgl-dev fonts-liberation2
    xvfb openbox x11-utils wmctrl xdotool libx11-dev tmux python3)

# duration SECONDS: "45 s", "1 min 12 s".
duration() {
    if [ "$1" -ge 60 ]; then
        echo "$(($1 / 60)) min $(($1 % 60)) s"
    else
        echo "$1 s"
    fi
}

# step TEXT: says a step as it starts ("TEXT ..."); step_done [RESULT] says how long it took
# ("TEXT: RESULT in 1 min 12 s", RESULT "done" unless given).
STEP_TEXT=""
STEP_START=0
step() {
    STEP_TEXT="$1"
    STEP_START=$SECONDS
    echo "$STEP_TEXT ..."
}
step_done() {
    echo "$STEP_TEXT: ${1:-done} in $(duration $((SECONDS - STEP_START)))"
}

install_missing() {
    local missing=()
    for package in "${PACKAGES[@]}" "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done
    if [ ${#missing[@]} -gt 0 ]; then
        step "Installing Debian packages with apt-get: ${missing[*]}"
        local sudo=""
        if [ "$(id -u)" -ne 0 ]; then
            sudo="sudo"
        fi
        $sudo apt-get update -qq
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
        step_done "installed"
    fi
}

# build_kind DIR: the build type of a configured tree, and its sanitizers ("Debug, sanitizers").
build_kind() {
    local cache="$ROOT/$1/CMakeCache.txt" kind
    kind="$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$cache")"
    grep -q '^ONDRAVEL_SANITIZE:BOOL=ON' "$cache" && kind="$kind, sanitizers"
    grep -q '^CMAKE_TOOLCHAIN_FILE:' "$cache" && kind="$kind, cross"
    echo "${kind:-default}"
}

# build_tree DIR [cmake options...]: configure once, then build everything. Says so when there is
# something to do (configuring, or a build that takes longer than a second), with the time it took;
# quiet when the tree is up to date.
build_tree() {
    local dir="$1"
    shift
    local start=$SECONDS said=0
    if [ ! -f "$ROOT/$dir/CMakeCache.txt" ]; then
        echo "Configuring $dir/ ..."
        cmake -S "$ROOT" -B "$ROOT/$dir" "$@" >/dev/null
        echo "Building $dir/ ($(build_kind "$dir"), $JOBS jobs) ..."
        said=1
    fi
    cmake --build "$ROOT/$dir" -j "$JOBS" -- --no-print-directory >"$ROOT/$dir/build-output.log" 2>&1 &
    local pid=$! tick
    for tick in 1 2 3 4 5 6 7 8 9 10; do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if [ $said -eq 0 ] && kill -0 "$pid" 2>/dev/null; then
        echo "Building $dir/ ($(build_kind "$dir"), $JOBS jobs) ..."
        said=1
    fi
    if ! wait "$pid"; then
        grep -E "error|Error" "$ROOT/$dir/build-output.log" >&2 || tail -40 "$ROOT/$dir/build-output.log" >&2
        return 1
    fi
    if [ $said -eq 1 ]; then
        echo "$dir/ built in $(duration $((SECONDS - start)))"
    fi
}
