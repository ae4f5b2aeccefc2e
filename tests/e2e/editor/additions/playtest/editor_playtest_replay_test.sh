# After a play-test the editor keeps drawing and answering while the run is
# replayed for its path: its title says "drawing the run…", a click places
# a block and switches layers meanwhile, and the path appears once the
# replay is over, on the layer the player was played on. The game runs at
# the display's rate (Xvfb tells none: 60). A new play-test ends a replay
# still under way, and so does the editor's end, leaving the cache empty. A
# replay that fails says why.
#
# The Tarrow beside a copy of the editor notes its arguments and holds each
# replay until the test lets it go, so that the replay is under way as long
# as the test needs, however fast the machine.
source "$E2E_LIB"
e2e_setup
export XDG_CACHE_HOME="$WORK/cache"

mkdir "$WORK/bin"
cp "$PLOTWRIGHT" "$WORK/bin/plotwright"
cat > "$WORK/bin/tarrow" << EOF
#!/bin/sh
echo "\$*" >> "$WORK/tarrow.log"
case " \$* " in
*" --check "*)
    echo \$\$ > "$WORK/replay.pid"
    end=\$((\$(date +%s) + 120))
    until [ -e "$WORK/release" ] || [ \$(date +%s) -gt \$end ]; do sleep 0.05; done
    rm -f "$WORK/release" ;;
esac
exec "$TARROW" "\$@"
EOF
chmod +x "$WORK/bin/tarrow"

cd "$WORK/level"
convert -size 32x32 xc:'rgb(90,90,90)' BMP3:tiles.bmp
# The player at (200, 100) above a floor of blocks from x 96 to 704 at y 200.
{
    printf '%s\n' 001 tiles.bmp 20 "0 200 100 1 0 0 32 32 0 0 0 0"
    for x in $(seq 96 32 672); do echo "1 $x 200 1 0 0 32 32 0 0 0 0"; done
    printf '%s\n' 0 0 0 0
} > map.txt
title="Plotwright - $(basename "$WORK")/level"
drawing=" - drawing the run…"
green="0,255,0"
yellow="255,255,0"

tap() {
    xdotool keydown "$1"; sleep 0.08; xdotool keyup "$1"; sleep 0.1
}

# Waits until a window titled Tarrow shows, or until none does ($1 = gone).
wait_for_game() {
    local end=$((SECONDS + E2E_DEADLINE))
    until { [ "${1:-}" = gone ] && [ -z "$(e2e_windows_titled Tarrow)" ]; } ||
        { [ "${1:-}" != gone ] && [ -n "$(e2e_windows_titled Tarrow)" ]; }; do
        kill -0 "$APP_PID" 2> /dev/null || fail "the editor ended"
        [ $SECONDS -lt $end ] || fail "the game window is not ${1:-shown}; windows: $(e2e_window_list)"
        sleep 0.1
    done
}

# Waits until the replay of the run just played is under way; sets REPLAY.
wait_for_replay() {
    local end=$((SECONDS + E2E_DEADLINE))
    until [ -s "$WORK/replay.pid" ] && REPLAY=$(cat "$WORK/replay.pid") &&
        kill -0 "$REPLAY" 2> /dev/null; do
        [ $SECONDS -lt $end ] || fail "no replay started: $(cat "$WORK/tarrow.log")"
        sleep 0.1
    done
    rm "$WORK/replay.pid"
}

# Plays with Right held, then leaves the game.
play_running_right() {
    tap F5
    wait_for_game
    xdotool keydown Right; sleep 1; xdotool keyup Right
    tap Escape
    wait_for_game gone
}

e2e_launch "$WORK/bin/plotwright"
e2e_wait_title "$E2E_EDITOR_TITLE"
e2e_wait_window_title "$title"
e2e_hold Return                              # navigation mode
play_running_right
wait_for_replay
e2e_wait_window_title "$title$drawing"
[ "$(head -n1 "$WORK/tarrow.log")" = "--fps 60 --record $WORK/cache/plotwright/run-$APP_PID.txt" ] ||
    fail "the game was started with: $(head -n1 "$WORK/tarrow.log")"

# The editor answers while the replay is held: a click places a block, and
# Page Down takes it to layer 2.
e2e_click 1 500 400
e2e_wait_window_title "$title *$drawing"
tap Next
kill -0 "$REPLAY" 2> /dev/null || fail "the replay ended before the editor answered"
touch "$WORK/release"
e2e_wait_window_title "$title *"
e2e_shot "$WORK/shot.png"
[ -z "$(e2e_colour_box "$WORK/shot.png" "$green")" ] || fail "the path is drawn on layer 2"
# Back on the player's layer, the path: its start at (200, 100), the line
# running right along the floor.
tap Prior
end=$((SECONDS + E2E_DEADLINE))
until e2e_shot "$WORK/shot.png" && start=$(e2e_colour_box "$WORK/shot.png" "$green") &&
    [ "$start" = "197 97 203 103" ] && read -r left top right bottom <<< \
    "$(e2e_colour_box "$WORK/shot.png" "$yellow")" && [ "${right:-0}" -gt 300 ]; do
    [ $SECONDS -lt $end ] || fail "the path is not drawn: start at ${start:-nowhere}, line to ${right:-nowhere}"
    sleep 0.2
done
[ -z "$(ls -A "$WORK/cache/plotwright")" ] || fail "the replay left: $(ls -A "$WORK/cache/plotwright")"

# A new play-test while the replay runs ends the replay first.
play_running_right
wait_for_replay
tap F5
wait_for_game
kill -0 "$REPLAY" 2> /dev/null && fail "the replay of the run before still runs during the next play"
tap Escape
wait_for_game gone
wait_for_replay
e2e_wait_window_title "$title$drawing"       # the save before the play took the mark

# A replay that fails (its run damaged meanwhile) says why, and leaves nothing.
run="$WORK/cache/plotwright/run-$APP_PID.txt"
echo "not a run" > "$run"
touch "$WORK/release"
e2e_wait_window_title "$title"
grep -qF "The run's path cannot be drawn: Tarrow's replay of it ended with status 2: tarrow: cannot replay $run" \
    "$WORK/messages.log" || fail "the failed replay said: $(cat "$WORK/messages.log")"
[ -z "$(ls -A "$WORK/cache/plotwright")" ] || fail "the failed replay left: $(ls -A "$WORK/cache/plotwright")"

# Escape during a replay ends the replay and then the editor, which saves.
play_running_right
wait_for_replay
e2e_wait_window_title "$title$drawing"
e2e_hold Escape
e2e_wait_exit
[ "$APP_STATUS" = 0 ] || fail "the editor ended with status $APP_STATUS"
kill -0 "$REPLAY" 2> /dev/null && fail "the replay outlived the editor"
[ -z "$(ls -A "$WORK/cache/plotwright")" ] || fail "the editor's end left: $(ls -A "$WORK/cache/plotwright")"
echo "ok"
