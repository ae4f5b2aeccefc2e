# An X server with no client left resets itself, and a connection made in
# that moment is refused: a program started right after a script's look at
# the display, or after the program before it left, ended with "no display
# could be opened" while the server was up. Here a client comes and goes
# all the time on a server that resets, beside two busy processes, and each
# program is started many times: every start must open its window.
E2E_SERVER_RESETS=1
source "$E2E_LIB"
source "$SOURCE_DIR/tests/e2e/game_lib.sh"
e2e_setup
starts=${STARTS:-6}

cd "$WORK/level"
game_tileset
printf '%s\n' 001 tiles.bmp 1 1 0 0 1 0 0 32 32 0 0 0 0 0 0 0 0 > map.txt

helpers=()
stop_helpers() {
    local pid
    for pid in "${helpers[@]}"; do kill "$pid" 2> /dev/null; done
    e2e_cleanup
}
trap stop_helpers EXIT
for i in 1 2; do
    bash -c 'while :; do :; done' &
    helpers+=($!)
done
"$COME_AND_GO" &
helpers+=($!)

for program in "$TARROW" "$PLOTWRIGHT"; do
    for n in $(seq "$starts"); do
        e2e_launch_with "$program"
        e2e_wait_window
        kill -TERM "$APP_PID"
        e2e_wait_exit
        [ "$APP_STATUS" = 0 ] || fail "$program, start $n: status $APP_STATUS"
    done
    echo "$program: $starts starts, each opened its window"
done
echo "ok"
