# Tarrow stopped for a while (kill -STOP, as a debugger, a busy machine or a
# suspend would) and let go again: the pass that spans the stall must not
# break the world. A player held against a wall with Right stays on its side
# of the wall, and a walker stays in its pen on its floor, after each of
# three stalls of 0.5 s and after one of 3 s. (Unmended, a single 0.5 s stall
# broke the world in two runs out of three, hence three of them.)
#
# The level (screen position = world position minus the camera):
#   layer 0: a yellow wall at (400, 368), listed first, on a green floor at
#            y = 400; the red player at (300, 368) runs into the wall;
#   layer 1: a blue walker in a pen: a floor at y = 150 from x = 0 to 320
#            with cyan walls at x = 0 and x = 320.
source "$E2E_LIB"
e2e_setup

cd "$WORK/level"
convert -size 160x32 xc:red -fill lime -draw 'rectangle 32,0 63,31' \
    -fill blue -draw 'rectangle 64,0 95,31' -fill yellow -draw 'rectangle 96,0 127,31' \
    -fill cyan -draw 'rectangle 128,0 159,31' BMP3:tiles.bmp
block() { echo "1 $1 $2 1 $3 0 32 32 0 0 0 0"; }
{
    echo 001 tiles.bmp
    echo 22
    block 400 368 96
    for i in $(seq 0 19); do block $((32 * i)) 400 32; done
    echo "0 300 368 1 0 0 32 32 0 0 0 0"
    echo 14
    for i in $(seq 0 10); do block $((32 * i)) 150 32; done
    block 0 118 128
    block 320 118 128
    echo "2 150 118 3 64 0 32 32 64 0 32 32 64 0 32 32 1 0 0 1"
    echo 0
    echo 0
    echo 0
} > map.txt

red=255,0,0
blue=0,0,255
yellow=255,255,0
cyan=0,255,255

# Fails unless, in screenshot $1, the player stands left of the wall, close
# to it, and the walker stands on its pen's floor between the pen's walls.
# The player is drawn over the wall, so a player pushed into the wall for a
# pass (775 dt^2, at most 7.75 px) still ends left of the wall's visible part.
expect_world_whole() {
    local shot="$WORK/$1.png" pl pt pr pb wl wt wr wb bl bt br bb cl ct cr cb
    e2e_shot "$shot"
    read -r pl pt pr pb <<< "$(e2e_colour_box "$shot" $red)"
    read -r wl wt wr wb <<< "$(e2e_colour_box "$shot" $yellow)"
    read -r bl bt br bb <<< "$(e2e_colour_box "$shot" $blue)"
    read -r cl ct cr cb <<< "$(e2e_colour_box "$shot" $cyan)"
    [ -n "$pl" ] && [ -n "$wl" ] || fail "$1: player or wall not in view"
    [ "$pr" -lt "$wl" ] && [ "$pr" -ge $((wl - 9)) ] ||
        fail "$1: the player is not held against the wall's left side: player x $pl..$pr, wall x $wl..$wr"
    # Standing, the player sinks into its floor for a pass before it lands
    # again: 490.5 dt^2, at most 4.9 px.
    [ "$pb" -ge "$wb" ] && [ "$pb" -le $((wb + 5)) ] ||
        fail "$1: the player is not on the floor: its bottom at y $pb, the wall's at $wb"
    [ -n "$bl" ] && [ -n "$cl" ] || fail "$1: walker or pen not in view"
    # A walker may stand one step (250 dt, at most 25 px) inside a pen wall
    # until the next pass turns it; it is drawn over the wall.
    [ "$bl" -ge $((cl + 32 - 25)) ] && [ "$br" -le $((cr - 32 + 25)) ] ||
        fail "$1: the walker left its pen: walker x $bl..$br, pen walls x $cl..$cr"
    [ "$bb" -ge "$cb" ] && [ "$bb" -le $((cb + 1)) ] ||  # a walker sinks 78.48 dt^2
        fail "$1: the walker is not on its pen's floor: its bottom at y $bb, the pen walls' at $cb"
}

# Stops the game for $1 seconds in the middle of its loop.
stall() {
    kill -STOP "$APP_PID"
    sleep "$1"
    kill -CONT "$APP_PID"
}

e2e_launch "$TARROW"
e2e_wait_window
xdotool keydown Right
sleep 1.5
expect_world_whole before
for i in 1 2 3; do
    stall 0.5
    sleep 0.5
    expect_world_whole "after_half_a_second_$i"
done
stall 3
sleep 0.5
expect_world_whole after_three_seconds
xdotool keyup Right

e2e_hold Escape
e2e_wait_exit
[ "$APP_STATUS" -eq 0 ] || fail "Escape ended the game with status $APP_STATUS"
echo "ok"
