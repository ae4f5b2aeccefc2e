# Right let go outside the window: without a window manager the keyboard
# follows the pointer, so the release goes to the desktop, not the game. The
# game must have taken Right (the player, or the yellow marker that only the
# camera moves, has left its place since the start), and it must stop all
# the same: two screenshots half a second apart show the player and the
# marker at the same place. Right is held once for less than the X server's
# autorepeat delay and then six times for just longer; no screenshot is taken
# while it is held.
source "$E2E_LIB"
E2E_KEY_REPEAT=1                    # the test is about the server repeating a held key
source "$SOURCE_DIR/tests/e2e/game_lib.sh"
e2e_setup
cd "$WORK/level"
convert -size 96x32 xc:red -fill lime -draw 'rectangle 32,0 63,31' \
    -fill yellow -draw 'rectangle 64,0 95,31' BMP3:tiles.bmp
# A long floor, and a yellow marker every 250 pixels above it, so that some
# marker is in view wherever the camera has followed the player to.
{
    echo 001 tiles.bmp
    echo 171
    echo "0 100 300 1 0 0 32 32 0 0 0 0"
    for i in $(seq 0 149); do echo "1 $((-192 + 32 * i)) 332 1 32 0 32 32 0 0 0 0"; done
    for i in $(seq 0 19); do echo "1 $((300 + 250 * i)) 250 1 64 0 32 32 0 0 0 0"; done
    echo 0; echo 0; echo 0; echo 0
} > map.txt
red=255,0,0
yellow=255,255,0

# Prints where the player and the marker are in screenshot $1.
places() {
    echo "$(e2e_colour_box "$1" $red) / $(e2e_colour_box "$1" $yellow)"
}

# Holds Right for $1 seconds (one xdotool run, so that a busy machine cannot
# stretch it), lets it go outside the window, and checks that the game took
# it and then stopped. $2 names the round for the failures.
run_right_and_let_go_outside() {
    e2e_move 400 300
    e2e_shot "$WORK/start.png"
    xdotool keydown Right sleep "$1" mousemove 950 700 sleep 0.2 keyup Right sleep 0.2
    e2e_move 400 300
    e2e_shot "$WORK/first.png"
    sleep 0.5
    e2e_shot "$WORK/second.png"
    local start first second
    start=$(places "$WORK/start.png")
    first=$(places "$WORK/first.png")
    second=$(places "$WORK/second.png")
    [ "$first" != "$start" ] || fail "$2: the game did not take Right: player / marker stay at $start"
    [ "$first" = "$second" ] ||
        fail "$2: the player runs on after Right was let go: player / marker at $first, then at $second"
}

e2e_launch "$TARROW"
e2e_wait_window
# Less than the server's autorepeat delay (660 ms): one press, one release.
run_right_and_let_go_outside 0.4 "a short hold"
# Just past it, repeated presses begin while the key is held, and one may
# still be on its way to the game as the pointer leaves.
for hold in 0.66 0.68 0.7 0.72 0.74 0.76; do
    run_right_and_let_go_outside "$hold" "a hold of ${hold}s, past the autorepeat delay"
done

e2e_hold Escape
e2e_wait_exit
[ "$APP_STATUS" = 0 ] || fail "Escape ended the game with status $APP_STATUS"
echo "ok"
