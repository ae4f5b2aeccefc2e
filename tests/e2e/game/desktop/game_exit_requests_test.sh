# The ways to end the game besides Escape. SIGTERM, SIGINT, SIGHUP, the
# window's close button (WM_DELETE_WINDOW) and the window destroyed under it
# (xdotool windowclose) each end it as Escape does, with status 0 and no
# hang. With the X server killed under it, the game ends at once with a
# non-zero status.
source "$E2E_LIB"
source "$SOURCE_DIR/tests/e2e/game_lib.sh"
e2e_setup
cd "$WORK/level"
game_tileset
printf '%s\n' 001 tiles.bmp 2 0 100 200 1 0 0 32 32 0 0 0 0 1 100 232 1 32 0 32 32 0 0 0 0 \
    0 0 0 0 > map.txt

for how in TERM INT HUP close_button windowclose; do
    e2e_launch "$TARROW"
    e2e_wait_window
    case $how in
        close_button) "$CLOSE_WINDOW" "$WIN" ;;
        windowclose) xdotool windowclose "$WIN" ;;
        *) kill -"$how" "$APP_PID" ;;
    esac
    e2e_wait_exit 30
    [ "$APP_STATUS" = 0 ] || fail "$how: the game ended with status $APP_STATUS"
done

e2e_launch "$TARROW"
e2e_wait_window
kill "$XVFB_PID"
e2e_wait_exit 30
[ "$APP_STATUS" != 0 ] || fail "the X server killed: the game ended with status 0"
echo "ok"
