# Moving in the real editor: a middle drag from a tile moves the topmost
# tile under the pointer by the pointer's travel, one undo step for the
# drag; from a selected tile it moves the whole selection. W, A, S and D in
# navigation mode nudge the selection, or without one the selected tile, one
# pixel a press; in edit mode they do nothing, and Ctrl+S is no nudge.
source "$E2E_LIB"
e2e_setup

cd "$WORK/level"
block() { echo "1 $1 $2 1 0 0 32 32 0 0 0 0"; }
printf '%s\n' 001 tiles.bmp 4 $(block 100 100) $(block 100 100) $(block 200 100) $(block 300 300) \
    0 0 0 0 > map.txt

middle_drag() {
    e2e_move "$1" "$2"
    xdotool mousedown 2; sleep 0.15
    xdotool mousemove --window "$WIN" "$(( ($1 + $3) / 2 ))" "$(( ($2 + $4) / 2 ))"; sleep 0.15
    xdotool mousemove --window "$WIN" "$3" "$4"; sleep 0.15
    xdotool mouseup 2; sleep 0.15
}

e2e_launch "$PLOTWRIGHT"
e2e_wait_window
e2e_hold Return

middle_drag 110 110 160 130    # the topmost of the two stacked blocks: to (150, 120)
middle_drag 160 130 180 130    # once more: (170, 120)
xdotool key ctrl+z; sleep 0.3  # back to (150, 120): each drag is one step

# The second and third blocks selected, then moved by the third: (+10, +20).
e2e_move 140 90
xdotool keydown Shift_L; sleep 0.1
xdotool mousedown 2; sleep 0.15
xdotool mousemove --window "$WIN" 210 140; sleep 0.15
xdotool mouseup 2; sleep 0.15
xdotool keyup Shift_L; sleep 0.1
middle_drag 210 110 220 130

e2e_hold d; e2e_hold d; e2e_hold s   # the selection: (+2, +1)
# Saves, and nudges nothing: xdotool lets Ctrl go before S, often within
# one frame, so the frame may see S alone.
for i in 1 2 3 4 5 6 7 8; do xdotool key ctrl+s; sleep 0.1; done
e2e_hold Return                      # edit mode: the letters do nothing
e2e_hold w
e2e_hold Return
e2e_move 600 500
xdotool keydown Shift_L; sleep 0.1   # a Shift-click on empty space: no selection
xdotool mousedown 2; sleep 0.15; xdotool mouseup 2; sleep 0.15
xdotool keyup Shift_L; sleep 0.1
e2e_move 310 310                     # the fourth block, selected tile, one pixel left and up
e2e_hold a
e2e_hold w
e2e_hold Escape
e2e_wait_exit
[ "$APP_STATUS" = 0 ] || fail "the editor ended with status $APP_STATUS"

expected="001 tiles.bmp 4 $(block 100 100) $(block 162 141) $(block 212 121) $(block 299 299) 0 0 0 0"
e2e_expect_map "$expected" "after moves and nudges"
echo "ok"
