# The snapping grid in the real editor: off at start, where a block goes
# exactly where the pointer is; G turns it on, drawn as faint lines behind
# the tiles, and a new block (also by left Ctrl over a tile) goes on the grid
# point nearest the pointer; H steps the grid 32, 64, 8, 16; G turns it off
# again. G and H do nothing in edit mode. Building snaps too: a middle-click
# stamp, each cell a middle drag paints, a middle drag's move and a Ctrl+V
# paste put their top-left on the nearest grid point.
source "$E2E_LIB"
e2e_setup
export XDG_CACHE_HOME="$WORK/cache"

cd "$WORK/level"
convert -size 32x32 xc:'rgb(40,90,160)' tiles.bmp
printf '%s\n' 001 tiles.bmp 0 0 0 0 0 > map.txt
faint=48,48,48

e2e_launch "$PLOTWRIGHT"
e2e_wait_window
e2e_hold g                        # edit mode: no grid
e2e_hold Return                   # navigation mode
e2e_click 1 401 402               # a block at (401, 402), the grid off
e2e_move 600 500
e2e_shot "$WORK/off.png"
[ "$(e2e_pixel "$WORK/off.png" 224 250)" = 0,0,0 ] || fail "a grid is drawn before G"
e2e_hold g                        # the grid on, 32 pixels
e2e_wait_area_change "$WORK/on.png" 224 250 1 1 "$(e2e_area_sum "$WORK/off.png" 224 250 1 1)" \
    "G should draw the grid"
[ "$(e2e_pixel "$WORK/on.png" 224 250)" = $faint ] || fail "the grid line at x 224 is $(e2e_pixel "$WORK/on.png" 224 250)"
[ "$(e2e_pixel "$WORK/on.png" 225 250)" = 0,0,0 ] || fail "the grid is not one pixel wide"
[ "$(e2e_pixel "$WORK/on.png" 300 256)" = $faint ] || fail "no grid line at y 256"
# Behind the tiles: the block at (401, 402) covers the line at x 416.
[ "$(e2e_pixel "$WORK/on.png" 416 420)" = 40,90,160 ] || fail "the grid is drawn over the tiles"
e2e_click 1 300 340               # (288, 352): 300 is nearer 288 than 320
xdotool keydown Control_L
e2e_click 1 300 360               # over that block, left Ctrl: another at (288, 352)
xdotool keyup Control_L
e2e_hold h                        # 64
e2e_click 1 500 350               # (512, 320)
e2e_hold h                        # 8
e2e_hold h                        # 16
e2e_click 1 600 456               # (608, 464): ties go right and down
e2e_middle_drag 150 505           # a stamp of the selected block at (144, 512)
e2e_middle_drag 211 563 275 563   # painting from (208, 560): cells at 208, 240, 272
e2e_middle_drag 410 410 450 430   # the first block, from (401, 402) aimed 40 right and
                                  # 20 down at (441, 422), goes to (448, 416)
e2e_ctrl c                        # it goes on the clipboard
end=$((SECONDS + E2E_DEADLINE))
until [ -s "$XDG_CACHE_HOME/plotwright/clipboard.txt" ]; do
    [ $SECONDS -lt $end ] || fail "Ctrl+C wrote no clipboard; the editor said: $(cat "$WORK/app.out")"
    sleep 0.1
done
e2e_move 123 245
e2e_ctrl v                        # pasted at (128, 240)
e2e_hold g                        # off
e2e_click 1 701 455               # exactly (701, 455)
e2e_hold Escape
e2e_wait_exit
[ "$APP_STATUS" = 0 ] || fail "the editor ended with status $APP_STATUS"

block() { echo "1 $1 $2 1 0 0 32 32 0 0 0 0"; }
expected="001 tiles.bmp 11 $(block 448 416) $(block 288 352) $(block 288 352) $(block 512 320) $(block 608 464)
    $(block 144 512) $(block 208 560) $(block 240 560) $(block 272 560) $(block 128 240) $(block 701 455) 0 0 0 0"
e2e_expect_map "$(echo $expected)" "after the grid"
echo "ok"
