# The part the window scripts share, sourced by them after they set $velmor and $case_name:
# a virtual X display of their own, a temporary folder that every file of the run goes into,
# the program started and stopped, screenshots and the waits for what they must show.
#
# Nothing is written outside the temporary folder: the program runs in an empty folder of
# it, HOME, the XDG folders and TMPDIR point into it (toolkits and GL drivers keep caches
# and settings there), and the X server listens on an abstract socket only, so it leaves
# no lock or socket file behind. VELMOR_WINDOW_SHOTS names a folder to copy the run's
# screenshots (and the program's standard error) to, when asked for.
#
# Every wait polls against a deadline: a slow first frame on a busy machine makes the test
# slower, never wrong. VELMOR_WINDOW_WAIT sets the seconds a wait may take (default 40).

if ! command -v Xvfb >/dev/null; then
    echo "SKIP: Xvfb not found (scripts/setup installs xvfb)"
    exit 77
fi

wait_s=${VELMOR_WINDOW_WAIT:-40}
# The program runs in a folder of its own: a relative path is made absolute first.
case "$velmor" in /*) ;; *) velmor=$PWD/$velmor ;; esac
work=$(mktemp -d)
xvfb=
pid=
win=
status=
cleanup() {
    [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
    [ -n "$xvfb" ] && { kill -TERM "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; }
    if [ -n "${VELMOR_WINDOW_SHOTS:-}" ] && compgen -G "$work/*.png" >/dev/null; then
        cp "$work"/*.png "$VELMOR_WINDOW_SHOTS"/
    fi
    # The program's standard error too: the drawn-text records of a text test.
    [ -n "${VELMOR_WINDOW_SHOTS:-}" ] && [ -s "$work/err" ] && cp "$work/err" "$VELMOR_WINDOW_SHOTS/$case_name.err"
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL ($case_name): $*"; exit 1; }

mkdir "$work/run" "$work/home" "$work/config" "$work/cache" "$work/data" "$work/state" "$work/tmp"
mkdir -m 700 "$work/runtime"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/data" \
    XDG_STATE_HOME="$work/state" XDG_RUNTIME_DIR="$work/runtime" TMPDIR="$work/tmp"
unset WAYLAND_DISPLAY XAUTHORITY

# The server picks a free display itself (-displayfd), so runs side by side never race for
# a number, and writes it once it accepts connections. It must not reset when its last
# client leaves (-noreset): a program started again while it resets cannot connect.
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp -nolisten unix -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
deadline=$((SECONDS + wait_s))
until grep -q '^[0-9][0-9]*$' "$work/display" 2>/dev/null; do
    kill -0 "$xvfb" 2>/dev/null || fail "Xvfb did not start: $(tail -3 "$work/xvfb.log")"
    [ "$SECONDS" -lt "$deadline" ] || fail "Xvfb did not start within $wait_s s"
    sleep 0.1
done
export DISPLAY=":$(head -1 "$work/display")"

# Starts the program with arguments "$@" and waits for its window. Standard output and error
# go to $work/out and $work/err.
# A program the display refused although the display answers (a connection lost on a busy
# machine) is started once more; a second refusal fails the test.
start() {
    local attempt
    for attempt in 1 2; do
        (cd "$work/run" && exec "$velmor" "$@") >"$work/out" 2>"$work/err" &
        pid=$!
        win=
        local deadline=$((SECONDS + wait_s))
        while [ "$SECONDS" -lt "$deadline" ]; do
            win=$(xdotool search --name '^VELMOR Astronomy$' 2>/dev/null | head -1)
            [ -n "$win" ] && return 0
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        [ -n "$win" ] && return 0
        kill -0 "$pid" 2>/dev/null && fail "no window within $wait_s s"
        wait "$pid"
        pid=
        if [ "$attempt" = 1 ] && grep -q "could not open its window" "$work/err" && xdpyinfo >/dev/null 2>&1; then
            echo "note ($case_name): the display refused the program once ($(head -1 "$work/err")); starting it again" >&2
            continue
        fi
        fail "the program ended before its window opened: $(head -5 "$work/err")"
    done
}
# Ends the program as a window manager's close would on a session's end; it ends with 0.
stop() {
    kill -TERM "$pid"
    wait "$pid"
    status=$?
    pid=
    [ "$status" = 0 ] || fail "status $status"
}
# Points at the window and gives it the keyboard: no window manager runs to do either.
focus() {
    xdotool mousemove --window "$win" "${1:-700}" "${2:-400}"
    xdotool windowfocus --sync "$win"
}
# Types $1 into the focused field and presses Enter.
type_line() {
    xdotool type --delay "${2:-20}" "$1"
    xdotool key Return
}

# Screenshots, by name, in the temporary folder.
shot() { rm -f "$work/$1.colours"; import -window "$win" "$work/$1.png"; }
pixel() { convert "$work/$1.png" -crop "1x1+$2+$3" -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' | head -1 | tr A-F a-f; }
# The colours of shot $1 with their pixel counts, one "#RRGGBB count" a line, in
# $work/$1.colours: one pass over the picture however many colours are asked about.
colours() {
    convert "$work/$1.png" -alpha off -depth 8 -format %c histogram:info:- |
        awk '{ n = $1; sub(":", "", n); print tolower($3), n }' >"$work/$1.colours"
}
# The number of pixels of colour $2 (like '#3dd69b') in shot $1.
count() {
    [ -e "$work/$1.colours" ] || colours "$1"
    awk -v c="$(echo "$2" | tr A-F a-f)" '$1 == c { n = $2 } END { print n + 0 }' "$work/$1.colours"
}
# The number of pixels that differ between shots $1 and $2.
differ() { compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1; }
# Takes shot $1 until it holds at least $3 pixels (default 1) of every colour of the list $2
# (words like '#121117'; a word '!#3dd69b' asks for none of that colour), for up to $wait_s
# seconds. A blank or half-made window holds none of a page's colours, so a shot this
# returns shows a drawn page.
wait_for() {
    local deadline=$((SECONDS + wait_s)) colour ok n
    while :; do
        shot "$1"
        ok=1
        for colour in $2; do
            n=$(count "$1" "${colour#!}")
            case "$colour" in
            !*) [ "$n" = 0 ] ;;
            *) [ -n "$n" ] && [ "$n" -ge "${3:-1}" ] ;;
            esac || { ok=; break; }
        done
        [ -n "$ok" ] && return 0
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.25
    done
}
# Retakes shot $1 until two in a row are the same picture: the frames an event set off have
# all been drawn. Not for a page with a field being edited, whose cursor blinks.
settle() {
    local deadline=$((SECONDS + wait_s))
    while :; do
        sleep 0.3
        shot "$1-again"
        if [ "$(differ "$1" "$1-again")" = 0 ]; then
            rm -f "$work/$1-again.png"
            return 0
        fi
        mv "$work/$1-again.png" "$work/$1.png"
        rm -f "$work/$1.colours"
        [ "$SECONDS" -lt "$deadline" ] || return 1
    done
}
# wait_for, then settle: shot $1 is the page as it stays.
wait_page() { wait_for "$@" && settle "$1"; }
