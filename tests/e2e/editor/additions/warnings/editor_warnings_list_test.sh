# F8 in the real editor lists the level's warnings over the view. Down and
# Enter go to the second warning's tile, far from the origin on layer 2: the
# view centres on it, layer 2 becomes the active one and the tile the
# selected one, whose d1 the keys then edit, although the pointer is nowhere
# near it and the tile lies on another. A click on the first warning goes to
# its tile the same way. Escape with the list open saves and ends the editor.
# Then a level with a player on a floor of overlapping blocks and a message
# board whose frame, as big as its panel, lies outside the tileset: F8 has
# no warnings; a left click that raises a floor block to a walker gives one,
# and Enter goes to the walker.
source "$E2E_LIB"
e2e_setup

cd "$WORK/level"
# Green left half, red right half; every tile shows the red half first.
convert -size 64x32 xc:'rgb(20,120,60)' -fill 'rgb(200,30,30)' -draw 'rectangle 32,0 63,31' \
    BMP3:tiles.bmp
# Layer 1: the player at (100, 100). Layer 2: a block at (0, 0), a block at
# (1000, 50) whose second frame is 0 pixels wide, and two alike blocks at
# (3000, 2000): the warnings are about tile 1 and tile 3 of layer 2.
blocks="1 0 0 1 32 0 32 32 0 0 0 0 1 1000 50 2 32 0 32 32 0 0 0 32 0 0 0 0"
alike="1 3000 2000 1 32 0 32 32"
printf '%s\n' 001 tiles.bmp 1 0 100 100 1 0 0 32 32 0 0 0 0 \
    4 $blocks $alike 0 0 0 0 $alike 0 0 0 0 0 0 0 > map.txt

highlight="40,70,150"
red="200,30,30"
shot="$WORK/shot.png"

e2e_launch "$PLOTWRIGHT"
e2e_wait_window
e2e_hold Return                   # navigation mode
e2e_move 700 500                  # over no tile, before and after the view moves
e2e_shot "$shot"
[ "$(e2e_pixel "$shot" 400 300)" = "0,0,0" ] || fail "the window's middle is not empty at first"

e2e_hold F8
e2e_wait_pixel "$shot" 785 50 "$highlight" "F8 opening the list on its first warning"
e2e_hold Down
e2e_wait_pixel "$shot" 785 60 "$highlight" "Down choosing the second warning"
e2e_hold Return
e2e_wait_pixel "$shot" 400 300 "$red" "Enter centring the view on tile 3"
[ "$(e2e_pixel "$shot" 785 60)" != "$highlight" ] || fail "the list stays open after Enter"

e2e_hold Return                   # edit mode: d1 of the selected tile
sleep 0.5                         # keys typed in navigation mode are worked off
xdotool type --delay 60 00100000  # d1 = 100
sleep 0.3
xdotool key ctrl+s                # in edit mode, where S nudges nothing
e2e_wait_map "001 tiles.bmp 1 0 100 100 1 0 0 32 32 0 0 0 0 \
4 $blocks $alike 0 0 0 0 $alike 100 0 0 0 0 0 0"

e2e_hold F8
e2e_wait_pixel "$shot" 785 50 "$highlight" "F8 opening the list again on its first warning"
e2e_click 1 100 52                # the first warning: tile 1
e2e_wait_pixel "$shot" 400 300 "$red" "a click centring the view on tile 1"
e2e_click 1 400 300               # raises its type: it is under the window's middle on layer 2

e2e_hold F8
e2e_wait_pixel "$shot" 785 50 "$highlight" "F8 opening the list a third time"
e2e_hold Escape
e2e_wait_exit
[ "$APP_STATUS" = 0 ] || fail "the editor ended with status $APP_STATUS"
e2e_wait_map "001 tiles.bmp 1 0 100 100 1 0 0 32 32 0 0 0 0 \
4 ${blocks/1 1000/2 1000} $alike 0 0 0 0 $alike 100 0 0 0 0 0 0"

floor() { echo "$1 $2 132 1 32 0 32 32 0 0 0 0"; }
board="3 2000 2000 1 0 0 611 111 0 0 0 0"
level() {
    echo "001 tiles.bmp 5 0 100 100 1 0 0 32 32 0 0 0 0 $(floor 1 60) $(floor 1 100) $(floor $1 80)" \
        "$board 0 0 0 0"
}
level 1 > map.txt
white="255,255,255"
e2e_launch "$PLOTWRIGHT"
e2e_wait_window
e2e_hold Return                   # navigation mode
e2e_move 700 500
e2e_hold F8
e2e_wait_pixel "$shot" 790 40 "$white" "F8 opening the list"
[ "$(e2e_pixel "$shot" 785 50)" = "0,0,0" ] || fail "the list warns of a level with nothing to warn of"
e2e_hold F8
e2e_wait_pixel "$shot" 790 40 "0,0,0" "F8 closing the list"
e2e_click 1 85 140                # raises the third floor block, over the first: a walker
e2e_hold F8
e2e_wait_pixel "$shot" 785 50 "$highlight" "F8 listing the walker inside the floor"
e2e_hold Return
e2e_wait_pixel "$shot" 400 300 "$red" "Enter centring the view on the walker"
e2e_hold Escape
e2e_wait_exit
[ "$APP_STATUS" = 0 ] || fail "the editor ended with status $APP_STATUS"
e2e_wait_map "$(level 2)"
echo "ok"
