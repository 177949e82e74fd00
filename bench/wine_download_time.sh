#!/usr/bin/env bash
# Wall time of one complete download by the Windows ondravel-cli.exe under Wine next to the Linux
# ondravel-cli's, from the same simulated UPS (a fresh upssim for each run, not paced), over a
# pseudo-terminal (Wine's COM5) and over loopback TCP. Prints the median of RUNS runs of each.
#
#   scripts/build-windows && bench/wine_download_time.sh [PERSONALITY] [RUNS]   (default kazur-memory 3)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
PERSONALITY="${1:-kazur-memory}"
RUNS="${2:-3}"
FAMILY=--kazur
[ "$PERSONALITY" = vorne ] && FAMILY=--vorne

WORK="$(mktemp -d "${TMPDIR:-/tmp}/ondravel-bench.XXXXXX")"
export WINEPREFIX="$WORK/prefix" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
SIM=""
cleanup() {
    [ -n "$SIM" ] && kill "$SIM" 2>/dev/null && wait "$SIM" 2>/dev/null
    wineserver -k 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT
mkdir -p "$WINEPREFIX"
wineserver -p 2>"$WORK/wineserver.log"
wineboot -i >/dev/null 2>&1

# one_run PROGRAM LINK: seconds of one download (3 decimals).
one_run() {
    local program="$1" link="$2" ready="$WORK/ready" address
    local sim_link=(--tcp 0)
    [ "$link" = serial ] && sim_link=(--pty)
    "$ROOT/build/bin/upssim" --personality "$PERSONALITY" --quiet "${sim_link[@]}" >"$ready" 2>/dev/null &
    SIM=$!
    while ! grep -q . "$ready"; do sleep 0.05; done
    if [ "$link" = serial ]; then
        address="$(awk '{ print $2 }' "$ready")"
        ln -sfn "$address" "$WINEPREFIX/dosdevices/com5"
        [ "$program" = windows ] && address=COM5
        link_args=(--serial "$address")
    else
        link_args=(--network "127.0.0.1:$(awk '{ print $3 }' "$ready")")
    fi
    rm -rf "$WORK/out" && mkdir "$WORK/out"
    local start end
    start=$(date +%s.%N)
    if [ "$program" = windows ]; then
        (cd "$WORK/out" && wine "$ROOT/build-win/bin/ondravel-cli.exe" "${link_args[@]}" "$FAMILY" >/dev/null 2>&1)
    else
        (cd "$WORK/out" && XDG_RUNTIME_DIR="$WORK" ONDRAVEL_COMMON_DATA="$WORK" \
            "$ROOT/build/bin/ondravel-cli" "${link_args[@]}" "$FAMILY" >/dev/null 2>&1)
    fi
    end=$(date +%s.%N)
    kill "$SIM" && wait "$SIM" 2>/dev/null || true
    SIM=""
    awk -v start="$start" -v end="$end" 'BEGIN { printf "%.2f\n", end - start }'
}

median() {
    sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

# What Wine itself takes to start and end a program.
start=$(date +%s.%N)
wine "$ROOT/build-win/bin/ondravel-cli.exe" --version >/dev/null
end=$(date +%s.%N)
awk -v start="$start" -v end="$end" 'BEGIN { printf "Wine start and end of ondravel-cli.exe --version: %.2f s\n", end - start }'

for link in serial network; do
    for program in linux windows; do
        times="$(for _ in $(seq "$RUNS"); do one_run "$program" "$link"; done)"
        echo "$PERSONALITY over $link, $program: median $(echo "$times" | median) s of $(echo $times)"
    done
done
