# Right let go outside the window: without a window manager the keyboard
# follows the pointer, so the release goes to the desktop, not the game. The
# player must stop all the same: two screenshots half a second apart show
# it, and the yellow marker that only the camera moves, at the same place.
source "$E2E_LIB"
source "$SOURCE_DIR/tests/e2e/game_lib.sh"
e2e_setup
cd "$WORK/level"
convert -size 96x32 xc:red -fill lime -draw 'rectangle 32,0 63,31' \
    -fill yellow -draw 'rectangle 64,0 95,31' BMP3:tiles.bmp
{
    echo 001 tiles.bmp
    echo 71
    echo "0 100 300 1 0 0 32 32 0 0 0 0"
    for i in $(seq 0 68); do echo "1 $((-192 + 32 * i)) 332 1 32 0 32 32 0 0 0 0"; done
    echo "1 300 250 1 64 0 32 32 0 0 0 0"
    echo 0; echo 0; echo 0; echo 0
} > map.txt
red=255,0,0
yellow=255,255,0

e2e_launch "$TARROW"
e2e_wait_window
e2e_move 400 300
xdotool keydown Right; sleep 0.5
xdotool mousemove 950 700; sleep 0.2
xdotool keyup Right; sleep 0.2
e2e_move 400 300
sleep 1
e2e_shot "$WORK/first.png"
sleep 0.5
e2e_shot "$WORK/second.png"
first="$(e2e_colour_box "$WORK/first.png" $red) / $(e2e_colour_box "$WORK/first.png" $yellow)"
second="$(e2e_colour_box "$WORK/second.png" $red) / $(e2e_colour_box "$WORK/second.png" $yellow)"
[ "$first" = "$second" ] ||
    fail "the player runs on after Right was let go: player / marker at $first, then at $second"

e2e_hold Escape
e2e_wait_exit
[ "$APP_STATUS" = 0 ] || fail "Escape ended the game with status $APP_STATUS"
echo "ok"
