# The brush in the real editor: a middle click over empty space stamps a
# whole copy of the selected tile (type, both frames, d1 to d4) with its
# top-left at the pointer; a middle drag paints a seamless row of copies,
# one per cell of the active frame's size that the pointer enters, none
# where it goes back; one Ctrl+Z takes a whole drag back. A middle click on
# a tile stamps nothing.
source "$E2E_LIB"
e2e_setup

cd "$WORK/level"
# A walker with two frames, the first 32 x 16, and values of its own.
walker="2 40 40 2 0 0 32 16 32 0 32 32 1.5 -2 3 4"
printf '%s\n' 001 tiles.bmp 1 $walker 0 0 0 0 > map.txt

e2e_launch "$PLOTWRIGHT"
e2e_wait_window
e2e_hold Return                 # navigation mode; the walker is the selected tile

e2e_middle_drag 300 100         # a click: one stamp at (300, 100)
e2e_middle_drag 50 50           # a click on the walker: nothing
# A row: cells 32 x 16 from (100, 300); the pointer enters four, then goes back.
e2e_middle_drag 100 300  120 302  150 310  190 315  227 300  150 300
# A second stroke, and Ctrl+Z takes all of it back.
e2e_middle_drag 100 400  300 400  300 500
xdotool key ctrl+z; sleep 0.3
e2e_hold Escape
e2e_wait_exit
[ "$APP_STATUS" = 0 ] || fail "the editor ended with status $APP_STATUS"

copy() { echo "2 $1 $2 2 0 0 32 16 32 0 32 32 1.5 -2 3 4"; }
expected="001 tiles.bmp 6 $walker $(copy 300 100) $(copy 100 300) $(copy 132 300) $(copy 164 300) $(copy 196 300) 0 0 0 0"
e2e_expect_map "$expected" "after stamping and painting"
echo "ok"
