# The tile picker on the bundled tileset, in a level made by --new, which
# copies the tileset's atlas with it: the tileset is shown pixel for pixel
# below the header, first row and all; the picture under the pointer is
# outlined in yellow; one click on a picture makes its whole rectangle the
# frame's source; a click on a gutter picks nothing; a drag picks the
# rectangle from the pixel pressed to the pixel released; each is one undo
# step; and the picker opens again where it was scrolled to.
source "$E2E_LIB"
e2e_setup

header=40  # the picker's header lines above the tileset
demo="$SOURCE_DIR/levels/demo"
cd "$WORK"
export XDG_CONFIG_HOME="$WORK/config"

rmdir level
e2e_centre_pointer
(cd "$WORK" && PATH="$WORK/shim:$PATH" exec "$PLOTWRIGHT" --new level --tileset "$demo/tileset.bmp") \
    > "$WORK/app.out" 2>&1 &
APP_PID=$!
e2e_wait_window
cmp -s "$demo/tileset.bmp.atlas" level/tileset.bmp.atlas || fail "--new did not copy the atlas"
e2e_hold Return                   # navigation mode
e2e_click 1 700 500               # a block, source 0 0 32 32
shot="$WORK/shot.png"
e2e_shot "$shot"
level_view=$(e2e_area_sum "$shot" 100 40 540 32)
e2e_move 700 500                  # off the tileset: nothing outlined
e2e_hold t
e2e_wait_area_change "$shot" 100 40 540 32 "$level_view" "T opening the picker"

# The tileset's first 32 rows right under the header, pixel for pixel (left
# of x 100, the frame's present source is outlined).
[ "$(e2e_area_sum "$shot" 100 $header 540 32)" = "$(e2e_area_sum "$demo/tileset.bmp" 100 0 540 32)" ] ||
    fail "the picker does not show the tileset's first rows under its header ($shot)"

# The tree (426, 70, 48 x 80) under the pointer: outlined just outside it.
e2e_move 450 $((header + 110))
end=$((SECONDS + E2E_DEADLINE))
until e2e_shot "$shot"; [ "$(e2e_colour_box "$shot" 255,255,0)" = "425 $((header + 69)) 474 $((header + 150))" ]; do
    [ $SECONDS -lt $end ] || fail "the tree is not outlined: yellow at $(e2e_colour_box "$shot" 255,255,0) ($shot)"
    sleep 0.1
done

e2e_click 1 470 $((header + 20)) # the bush: 446, 2, 64 x 32
xdotool key ctrl+s
e2e_wait_map "001 tileset.bmp 1 1 700 500 1 446 2 64 32 0 0 0 0 0 0 0 0" "$WORK/level/map.txt"
e2e_click 1 1 $((header + 1))    # the gutter at the tileset's corner
e2e_move 20 $((header + 20))      # drag from tileset pixel (20, 20) up and left to (5, 5)
xdotool mousedown 1; sleep 0.15
e2e_move 5 $((header + 5))
xdotool mouseup 1; sleep 0.15
xdotool key ctrl+s
e2e_wait_map "001 tileset.bmp 1 1 700 500 1 5 5 16 16 0 0 0 0 0 0 0 0" "$WORK/level/map.txt"
xdotool key ctrl+z                # the drag undone: the bush again, the gutter picked nothing
xdotool key ctrl+s
e2e_wait_map "001 tileset.bmp 1 1 700 500 1 446 2 64 32 0 0 0 0 0 0 0 0" "$WORK/level/map.txt"

# Scrolled down and right, closed and opened again: still scrolled.
e2e_move 780 580
xdotool keydown Shift_L Down Right; sleep 0.3; xdotool keyup Right Down Shift_L; sleep 0.1
e2e_shot "$shot"
scrolled=$(e2e_area_sum "$shot" 0 $header 640 200)
e2e_hold t
e2e_wait_area_change "$shot" 0 $header 640 200 "$scrolled" "T closing the picker"
e2e_hold t
end=$((SECONDS + E2E_DEADLINE))
until e2e_shot "$shot"; [ "$(e2e_area_sum "$shot" 0 $header 640 200)" = "$scrolled" ]; do
    [ $SECONDS -lt $end ] || fail "the picker did not open where it was scrolled to ($shot)"
    sleep 0.1
done

e2e_hold Escape
e2e_wait_exit
[ "$APP_STATUS" = 0 ] || fail "the editor ended with status $APP_STATUS"
e2e_wait_map "001 tileset.bmp 1 1 700 500 1 446 2 64 32 0 0 0 0 0 0 0 0" "$WORK/level/map.txt"
[ ! -e "$XDG_CONFIG_HOME" ] || fail "the picker wrote settings although no grid key was pressed"
echo "ok"
