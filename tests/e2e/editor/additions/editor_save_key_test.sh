# Ctrl+S in the real editor saves the level and the editor goes on; the
# window's title names the level's folder, shows " *" after a change and
# loses it at the save. Either Ctrl saves, in navigation and in edit mode;
# in edit mode Ctrl+S stores nothing into the field being edited. Escape
# still saves and ends the editor.
source "$E2E_LIB"
e2e_setup

cd "$WORK/level"
printf '%s\n' 001 tiles.bmp 1 2 40 40 1 0 0 32 32 0 0 0 0 0 0 0 0 > map.txt
title="Plotwright - $(basename "$WORK")/level"

e2e_launch "$PLOTWRIGHT"
e2e_wait_window
e2e_wait_window_title "$title"

e2e_hold Return                   # navigation mode
e2e_click 1 100 100               # a block at (100, 100)
e2e_wait_window_title "$title *"
xdotool key ctrl+s
e2e_wait_map "001 tiles.bmp 2 2 40 40 1 0 0 32 32 0 0 0 0 1 100 100 1 0 0 32 32 0 0 0 0 0 0 0 0"
e2e_wait_window_title "$title"
kill -0 "$APP_PID" 2> /dev/null || fail "the editor ended at Ctrl+S"

# Edit mode on the walker's d1; then Ctrl+S there.
e2e_move 50 50                    # selects the walker
e2e_hold Return                   # mode 1
xdotool type --delay 60 5         # entry 50000000: d1 = 50000
e2e_click 1 300 300               # a second block, type 1
e2e_wait_window_title "$title *"
xdotool key ctrl+s                # in edit mode, Ctrl+S stores no digit
xdotool key Control_R+s           # the right Ctrl saves too
e2e_wait_map "001 tiles.bmp 3 2 40 40 1 0 0 32 32 50000 0 0 0 1 100 100 1 0 0 32 32 0 0 0 0 1 300 300 1 0 0 32 32 0 0 0 0 0 0 0 0"
e2e_wait_window_title "$title"

e2e_click 1 310 310               # raises the second block to type 2, unsaved
e2e_wait_window_title "$title *"
e2e_hold Escape
e2e_wait_exit
[ "$APP_STATUS" = 0 ] || fail "the editor ended with status $APP_STATUS"
e2e_wait_map "001 tiles.bmp 3 2 40 40 1 0 0 32 32 50000 0 0 0 1 100 100 1 0 0 32 32 0 0 0 0 2 300 300 1 0 0 32 32 0 0 0 0 0 0 0 0"
echo "ok"
