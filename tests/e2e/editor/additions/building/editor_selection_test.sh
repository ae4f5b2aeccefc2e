# Selections in the real editor: Shift with a middle drag selects the tiles
# the band touches, Shift with a middle click on a tile takes it out of the
# selection or adds it, on empty space clears it; selected tiles are
# outlined, and nothing is outlined without a selection. Delete removes the
# selection in one undo step, and without a selection the selected tile; a
# layer switch clears the selection. A selection is the brush: a middle
# click stamps the whole group with its top-left at the pointer.
source "$E2E_LIB"
e2e_setup

cd "$WORK/level"
block() { echo "1 $1 $2 1 0 0 32 32 0 0 0 0"; }
printf '%s\n' 001 tiles.bmp 4 $(block 100 100) $(block 140 100) $(block 180 100) $(block 100 200) \
    1 $(block 300 300) 0 0 0 > map.txt

shot="$WORK/shot.png"
outline=255,200,0

e2e_launch "$PLOTWRIGHT"
e2e_wait_window
e2e_hold Return
e2e_move 600 500
e2e_wait_pixel "$shot" 140 100 160,160,160 "no selection yet"   # no tileset: tiles are grey outlines

e2e_shift_middle_drag 90 90 150 110    # the band touches the first two blocks
e2e_wait_pixel "$shot" 140 100 "$outline" "the band's second block"
e2e_shift_middle_drag 190 110          # the third block joins
e2e_shift_middle_drag 110 110          # the first leaves
e2e_move 600 500
e2e_wait_pixel "$shot" 180 100 "$outline" "the block added by a click"
e2e_wait_pixel "$shot" 100 100 160,160,160 "the block taken out by a click"
e2e_hold Delete                # the second and third blocks go
xdotool key ctrl+z; sleep 0.3  # and come back; the selection is gone with the count
e2e_move 600 500
e2e_wait_pixel "$shot" 140 100 160,160,160 "the blocks back after Ctrl+Z, not selected"

e2e_shift_middle_drag 90 90 230 130    # the first three blocks
e2e_shift_middle_drag 500 500          # a click on empty space: none
e2e_move 600 500
e2e_wait_pixel "$shot" 140 100 160,160,160 "after a Shift-click on empty space"
e2e_move 110 210               # the fourth block is the selected tile
e2e_hold Delete                # and goes alone

e2e_shift_middle_drag 145 90 150 110   # the second block
e2e_move 600 500
e2e_hold KP_Add                # layer 2: the selection is gone, and tile 1 is selected
e2e_hold KP_Subtract
e2e_wait_pixel "$shot" 140 100 160,160,160 "after a layer switch"
e2e_hold Delete                # no selection: the selected tile (the first) goes

e2e_shift_middle_drag 130 90 230 110   # the two blocks left, at x 140 and 180
e2e_click 2 400 400                    # a copy of the pair with its top-left at (400, 400)
e2e_hold Escape
e2e_wait_exit
[ "$APP_STATUS" = 0 ] || fail "the editor ended with status $APP_STATUS"

expected="001 tiles.bmp 4 $(block 140 100) $(block 180 100) $(block 400 400) $(block 440 400) 1 $(block 300 300) 0 0 0"
e2e_expect_map "$expected" "after the selections"
echo "ok"
