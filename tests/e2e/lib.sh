# Shared helpers for the end-to-end scripts: a private X server, a fresh
# working folder, the real program started in it, real keys and mouse
# through xdotool, screenshots and pixels through ImageMagick.
#
# Every wait has a deadline; on failure `fail` prints what was seen.
# Source this file, then call e2e_setup once.

set -u

E2E_DEADLINE=${E2E_DEADLINE:-15}
E2E_SCREEN=${E2E_SCREEN:-1024x768x24}  # the X server's screen, WIDTHxHEIGHTxDEPTH
# The server is kept from resetting when its last client leaves, unless a
# test sets E2E_SERVER_RESETS=1 to meet those resets.
E2E_SERVER_RESETS=${E2E_SERVER_RESETS:-0}
# Key repeat is off in the servers the tests start: on a loaded machine a
# short press can outlast the repeat delay and type twice. A test about
# repeat itself sets E2E_KEY_REPEAT=1, or calls e2e_key_repeat on.
E2E_KEY_REPEAT=${E2E_KEY_REPEAT:-0}

# Starts Xvfb on a free display, makes $WORK with an xmessage stand-in that
# appends every message box text to $WORK/messages.log and answers OK.
e2e_setup() {
    WORK=$(mktemp -d /tmp/e2e.XXXXXX)
    mkdir -p "$WORK/shim" "$WORK/level"
    cat > "$WORK/shim/xmessage" <<EOF
#!/bin/sh
for a; do last="\$a"; done
printf '%s' "\$last" >> "$WORK/messages.log"
exit 0
EOF
    chmod +x "$WORK/shim/xmessage"
    : > "$WORK/messages.log"
    APP_PID=""
    XVFB_PID=""
    trap e2e_cleanup EXIT
    e2e_start_xvfb
}

# Starts a new Xvfb on a free display and makes it $DISPLAY; a test whose
# server went away calls it again for its next case.
e2e_start_xvfb() {
    rm -f "$WORK/display"
    exec 9> "$WORK/display"
    local noreset=-noreset
    [ "$E2E_SERVER_RESETS" = 1 ] && noreset=""
    Xvfb -displayfd 9 -screen 0 "$E2E_SCREEN" -nolisten tcp $noreset > "$WORK/xvfb.log" 2>&1 &
    XVFB_PID=$!
    exec 9>&-
    local end=$((SECONDS + E2E_DEADLINE))
    while [ ! -s "$WORK/display" ]; do
        [ $SECONDS -lt $end ] || fail "Xvfb did not start"
        sleep 0.1
    done
    export DISPLAY=":$(head -n1 "$WORK/display")"
    until xdpyinfo > /dev/null 2>&1; do
        [ $SECONDS -lt $end ] || fail "Xvfb on $DISPLAY does not answer"
        sleep 0.1
    done
    if [ "$E2E_KEY_REPEAT" = 1 ]; then e2e_key_repeat on; else e2e_key_repeat off; fi
}

# Turns the server's key repeat on or off ($1).
e2e_key_repeat() {
    xset r "$1" || fail "xset could not turn key repeat $1 on $DISPLAY"
}

e2e_cleanup() {
    # A program still running here is left by a test that failed midway. It is
    # killed outright: SIGTERM would end it as Escape does, and the editor
    # would then save over the level the failure left to look at.
    [ -n "${APP_PID:-}" ] && kill -KILL "$APP_PID" 2> /dev/null
    [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2> /dev/null
    wait 2> /dev/null
    [ "${E2E_KEEP:-0}" = 1 ] || rm -rf "$WORK"
}

# Ends the test as skipped (status 77) when the unprivileged user "nobody"
# cannot run a program here, as in a root made by mktemp, whose top folder
# is closed to others.
e2e_require_nobody() {
    setpriv --reuid=65534 --regid=65534 --clear-groups true 2> /dev/null && return 0
    echo "SKIP: the user nobody cannot run programs on this machine"
    exit 77
}

fail() {
    echo "FAIL: $*" >&2
    if [ -n "${WORK:-}" ]; then
        echo "--- messages shown:" >&2; cat "$WORK/messages.log" >&2 2> /dev/null
        echo "--- program output:" >&2; cat "$WORK/app.out" >&2 2> /dev/null
        if [ -n "${DISPLAY:-}" ] && import -display "$DISPLAY" -window root "$WORK/failure.png" 2> /dev/null; then
            E2E_KEEP=1
            echo "--- screenshot: $WORK/failure.png" >&2
        fi
    fi
    exit 1
}

# Puts the pointer at the centre of the window to come. The editor's mouse
# starts there, and the library moves the pointer there a moment after the
# first frame; a pointer elsewhere at the start makes the library misplace
# the first move a test makes (it measures the move from where the pointer
# was, but adds it to the centre). Call before starting a program; $1 and
# $2 give another window's centre (for a larger window).
e2e_centre_pointer() {
    xdotool mousemove "${1:-400}" "${2:-300}"
}

# Starts a program (path in $1) in $WORK/level with the xmessage stand-in first in PATH.
e2e_launch() {
    e2e_centre_pointer
    (cd "$WORK/level" && PATH="$WORK/shim:$PATH" exec "$1") > "$WORK/app.out" 2>&1 &
    APP_PID=$!
}

# Starts a program (path in $1) like e2e_launch, with the arguments after it.
e2e_launch_with() {
    (cd "$WORK/level" && PATH="$WORK/shim:$PATH" exec "$@") > "$WORK/app.out" 2>&1 &
    APP_PID=$!
}

# Each program titles its window once its level is loaded and its first
# frame is on screen: "Tarrow", or "Plotwright - " and the level's folder,
# with " *" after it while the level has unsaved changes. Until then the
# window bears the name the library gives it at creation, the program's name
# in lower case.
E2E_EDITOR_TITLE='Plotwright( - .*)?'
E2E_TITLES="Tarrow|$E2E_EDITOR_TITLE"

# Prints the ids of the visible windows whose title is exactly one of the
# alternatives of extended regular expression $1. xdotool's name search
# ignores case and so takes "tarrow" for "Tarrow": each name it finds is
# compared again here, case and all.
e2e_windows_titled() {
    local w
    for w in $(xdotool search --onlyvisible --name "^($1)\$" 2> /dev/null); do
        [[ $(xdotool getwindowname "$w" 2> /dev/null) =~ ^($1)$ ]] && echo "$w"
    done
    return 0
}

# Prints "id: title" of every visible window, for failure messages.
e2e_window_list() {
    local w
    for w in $(xdotool search --onlyvisible --name '' 2> /dev/null); do
        echo "$w: $(xdotool getwindowname "$w" 2> /dev/null)"
    done
}

# Waits until the program started last has loaded its level and shown its
# first frame: a window titled exactly $1 (alternatives of an extended
# regular expression; default either program's title) that is not among the
# window ids in $2 (windows of programs started earlier). Sets WIN.
e2e_wait_title() {
    local title=${1:-$E2E_TITLES} earlier end=$((SECONDS + E2E_DEADLINE)) w
    earlier=" $(echo ${2:-}) "  # the ids on one line, each between spaces
    WIN=""
    while :; do
        for w in $(e2e_windows_titled "$title"); do
            [[ $earlier == *" $w "* ]] || { WIN=$w; return 0; }
        done
        kill -0 "$APP_PID" 2> /dev/null || fail "the program ended before it showed its level"
        [ $SECONDS -lt $end ] ||
            fail "no window titled $title within ${E2E_DEADLINE}s; windows: $(e2e_window_list)"
        sleep 0.1
    done
}

# Waits until the program started last shows its level (see e2e_wait_title); sets WIN.
e2e_wait_window() {
    e2e_wait_title "$E2E_TITLES"
}

# Waits until window $WIN bears exactly title $1.
e2e_wait_window_title() {
    local end=$((SECONDS + E2E_DEADLINE))
    until [ "$(xdotool getwindowname "$WIN" 2> /dev/null)" = "$1" ]; do
        [ $SECONDS -lt $end ] ||
            fail "the title is \"$(xdotool getwindowname "$WIN")\", expected \"$1\""
        sleep 0.1
    done
}

# Waits until the level file $2 (default map.txt), its words on one line,
# is exactly $1.
e2e_wait_map() {
    local file=${2:-map.txt} end=$((SECONDS + E2E_DEADLINE))
    until [ "$(echo $(cat "$file"))" = "$1" ]; do
        [ $SECONDS -lt $end ] || fail "$file is not as expected:
$(echo $(cat "$file"))
expected:
$1"
        sleep 0.1
    done
}

# Fails unless map.txt, its words on one line, is exactly $1; $2 says when.
e2e_expect_map() {
    local actual
    actual=$(echo $(cat map.txt))
    [ "$actual" = "$1" ] || fail "map.txt $2:
$actual
expected:
$1"
}

# Waits until the program ends; sets APP_STATUS.
e2e_wait_exit() {
    local end=$((SECONDS + ${1:-$E2E_DEADLINE}))
    while kill -0 "$APP_PID" 2> /dev/null; do
        [ $SECONDS -lt $end ] || fail "the program did not end within ${1:-$E2E_DEADLINE}s"
        sleep 0.1
    done
    APP_STATUS=0
    wait "$APP_PID" || APP_STATUS=$?
    APP_PID=""
}

# Holds a key long enough for a polling frame loop to see it.
e2e_hold() {
    xdotool keydown "$1"; sleep "${2:-0.2}"; xdotool keyup "$1"; sleep 0.1
}

# The move is made twice: the library puts its pointer at the window's
# centre once, a moment after start-up, and a first move made before that is
# lost; the second is then taken from the centre, where the pointer is.
e2e_move() {
    xdotool mousemove --window "$WIN" "$1" "$2"; sleep 0.1
    xdotool mousemove --window "$WIN" "$1" "$2"; sleep 0.05
}

# Clicks button $1 (1 left, 2 middle, 3 right) at window pixel ($2, $3).
e2e_click() {
    e2e_move "$2" "$3"
    xdotool mousedown "$1"; sleep 0.15; xdotool mouseup "$1"; sleep 0.15
}

# Drags with the middle button from window pixel ($1, $2) through each later
# pair, a frame or more at each; with no later pair, a middle click.
e2e_middle_drag() {
    e2e_move "$1" "$2"
    xdotool mousedown 2; sleep 0.15
    shift 2
    while [ $# -gt 0 ]; do
        xdotool mousemove --window "$WIN" "$1" "$2"; sleep 0.15
        shift 2
    done
    xdotool mouseup 2; sleep 0.15
}

# The same with Shift held from before the press to after the release.
e2e_shift_middle_drag() {
    xdotool keydown Shift_L; sleep 0.1
    e2e_middle_drag "$@"
    xdotool keyup Shift_L; sleep 0.1
}

# Presses Ctrl with key $1, as one chord.
e2e_ctrl() {
    xdotool keydown Control_L; sleep 0.1
    e2e_hold "$1"
    xdotool keyup Control_L; sleep 0.1
}

e2e_shot() {
    import -display "$DISPLAY" -window root "$1" || fail "screenshot failed"
}

# Prints the colour of pixel ($2, $3) of image $1 as r,g,b.
e2e_pixel() {
    local p="p{$2,$3}"
    convert "$1" -format "%[fx:round(255*$p.r)],%[fx:round(255*$p.g)],%[fx:round(255*$p.b)]" info:
}

# Takes screenshots into $1 until its pixel ($2, $3) is the colour $4
# (r,g,b); at the deadline fails with $5, which says what that colour shows.
e2e_wait_pixel() {
    local end=$((SECONDS + E2E_DEADLINE))
    while :; do
        e2e_shot "$1"
        [ "$(e2e_pixel "$1" "$2" "$3")" = "$4" ] && return 0
        [ $SECONDS -lt $end ] || fail "$5: pixel ($2, $3) is $(e2e_pixel "$1" "$2" "$3"), not $4"
        sleep 0.1
    done
}

# Prints the size in bytes of bmp file $1's info header (40 for the classic
# header, 124 for the V5 header that ImageMagick and GIMP write).
e2e_bmp_header_size() {
    od -An -tu4 -j14 -N4 "$1" | tr -d ' '
}

# Prints a checksum of the pixels of the W x H area at ($2, $3) of image $1.
e2e_area_sum() {
    convert "$1" -crop "${4}x${5}+${2}+${3}" +repage rgb:- | md5sum | cut -d' ' -f1
}

# Takes screenshots into $1 until the W x H area at ($2, $3) no longer has
# the checksum $6 (from e2e_area_sum); at the deadline fails with $7, which
# says what should have changed it.
e2e_wait_area_change() {
    local end=$((SECONDS + E2E_DEADLINE))
    while :; do
        e2e_shot "$1"
        [ "$(e2e_area_sum "$1" "$2" "$3" "$4" "$5")" != "$6" ] && return 0
        [ $SECONDS -lt $end ] || fail "$7: the screen did not change within ${E2E_DEADLINE}s"
        sleep 0.1
    done
}

# Prints how many pixels of the W x H area at ($2, $3) of image $1 are pure white.
e2e_white_pixels() {
    convert "$1" -crop "${4}x${5}+${2}+${3}" +repage -fill black +opaque "rgb(255,255,255)" \
        -format '%[fx:round(mean*w*h)]' info:
}

# Prints "left top right bottom" of the pixels of image $1 with exactly the
# colour $2 (r,g,b), or nothing when no pixel has it.
e2e_colour_box() {
    local found
    found=$(convert "$1" -fill black +opaque "rgb($2)" -fill white -opaque "rgb($2)" \
        -format '%[fx:maxima.r] %@' info: 2> /dev/null)
    [ "${found%% *}" = 1 ] || return 0
    echo "${found#* }" | sed -E 's/([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)/\3 \4 \1 \2/' |
        { read -r x y w h; echo "$x $y $((x + w - 1)) $((y + h - 1))"; }
}

# Prints "VmRSS VmData VmSize" of process $1 in kB, or nothing once it has ended.
e2e_memory() {
    awk '/^VmRSS:/ { rss = $2 } /^VmData:/ { data = $2 } /^VmSize:/ { size = $2 }
         END { if (rss != "") print rss, data, size }' "/proc/$1/status" 2> /dev/null
}

# Checks a memory series for growth: file $1 holds lines "seconds rss data
# size" (kB). Samples before second $2 are warm-up. Of the rest, the largest
# RSS and data size of the last third may exceed those of the first third by
# at most $3 kB. Prints both maxima; returns non-zero on growth.
e2e_memory_flat() {
    awk -v warm_up="$2" -v slack="$3" '
        $1 >= warm_up { n++; rss[n] = $2; data[n] = $3 }
        function max_of(a, from, to,   i, m) {
            m = a[from]; for (i = from + 1; i <= to; i++) if (a[i] > m) m = a[i]; return m
        }
        END {
            if (n < 3) { print "too few samples after the warm-up: " n; exit 2 }
            third = int(n / 3)
            first_rss = max_of(rss, 1, third); last_rss = max_of(rss, n - third + 1, n)
            first_data = max_of(data, 1, third); last_data = max_of(data, n - third + 1, n)
            printf "%s samples after the warm-up; largest VmRSS first third %s kB, last third %s kB; largest VmData first third %s kB, last third %s kB (slack %s kB)\n",
                n, first_rss, last_rss, first_data, last_data, slack
            exit (last_rss > first_rss + slack || last_data > first_data + slack) ? 1 : 0
        }' "$1"
}

# Prints the processor time (user and system) process $1 has used so far,
# in clock ticks (getconf CLK_TCK a second).
e2e_cpu_ticks() {
    sed 's/.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'
}
