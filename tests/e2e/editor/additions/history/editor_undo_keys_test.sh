# Undo and redo in the real editor: Ctrl+Z takes back placing, raising and
# field entry, and brings back the layer where the change was made; Ctrl+Y
# and Ctrl+Shift+Z redo; a new change drops what was undone. During field
# entry the next digit edits the value that undo or redo brought back. The
# level saved at Escape holds exactly the result.
source "$E2E_LIB"
e2e_setup

cd "$WORK/level"
printf '%s\n' 001 tiles.bmp 1 2 40 40 1 0 0 32 32 0 0 0 0 0 0 0 0 > map.txt

e2e_launch "$PLOTWRIGHT"
e2e_wait_window
e2e_hold Return              # navigation mode

e2e_click 1 100 100          # layer 1: a block at (100, 100)
e2e_click 1 50 50            # the walker at (40, 40) becomes a block (type 2 to 3)
e2e_hold KP_Add              # layer 2
e2e_click 1 200 200          # layer 2: a block at (200, 200)
e2e_hold KP_Subtract         # layer 1
xdotool key ctrl+z           # takes the block off layer 2, and makes layer 2 active
sleep 0.2
e2e_click 1 300 300          # a block at (300, 300) on layer 2; the undone block cannot come back
xdotool key ctrl+z           # takes off the block at (300, 300)
xdotool key ctrl+z           # the first tile back to type 2
xdotool key ctrl+z           # takes off the block at (100, 100)
xdotool key ctrl+shift+z     # puts it back
xdotool key ctrl+y           # type 3 again
xdotool key ctrl+y           # the block at (300, 300) again, layer 2 active
xdotool key ctrl+y           # nothing left to redo
sleep 0.2

# Field entry on the block at (300, 300): each changed value is one step.
e2e_move 310 310
e2e_hold Return              # mode 1, d1, cursor on place 0
xdotool type --delay 100 1   # entry 10000000: d1 = 10000
xdotool type --delay 100 2   # entry 12000000: d1 = 12000
sleep 0.3                    # each digit is read in a frame of its own
xdotool key ctrl+z           # d1 back to 10000, and the entry with it: 10000000
sleep 0.2
xdotool type --delay 100 3   # entry 10300000: d1 = 10300, the value undo brought back edited
sleep 0.2
xdotool key ctrl+z           # d1 back to 10000, entry 10000000
sleep 0.2
xdotool key ctrl+y           # d1 = 10300 again, entry 10300000
sleep 0.2
xdotool type --delay 100 4   # entry 10340000: d1 = 10340
sleep 0.3
e2e_hold Return
e2e_hold Escape
e2e_wait_exit
[ "$APP_STATUS" = 0 ] || fail "the editor ended with status $APP_STATUS"

expected="001 tiles.bmp 2 3 40 40 1 0 0 32 32 0 0 0 0 1 100 100 1 0 0 32 32 0 0 0 0 1 1 300 300 1 0 0 32 32 10340 0 0 0 0 0 0"
e2e_expect_map "$expected" "after undo and redo"
echo "ok"
