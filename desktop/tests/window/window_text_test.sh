#!/bin/bash
# The real window's texts under a virtual X display, read back from what it drew: with
# VELMOR_TEXT_RECTS set the window writes every new frame's texts and the layout faults it
# finds in them to standard error. One case per run, each in an Xvfb of its own.
# Usage: window_text_test.sh VELMOR CASE
set -u
# Characters, not bytes, for the typed texts.
export LC_ALL=C.UTF-8
velmor=$1
case_name=$2
. "$(dirname "$0")/harness.sh"
export VELMOR_TEXT_RECTS=1

# The texts of the last frame written so far.
last_texts() { awk '/^frame /{n=0; delete t} /^text /{t[++n]=$0} END{for (i=1;i<=n;i++) print t[i]}' "$work/err"; }
# Waits for a text of the last frame that holds $1 (for up to $wait_s seconds).
wait_text() {
    local deadline=$((SECONDS + wait_s))
    until last_texts | grep -qF -- "$1"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}
# Waits for the heading of a solved answer.
wait_answer() {
    local deadline=$((SECONDS + wait_s))
    until last_texts | grep -qE ' Answer$'; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}
# Waits for a frame drawn at the size $1 (like 760x520).
wait_size() {
    local deadline=$((SECONDS + wait_s))
    until grep -q "^frame [0-9]* $1 " "$work/err"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}
# The question box's text in the last frame, when it starts with the glyph test's first
# letter, without trailing spaces.
box_text() { last_texts | sed -n 's/^text [^ ]* [^ ]* [^ ]* [^ ]* \(з.*\)$/\1/p' | head -1 | sed 's/ *$//'; }
# Waits up to 5 seconds for the question box to read $1 (trailing spaces aside).
box_reads() {
    local want deadline=$((SECONDS + 5))
    want=$(printf '%s' "$1" | sed 's/ *$//')
    until [ "$(box_text)" = "$want" ]; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}
# Clicks the middle of the last frame's first text that holds $1, moved by $2 points down.
click_text() {
    local at
    at=$(last_texts | grep -F -- "$1" | head -1 | awk -v dy="${2:-0}" '{printf "%d %d", ($2+$4)/2, ($3+$5)/2+dy}')
    [ -n "$at" ] || fail "no text \"$1\" to click"
    xdotool mousemove --window "$win" $at click 1
}
# Every frame drawn so far is free of faults, and some were drawn at $1.
no_faults() {
    grep -q "^frame [0-9]* $1 " "$work/err" || fail "no frame at $1"
    if grep -q '^fault ' "$work/err"; then
        grep "^fault " "$work/err" | sort | uniq | head -20
        fail "texts overlap or are clipped ($3)"
    fi
}
# Scrolls the page under ($1, $2) from its top to its bottom, $3 wheel notches at a time
# (less than a screenful, so that every text is seen whole in some frame), $4 times.
scroll_through() {
    xdotool mousemove --window "$win" "$1" "$2"
    xdotool click --repeat 60 --delay 2 4
    sleep 0.3
    for _ in $(seq 1 "$4"); do
        xdotool click --repeat "$3" --delay 2 5
        sleep 0.25
    done
}

case "$case_name" in
layout)
    # Each page at the default size and at the smallest, scrolled from top to bottom: no text
    # runs into another or over the edge of what holds it.
    for key in age_at_redshift angular_size_at_redshift comoving_volume cosmological_distances critical_density \
        lookback_time redshift_at_lookback_time thermal_speed airmass_extinction apsis_speeds; do
        start --open "astronomy/$key"
        wait_answer || fail "$key: no answer"
        scroll_through 800 500 9 4
        no_faults 1320x860 "$key" "$key at 1320x860"
        xdotool windowsize --sync "$win" 760 520
        wait_size 760x520 || fail "$key: no frame at 760x520"
        scroll_through 550 300 5 8
        # The form and the answer passed by while the page scrolled.
        small=$(awk '/^frame [0-9]* 760x520 /{on=1} on' "$work/err")
        echo "$small" | grep -q "Runs on this computer" || fail "$key: no form seen at 760x520"
        echo "$small" | grep -qE ' Answer$' || fail "$key: no answer seen at 760x520"
        no_faults 760x520 "$key" "$key at 760x520"
        stop
    done
    ;;
placeholder)
    # The question the hint suggests, typed as shown, is answered.
    start
    wait_text "Ask in words, e.g. " || fail "no hint"
    question=$(last_texts | grep -F "Ask in words, e.g. " | head -1 | sed 's/.*Ask in words, e\.g\. //')
    case "$question" in
    *"…") fail "the hint is cut at the default size: $question" ;;
    ?*) ;;
    *) fail "no question in the hint" ;;
    esac
    xdotool windowfocus --sync "$win"
    click_text "Ask in words, e.g. "
    sleep 0.3
    type_line "$question"
    wait_answer || fail "no answer to: $question"
    last_texts | grep -q "Read as:" || fail "not read: $question"
    stop
    ;;
typed-unit)
    # "7.68 pc" typed in the distance's value box beside a unit box that says "m".
    start --open astronomy/absolute_magnitude
    wait_answer || fail "no first answer"
    xdotool windowfocus --sync "$win"
    click_text "distance (pc" 26
    xdotool key ctrl+a
    xdotool type --delay 20 "7.68 pc"
    xdotool key Tab
    xdotool key ctrl+a
    type_line m
    sleep 0.5
    want=$(/usr/bin/python3 -c 'import math; print("%.3f" % (12 - 5 * math.log10(7.68 / 10)))') || fail "no CPython"
    wait_text " $want" || { last_texts | grep -E "[0-9]|cannot" | head; fail "no answer M = $want"; }
    # The unit box shows the unit the value was computed in; nothing quotes "7.68 pc m".
    last_texts | grep -qE '^text .* pc$' || fail "the unit box does not show pc"
    grep -q "7.68 pc m" "$work/err" && fail "a text quotes 7.68 pc m"
    stop
    ;;
glyphs)
    # Cyrillic, Greek, mathematics and a symbol typed in the question box are drawn with their
    # own glyphs, not the fallback "?".
    start
    wait_text "Ask in words" || fail "no question box"
    xdotool windowfocus --sync "$win"
    click_text "Ask in words"
    sleep 0.3
    typed="звезда Ω ≤ ∞ ü ☀"
    # xdotool types a character missing from the keyboard map by mapping it onto a spare key
    # first: slowly, so that the window reads each new map before the next key. On a busy
    # machine the window may still read a key after the map has changed back, and that
    # character never arrives: each one is typed until the box reads it back (a lost key is
    # typed again, any other text fails).
    for ((i = 0; i < ${#typed}; i++)); do
        for try in 1 2 3 4; do
            xdotool type --delay 250 "${typed:i:1}"
            box_reads "${typed:0:i+1}" && break
            [ "$try" -lt 4 ] && box_reads "${typed:0:i}" ||
                fail "the question box reads \"$(box_text)\" after \"${typed:0:i+1}\""
        done
    done
    wait_text "$typed" || { last_texts | awk '$3 < 40'; fail "the question box does not read back $typed"; }
    stop
    ;;
*)
    fail "unknown case"
    ;;
esac
echo "PASS ($case_name)"
