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
if ! command -v xvfb-run >/dev/null; then
    echo "SKIP: xvfb-run not found (scripts/setup installs xvfb)"
    exit 77
fi
if [ -z "${VELMOR_IN_XVFB:-}" ]; then
    VELMOR_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1600x1000x24" "$0" "$@"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL ($case_name): $*"; exit 1; }
pid=
start() {
    (cd "$work/run" && exec "$velmor" "$@") >"$work/out" 2>"$work/err" &
    pid=$!
    win=
    for _ in $(seq 1 100); do
        win=$(xdotool search --name '^VELMOR Astronomy$' 2>/dev/null | head -1)
        [ -n "$win" ] && break
        sleep 0.1
    done
    [ -n "$win" ] || fail "no window"
}
stop() {
    kill -TERM "$pid"
    wait "$pid"
    status=$?
}
shot() { import -window "$win" "$work/$1.png"; }
pixel() { convert "$work/$1.png" -crop "1x1+$2+$3" -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' | head -1 | tr A-F a-f; }
count() { convert "$work/$1.png" -fill black +opaque "$2" -fill white -opaque "$2" -format '%[fx:round(mean*w*h)]' info:; }
# Waits up to $3 seconds for at least one pixel of colour $2 in a fresh screenshot $1.
wait_for() {
    for _ in $(seq 1 $(( $3 * 4 ))); do
        shot "$1"
        [ "$(count "$1" "$2")" -gt 0 ] && return 0
        sleep 0.25
    done
    return 1
}
mkdir "$work/run"

case "$case_name" in
properties)
    start
    sleep 1
    xprop -id "$win" WM_NAME | grep -q '"VELMOR Astronomy"' || fail "title: $(xprop -id "$win" WM_NAME)"
    xprop -id "$win" WM_CLASS | grep -q '"velmor-astronomy"' || fail "class: $(xprop -id "$win" WM_CLASS)"
    xwininfo -id "$win" | grep -q 'Width: 1320' || fail "width"
    xwininfo -id "$win" | grep -q 'Height: 860' || fail "height"
    xprop -id "$win" WM_NORMAL_HINTS | grep -q 'minimum size: 760 by 520' || fail "minimum size: $(xprop -id "$win" WM_NORMAL_HINTS)"
    icon=$(xprop -id "$win" -notype 32c _NET_WM_ICON 2>/dev/null | head -c 200)
    echo "$icon" | grep -q '= 256, 256,' || fail "icon: $icon"
    stop
    [ "$status" = 0 ] || fail "status $status"
    [ -z "$(ls -A "$work/run")" ] || fail "files written: $(ls -A "$work/run")"
    ;;
themes)
    for theme in dark light; do
        start --theme "$theme"
        sleep 2
        shot "$theme"
        stop
        central=$(pixel "$theme" 345 850)
        top=$(pixel "$theme" 5 3)
        side=$(pixel "$theme" 5 845)
        if [ "$theme" = dark ]; then want_c='#121117'; want_p='#17161d'; else want_c='#f5f4f8'; want_p='#eeecf3'; fi
        [ "$central" = "$want_c" ] || fail "$theme central $central"
        [ "$top" = "$want_p" ] || fail "$theme top bar $top"
        [ "$side" = "$want_p" ] || fail "$theme side panel $side"
    done
    # The theme button of the top bar switches at once.
    start --theme dark
    sleep 2
    xdotool mousemove --window "$win" 1207 21 click 1
    sleep 1
    shot switched
    stop
    [ "$(pixel switched 345 850)" = '#f5f4f8' ] || fail "the theme button did not switch: $(pixel switched 345 850)"
    ;;
open)
    start --open astronomy/absolute_magnitude
    wait_for open '#3dd69b' 10 || fail "no Answer heading"
    # Copy of the first value: every digit and the unit on the clipboard.
    xdotool mousemove --window "$win" 1224 619 click 1
    sleep 0.5
    clip=$(xclip -o -selection clipboard 2>/dev/null)
    [ -n "$clip" ] || fail "clipboard empty"
    echo "$clip" | grep -q '^-\?[0-9]' || fail "clipboard: $clip"
    # The figures under the answer: scrolled to, their marker's green (drawn nowhere else
    # in the dark theme) shows that a rasterised figure is on the page.
    xdotool mousemove --window "$win" 700 600
    for _ in $(seq 1 25); do xdotool click 5; sleep 0.05; done
    wait_for figure '#18a874' 10 || fail "no figure under the answer"
    stop
    [ "$status" = 0 ] || fail "status $status"
    start --open physics/x
    sleep 3
    shot other
    stop
    start
    sleep 3
    shot home
    stop
    [ "$(compare -metric AE "$work/other.png" "$work/home.png" null: 2>&1)" = 0 ] || fail "physics/x left the home page"
    ;;
ask)
    start --ask "Absolute magnitude: m = 0.03, d = 7.68 pc"
    wait_for ask '#3dd69b' 10 || fail "no answer"
    stop
    start --ask "What is the capital of France?"
    wait_for france '#ff8a7a' 10 || fail "no notice"
    [ "$(count france '#3dd69b')" = 0 ] || fail "an answer for France"
    stop
    ;;
search)
    start
    sleep 1.5
    # No window manager runs: the pointer goes over the window and the focus is set on it.
    xdotool mousemove --window "$win" 700 400
    xdotool windowfocus --sync "$win"
    sleep 0.5
    xdotool key ctrl+k
    sleep 0.3
    xdotool type --delay 40 parallax
    sleep 0.3
    xdotool key Return
    wait_for search "#3dd69b" 10 || { cp "$work/search.png" /tmp/w/search_fail.png 2>/dev/null; fail "the first hit did not answer"; }
    stop
    ;;
about)
    start
    sleep 3
    shot before
    xdotool mousemove --window "$win" 1275 21 click 1
    sleep 1
    shot open
    [ "$(compare -metric AE "$work/before.png" "$work/open.png" null: 2>&1)" != 0 ] || fail "About did not open"
    xdotool mousemove --window "$win" 1016 352 click 1
    sleep 1
    shot closed
    [ "$(compare -metric AE "$work/before.png" "$work/closed.png" null: 2>&1)" = 0 ] || fail "About did not close"
    stop
    ;;
sigterm)
    start --open astronomy/absolute_magnitude
    kill -TERM "$pid"
    wait "$pid"
    status=$?
    [ "$status" = 0 ] || fail "status $status"
    [ -s "$work/err" ] && fail "standard error: $(cat "$work/err")"
    ;;
ask-units)
    # Questions typed into the question box with their values in the units the labels name:
    # a density with a negative exponent, stated and in words, right ascensions in hours.
    start
    wait_for first '#ff5c93' 10 || fail "no first frame"
    xdotool mousemove --window "$win" 700 400
    xdotool windowfocus --sync "$win"
    n=0
    for question in "Alfven speed: B = 5 nT, n = 5 cm^-3" \
                    "What is the Alfven speed for a magnetic field of 5 nT and a proton density of 5 cm^-3?" \
                    "Angular separation: ra1 = 0 h, dec1 = 10 deg, ra2 = 6 h, dec2 = 0 deg"; do
        n=$((n + 1))
        # Home first, until no answer's green is left, so that the next green can only be
        # this question's answer.
        xdotool mousemove --window "$win" 40 21 click 1
        home=
        for _ in $(seq 1 40); do
            shot "home$n"
            [ "$(count "home$n" '#3dd69b')" = 0 ] && { home=1; break; }
            sleep 0.25
        done
        [ -n "$home" ] || fail "the home page did not come back"
        xdotool mousemove --window "$win" 400 21 click 1
        sleep 0.3
        xdotool key ctrl+a BackSpace
        xdotool type --delay 20 "$question"
        xdotool key Return
        wait_for "answer$n" '#3dd69b' 10 || fail "no answer to: $question"
        [ "$(count "answer$n" '#ff8a7a')" = 0 ] || fail "a notice beside the answer to: $question"
    done
    [ -n "${VELMOR_WINDOW_SHOTS:-}" ] && cp "$work"/*.png "$VELMOR_WINDOW_SHOTS"/
    stop
    [ "$status" = 0 ] || fail "status $status"
    ;;
*)
    fail "unknown case"
    ;;
esac
echo "PASS ($case_name)"
