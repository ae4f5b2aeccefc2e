# The tile picker on a tileset without an atlas: X, Y and P raise the grid's
# offset across and down and the spacing between cells, Shift lowers them; a
# click then picks the cell of the frame's size under the pointer, and none
# in the spacing between cells. The grid is kept for the tileset in the
# user's config folder and comes back in the next editor run.
source "$E2E_LIB"
e2e_setup

header=40  # the picker's header lines above the tileset
export XDG_CONFIG_HOME="$WORK/config"
config="$XDG_CONFIG_HOME/plotwright/picker.txt"
cd "$WORK/level"
convert -size 100x80 xc:'rgb(20,120,60)' BMP3:tiles.bmp
# One block whose frame is 16 x 16.
printf '%s\n' 001 tiles.bmp 1 1 300 300 1 0 0 16 16 0 0 0 0 0 0 0 0 > map.txt

# Waits until the config file holds exactly the line $1 after its first.
wait_for_config() {
    local end=$((SECONDS + E2E_DEADLINE))
    until [ "$(cat "$config" 2> /dev/null)" = "plotwright-picker 1
$1" ]; do
        [ $SECONDS -lt $end ] || fail "$config holds \"$(cat "$config" 2> /dev/null)\", expected \"$1\""
        sleep 0.1
    done
}

# Starts the editor on the level and opens the picker.
open_picker() {
    e2e_launch "$PLOTWRIGHT"
    e2e_wait_window
    e2e_hold Return                   # navigation mode
    e2e_move 500 400
    local shot="$WORK/shot.png" before
    e2e_shot "$shot"
    before=$(e2e_area_sum "$shot" 0 0 100 120)
    e2e_hold t
    e2e_wait_area_change "$shot" 0 0 100 120 "$before" "T opening the picker"
}

open_picker
for key in x x x y y y y y p p shift+x x; do
    e2e_hold "$key"
done
real=$(readlink -f tiles.bmp)
wait_for_config "3 5 2 $real"
# Cells of 16 start at 3, 21, 39, ... across and 5, 23, 41, ... down.
e2e_click 1 25 $((header + 28))   # in the cell at (21, 23)
xdotool key ctrl+s
e2e_wait_map "001 tiles.bmp 1 1 300 300 1 21 23 16 16 0 0 0 0 0 0 0 0"
e2e_click 1 19 $((header + 28))   # between two cells: nothing
e2e_click 1 30 $((header + 3))    # above the first row: nothing
e2e_hold Escape
e2e_wait_exit
[ "$APP_STATUS" = 0 ] || fail "the editor ended with status $APP_STATUS"
e2e_wait_map "001 tiles.bmp 1 1 300 300 1 21 23 16 16 0 0 0 0 0 0 0 0"

# The next run uses the grid kept, and Shift+X lowers its offset.
open_picker
e2e_click 1 40 $((header + 45))   # in the cell at (39, 41)
xdotool key ctrl+s
e2e_wait_map "001 tiles.bmp 1 1 300 300 1 39 41 16 16 0 0 0 0 0 0 0 0"
e2e_hold shift+x
wait_for_config "2 5 2 $real"
e2e_click 1 40 $((header + 45))   # now in the cell at (38, 41)
e2e_hold Escape
e2e_wait_exit
[ "$APP_STATUS" = 0 ] || fail "the editor ended with status $APP_STATUS"
e2e_wait_map "001 tiles.bmp 1 1 300 300 1 38 41 16 16 0 0 0 0 0 0 0 0"
echo "ok"
