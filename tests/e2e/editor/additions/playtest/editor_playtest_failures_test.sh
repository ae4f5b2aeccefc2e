# A play-test that fails says so. F6 with the pointer where the game starts
# no player (F8 took the view to a tile at x 20,000,000, and then to one so
# near the end of the range that the pointer's world position passes 2^31)
# plays nothing and says where the pointer is and what the game takes. A
# game that ends with an error (its run cannot be written: a folder stands
# where the run goes) is said with its status and the first line of its
# standard error, which still reaches the editor's own.
source "$E2E_LIB"
e2e_setup
export XDG_CACHE_HOME="$WORK/cache"

cd "$WORK/level"
convert -size 32x32 xc:'rgb(90,90,90)' BMP3:tiles.bmp
# The player, and two blocks whose frame lies outside the tileset for the
# warnings list to go to.
level="001 tiles.bmp 3 0 200 100 1 0 0 32 32 0 0 0 0 1 20000000 0 1 64 0 32 32 0 0 0 0
1 2147483500 0 1 64 0 32 32 0 0 0 0 0 0 0 0"
echo "$level" > map.txt
title="Plotwright - $(basename "$WORK")/level"
farther="and Tarrow starts the player only from -10000000 to 10000000 on each axis"

tap() {
    xdotool keydown "$1"; sleep 0.08; xdotool keyup "$1"; sleep 0.1
}

# Waits until the messages shown are exactly $1.
wait_for_messages() {
    local end=$((SECONDS + E2E_DEADLINE))
    until [ "$(cat "$WORK/messages.log")" = "$1" ]; do
        [ $SECONDS -lt $end ] || fail "the messages are \"$(cat "$WORK/messages.log")\", expected \"$1\""
        sleep 0.1
    done
}

e2e_launch "$PLOTWRIGHT"
e2e_wait_title "$E2E_EDITOR_TITLE"
e2e_wait_window_title "$title"
e2e_hold Return                              # navigation mode
e2e_move 400 300
e2e_hold F8
e2e_hold Return                              # to the first of them, centred
tap F6
first="F6 plays nothing: the pointer is at (20000016, 16), $farther"
wait_for_messages "$first"
e2e_hold F8
e2e_hold Down
e2e_hold Return                              # to the second
e2e_move 700 300
tap F6
wait_for_messages "$first
F6 plays nothing: the pointer is at (2147483816, 16), $farther"
[ -z "$(e2e_windows_titled Tarrow)" ] || fail "F6 out of the game's range started the game"
[ "$(echo $(cat map.txt))" = "$(echo $level)" ] || fail "F6 out of range changed map.txt"

# The game cannot write its run, and ends with status 1 once left.
: > "$WORK/messages.log"
mkdir -p "$WORK/cache/plotwright/run-$APP_PID.txt"
tap F5
end=$((SECONDS + E2E_DEADLINE))
until [ -n "$(e2e_windows_titled Tarrow)" ]; do
    [ $SECONDS -lt $end ] || fail "no game window; windows: $(e2e_window_list)"
    sleep 0.1
done
tap Escape
said="tarrow: the run could not be written to $WORK/cache/plotwright/run-$APP_PID.txt: Is a directory"
wait_for_messages "The play-test failed: Tarrow ended with status 1: $said"
grep -qF "$said" "$WORK/app.out" || fail "the game's standard error did not reach the editor's"
e2e_click 1 500 400                          # the editor goes on
e2e_wait_window_title "$title *"
e2e_hold Escape
e2e_wait_exit
[ "$APP_STATUS" = 0 ] || fail "the editor ended with status $APP_STATUS"
echo "ok"
