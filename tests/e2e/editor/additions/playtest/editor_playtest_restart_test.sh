# A restart (R) in a play-test breaks the run's path: the editor draws the
# stretch before the restart and the one after it apart, with no line from
# where the player was to where it started again.
#
# The player starts on a ledge at (650, 100), runs left off it, lands on the
# floor below (its top at y 268) and runs on until a wall stops it at x 250;
# then R puts it back on the ledge. A line joining (250, 268) to (650, 100)
# would cross the area between x 265 and 335, y 225 and 262, which the run
# itself never enters.
source "$E2E_LIB"
e2e_setup
export XDG_CACHE_HOME="$WORK/cache"

cd "$WORK/level"
convert -size 32x32 xc:'rgb(90,90,90)' BMP3:tiles.bmp
{
    printf '%s\n' 001 tiles.bmp 19 "0 650 100 1 0 0 32 32 0 0 0 0" "1 650 132 1 0 0 32 32 0 0 0 0"
    echo "1 218 268 1 0 0 32 32 0 0 0 0"                    # the wall
    for x in $(seq 218 32 698); do echo "1 $x 300 1 0 0 32 32 0 0 0 0"; done
    printf '%s\n' 0 0 0 0
} > map.txt
green="0,255,0"
red="255,0,0"
yellow="255,255,0"

tap() {
    xdotool keydown "$1"; sleep 0.08; xdotool keyup "$1"; sleep 0.1
}

# Prints "left top right bottom" of the yellow pixels of the W x H area at
# ($1, $2) of the last screenshot, relative to the area, or nothing.
yellow_in() {
    convert "$WORK/shot.png" -crop "${3}x${4}+${1}+${2}" +repage "$WORK/area.png"
    e2e_colour_box "$WORK/area.png" "$yellow"
}

e2e_launch "$PLOTWRIGHT"
e2e_wait_title "$E2E_EDITOR_TITLE"
e2e_wait_window_title "Plotwright - $(basename "$WORK")/level"
tap F5
end=$((SECONDS + E2E_DEADLINE))
until [ -n "$(e2e_windows_titled Tarrow)" ]; do
    [ $SECONDS -lt $end ] || fail "no game window; windows: $(e2e_window_list)"
    sleep 0.1
done
xdotool keydown Left; sleep 3; xdotool keyup Left
# The player stands at the wall: the picture keeps still until R moves it.
e2e_shot "$WORK/shot.png"
still=$(e2e_area_sum "$WORK/shot.png" 0 0 800 600)
end=$((SECONDS + E2E_DEADLINE))
while e2e_shot "$WORK/shot.png" && now=$(e2e_area_sum "$WORK/shot.png" 0 0 800 600) &&
    [ "$now" != "$still" ]; do
    [ $SECONDS -lt $end ] || fail "the game's picture never kept still"
    still=$now
    sleep 0.2
done
tap R
e2e_wait_area_change "$WORK/shot.png" 0 0 800 600 "$still" "R did not restart the game"
tap Escape

# Both marks stand on the ledge: the run started there and ended there.
xdotool mousemove 790 590
end=$((SECONDS + E2E_DEADLINE))
until e2e_shot "$WORK/shot.png" && start=$(e2e_colour_box "$WORK/shot.png" "$green") &&
    [ "$start" = "647 97 653 103" ] && finish=$(e2e_colour_box "$WORK/shot.png" "$red") &&
    [ "$finish" = "647 97 653 103" ]; do
    [ $SECONDS -lt $end ] ||
        fail "the path's marks are not on the ledge: start at ${start:-nowhere}, end at ${finish:-nowhere}"
    sleep 0.2
done
run=$(yellow_in 260 264 200 8)
[ -n "$run" ] || fail "the run along the floor is not drawn"
joined=$(yellow_in 265 225 70 37)
[ -z "$joined" ] || fail "a line joins the run before the restart to the one after it (yellow at $joined of the area)"
e2e_hold Escape
e2e_wait_exit
[ "$APP_STATUS" = 0 ] || fail "the editor ended with status $APP_STATUS"
echo "ok"
