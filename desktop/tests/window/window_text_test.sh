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
# Clicks the middle of the last frame's first text that reads exactly $1, moved by $2
# points down.
click_label() {
    local at
    at=$(last_texts | awk -v want="$1" -v dy="${2:-0}" '{t = $0; sub(/^text [^ ]* [^ ]* [^ ]* [^ ]* /, "", t)
        if (t == want) { printf "%d %d", ($2 + $4) / 2, ($3 + $5) / 2 + dy; exit }}')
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

# Every settled frame's texts joined on one line each, in drawing order: a sentence wrapped
# over several lines reads whole.
joined_frames() { awk '/^frame /{if (line != "") print line; line=""} /^text /{sub(/^text [^ ]* [^ ]* [^ ]* [^ ]* /, ""); sub(/^(clipped |formula )+/, ""); line = line " " $0} END{if (line != "") print line}' "$work/err"; }
# Fails unless some frame read $1 (whole, over its line breaks).
read_somewhere() { joined_frames | grep -qF -- "$1" || fail "no frame reads \"$1\""; }
# Fails when a frame read $1.
read_nowhere() { ! joined_frames | grep -qF -- "$1" || fail "a frame reads \"$1\": $(joined_frames | grep -oF -- "$1" | head -1)"; }
# Waits for an answer computed after the frame count $1.
wait_new_answer() {
    local deadline=$((SECONDS + wait_s))
    until awk -v n="$1" '/^frame /{f=$2} /^text .* Answer$/ && f > n {found=1} END{exit !found}' "$work/err"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}
frames_so_far() { grep -c '^frame ' "$work/err"; }
# Waits for an answer that may stand below the first screenful (a question's reading card
# comes first), scrolling the page down while it waits.
wait_answer_below() {
    local deadline=$((SECONDS + wait_s))
    xdotool mousemove --window "$win" 800 500
    until grep -qE '^text .* Answer$' "$work/err"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        xdotool click --repeat 3 --delay 20 5
        sleep 0.3
    done
}
# The last frame's figure records: "X0 Y0 X1 Y1 WxH text N slug" each.
last_figures() { awk '/^frame /{n=0; delete t} /^figure /{t[++n]=$0} END{for (i=1;i<=n;i++) print t[i]}' "$work/err"; }
# Types a question into the question field of the window just started.
ask_in_words() {
    wait_text "Ask in words, e.g. " || fail "no hint"
    xdotool windowfocus --sync "$win"
    click_text "Ask in words, e.g. "
    sleep 0.3
    type_line "$1"
}
# The same with the question pasted from the clipboard, as a question with pictographs comes.
paste_in_words() {
    wait_text "Ask in words, e.g. " || fail "no hint"
    xdotool windowfocus --sync "$win"
    click_text "Ask in words, e.g. "
    sleep 0.3
    printf '%s' "$1" | xclip -selection clipboard
    xdotool key ctrl+v
    sleep 0.3
    xdotool key Return
}

# vel-probe, for the reply the reader gives a text outside the window: the build's own unless
# VEL_PROBE names one.
probe=${VEL_PROBE:-$(dirname "$velmor")/../tools/vel-probe/vel-probe}
# What the window shows of vel-probe's reply to the question $1, one line each: "Answer" with the
# answer's "symbol = value" and the "Read from the question: ..." line for a solved reply; else the
# reply's message and its "Not placed in the form: ..." line.
probe_reply() {
    printf '%s' "$1" | /usr/bin/python3 -c '
import json, subprocess, sys
line = json.dumps({"op": "ask", "question": sys.stdin.buffer.read().decode()}) + "\n"
reply = json.loads(subprocess.run([sys.argv[1]], input=line, capture_output=True, text=True, check=True).stdout)["reply"]
inputs = ", ".join("%s = %s" % kv for kv in reply.get("inputs", {}).items())
if reply["outcome"] == "SOLVED":
    answer = reply["answer"]
    print("Answer %s = %g Copy" % (answer["solved_for"], answer["value"]))
    print("Read from the question: %s." % inputs)
else:
    print(reply["message"])
    print("Not placed in the form: %s." % ", ".join(reply["unplaced"]))
' "$probe"
}
# Fails unless the window's last frame shows what vel-probe replies to the question $1 (and
# no answer where it gives none).
shows_probe_reply() {
    local reply line
    [ -x "$probe" ] || fail "no vel-probe at $probe"
    reply=$(probe_reply "$1") || fail "vel-probe gave no reply to: $1"
    while IFS= read -r line; do read_somewhere "$line"; done <<<"$reply"
    case "$reply" in
    Answer*) ;;
    *) last_texts | grep -qE ' Answer$' && fail "an answer where vel-probe gives none" ;;
    esac
}
# The last frame's drawn lines, their positions and marks left out.
last_lines() { last_texts | sed 's/^text [^ ]* [^ ]* [^ ]* [^ ]* //; s/^\(clipped \|formula \)*//'; }
# Fails unless the last frame draws the line $1 whole, on a line of its own.
draws_line() { last_lines | grep -qxF -- "$1" || fail "no line reads \"$1\""; }
# Pastes the text $1 (its line breaks as they are) into the question box through the system
# clipboard and asks it; waits for the reading card.
paste_question() {
    paste_in_words "$1"
    wait_text "Your question: " || { last_texts | tail -20; fail "the pasted question was not read"; }
    sleep 0.5
}
# The ticket of a support request, four lines pasted whole.
ticket_lines=$'Ticket: astronomy help\nPriority: high\nStatus: open\nA star has a parallax of 5 mas. How far away is it?'
# The ticket pasted as $2 and answered as vel-probe answers its four lines: 200 pc from 5 mas, each
# line echoed on a line of its own; the screenshot is $1.
ticket_pasted_answered() {
    start
    paste_question "$2"
    wait_answer_below || { last_texts | tail -20; fail "no answer"; }
    xdotool mousemove --window "$win" 800 500
    xdotool click --repeat 60 --delay 2 4
    sleep 0.5
    shot "$1"
    shows_probe_reply "$ticket_lines"
    read_somewhere "Answer d_pc = 200 Copy"
    read_somewhere "Read from the question: p = 5 mas."
    read_nowhere "helpPriority"
    draws_line "Your question: Ticket: astronomy help"
    draws_line "Priority: high"
    draws_line "Status: open"
    draws_line "A star has a parallax of 5 mas. How far away is it?"
}

# Types the parallax question $1, whose number $3 is a bound said as $2: the card gives no answer,
# the message names the bound, the form's parallax holds nothing (no text of the form reads the
# number, and its unit is still the form's own, not the bound's); the screenshot is $4.
# A question whose number is no value of the parallax: no answer, the form's parallax empty,
# the message quoting the words and saying what the number is ($5), the number not placed.
no_value_read() {
    start
    ask_in_words "$1"
    wait_text "$5" || { last_texts | tail -20; fail "no message saying the number $5"; }
    sleep 0.5
    shot "$4"
    read_somewhere "$2 $5, not a value of p"
    read_somewhere "Not placed in the form: $3."
    last_texts | grep -qE ' Answer$' && fail "an answer from a number that is no value"
    last_texts | grep -qF "Read from the question: p" && fail "the form reads the number as p"
    last_texts | sed 's/^text [^ ]* [^ ]* [^ ]* [^ ]* //' | grep -qxF -e "$3" -e "$3 mas" -e mas && fail "the form holds the number"
    last_texts | sed 's/^text [^ ]* [^ ]* [^ ]* [^ ]* //' | grep -qx 'rad' || fail "no empty parallax field"
    stop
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
explain-units)
    # A Hubble constant typed with its unit is explained once in it; typed in another unit of
    # its dimension it is written as typed (astropy: 2.2685e-18 1/s is 69.99859... km/s/Mpc,
    # which no short number in km/s/Mpc is).
    start --open astronomy/lookback_time
    wait_answer || fail "no first answer"
    xdotool windowfocus --sync "$win"
    click_label "Hubble constant in km/s/Mpc" 26
    xdotool key ctrl+a
    n=$(frames_so_far)
    type_line "67.7 km/s/Mpc"
    wait_new_answer "$n" || fail "no answer for 67.7 km/s/Mpc"
    scroll_through 800 500 9 4
    read_somewhere "with H0 = 67.7 km/s/Mpc, it is the integral"
    read_nowhere "km/s/Mpc km/s/Mpc"
    stop
    # The reader fills the form from this question but names no result to find: Ctrl+Enter
    # computes the form.
    start --ask "Cosmological distances at a redshift: z = 1, H0 = 2.2685e-18 1/s, Om = 0.3"
    wait_text "Read from the question" || fail "the question was not read"
    focus 800 200
    xdotool key ctrl+Return
    wait_answer_below || fail "no answer in 1/s"
    scroll_through 800 500 9 4
    read_somewhere "with H0 = 2.2685e-18 1/s, the comoving distance"
    read_nowhere "1/s km/s/Mpc"
    read_nowhere "69.999"
    stop
    ;;
julian)
    # erfa.jd2cal(2460676.4999999, 0) is 2024-12-31 and 0.99999989988 of a day: 23.9999976 h,
    # a fifth of a second before midnight, never "24".
    start --ask "Calendar date: jd = 2460676.4999999"
    wait_answer_below || fail "no answer"
    scroll_through 800 500 9 4
    read_somewhere "hours = 23.999998 Copy time of day"
    read_nowhere "hours = 24 Copy"
    read_somewhere "The Julian date 2460676.4999999 falls on year 2024, month 12, day 31 of the Gregorian calendar, 23.999998 hours after midnight."
    read_nowhere "24 hours after midnight"
    stop
    start --ask "Sidereal time: jd = 2460000.25, lon = 15 deg"
    wait_answer_below || fail "no sidereal answer"
    scroll_through 800 500 9 4
    read_somewhere "At the Julian date 2460000.25 (UT1)"
    read_nowhere "2.46e+06"
    stop
    ;;
whole-comma)
    # "1,5" typed into a whole-number field, as a decimal comma is typed: the refusal quotes it
    # as typed, and no answer for 15 (the 15th of the month) nor its explanation is shown.
    start --open astronomy/julian_date
    wait_answer || fail "no first answer"
    xdotool windowfocus --sync "$win"
    click_label "day of the month" 26
    xdotool key ctrl+a
    xdotool type --delay 20 "1,5"
    xdotool key Return
    wait_text "day: expected a whole number written exactly, got '1,5'." ||
        { last_texts | tail -20; fail "no refusal of 1,5"; }
    wait_text "An input cannot be used" || fail "no refusal heading"
    last_texts | grep -qE ' Answer$' && fail "an answer beside the refusal"
    last_texts | grep -q "What this means" && fail "an explanation beside the refusal"
    # The answer card's green is drawn nowhere on the page, the refusal's red is.
    shot refused
    [ "$(count refused '#3dd69b')" = 0 ] || fail "an answer's green in the shot of the refusal"
    [ "$(count refused '#ff8a7a')" -gt 0 ] || fail "no refusal's red in the shot"
    stop
    ;;
mixed-number)
    # "1 1/2" typed into the redshift's field and Compute pressed: the answer is astropy's
    # lookback time at z = 1.5, not at 11/2. "0 5" then: the field is refused as no number and
    # no answer is shown, least of all the one for z = 5.
    at_half=$(/usr/bin/python3 -c 'from astropy.cosmology import FlatLambdaCDM as F
c = F(H0=70, Om0=0.3, Tcmb0=0); print("%.6g %.6g %.6g" % tuple(c.lookback_time(z).value for z in (1.5, 5.5, 5)))') ||
        fail "no astropy"
    read -r want eleven_halves five <<<"$at_half"
    # Presses the form's Compute button (the last text "Compute": the section's heading is above).
    press_compute() {
        local at
        at=$(last_texts | awk '{t = $0; sub(/^text [^ ]* [^ ]* [^ ]* [^ ]* /, "", t)
            if (t == "Compute") at = sprintf("%d %d", ($2 + $4) / 2, ($3 + $5) / 2)} END{print at}')
        [ -n "$at" ] || fail "no Compute button"
        xdotool mousemove --window "$win" $at click 1
    }
    start --open astronomy/lookback_time
    wait_answer || fail "no first answer"
    xdotool windowfocus --sync "$win"
    click_label "redshift" 26
    xdotool key ctrl+a
    xdotool type --delay 20 "1 1/2"
    press_compute
    wait_text "$want" || { last_texts | grep -E "[0-9]" | head; fail "no answer t_L_Gyr = $want for z = 1.5"; }
    last_texts | grep -qF "Not current" && fail "the answer is not for the inputs shown"
    last_texts | grep -qE ' Answer$' || fail "no answer heading"
    read_nowhere "$eleven_halves"
    sleep 0.5
    shot mixed-number
    click_label "1 1/2"
    xdotool key ctrl+a
    xdotool type --delay 20 "0 5"
    press_compute
    wait_text "z='0 5' is not a number." || { last_texts | tail -20; fail "no refusal of 0 5"; }
    wait_text "An input cannot be used" || fail "no refusal heading"
    last_texts | grep -qE ' Answer$' && fail "an answer beside the refusal"
    read_nowhere "$five"
    sleep 0.5
    shot mixed-number-refused
    [ "$(count mixed-number-refused '#3dd69b')" = 0 ] || fail "an answer's green in the shot of the refusal"
    [ "$(count mixed-number-refused '#ff8a7a')" -gt 0 ] || fail "no refusal's red in the shot"
    stop
    ;;
not-placed)
    # A question typed into the box that writes a number with thousands: the reading card
    # names as not placed only the value the form lacks, never a piece of "100,000", which
    # the form holds.
    start
    ask_in_words "In the solar wind near Earth the proton temperature is about 100,000 K, the density 5 per cm^3 and the field 6 nT. What is the plasma beta?"
    wait_text "Not placed in the form: " || { last_texts | tail -20; fail "no line of values not placed"; }
    sleep 0.5
    shot not-placed
    line=$(last_texts | grep -F "Not placed in the form: " | head -1 | sed 's/^text [^ ]* [^ ]* [^ ]* [^ ]* //')
    [ "$line" = "Not placed in the form: 5." ] || fail "the line reads: $line"
    read_somewhere "Read from the question: T = 100000 K, B = 6 nT."
    read_somewhere "1 stated value(s) could not be placed"
    last_texts | grep -qE ' Answer$' && fail "an answer for a question that lacks a value"
    stop
    ;;
bound)
    # A question whose only number is a bound ("at most 5 mas"): the card gives no answer, the
    # form's parallax stays empty, and the message says the number is a bound.
    no_value_read "Star's parallax is at most 5 mas. How far away is it?" "'at most 5 mas'" 5 bound "is a bound"
    ;;
tie-bound)
    # A bound said in the words that tie the number to its quantity ("Parallax upper limit: 0.9
    # mas"): the same.
    no_value_read "Parallax upper limit: 0.9 mas. Distance?" "'upper limit: 0.9 mas'" 0.9 tie-bound "is a bound"
    ;;
earlier)
    # A value of an earlier case, said through words that would state a value today ("used to
    # be"): the same, the message saying it is an earlier value.
    no_value_read "The parallax used to be 5 mas. How far away is the star?" "'used to be 5 mas'" 5 earlier \
        "is an earlier value"
    ;;
change-own)
    # A change said of one quantity beside a value of another of its unit's kind ("The aperture
    # rose to 0.2 m" after "The wavelength is 550 nm"): each value on its own input, and the
    # answer from both; the wavelength never holds the aperture's new value.
    start
    ask_in_words "The wavelength is 550 nm. The aperture rose to 0.2 m. Rayleigh resolution?"
    wait_answer || { last_texts | tail -20; fail "no answer"; }
    sleep 0.5
    shot change-own
    read_nowhere "lam = 0.2 m"
    fields=$(last_texts | sed 's/^text [^ ]* [^ ]* [^ ]* [^ ]* //')
    echo "$fields" | grep -qxE '550|550 nm' || fail "no wavelength field holding 550 nm"
    echo "$fields" | grep -qxE '0.2|0.2 m' || fail "no aperture field holding 0.2 m"
    stop
    ;;
unread)
    # A word this reader does not read, in a later sentence that may speak of the stated number:
    # no answer, the message quoting the word, the density's field left empty.
    start
    ask_in_words "The density is 1e18 m^-3. Of course, that figure is zorbled. Plasma frequency?"
    wait_text "this reader does not read 'zorbled'" || { last_texts | tail -20; fail "no message quoting the word"; }
    sleep 0.5
    shot unread
    last_texts | grep -qE ' Answer$' && fail "an answer from a number said of with a word not read"
    last_texts | sed 's/^text [^ ]* [^ ]* [^ ]* [^ ]* //' | grep -qxE '1e18|1e18 m\^-3' && fail "the form holds the density"
    read_somewhere "Not placed in the form: 1e18."
    stop
    ;;
said-of)
    # An English word said of the stated number that gives no value of it ("and rising"): no
    # answer, the message quoting the words and the word, the parallax's field left empty.
    start
    ask_in_words "The parallax is 5 mas and rising. How far away is the star?"
    wait_text "this reader does not read 'rising' as giving a value of p" || { last_texts | tail -20; fail "no message quoting the word"; }
    sleep 0.5
    shot said-of
    last_texts | grep -qE ' Answer$' && fail "an answer from a number said to be rising"
    last_texts | sed 's/^text [^ ]* [^ ]* [^ ]* [^ ]* //' | grep -qxE '5|5 mas' && fail "the form holds the parallax"
    read_somewhere "'5 mas and rising'"
    read_somewhere "Not placed in the form: 5."
    stop
    ;;
till-lately)
    # A time a figure held up to ("till lately") makes it no value now: no answer, the message saying
    # what the words make the figure, the parallax's field left empty.
    start
    ask_in_words "The parallax was 5 mas till lately. How far away is the star?"
    wait_text "'5 mas till lately' is a value of another time" || { last_texts | tail -20; fail "no message quoting the words"; }
    sleep 0.5
    shot till-lately
    last_texts | grep -qE ' Answer$' && fail "an answer from a figure of another time"
    last_texts | sed 's/^text [^ ]* [^ ]* [^ ]* [^ ]* //' | grep -qxE '5|5 mas' && fail "the form holds the parallax"
    read_somewhere "Not placed in the form: 5."
    stop
    ;;
message-line)
    # The asker's line about the message ("EDIT: fixed a typo in the title.") says nothing of the
    # figure: answered, 200 pc from 5 mas.
    start
    ask_in_words "EDIT: fixed a typo in the title. The parallax of the star is 5 mas. How far away is it?"
    wait_answer || { last_texts | tail -20; fail "no answer"; }
    sleep 0.5
    shot message-line
    read_somewhere "200"
    last_texts | sed 's/^text [^ ]* [^ ]* [^ ]* [^ ]* //' | grep -qxE '5|5 mas' || fail "no parallax field holding 5 mas"
    read_nowhere "could not be read completely"
    stop
    ;;
part-of)
    # A figure said of part of a thing (the largest moon of Jupiter) is no figure of the whole: no
    # answer, the message naming the two things as the question writes them, the mass left empty.
    start
    ask_in_words "The largest moon of Jupiter has a mass of 1.48e23 kg. What is the Schwarzschild radius of Jupiter?"
    wait_text "1.48e23 is stated of the largest moon, not of Jupiter" || { last_texts | tail -20; fail "no message naming the moon and Jupiter"; }
    sleep 0.5
    shot part-of
    last_texts | grep -qE ' Answer$' && fail "an answer from the moon's mass"
    last_texts | sed 's/^text [^ ]* [^ ]* [^ ]* [^ ]* //' | grep -qE '^1\.48e23( kg)?$' && fail "the form holds the moon's mass"
    stop
    ;;
purpose)
    # The asker's purpose ("For my school science project") says nothing of the figure: answered,
    # 200 pc from 5 mas.
    start
    ask_in_words "For my school science project I have a star with a parallax of 5 mas. How far away is it?"
    wait_answer || { last_texts | tail -20; fail "no answer"; }
    sleep 0.5
    shot purpose
    read_somewhere "200"
    last_texts | sed 's/^text [^ ]* [^ ]* [^ ]* [^ ]* //' | grep -qxE '5|5 mas' || fail "no parallax field holding 5 mas"
    read_nowhere "could not be read completely"
    stop
    ;;
pictograph-end)
    # A pictograph at the end of the question speaks of the question, not of the figure before it:
    # answered, with the temperature and the density in the form. (Pasted, as a pictograph comes: the
    # window's text holds the first plane of Unicode only, and writes the picture as a "?".)
    start
    paste_in_words "What is the Debye length of a plasma with a temperature of 20000 K and a density of 1e12 m^-3 🤔"
    wait_answer || { last_texts | tail -20; fail "no answer"; }
    read_somewhere "density of 1e12 m^-3 "
    sleep 0.5
    shot pictograph-end
    last_texts | sed 's/^text [^ ]* [^ ]* [^ ]* [^ ]* //' | grep -qxE '20000|20000 K' || fail "no temperature field holding 20000 K"
    last_texts | sed 's/^text [^ ]* [^ ]* [^ ]* [^ ]* //' | grep -qxE '1e12|1e12 m\^-3' || fail "no density field holding 1e12 m^-3"
    read_nowhere "marked with a pictograph"
    read_nowhere "could not be read completely"
    stop
    ;;
ticket)
    # The fields of a support ticket typed before the question ("Priority: high", "Status: open") say
    # nothing of its figure: answered, 200 pc from 5 mas.
    start
    ask_in_words "Ticket: astronomy help. Priority: high. Status: open. A star has a parallax of 5 mas. How far away is it?"
    wait_answer || { last_texts | tail -20; fail "no answer"; }
    sleep 0.5
    shot ticket
    read_somewhere "200"
    last_texts | sed 's/^text [^ ]* [^ ]* [^ ]* [^ ]* //' | grep -qxE '5|5 mas' || fail "no parallax field holding 5 mas"
    read_nowhere "could not be read completely"
    stop
    ;;
ticket-pasted)
    # The same ticket pasted with its line breaks: each line a line of its own for the reader,
    # answered 200 pc from 5 mas as vel-probe answers the same text; the echo shows the four
    # lines, and a copy out of the question box gives them back.
    ticket_pasted_answered ticket-pasted "$ticket_lines"
    # The question box shows each line break as a mark.
    last_lines | grep -qxF "Ticket: astronomy help ⏎ Priority: high ⏎ Status: open ⏎ A star has a parallax of 5 mas. How far away is it?" ||
        fail "the question box does not show the lines with their marks"
    # Copied back out of the box: the four lines.
    xdotool mousemove --window "$win" 400 21 click 1
    sleep 0.3
    xdotool key ctrl+a ctrl+c
    clip=
    deadline=$((SECONDS + wait_s))
    until [ "$clip" = "$ticket_lines" ]; do
        [ "$SECONDS" -lt "$deadline" ] || fail "the clipboard holds: $(printf '%q' "$clip")"
        sleep 0.2
        clip=$(xclip -o -selection clipboard 2>/dev/null)
    done
    stop
    ;;
pasted-number)
    # A line that ends in a number, pasted above a line that begins with one: the two numbers are
    # never one (125), and the reply is vel-probe's for the same text.
    question=$'A star has a parallax of 12\n5 mas is what my notes say. How far away is it?'
    start
    paste_question "$question"
    wait_text "Not placed in the form" || { last_texts | tail -20; fail "no values not placed"; }
    sleep 0.5
    shot pasted-number
    shows_probe_reply "$question"
    read_somewhere "Not placed in the form: 12, 5."
    grep -E '^text ' "$work/err" | sed 's/^text [^ ]* [^ ]* [^ ]* [^ ]* //' | grep -qxE '125|125 mas' &&
        fail "a field holds 125"
    read_nowhere "125"
    draws_line "Your question: A star has a parallax of 12"
    draws_line "5 mas is what my notes say. How far away is it?"
    stop
    ;;
pasted-crlf)
    # The ticket pasted with "\r\n" line endings, as a Windows program copies it: the same answer
    # as with "\n", and the same echo.
    ticket_pasted_answered pasted-crlf "${ticket_lines//$'\n'/$'\r\n'}"
    stop
    ;;
plain-words)
    # A sentence of everyday words after a question that states its value plainly costs no answer.
    start
    ask_in_words "The parallax is 5 mas. How far away is the star? My daughter wants to know because she adores astronomy."
    wait_answer || { last_texts | tail -20; fail "no answer"; }
    sleep 0.5
    shot plain-words
    read_somewhere "200"
    read_nowhere "could not be read completely"
    stop
    ;;
supposed)
    # A supposed case beside a stated value, whose consequence the question states: answered with the
    # stated 12 nT, the supposed 30 nT listed as not used and said to be a supposed case.
    start
    ask_in_words "The field is 12 nT. If the field were 30 nT, the plasma beta would drop. What is the magnetic pressure in nPa?"
    wait_answer || { last_texts | tail -20; fail "no answer"; }
    sleep 0.5
    shot supposed
    last_texts | sed 's/^text [^ ]* [^ ]* [^ ]* [^ ]* //' | grep -qxE '12|12 nT' || fail "no field holding 12 nT"
    read_somewhere "Not used: 30 nT (a supposed case)."
    stop
    ;;
inches-aside)
    # A telescope's size in inches beside a capability that takes no aperture: answered from the
    # parallax, the size listed as not used as the question writes it (8", not 8 mm, which would be
    # another instrument).
    start
    ask_in_words 'With my 8" Dobsonian I measured a star'"'"'s parallax as 0.1 arcsec. What is the star'"'"'s distance?'
    wait_answer || { last_texts | tail -20; fail "no answer"; }
    sleep 0.5
    shot inches-aside
    read_somewhere 'Not used: 8" (the instrument'"'"'s size).'
    read_nowhere "8 mm"
    stop
    ;;
stamp-quote)
    # A log line's time stamp before the question is no value, and a number in quotation marks keeps
    # its sign: answered, the absolute magnitude's field holding -2.5, no piece of the stamp listed.
    start
    ask_in_words 'Log 2026-03-04 21:15:30: apparent magnitude 10, absolute magnitude "-2.5". Distance in parsecs?'
    wait_answer || { last_texts | tail -20; fail "no answer"; }
    sleep 0.5
    shot stamp-quote
    last_texts | sed 's/^text [^ ]* [^ ]* [^ ]* [^ ]* //' | grep -qxE -- '-2.5' || fail "no field holding -2.5"
    read_nowhere "Not placed in the form"
    stop
    ;;
count)
    # A right ascension in a base of sixty beside a parallax: not answered, the message counting
    # one value not placed and the list naming it whole.
    start
    ask_in_words "The star is at RA 10h 20m 30s with parallax 5 mas. Distance?"
    wait_text "1 stated value(s) could not be placed" || { last_texts | tail -20; fail "no count of one value"; }
    sleep 0.5
    shot count
    last_texts | grep -qE ' Answer$' && fail "an answer beside a value not placed"
    read_somewhere "Not placed in the form: 10h 20m 30s."
    stop
    ;;
label)
    # A place in a document before the question ("See eq. 7:") labels, states no value: answered.
    start
    ask_in_words "See eq. 7: the electron density is 1e18 m^-3. Plasma frequency?"
    wait_answer || { last_texts | tail -20; fail "no answer"; }
    sleep 0.5
    shot label
    read_nowhere "Not placed in the form: 7."
    stop
    ;;
caption-wrap)
    # Captions, at the default size and the smallest, wrap between words: no line ends in the
    # first part of a number whose rest begins the next line ("mean: 1." over "45e+05").
    start --ask "Thermal speed: T = 1e6 K, convention = most_probable, species = proton"
    wait_answer_below || fail "no answer"
    scroll_through 800 500 9 4
    xdotool windowsize --sync "$win" 760 520
    wait_size 760x520 || fail "no frame at 760x520"
    scroll_through 550 300 5 10
    broken=$(awk '/^frame /{prev=""} /^text /{t=$0; sub(/^text [^ ]* [^ ]* [^ ]* [^ ]* /, "", t)
        if (prev ~ /[0-9](\.|e|e[-+])$/ && t ~ /^[0-9]/) print prev " | " t; prev=t}' "$work/err" | sort -u | head -5)
    [ -z "$broken" ] || fail "a number broken over two lines: $broken"
    read_somewhere "mean: 1.45e+05."
    stop
    ;;
stale)
    # An edited input marks the answer as not current at once; Compute makes it current again.
    start --open astronomy/absolute_magnitude
    wait_answer || fail "no first answer"
    last_texts | grep -q "Not current" && fail "a fresh answer is marked as not current"
    xdotool windowfocus --sync "$win"
    click_label "apparent magnitude" 26
    xdotool key ctrl+a
    xdotool type --delay 20 "13"
    wait_text "Not current: the inputs have changed" || fail "the edited inputs did not mark the answer"
    last_texts | grep -q "What this means" && fail "the explanation of the old inputs is still shown"
    n=$(frames_so_far)
    xdotool key Return
    wait_new_answer "$n" || fail "no answer after the edit"
    deadline=$((SECONDS + wait_s))
    while last_texts | grep -q "Not current"; do
        [ "$SECONDS" -lt "$deadline" ] || fail "the new answer is still marked as not current"
        sleep 0.1
    done
    # M = m - 5 log10(d / 10 pc) with d = 1000 pc: 13 - 10 = 3.
    wait_text " 3" || fail "no M = 3"
    # A question the reader cannot read: its notice replaces the answer on the page.
    click_text "Ask in words"
    sleep 0.3
    type_line "What is the capital of France?"
    wait_text "Not read" || fail "no notice"
    sleep 0.5
    last_texts | grep -qE ' Answer$' && fail "the old answer stays under the notice"
    stop
    ;;
figure-text)
    # At the smallest size, in both themes, a figure is drawn from an image of exactly the size
    # it is shown at, its smallest text at least 9 pixels high; the marker's label line, green
    # at the figure's top, is at least 9 pixels high on the screen.
    for theme in dark light; do
        start --theme "$theme" --ask "Rising and setting: dec = 20 deg, lat = -33.9 deg"
        wait_answer_below || fail "$theme: no answer"
        xdotool windowsize --sync "$win" 760 520
        wait_size 760x520 || fail "$theme: no frame at 760x520"
        xdotool mousemove --window "$win" 550 300
        fig=
        for _ in $(seq 1 40); do
            xdotool click --repeat 2 --delay 20 5
            sleep 0.3
            fig=$(last_figures | awk '$3 >= 45 && $5 <= 515 && $2 >= 330' | head -1)
            [ -n "$fig" ] && break
        done
        [ -n "$fig" ] || fail "$theme: no whole figure on screen at 760x520"
        # The redraw for this size arrives on its own: wait until the record shows it.
        deadline=$((SECONDS + wait_s))
        until [ -n "$fig" ] && echo "$fig" | awk '{split($6, s, "x"); exit !(s[1] - ($4 - $2) <= 1 && ($4 - $2) - s[1] <= 1)}'; do
            [ "$SECONDS" -lt "$deadline" ] || fail "$theme: the figure is not drawn at the size shown: $fig"
            sleep 0.2
            fig=$(last_figures | awk '$3 >= 45 && $5 <= 515 && $2 >= 330' | head -1)
        done
        echo "$fig" | awk '{exit !($8 >= 9)}' || fail "$theme: figure text $(echo "$fig" | awk '{print $8}') px high: $fig"
        sleep 0.5
        shot "figure-$theme"
        read -r x0 y0 x1 y1 < <(echo "$fig" | awk '{printf "%d %d %d %d\n", $2 + 0.5, $3 + 0.5, $4 + 0.5, $5 + 0.5}')
        # The rows of the figure's top fifth that hold the label's green ink. A pixel's line reads
        # "x,y: (r,g,b)  #RRGGBB  name": the row is the second field, the channels the next three.
        band=$(convert "$work/figure-$theme.png" -crop "$((x1 - x0))x$(((y1 - y0) / 5))+$x0+$y0" -depth 8 txt:- |
            awk -F'[(),: ]+' 'NR > 1 { r = $3; g = $4; b = $5; if (g - r > 40 && g - b > 15) n[$2]++ }
                END { first = -1; for (y = 0; y < 400; y++) if (n[y] >= 2) { if (first < 0) first = y; last = y }
                      print (first < 0 ? 0 : last - first + 1) }')
        [ "$band" -ge 9 ] || fail "$theme: the figure's label is drawn $band px high"
        stop
    done
    ;;
form-lead)
    # A form's answer card leads with the capability's primary result, as its answer to a
    # question does; the other outputs follow. The worked examples' values are astropy's
    # (FlatLambdaCDM, Tcmb0 = 0) and, for 1 pc, the parsec itself.
    refs=$(/usr/bin/python3 -c '
from astropy.cosmology import FlatLambdaCDM
c = FlatLambdaCDM(H0=70, Om0=0.3, Tcmb0=0)
e = FlatLambdaCDM(H0=70, Om0=1, Tcmb0=0)
print("lookback_time t_L_Gyr %.6g t_L" % c.lookback_time(1).value)
print("age_at_redshift age_Gyr %.6g age" % e.age(3).value)
print("cosmological_distances D_L_Mpc %.6g D_C" % c.luminosity_distance(1).value)
print("distance_unit_conversion d_pc 1 d_m")') || fail "no astropy"
    while read -r key symbol value first; do
        start --open "astronomy/$key"
        wait_answer || fail "$key: no answer"
        read_somewhere "Answer $symbol = $value Copy"
        read_nowhere "Answer $first = "
        if [ "$key" = lookback_time ]; then
            # The card at the top of the page, for a picture of it.
            xdotool mousemove --window "$win" 800 500
            for _ in $(seq 1 30); do
                y=$(last_texts | awk '{t = $0; sub(/^text [^ ]* [^ ]* [^ ]* [^ ]* /, "", t)} t == "Answer" {print int($3); exit}')
                [ -n "$y" ] && [ "$y" -lt 160 ] && break
                xdotool click 5
                sleep 0.3
            done
            sleep 0.5
            shot form-lead-lookback_time
        fi
        stop
    done <<<"$refs"
    ;;
formula-fit)
    # At the smallest width a typeset formula is broken or scaled down to fit its card, never
    # cut at the card's edge: it draws every glyph it draws at the default size, and none of
    # them is clipped. (A fraction, root or bracket too wide for a line is written out in the
    # line, its delimiters, slash and root sign as glyphs: those are left out of the count.)
    # The formula card's formula glyphs in the last frame: from the card's model line to the
    # form's heading, without blanks.
    formula_glyphs() {
        last_texts | awk '{t = $0; sub(/^text [^ ]* [^ ]* [^ ]* [^ ]* /, "", t)}
            t ~ /^ASTRONOMY · / {on = 1} on && t == "Compute" {exit}
            on && t ~ /^(clipped )?formula / {sub(/^(clipped )?formula /, "", t); gsub(/ /, "", t); printf "%s", t}' |
            sed 's/[][(){}|\/]//g; s/[√‖⌊⌋⌈⌉⟨⟩]//g'
    }
    for key in julian_date sidereal_time angular_separation rayleigh_resolution; do
        start --open "astronomy/$key"
        wait_answer || fail "$key: no answer"
        sleep 0.5
        whole=$(formula_glyphs)
        [ -n "$whole" ] || fail "$key: no formula drawn"
        xdotool windowsize --sync "$win" 760 1000
        wait_size 760x1000 || fail "$key: no frame at 760x1000"
        sleep 1
        narrow=$(formula_glyphs)
        last_texts | grep -E '^text [^ ]* [^ ]* [^ ]* [^ ]* clipped formula ' | head -3 | grep . &&
            fail "$key: formula text clipped at 760 wide"
        [ "${#narrow}" = "${#whole}" ] ||
            fail "$key: ${#narrow} of the formula's ${#whole} glyphs drawn at 760 wide ($narrow)"
        shot "formula-$key"
        stop
    done
    ;;
read-as)
    # "Or read as:" opens the other capability with the values the question states for it,
    # at the default width and the smallest: the JD of the question, answered as erfa
    # answers it; and a capability that cannot take it names the value it did not place and
    # shows no answer of other inputs under the question.
    ref=$(/usr/bin/python3 -c 'import erfa; y, m, d, f = erfa.jd2cal(2460000.75, 0); print(y, m, d, "%g" % (24 * f))') ||
        fail "no erfa"
    read -r year month day hours <<<"$ref"
    question="What calendar date corresponds to JD 2460000.75?"
    for size in 1320x860 760x520; do
        start --ask "$question"
        # The page brings the first input to fill into view, which a long message can push
        # the question above: back to the top of the page first.
        wait_text "Or read as:" || fail "$size: the question was not routed"
        xdotool mousemove --window "$win" 550 300
        xdotool click --repeat 60 --delay 2 4
        wait_text "Your question: $question" || fail "$size: the question was not routed"
        if [ "$size" = 760x520 ]; then
            xdotool windowsize --sync "$win" 760 520
            wait_size 760x520 || fail "no frame at 760x520"
            sleep 0.5
        fi
        # The question opens one of the two date capabilities and offers the other; both
        # are chosen in turn, the calendar date first.
        for title in "Calendar date from a Julian date" "Julian date of a calendar date"; do
            # The links of the "Or read as:" row: the texts after it, up to the formula card.
            offered=$(last_texts | awk '{t = $0; sub(/^text [^ ]* [^ ]* [^ ]* [^ ]* /, "", t)}
                t ~ /^ASTRONOMY · / {exit} on {print t} t == "Or read as:" {on = 1}')
            if ! printf '%s\n' "$offered" | grep -qxF "$title"; then
                [ -n "$offered" ] || fail "$size: no other reading offered"
                continue  # the page the question opened
            fi
            n=$(frames_so_far)
            click_label "$title"
            if [ "$title" = "Calendar date from a Julian date" ]; then
                # The answer may stand below the first screenful: the page is scrolled down
                # while it is awaited.
                deadline=$((SECONDS + wait_s))
                xdotool mousemove --window "$win" 550 300
                until awk -v n="$n" '/^frame /{f=$2} /^text .* Answer$/ && f > n {found=1} END{exit !found}' "$work/err"; do
                    [ "$SECONDS" -lt "$deadline" ] || fail "$size: no answer for the question's JD"
                    xdotool click --repeat 3 --delay 20 5
                    sleep 0.3
                done
                sleep 0.5
                shot "read-as-calendar-$size"
                scroll_through 550 300 5 8
                read_somewhere "Read from the question: jd = 2460000.75."
                read_somewhere "year = $year Copy"
                read_somewhere "month = $month Copy"
                read_somewhere "day = $day Copy"
                read_somewhere "hours = $hours Copy"
                read_nowhere "2451545"
                xdotool mousemove --window "$win" 550 300
                xdotool click --repeat 60 --delay 2 4
                sleep 0.5
            else
                # The page brings the first input to fill into view: back to its top.
                sleep 1
                xdotool mousemove --window "$win" 550 300
                xdotool click --repeat 60 --delay 2 4
                wait_text "Not placed in the form: 2460000.75." || fail "$size: the JD not placed is not named"
                n=$(frames_so_far)
                sleep 1
                shot "read-as-julian-$size"
                scroll_through 550 300 5 8
                # No answer after the choice: the page shows the question and an empty form.
                awk -v n="$n" '/^frame /{f=$2} /^text .* Answer$/ && f > n {found=1} END{exit found}' "$work/err" ||
                    fail "$size: an answer is shown under the question"
                read_nowhere "2000-01-01"
            fi
        done
        stop
    done
    ;;
formula-glyphs)
    # Every glyph of a formula and of its conditions, at the default width and the smallest,
    # is at least as large as the smallest text the window draws elsewhere, and none is cut
    # at a card's edge: small fractions in conditions, subscripts inside them, and a main
    # formula's exponent holding a fraction.
    for key in transit_duration orbit_from_state distance_from_distance_modulus; do
        start --open "astronomy/$key"
        wait_answer || fail "$key: no answer"
        sleep 0.5
        shot "glyphs-$key-1320"
        xdotool windowsize --sync "$win" 760 520
        wait_size 760x520 || fail "$key: no frame at 760x520"
        sleep 1
        shot "glyphs-$key-760"
        scroll_through 550 300 3 4
        for size in 1320x860 760x520; do
            read -r formula text < <(awk -v s="$size" '/^frame /{on = ($3 == s)}
                on && /^smallest formula / {if ($3 > 0 && (f == "" || $3 < f)) f = $3; if ($5 > 0 && (t == "" || $5 < t)) t = $5}
                END {print (f == "" ? 0 : f), (t == "" ? 0 : t)}' "$work/err")
            awk -v f="$formula" -v t="$text" 'BEGIN{exit !(f > 0 && t > 0 && f >= t - 0.01)}' ||
                fail "$key at $size: formula glyphs at $formula, the smallest other text at $text"
            if awk -v s="$size" '/^frame /{on = ($3 == s)} on && /^text [^ ]* [^ ]* [^ ]* [^ ]* clipped formula /{found=1} END{exit !found}' "$work/err"; then
                fail "$key at $size: formula text clipped"
            fi
        done
        stop
    done
    ;;
*)
    fail "unknown case"
    ;;
esac
echo "PASS ($case_name)"
