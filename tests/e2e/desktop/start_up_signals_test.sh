# SIGTERM, SIGINT and SIGHUP during start-up, before either program has its
# window. With an X server that never answers (stopped), each program waits
# on it; the signal ends it at once with status 1 and a line on standard
# error, and the editor, which loaded nothing, saves nothing. With a live
# server, the signal comes at a random moment of start-up: the program ends
# within the deadline, with status 1 (during start-up) or 0 (the editor's
# level loaded, so it was saved, unchanged), never killed by the signal and
# never through the library's own handler.
#
# START_SIGNALS_SEED=N repeats the moments of a run that failed.
source "$E2E_LIB"
e2e_setup
cd "$WORK/level"
seed=${START_SIGNALS_SEED:-$$}
RANDOM=$seed
runs_per_program=6
start_up_ms=40   # most of the time from the handlers in place to the loaded level
# The tileset lies outside the level folder, which must hold map.txt alone.
cp "$SOURCE_DIR/levels/demo/tileset.bmp" "$WORK/tiles.bmp"
level=$(printf '%s\n' 001 ../tiles.bmp 1 1 100 100 1 0 0 32 32 0 0 0 0 0 0 0 0)
declare -A start_up_line=(
    [plotwright]="plotwright: asked to end before the level was loaded; nothing was saved"
    [tarrow]="tarrow: asked to end during start-up"
)

# Waits until the program catches signal $1 (the SigCgt mask of its status).
wait_until_caught() {
    local number mask end=$((SECONDS + E2E_DEADLINE))
    number=$(kill -l "$1")
    while :; do
        mask=$(awk '/^SigCgt:/ { print $2 }' "/proc/$APP_PID/status" 2> /dev/null)
        [ -n "$mask" ] && (( (0x$mask >> (number - 1)) & 1 )) && return
        kill -0 "$APP_PID" 2> /dev/null || fail "$what: the program ended before it caught SIG$1"
        [ $SECONDS -lt $end ] || fail "$what: the program never caught SIG$1"
        sleep 0.01
    done
}

# Waits until the program has a socket open: its connection to the X server.
wait_until_connecting() {
    local end=$((SECONDS + E2E_DEADLINE))
    until ls -l "/proc/$APP_PID/fd" 2> /dev/null | grep -q 'socket:'; do
        kill -0 "$APP_PID" 2> /dev/null || fail "$what: the program ended before it connected"
        [ $SECONDS -lt $end ] || fail "$what: the program never connected to the X server"
        sleep 0.01
    done
}

# Fails unless the folder holds map.txt alone, as it was.
expect_level_untouched() {
    [ "$(ls)" = "map.txt" ] || fail "$what: files appeared: $(ls)"
    [ "$(cat map.txt)" = "$level" ] || fail "$what: map.txt was changed:
$(cat map.txt)"
}

# Starts a program like e2e_launch, without placing the pointer first: no
# X client but the program may talk to a server that never answers.
launch_without_pointer() {
    (cd "$WORK/level" && PATH="$WORK/shim:$PATH" exec "$1") > "$WORK/app.out" 2>&1 &
    APP_PID=$!
}

# An X server that never answers.
kill -STOP "$XVFB_PID"
trap 'kill -CONT "$XVFB_PID" 2> /dev/null; e2e_cleanup' EXIT
for program in "$PLOTWRIGHT" "$TARROW"; do
    name=$(basename "$program")
    for signal in TERM INT HUP; do
        what="$name, SIG$signal while the X server does not answer"
        echo "$level" > map.txt
        launch_without_pointer "$program"
        wait_until_caught "$signal"
        wait_until_connecting
        kill -"$signal" "$APP_PID"
        e2e_wait_exit 30
        [ "$APP_STATUS" = 1 ] || fail "$what: ended with status $APP_STATUS, not 1"
        [ "$(cat "$WORK/app.out")" = "${start_up_line[$name]}" ] ||
            fail "$what: standard error held: $(cat "$WORK/app.out")"
        expect_level_untouched
    done
done
kill -CONT "$XVFB_PID"

# A live server, a random moment of start-up.
signals=(TERM INT HUP)
for program in "$PLOTWRIGHT" "$TARROW"; do
    name=$(basename "$program")
    for run in $(seq $runs_per_program); do
        signal=${signals[run % 3]}
        moment_ms=$((RANDOM % start_up_ms))
        what="$name, SIG$signal ${moment_ms} ms into start-up (seed $seed)"
        echo "$level" > map.txt
        e2e_launch "$program"
        wait_until_caught "$signal"
        sleep "0.$(printf '%03d' "$moment_ms")"
        kill -"$signal" "$APP_PID"
        e2e_wait_exit 30
        case $APP_STATUS in
            1) [ "$(cat "$WORK/app.out")" = "${start_up_line[$name]}" ] ||
                   fail "$what: status 1, and standard error held: $(cat "$WORK/app.out")" ;;
            0) [ ! -s "$WORK/app.out" ] || fail "$what: standard error held: $(cat "$WORK/app.out")" ;;
            *) fail "$what: ended with status $APP_STATUS" ;;
        esac
        expect_level_untouched
        [ ! -s "$WORK/messages.log" ] || fail "$what: a message was shown: $(cat "$WORK/messages.log")"
        echo "$what: status $APP_STATUS"
    done
done
echo "ok"
