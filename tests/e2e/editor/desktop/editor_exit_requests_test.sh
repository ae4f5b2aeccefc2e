# The ways to end the editor besides Escape. SIGTERM, SIGINT, SIGHUP, the
# window's close button (WM_DELETE_WINDOW) and the window destroyed under it
# (xdotool windowclose) each end it as Escape does: the block placed just
# before is saved to map.txt, status 0, no hang; SIGTERM does so also while
# a held mouse button holds the frame. With the X server killed
# under it, the editor writes the level to map.txt.recovered, leaves map.txt
# as it was, says so on standard error and ends with a non-zero status.
source "$E2E_LIB"
e2e_setup
cd "$WORK/level"
empty_level=$(printf '%s\n' 001 tiles.bmp 0 0 0 0 0)

# Starts the editor on an empty level and places one block at (100, 100).
start_and_place_a_block() {
    echo "$empty_level" > map.txt
    e2e_launch "$PLOTWRIGHT"
    e2e_wait_window
    e2e_hold Return             # navigation mode
    e2e_click 1 100 100
}

# Fails unless file $1 holds the level with the one block, of type $3 (1 if
# not given); $2 says what happened.
expect_block_in() {
    [ "$(sed -n '3,6p' "$1" | tr '\n' ' ')" = "1 ${3:-1} 100 100 " ] ||
        fail "$2: $1 does not hold the placed block:
$(head -n 8 "$1")"
}

for how in TERM INT HUP close_button windowclose TERM_while_button_held; do
    start_and_place_a_block
    case $how in
        close_button) "$CLOSE_WINDOW" "$WIN" ;;
        windowclose) xdotool windowclose "$WIN" ;;
        TERM_while_button_held)
            e2e_move 110 110
            xdotool mousedown 1     # raises the block to type 2, then waits
            sleep 0.3
            kill -TERM "$APP_PID" ;;
        *) kill -"$how" "$APP_PID" ;;
    esac
    e2e_wait_exit 30
    xdotool mouseup 1
    [ "$APP_STATUS" = 0 ] || fail "$how: the editor ended with status $APP_STATUS"
    if [ "$how" = TERM_while_button_held ]; then
        expect_block_in map.txt "$how" 2
    else
        expect_block_in map.txt "$how"
    fi
    [ ! -s "$WORK/messages.log" ] || fail "$how: the editor showed a message"
done

start_and_place_a_block
kill "$XVFB_PID"
e2e_wait_exit 30
[ "$APP_STATUS" != 0 ] || fail "the X server killed: the editor ended with status 0"
expect_block_in map.txt.recovered "the X server killed"
[ "$(cat map.txt)" = "$empty_level" ] || fail "the X server killed: map.txt was changed"
grep -q "map.txt.recovered" "$WORK/app.out" ||
    fail "the X server killed: standard error does not say where the level went"
echo "ok"
