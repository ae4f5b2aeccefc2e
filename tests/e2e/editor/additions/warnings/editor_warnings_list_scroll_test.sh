# A list of warnings longer than the box scrolls with the chosen warning:
# thirty players give twenty-nine warnings of two lines each, more than the
# box holds. Down to the last keeps it in view at the box's foot, and Enter
# goes to its player, the only one on layer 3, far from the origin.
source "$E2E_LIB"
e2e_setup

cd "$WORK/level"
convert -size 32x32 xc:'rgb(200,30,30)' BMP3:tiles.bmp
{
    printf '%s\n' 001 tiles.bmp 29
    for i in $(seq 0 28); do echo "0 $((40 * i)) 0 1 0 0 32 32 0 0 0 0"; done
    printf '%s\n' 0 1 "0 3000 2000 1 0 0 32 32 0 0 0 0" 0 0
} > map.txt

highlight="40,70,150"
red="200,30,30"
shot="$WORK/shot.png"

e2e_launch "$PLOTWRIGHT"
e2e_wait_window
e2e_move 700 500                  # over no tile, before and after the view moves
e2e_hold F8                       # in the opening edit mode
e2e_wait_pixel "$shot" 785 50 "$highlight" "F8 opening the list on its first warning"
for _ in $(seq 28); do e2e_hold Down 0.1; done
# The last warning's two lines are the box's last two.
e2e_wait_pixel "$shot" 785 560 "$highlight" "the list scrolling to its last warning"
[ "$(e2e_pixel "$shot" 785 50)" != "$highlight" ] || fail "the first warning is still chosen"
e2e_hold Return
e2e_wait_pixel "$shot" 400 300 "$red" "Enter centring the view on the player of layer 3"
e2e_hold Escape
e2e_wait_exit
[ "$APP_STATUS" = 0 ] || fail "the editor ended with status $APP_STATUS"
echo "ok"
