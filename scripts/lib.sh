# Shared by scripts/run and scripts/test: install what is missing, configure and build.

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
JOBS="$(nproc 2>/dev/null || echo 2)"

# Debian packages the build and the tests need. fonts-liberation2: a sans of Arial's widths, for which
# the dialog's layout is made when Tahoma is missing. xvfb, openbox, x11-utils, wmctrl, xdotool and
# libx11-dev: the window program's test on an X server under a window manager. tmux: the terminal of
# the fleet's live-table test (and of the Windows console checks).
PACKAGES=(cmake g++ make libgtest-dev qt6-base-dev libgl-dev fonts-liberation2
    xvfb openbox x11-utils wmctrl xdotool libx11-dev tmux)

install_missing() {
    local missing=()
    for package in "${PACKAGES[@]}" "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        local sudo=""
        if [ "$(id -u)" -ne 0 ]; then
            sudo="sudo"
        fi
        $sudo apt-get update -qq
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
    fi
}

# build_tree DIR [cmake options...]: configure once, then build everything.
build_tree() {
    local dir="$1"
    shift
    if [ ! -f "$ROOT/$dir/CMakeCache.txt" ]; then
        cmake -S "$ROOT" -B "$ROOT/$dir" "$@" >/dev/null
    fi
    cmake --build "$ROOT/$dir" -j "$JOBS" -- --no-print-directory >"$ROOT/$dir/build-output.log" 2>&1 || {
        grep -E "error|Error" "$ROOT/$dir/build-output.log" >&2 || tail -40 "$ROOT/$dir/build-output.log" >&2
        return 1
    }
}
