# Playing Tarrow: the walker patrols its pen, holding Right runs the player
# across the screen with the camera following, Space makes it jump and land.
#
# The level is game_lib.sh's play level. Sprites are found in screenshots by
# their colour's bounding box.
source "$E2E_LIB"
source "$SOURCE_DIR/tests/e2e/game_lib.sh"
e2e_setup

cd "$WORK/level"
play_level

# Prints "x y w h" of the pixels of colour $2 (r,g,b) in screenshot $1, or
# "0 0 0 0" when there is none.
sprite_box() {
    local l t r b
    read -r l t r b <<< "$(e2e_colour_box "$1" "$2")"
    [ -n "$l" ] || { echo 0 0 0 0; return; }
    echo "$l $t $((r - l + 1)) $((b - t + 1))"
}

red=255,0,0
blue=0,0,255
yellow=255,255,0

e2e_launch "$TARROW"
e2e_wait_window

# The walker walks between the pen's walls (screen x 132 to 420).
walker_xs=""
for i in 1 2 3 4; do
    e2e_shot "$WORK/walker$i.png"
    read -r x y w h <<< "$(sprite_box "$WORK/walker$i.png" $blue)"
    [ "$w" = 32 ] && [ "$h" = 32 ] || fail "walker not seen whole in walker$i.png ($w x $h)"
    [ "$x" -ge 132 ] && [ $((x + w)) -le 420 ] || fail "walker left its pen: x = $x"
    [ "$y" -ge 217 ] && [ "$y" -le 218 ] || fail "walker not on its floor: y = $y"
    walker_xs="$walker_xs $x"
    sleep 0.3
done
[ "$(echo $walker_xs | tr ' ' '\n' | sort -u | wc -l)" -ge 2 ] ||
    fail "the walker did not move: x =$walker_xs"

e2e_shot "$WORK/start.png"
read -r px py pw ph <<< "$(sprite_box "$WORK/start.png" $red)"
read -r mx my mw mh <<< "$(sprite_box "$WORK/start.png" $yellow)"
[ "$px $py $pw $ph" = "200 400 32 32" ] || fail "player not at its start: $px $py $pw $ph"
[ "$mx $my" = "400 350" ] || fail "marker not at its start: $mx $my"

# Three seconds of Right: about 700 px of running. The player's corner stops
# a little past 3/4 of the width (600) and the camera carries the scenery left.
e2e_hold Right 3
sleep 1
e2e_shot "$WORK/ran.png"
read -r px py pw ph <<< "$(sprite_box "$WORK/ran.png" $red)"
read -r mx my mw mh <<< "$(sprite_box "$WORK/ran.png" $yellow)"
[ "$pw" = 32 ] || fail "player not seen after running ($pw x $ph)"
[ "$px" -ge 600 ] && [ "$px" -le 680 ] || fail "player not held near 3/4 of the width: x = $px"
[ "$py" = 400 ] || fail "player left the floor: y = $py"
[ "$mw" = 0 ] || [ "$mx" -le 300 ] || fail "the camera did not follow: marker still at x = $mx"
travelled=$((px - mx + 200))  # world distance: the marker stands at 300, the player began at 100
[ "$mw" = 0 ] || [ "$travelled" -ge 400 ] || fail "the player ran only $travelled px"

# Space: the sprite rises (a jump of -400 px/s under 981 px/s^2 peaks about
# 80 px up after 0.4 s) and lands on the floor again.
rest_y=$py
highest=$py
xdotool keydown space
sleep 0.1
xdotool keyup space
for i in $(seq 1 8); do
    e2e_shot "$WORK/jump$i.png"
    read -r jx jy jw jh <<< "$(sprite_box "$WORK/jump$i.png" $red)"
    [ "$jw" = 32 ] && [ "$jy" -lt "$highest" ] && highest=$jy
    sleep 0.05
done
[ $((rest_y - highest)) -ge 30 ] || fail "no jump seen: highest y $highest, standing y $rest_y"
sleep 1.5
e2e_shot "$WORK/landed.png"
read -r lx ly lw lh <<< "$(sprite_box "$WORK/landed.png" $red)"
# A standing player sinks into its floor within a pass and is put back on
# top by the next; a long pass on a busy machine (at most 0.1 s of world
# time) shows it up to 5 px deep, in this shot or in the one before the jump.
[ "$lw" = 32 ] && [ "$ly" -ge $((rest_y - 5)) ] && [ "$ly" -le $((rest_y + 5)) ] ||
    fail "player did not land again: y = $ly, standing y $rest_y"
[ "$lx" = "$px" ] || fail "a straight jump moved the player sideways: x $px -> $lx"

e2e_hold Escape
e2e_wait_exit
[ "$APP_STATUS" -eq 0 ] || fail "Escape ended the game with status $APP_STATUS"
[ ! -s "$WORK/messages.log" ] || fail "the level showed a message"
echo "ok"
