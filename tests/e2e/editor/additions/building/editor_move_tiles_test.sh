# Moving in the real editor: a middle drag from a tile moves the topmost
# tile under the pointer by the pointer's travel, one undo step for the
# drag; from a selected tile it moves the whole selection. W, A, S and D in
# navigation mode nudge the selection, or without one the selected tile, one
# pixel a press; in edit mode they do nothing, and Ctrl+S is no nudge.
# Ctrl+S in the middle of a drag, the button held, saves the block where it
# is then; the rest of the drag makes the level unsaved again: the title
# gets its " *" back, Ctrl+Q warns instead of quitting, and Escape saves the
# block where it was dropped.
source "$E2E_LIB"
e2e_setup

cd "$WORK/level"
block() { echo "1 $1 $2 1 0 0 32 32 0 0 0 0"; }
printf '%s\n' 001 tiles.bmp 4 $(block 100 100) $(block 100 100) $(block 200 100) $(block 300 300) \
    0 0 0 0 > map.txt

e2e_launch "$PLOTWRIGHT"
e2e_wait_window
e2e_hold Return

e2e_middle_drag 110 110 135 120 160 130    # the topmost of the two stacked blocks: to (150, 120)
e2e_middle_drag 160 130 170 130 180 130    # once more: (170, 120)
xdotool key ctrl+z; sleep 0.3  # back to (150, 120): each drag is one step

# The second and third blocks selected, then moved by the third: (+10, +20).
e2e_shift_middle_drag 140 90 210 140
e2e_middle_drag 210 110 215 120 220 130

e2e_hold d; e2e_hold d; e2e_hold s   # the selection: (+2, +1)
# Saves, and nudges nothing: xdotool lets Ctrl go before S, often within
# one frame, so the frame may see S alone.
for i in 1 2 3 4 5 6 7 8; do xdotool key ctrl+s; sleep 0.1; done
e2e_hold Return                      # edit mode: the letters do nothing
e2e_hold w
e2e_hold Return
e2e_shift_middle_drag 600 500        # a Shift-click on empty space: no selection
e2e_move 310 310                     # the fourth block, selected tile, one pixel left and up
e2e_hold a
e2e_hold w
e2e_hold Escape
e2e_wait_exit
[ "$APP_STATUS" = 0 ] || fail "the editor ended with status $APP_STATUS"

moved() { echo "001 tiles.bmp 4 $(block 100 100) $(block 162 141) $(block 212 121) $(block $1 $2) 0 0 0 0"; }
e2e_expect_map "$(moved 299 299)" "after moves and nudges"

title="Plotwright - $(basename "$WORK")/level"
e2e_launch "$PLOTWRIGHT"
e2e_wait_window
e2e_wait_window_title "$title"
e2e_move 310 310                     # the fourth block
xdotool mousedown 2; sleep 0.15
xdotool mousemove --window "$WIN" 360 310
e2e_wait_window_title "$title *"     # the drag has moved it 50 to the right
e2e_ctrl s
e2e_wait_map "$(moved 349 299)"
e2e_wait_window_title "$title"
xdotool mousemove --window "$WIN" 400 330; sleep 0.15
xdotool mouseup 2
e2e_wait_window_title "$title *"
xdotool key ctrl+q
e2e_wait_window_title "$title * - Ctrl+Q in 3 s discards changes"
kill -0 "$APP_PID" 2> /dev/null || fail "the first Ctrl+Q after the drag quit the editor"
e2e_hold Escape
e2e_wait_exit
[ "$APP_STATUS" = 0 ] || fail "the editor ended with status $APP_STATUS after the saved drag"
e2e_expect_map "$(moved 389 319)" "after a drag with a save in the middle"
echo "ok"
