# --scale in both programs, in an X server large enough for a 1600 x 1200
# window: tarrow --scale 2 shows the very frame of --scale 1 with every
# pixel a 2 x 2 square, a scale that does not fit the desktop falls back to
# the largest that does and says so, and plotwright --scale 2 places a tile
# at the world point under the pointer (the window pixel halved).
E2E_SCREEN=1700x1300x24
source "$E2E_LIB"
source "$SOURCE_DIR/tests/e2e/game_lib.sh"
e2e_setup

# A still level: blocks in both colours and a message board, no player and
# no walker, so that the camera stays at (-100, -100) and nothing moves.
cd "$WORK/level"
game_tileset
{
    echo 001 tiles.bmp
    echo 4
    echo "1 0 0 1 0 0 32 32 0 0 0 0"
    echo "1 500 380 1 32 0 32 32 0 0 0 0"
    echo "1 617 463 1 0 0 32 32 0 0 0 0"
    echo "3 40 100 1 0 0 32 32 0 0 0 0"
    echo 0; echo 0; echo 0; echo 0
} > map.txt

# Starts tarrow with the options $@ and saves its window as $WORK/$name.png,
# checking its size is $size.
window_shot() {
    local name=$1 size=$2
    shift 2
    e2e_launch_with "$TARROW" "$@"
    e2e_wait_window
    # Keys go to the window under the pointer, and the screen's middle may lie outside it.
    e2e_move 10 300
    import -window "$WIN" "$WORK/$name.png" || fail "$name: no screenshot of the window"
    local seen
    seen=$(identify -format '%wx%h' "$WORK/$name.png")
    [ "$seen" = "$size" ] || fail "$name: the window is $seen, not $size"
    e2e_hold Escape
    e2e_wait_exit
    [ "$APP_STATUS" -eq 0 ] || fail "$name: Escape ended the game with status $APP_STATUS"
}

window_shot plain 800x600
window_shot doubled 1600x1200 --scale 2
# The frame-rate text at the top differs from run to run; the rest must not.
convert "$WORK/plain.png" -crop 800x588+0+12 +repage -sample 200% "$WORK/plain_x2.png"
convert "$WORK/doubled.png" -crop 1600x1176+0+24 +repage "$WORK/doubled_cut.png"
differ=$(compare -metric AE "$WORK/plain_x2.png" "$WORK/doubled_cut.png" null: 2>&1) || true
[ "$differ" = 0 ] || fail "--scale 2 is not the --scale 1 frame doubled: $differ pixels differ"
[ "$(e2e_white_pixels "$WORK/doubled.png" 0 0 80 16)" -gt 0 ] || fail "no frame rate at --scale 2"

# 3 x 800 x 600 does not fit a 1700 x 1300 desktop: scale 2 is used.
window_shot fallback 1600x1200 --scale 3
grep -q "^tarrow: a 2400x1800 window does not fit the 1700x1300 desktop; scale 2 is used$" \
    "$WORK/app.out" || fail "no word of the scale that fits: $(cat "$WORK/app.out")"

# The editor: a click at window pixel (300, 240) is world point (150, 120).
printf '%s\n' 001 tiles.bmp 0 0 0 0 0 > map.txt
e2e_centre_pointer 800 600
e2e_launch_with "$PLOTWRIGHT" --scale 2
e2e_wait_window
e2e_click 1 300 240
e2e_move 1000 800  # the pointer away from the tile it placed
import -window "$WIN" "$WORK/editor.png"
[ "$(identify -format '%wx%h' "$WORK/editor.png")" = 1600x1200 ] ||
    fail "the editor's window is not 1600x1200"
expect_pixel "$WORK/editor.png" 300 240 255,0,0 "the new tile's top-left corner at the pointer"
expect_pixel "$WORK/editor.png" 299 240 0,0,0 "nothing left of the new tile"
expect_pixel "$WORK/editor.png" 363 303 255,0,0 "the new tile's bottom-right corner, 64 window pixels on"
e2e_hold Escape
e2e_wait_exit
[ "$APP_STATUS" -eq 0 ] || fail "the editor ended with status $APP_STATUS"
[ "$(echo $(cat map.txt))" = "001 tiles.bmp 1 1 150 120 1 0 0 32 32 0 0 0 0 0 0 0 0" ] ||
    fail "the tile was not saved at world (150, 120): $(echo $(cat map.txt))"
[ ! -s "$WORK/messages.log" ] || fail "a message was shown"
echo "ok"
