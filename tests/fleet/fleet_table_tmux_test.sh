#!/usr/bin/env bash
# The fleet's live table on a real terminal (a tmux pane): 16 sites running at once in a 10-row pane,
# the pane resized while they run. The table must fit the pane (what fits, then "+N more"), follow its
# new size, and leave nothing of its frames in the pane or its scrollback once the run has ended: only
# the summary. Skipped (code 77) without tmux.
#   fleet_table_tmux_test.sh BIN_DIR
set -u
BIN="$1"
command -v tmux > /dev/null || exit 77

WORK="$(mktemp -d)"
SOCKET="$WORK/tmux.socket"
SITES=16
PIDS=()
cleanup() {
    tmux -S "$SOCKET" kill-server 2> /dev/null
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

# Paced simulated UPSs, one pseudo-terminal each: a site takes a few seconds at 9600 baud.
for i in $(seq 1 $SITES); do
    "$BIN/upssim" --pty --paced --quiet --data-blocks 20 > "$WORK/sim$i.txt" 2>&1 &
    PIDS+=($!)
done
for i in $(seq 1 $SITES); do
    ready_by=$((SECONDS + 20))
    until grep -q '^PTY ' "$WORK/sim$i.txt"; do
        [ $SECONDS -lt $ready_by ] || fail "simulated UPS $i did not start within 20 s" "$(cat "$WORK/sim$i.txt")"
        sleep 0.02
    done
    echo "site-$i serial:$(awk '/^PTY /{print $2}' "$WORK/sim$i.txt") kazur events,data" >> "$WORK/fleet.txt"
done

capture() { tmux -S "$SOCKET" capture-pane -p -t fleet "$@"; }
# wait_for SECONDS CHECK: runs CHECK on the pane's text (in $seen) until it holds, at most SECONDS.
seen=""
wait_for() {
    local deadline=$((SECONDS + $1))
    while :; do
        seen="$(capture)"
        "$2" && return 0
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.05
    done
}
tmux -S "$SOCKET" new-session -d -s fleet -x 100 -y 10 \
    "cd '$WORK' && ONDRAVEL_COMMON_DATA='$WORK' XDG_RUNTIME_DIR='$WORK' '$BIN/ondravel-cli' --fleet fleet.txt \
     --jobs $SITES --out out; echo \"EXIT=\$?\"; sleep 60"

# While the sites run: the table fits the 10 rows, with the sites that do not fit counted.
data_records_shown() { grep -q 'sites done' <<< "$seen" && grep -q 'Data records' <<< "$seen"; }
wait_for 30 data_records_shown || fail "no table with the data records within 30 s" "$seen"
grep -q '^+[0-9]* more' <<< "$seen" || fail "no '+N more' line in a 10-row pane" "$seen"
[ "$(grep -c 'site-' <<< "$seen")" -le 8 ] || fail "more site lines than the pane holds" "$seen"

# Resized narrower and lower mid-run: the next frames follow. The pane is read again once the table
# has been redrawn (every 250 ms): a whole frame (its site lines and "+N more" adding up to the sites
# running) other than what the pane showed right after the resize, which may be the last frame cut
# by the resize.
tmux -S "$SOCKET" resize-window -t fleet -x 60 -y 7
cut="$(capture)"
redrawn_whole_frame() {
    local counts listed more
    [ "$seen" != "$cut" ] || return 1
    counts="$(grep -o '[0-9]* running$' <<< "$seen")" || return 1
    listed="$(grep -c '^site-' <<< "$seen")"
    more="$(grep -o '^+[0-9]* more' <<< "$seen" | tr -dc 0-9)"
    [ $((listed + ${more:-0})) -eq "${counts% running}" ]
}
wait_for 30 redrawn_whole_frame || fail "no whole frame of the table after the resize within 30 s" "$seen"
[ "$(grep -c 'site-' <<< "$seen")" -le 4 ] || fail "the table did not follow the smaller pane" "$seen"
while IFS= read -r line; do
    [ "${#line}" -lt 60 ] || fail "a line as wide as the pane: '$line'" "$seen"
done <<< "$seen"

# After the run: the pane and its scrollback hold the summary, no frame of the table.
run_ended() { grep -q '^EXIT=' <<< "$seen"; }
wait_for 120 run_ended || fail "the run did not end within 120 s" "$seen"
all="$(capture -J -S - -E -)"
grep -q '^EXIT=0' <<< "$all" || fail "the run did not end with exit code 0" "$all"
grep -q 'sites done\|more$\|connecting\|records downloading' <<< "$all" && fail "table frames left behind" "$all"
[ "$(grep -c '^site-[0-9]* *ok ' <<< "$all")" -eq $SITES ] || fail "the summary does not list every site" "$all"
echo "live table: fits, follows the resize, leaves no frame behind"
