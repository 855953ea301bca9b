#!/bin/bash
# The real window under a virtual X display: one case per run of this script, each in an
# Xvfb of its own. Usage: window_test.sh VELMOR CASE
set -u
velmor=$1
case_name=$2
if [ "$case_name" = no-display ]; then
    # No display at all: the one-line message and status 1, quickly.
    started=$(date +%s%N)
    err=$(env -u DISPLAY -u WAYLAND_DISPLAY timeout 10 "$velmor" 2>&1 >/dev/null)
    status=$?
    elapsed_ms=$(( ($(date +%s%N) - started) / 1000000 ))
    [ "$status" = 1 ] || { echo "FAIL: status $status"; exit 1; }
    case "$err" in
    "VELMOR could not open its window: "?*) ;;
    *) echo "FAIL: standard error: $err"; exit 1 ;;
    esac
    [ "$(printf '%s\n' "$err" | wc -l)" = 1 ] || { echo "FAIL: more than one line: $err"; exit 1; }
    [ "$elapsed_ms" -lt 5000 ] || { echo "FAIL: took $elapsed_ms ms"; exit 1; }
    echo "PASS (no-display)"
    exit 0
fi
. "$(dirname "$0")/harness.sh"

# Colours of the dark theme that tell the pages apart. Every drawn frame holds the panels'
# fill and the accent of the title in the top bar; the home page's cards add their fill and
# outline and hold no answer's green and no notice's red. The answer card's heading is the
# green, a notice's text the red; a figure's marker is a green drawn nowhere else.
frame='#17161d #ff5c93'
home="$frame #1d1c25 #302e3b !#3dd69b !#ff8a7a"
answer="$frame #3dd69b"
notice="$frame #ff8a7a"
figure='#18a874'

case "$case_name" in
properties)
    start
    wait_for first "$frame" || fail "no first frame"
    xprop -id "$win" WM_NAME | grep -q '"VELMOR Astronomy"' || fail "title: $(xprop -id "$win" WM_NAME)"
    xprop -id "$win" WM_CLASS | grep -q '"velmor-astronomy"' || fail "class: $(xprop -id "$win" WM_CLASS)"
    xwininfo -id "$win" | grep -q 'Width: 1320' || fail "width"
    xwininfo -id "$win" | grep -q 'Height: 860' || fail "height"
    xprop -id "$win" WM_NORMAL_HINTS | grep -q 'minimum size: 760 by 520' || fail "minimum size: $(xprop -id "$win" WM_NORMAL_HINTS)"
    icon=$(xprop -id "$win" -notype 32c _NET_WM_ICON 2>/dev/null | head -c 200)
    echo "$icon" | grep -q '= 256, 256,' || fail "icon: $icon"
    stop
    [ -z "$(ls -A "$work/run")" ] || fail "files written: $(ls -A "$work/run")"
    ;;
themes)
    for theme in dark light; do
        if [ "$theme" = dark ]; then want_c='#121117'; want_p='#17161d'; else want_c='#f5f4f8'; want_p='#eeecf3'; fi
        start --theme "$theme"
        wait_for "$theme" "$want_c $want_p" || fail "$theme: no frame in the theme's colours"
        stop
        central=$(pixel "$theme" 345 850)
        top=$(pixel "$theme" 5 3)
        side=$(pixel "$theme" 5 845)
        [ "$central" = "$want_c" ] || fail "$theme central $central"
        [ "$top" = "$want_p" ] || fail "$theme top bar $top"
        [ "$side" = "$want_p" ] || fail "$theme side panel $side"
    done
    # The theme button of the top bar switches at once.
    start --theme dark
    wait_for before "$home" || fail "no home page"
    xdotool mousemove --window "$win" 1207 21 click 1
    wait_for switched '#f5f4f8 #eeecf3 !#121117' || fail "the theme button did not switch: $(pixel switched 345 850)"
    stop
    [ "$(pixel switched 345 850)" = '#f5f4f8' ] || fail "the theme button did not switch: $(pixel switched 345 850)"
    ;;
open)
    start --open astronomy/absolute_magnitude
    wait_for open "$answer" || fail "no Answer heading"
    # Copy of the first value: every digit and the unit on the clipboard.
    xdotool mousemove --window "$win" 1224 619 click 1
    clip=
    deadline=$((SECONDS + wait_s))
    while [ -z "$clip" ] && [ "$SECONDS" -lt "$deadline" ]; do
        sleep 0.2
        clip=$(xclip -o -selection clipboard 2>/dev/null)
    done
    [ -n "$clip" ] || fail "clipboard empty"
    echo "$clip" | grep -q '^-\?[0-9]' || fail "clipboard: $clip"
    # The figures under the answer: scrolled to, their marker's green (drawn nowhere else
    # in the dark theme) shows that a rasterised figure is on the page.
    xdotool mousemove --window "$win" 700 600
    for _ in $(seq 1 25); do xdotool click 5; sleep 0.05; done
    wait_for figure "$figure" || fail "no figure under the answer"
    stop
    # An unknown capability leaves the window on the home page: the same picture as the home
    # page drawn on its own.
    start
    wait_page home "$home" || fail "no home page"
    stop
    start --open physics/x
    wait_page other "$frame" || fail "no first frame for physics/x"
    stop
    [ "$(differ other home)" = 0 ] || fail "physics/x left the home page"
    ;;
ask)
    start --ask "Absolute magnitude: m = 0.03, d = 7.68 pc"
    wait_for ask "$answer" || fail "no answer"
    stop
    start --ask "What is the capital of France?"
    wait_page france "$notice" || fail "no notice"
    [ "$(count france '#3dd69b')" = 0 ] || fail "an answer for France"
    stop
    ;;
search)
    start
    wait_for first "$home" || fail "no home page"
    focus
    xdotool key ctrl+k
    sleep 0.3
    xdotool type --delay 40 parallax
    sleep 0.3
    xdotool key Return
    wait_for search "$answer" || fail "the first hit did not answer"
    stop
    ;;
about)
    start
    wait_page before "$home" || fail "no home page"
    # The About window's title is large and in the accent: the accent's pixels grow by
    # hundreds (some 900) when it opens.
    accent=$(count before '#ff5c93')
    xdotool mousemove --window "$win" 1275 21 click 1
    wait_page open "$frame" $((accent + 400)) || fail "About did not open"
    [ "$(differ before open)" != 0 ] || fail "About did not open"
    xdotool mousemove --window "$win" 1016 352 click 1
    wait_page closed "$home" || fail "no home page after About"
    [ "$(differ before closed)" = 0 ] || fail "About did not close"
    stop
    ;;
sigterm)
    start --open astronomy/absolute_magnitude
    stop
    [ -s "$work/err" ] && fail "standard error: $(cat "$work/err")"
    ;;
ask-units)
    # Questions typed into the question box with their values in the units the labels name:
    # a density with a negative exponent, stated and in words, right ascensions in hours; and
    # a value corrected in the question, answered with the new one.
    start
    wait_for first "$frame" || fail "no first frame"
    focus
    n=0
    for question in "Alfven speed: B = 5 nT, n = 5 cm^-3" \
                    "What is the Alfven speed for a magnetic field of 5 nT and a proton density of 5 cm^-3?" \
                    "Angular separation: ra1 = 0 h, dec1 = 10 deg, ra2 = 6 h, dec2 = 0 deg" \
                    "A star of 2 solar radii has a temperature of 6000 K - sorry, I meant 6500 K. What is its luminosity?"; do
        n=$((n + 1))
        # Home first, drawn and with no answer's green left, so that the next green can only
        # be this question's answer.
        xdotool mousemove --window "$win" 40 21 click 1
        wait_for "home$n" "$home" || fail "the home page did not come back"
        xdotool mousemove --window "$win" 400 21 click 1
        sleep 0.3
        xdotool key ctrl+a BackSpace
        type_line "$question"
        wait_for "answer$n" "$answer" || fail "no answer to: $question"
        [ "$(count "answer$n" '#ff8a7a')" = 0 ] || fail "a notice beside the answer to: $question"
    done
    stop
    ;;
*)
    fail "unknown case"
    ;;
esac
echo "PASS ($case_name)"
