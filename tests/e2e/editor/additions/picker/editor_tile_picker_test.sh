# T in the real editor's navigation mode opens the tile picker: the tileset
# at the window's left, right under the picker's four header lines. A left
# click there stores the cell under the pointer as the selected tile's frame
# source (setx, sety), places no tile, and can be undone; T returns to the
# level, and the picker opens again where it was scrolled to; Escape in the
# picker saves and ends the editor.
source "$E2E_LIB"
e2e_setup

cd "$WORK/level"
# Three by two cells of 32 pixels; the cell at column 1, row 1 is red.
convert -size 96x64 xc:'rgb(20,120,60)' -fill 'rgb(200,30,30)' -draw 'rectangle 32,32 63,63' \
    BMP3:tiles.bmp
printf '%s\n' 001 tiles.bmp 1 1 100 100 1 0 0 32 32 0 0 0 0 0 0 0 0 > map.txt

header=40  # the picker's header lines above the tileset
e2e_launch "$PLOTWRIGHT"
e2e_wait_window
e2e_hold Return                   # navigation mode
e2e_move 500 400
shot="$WORK/shot.png"
e2e_shot "$shot"
level_view=$(e2e_area_sum "$shot" 32 32 32 32)
e2e_hold t
e2e_wait_area_change "$shot" 32 32 32 32 "$level_view" "T opening the picker"
[ "$(e2e_pixel "$shot" 50 $((header + 50)))" = "200,30,30" ] ||
    fail "the picker does not show the tileset under its header"

e2e_click 1 40 $((header + 40))   # column 1, row 1
e2e_hold t                        # back to the level
e2e_hold t                        # the picker again
e2e_click 1 70 $((header + 10))   # column 2, row 0
xdotool key ctrl+s
e2e_wait_map "001 tiles.bmp 1 1 100 100 1 64 0 32 32 0 0 0 0 0 0 0 0"
# Ctrl+Right scrolls the picker 21 pixels a frame, past the tileset, and it
# opens again there: a click at (10, 10) of the tileset's top-left misses.
xdotool keydown Control_L Right; sleep 0.3; xdotool keyup Right Control_L; sleep 0.1
e2e_hold t
e2e_hold t
e2e_click 1 10 $((header + 10))
xdotool key ctrl+z                # back to column 1, row 1
sleep 0.2
e2e_hold Escape
e2e_wait_exit
[ "$APP_STATUS" = 0 ] || fail "the editor ended with status $APP_STATUS"
e2e_wait_map "001 tiles.bmp 1 1 100 100 1 32 32 32 32 0 0 0 0 0 0 0 0"
echo "ok"
