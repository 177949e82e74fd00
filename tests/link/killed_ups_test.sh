#!/usr/bin/env bash
# A UPS that goes away mid-download: the simulated UPS on a pseudo-terminal is killed while a KAZUR
# download reads from it. The download must end with its error line and exit code 1 within the link's
# bound on one transfer (3 s pending, then at most 1 s for a cancel) plus a margin for a loaded machine,
# not run on or hang. Each kill falls at another moment: during a read, between exchanges.
#   killed_ups_test.sh BIN_DIR
set -u
BIN="$(cd "$1" && pwd)"
BOUND_MS=$((3000 + 1000))
MARGIN_MS=4000

WORK="$(mktemp -d)"
PIDS=()
cleanup() {
    for pid in "${PIDS[@]}"; do kill "$pid" 2> /dev/null; done
    wait 2> /dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $1"
    [ -n "${2:-}" ] && printf '%s\n' "$2"
    exit 1
}
ms_now() {
    echo $(($(date +%s%N) / 1000000))
}
# wait_for_line FILE PATTERN SECONDS: true once FILE holds a line matching PATTERN.
wait_for_line() {
    local tries=0
    while ! grep -q "$2" "$1" 2> /dev/null; do
        [ $tries -ge $(($3 * 20)) ] && return 1
        sleep 0.05
        tries=$((tries + 1))
    done
}

# kill_mid_download NAME PERSONALITY REQUEST: kills the paced simulated UPS once it has received
# request REQUEST, and checks how the download ends.
kill_mid_download() {
    local name="$1" personality="$2" request="$3"
    local dir="$WORK/$name"
    mkdir -p "$dir/out" "$dir/common" "$dir/run"
    "$BIN/upssim" --personality "$personality" --pty --paced > "$dir/sim.out" 2> "$dir/sim.err" &
    local sim=$!
    PIDS+=("$sim")
    wait_for_line "$dir/sim.out" "^PTY " 10 || fail "$name: upssim did not start"
    local pty
    pty="$(awk '$1 == "PTY" { print $2 }' "$dir/sim.out")"
    (cd "$dir/out" && XDG_RUNTIME_DIR="$dir/run" ONDRAVEL_COMMON_DATA="$dir/common" \
        timeout 120 "$BIN/ondravel-cli" --serial "$pty" --kazur > "$dir/cli.out" 2> "$dir/cli.err"
    echo $? > "$dir/status") &
    local cli=$!
    PIDS+=("$cli")
    wait_for_line "$dir/sim.err" "request $request\b" 60 || fail "$name: request $request never came" \
        "$(tail -3 "$dir/sim.err"; cat "$dir/cli.err")"
    local killed
    killed=$(ms_now)
    { kill -KILL "$sim" && wait "$sim"; } 2> /dev/null
    wait "$cli"
    local spent=$(($(ms_now) - killed)) status
    status="$(cat "$dir/status")"
    local err
    err="$(cat "$dir/cli.err")"
    if [ "$status" != 1 ] || ! grep -q "^Error in \(ReadBuffer\|WriteBuffer\|FreeBuffer\) serial port$" <<< "$err"; then
        fail "$name: exit code $status" "$err"
    fi
    if [ $spent -gt $((BOUND_MS + MARGIN_MS)) ]; then
        fail "$name: ended $spent ms after the UPS went, not within $BOUND_MS ms and a margin of $MARGIN_MS ms" \
            "$err"
    fi
    echo "ok: $name: \"$(head -1 <<< "$err")\", exit code 1, $spent ms after the UPS went"
}

# Requests 20 and 150 come during the memory reads (answers of 83 bytes at 9600 baud, 86 ms each), 3
# during the block protocol's identification and its first history answers.
kill_mid_download memory-early kazur-memory 20
kill_mid_download memory-late kazur-memory 150
kill_mid_download block kazur-block 4
exit 0
