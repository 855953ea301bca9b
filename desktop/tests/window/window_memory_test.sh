#!/bin/bash
# The window's resident memory (VmRSS) within its budget of 140 MB: at idle, 5 s after it starts
# on a capability's page with the warm-up (which reads the English dictionaries) done, and after a
# question typed into the home page's box is answered, in the same window (or, in the pasted case, the
# same question pasted through the system clipboard with its four lines). Usage:
# window_memory_test.sh VELMOR CASE
#
# It measures memory, not time: each figure is taken once the page is drawn (or the reply shown),
# no earlier than 5 s after the start (or the question), and once the figure and the number of the
# program's threads (a worker of the warm-up or of a computation is one) have stayed the same for
# 2 s. Each case prints its figure,
# and the idle case the figure without the dictionaries (VEL_NO_DICTIONARY=1) beside it.
set -u
velmor=$1
case_name=$2
. "$(dirname "$0")/harness.sh"

budget_kb=$((140 * 1024))
frame='#17161d #ff5c93'
home="$frame #1d1c25 #302e3b !#3dd69b !#ff8a7a"
answer="$frame #3dd69b"
# (A question under a ticket's fields, which the reader passes over.)
question="Ticket: astronomy help. Priority: high. Status: open. A star has a parallax of 5 mas. How far away is it?"
ticket_lines=$'Ticket: astronomy help\nPriority: high\nStatus: open\nA star has a parallax of 5 mas. How far away is it?'

rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null; }
threads() { ls "/proc/$pid/task" 2>/dev/null | wc -l; }
# The figure, in $settled, once 5 s have passed since $1 (seconds since the epoch, with a fraction)
# and it has held still, with the thread count, for four samples in a row.
settled=
settled_rss() {
    local since=$1 deadline=$((SECONDS + wait_s)) last= same=0 now
    while :; do
        kill -0 "$pid" 2>/dev/null || fail "the program ended"
        now="$(rss_kb) $(threads)"
        if awk -v s="$since" -v n="$(date +%s.%N)" 'BEGIN { exit !(n - s >= 5) }'; then
            if [ "$now" = "$last" ]; then same=$((same + 1)); else same=0; fi
            last=$now
            [ "$same" -ge 4 ] && break
        fi
        [ "$SECONDS" -lt "$deadline" ] || fail "the memory did not settle within $wait_s s (last: $now)"
        sleep 0.5
    done
    settled=${last%% *}
}
mb() { awk -v k="$1" 'BEGIN { printf "%.1f MB", k / 1024 }'; }

# Takes shot $1 until the page holds the answer to the question, in its green.
wait_reply() {
    local deadline=$((SECONDS + wait_s))
    while :; do
        shot "$1"
        [ "$(count "$1" '#3dd69b')" -gt 0 ] && return 0
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.25
    done
}
# A first start that is not measured: the GL driver fills its shader cache (in the run's own
# cache folder) on it, as it has on any start after a user's first.
start --open astronomy/lookback_time
wait_for cache "$answer" || fail "no answer on the first start"
stop

case "$case_name" in
idle)
    started=$(date +%s.%N)
    VEL_NO_DICTIONARY=1 start --open astronomy/lookback_time
    wait_for bare "$answer" || fail "no answer without the dictionaries"
    settled_rss "$started"
    bare=$settled
    stop
    started=$(date +%s.%N)
    start --open astronomy/lookback_time
    wait_for open "$answer" || fail "no answer"
    settled_rss "$started"
    idle=$settled
    stop
    echo "VmRSS at idle: $(mb "$idle") ($(mb "$bare") without the dictionaries; budget $(mb "$budget_kb"))"
    [ "$idle" -le "$budget_kb" ] || fail "VmRSS at idle $(mb "$idle") is over $(mb "$budget_kb")"
    ;;
answered | pasted)
    # The same window, from the capability's page to the home page's question box.
    started=$(date +%s.%N)
    start --open astronomy/lookback_time
    wait_for open "$answer" || fail "no answer"
    settled_rss "$started"
    idle=$settled
    focus
    xdotool mousemove --window "$win" 40 21 click 1
    wait_for home "$home" || fail "no home page"
    xdotool mousemove --window "$win" 400 21 click 1
    sleep 0.3
    xdotool key ctrl+a BackSpace
    if [ "$case_name" = pasted ]; then
        printf '%s' "$ticket_lines" | xclip -selection clipboard
        xdotool key ctrl+v
        sleep 0.3
        xdotool key Return
    else
        type_line "$question"
    fi
    wait_reply reply || fail "no reply to: $question"
    settled_rss "$(date +%s.%N)"
    answered=$settled
    stop
    echo "VmRSS after the question is answered: $(mb "$answered") ($(mb "$idle") before it; budget $(mb "$budget_kb"))"
    [ "$answered" -le "$budget_kb" ] || fail "VmRSS after the answer $(mb "$answered") is over $(mb "$budget_kb")"
    ;;
*)
    fail "unknown case"
    ;;
esac
echo "PASS ($case_name)"
