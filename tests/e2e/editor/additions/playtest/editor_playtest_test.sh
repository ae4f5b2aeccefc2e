# F5 in the real editor saves the level as Ctrl+S does and plays it in the
# real Tarrow beside it; Escape in the game brings the editor back as it
# was: the same window title, edits go on, Escape saves and ends it. The run
# is recorded in the cache folder (never the level folder) and its path
# drawn over the player's layer alone, its start a green square; F7 hides
# it. F6
# starts the player at the pointer. Escape held in the game does not end the
# editor when the game's window closes. A request to end the editor during play
# ends the game and then the editor, which saves. A save that did not reach
# map.txt plays nothing; an editor with no Tarrow beside it says where it
# looked and runs none found elsewhere; one in its own folder is played.
source "$E2E_LIB"
e2e_setup
export XDG_CACHE_HOME="$WORK/cache"

cd "$WORK/level"
cp "$SOURCE_DIR/levels/demo/tileset.bmp" .
level="001 tileset.bmp 1 0 200 100 1 0 0 32 32 0 0 0 0 0 0 0 0"
title="Plotwright - $(basename "$WORK")/level"
green="0,255,0"
with_block="001 tileset.bmp 2 0 200 100 1 0 0 32 32 0 0 0 0"  # and the block placed

write_level() {
    printf '%s\n' $level > map.txt
}

# Waits until a window titled Tarrow shows; sets GAME.
wait_for_game() {
    local end=$((SECONDS + E2E_DEADLINE))
    until GAME=$(e2e_windows_titled Tarrow) && [ -n "$GAME" ]; do
        kill -0 "$APP_PID" 2> /dev/null || fail "the editor ended instead of playing"
        [ $SECONDS -lt $end ] || fail "no game window; windows: $(e2e_window_list)"
        sleep 0.1
    done
}

# Waits until no window is titled Tarrow.
wait_for_no_game() {
    local end=$((SECONDS + E2E_DEADLINE))
    while [ -n "$(e2e_windows_titled Tarrow)" ]; do
        [ $SECONDS -lt $end ] || fail "the game window stayed"
        sleep 0.1
    done
}

# A short press: when the game's window closes under the pointer, a held
# key's repeats would reach the editor's.
tap() {
    xdotool keydown "$1"; sleep 0.08; xdotool keyup "$1"; sleep 0.1
}

# Ends the game with Escape and waits until the editor draws the run's start
# centred at ($1, $2).
leave_game_and_expect_start() {
    tap Escape
    wait_for_no_game
    wait_for_start "$1" "$2"
}

# Waits until the editor, back from the game, draws the run's start (a green
# square) centred at ($1, $2); until its next frame the editor's window still
# shows the run before.
wait_for_start() {
    xdotool mousemove 790 590
    local end=$((SECONDS + E2E_DEADLINE)) box=""
    until e2e_shot "$WORK/shot.png" && box=$(e2e_colour_box "$WORK/shot.png" "$green") &&
        [ "$box" = "$(($1 - 3)) $(($2 - 3)) $(($1 + 3)) $(($2 + 3))" ]; do
        [ $SECONDS -lt $end ] || fail "the run's start is not drawn at ($1, $2): green at ${box:-nowhere}"
        sleep 0.2
    done
}

# Waits until the run's start is drawn (shown) or not (hidden).
wait_for_path() {
    local end=$((SECONDS + E2E_DEADLINE)) box
    while :; do
        e2e_shot "$WORK/shot.png"
        box=$(e2e_colour_box "$WORK/shot.png" "$green")
        [ "$1" = shown ] && [ -n "$box" ] && return 0
        [ "$1" = hidden ] && [ -z "$box" ] && return 0
        [ $SECONDS -lt $end ] || fail "the path is not $1"
        sleep 0.2
    done
}

# Play from the editor: F5 saves an unsaved block first.
write_level
e2e_launch "$PLOTWRIGHT"
e2e_wait_title "$E2E_EDITOR_TITLE"
e2e_wait_window_title "$title"
e2e_hold Return                              # navigation mode
e2e_click 1 500 400                          # a block at (500, 400)
e2e_wait_window_title "$title *"
tap F5
wait_for_game
[ "$(echo $(cat map.txt))" = "$with_block 1 500 400 1 0 0 32 32 0 0 0 0 0 0 0 0" ] || fail "F5 did not save first: $(echo $(cat map.txt))"
[ "$(xdotool getwindowname "$WIN")" = "$title" ] || fail "the title kept its mark after F5's save"
leave_game_and_expect_start 200 100           # the player's start
kill -0 "$APP_PID" 2> /dev/null || fail "the Escape that ended the game ended the editor"
ls -A "$WORK/level" | sort | tr '\n' ' ' | grep -qx "map.txt tileset.bmp " ||
    fail "the level folder holds more than the level: $(ls -A "$WORK/level")"
[ -d "$WORK/cache/plotwright" ] && [ -z "$(ls -A "$WORK/cache/plotwright")" ] ||
    fail "the cache holds: $(ls -A "$WORK/cache/plotwright" 2>&1)"

# F7 hides the path and shows it again.
tap F7
wait_for_path hidden
tap F7
wait_for_path shown
# The path is drawn on the player's layer alone.
tap Next
wait_for_path hidden
tap Prior
wait_for_path shown

# Play from here: F6 starts the player at the pointer.
e2e_move 400 250
tap F6
wait_for_game
leave_game_and_expect_start 400 250           # the pointer
[ "$(sed -n 3,5p map.txt | paste -sd' ')" = "2 0 200" ] || fail "F6 changed the player's start in map.txt"

# Escape held in the game past the repeat delay: its repeats, which reach
# the editor's window once the game's has closed, do not end the editor.
e2e_key_repeat on
tap F5
wait_for_game
xdotool keydown Escape
wait_for_no_game
sleep 1.5                                    # the server repeats the held key meanwhile
xdotool keyup Escape
wait_for_start 200 100                       # the editor is back
e2e_key_repeat off

# The editor goes on: an edit, then Escape saves it and ends with status 0.
e2e_click 3 505 405                          # lowers the block to type 0
e2e_wait_window_title "$title *"
e2e_hold Escape
e2e_wait_exit
[ "$APP_STATUS" = 0 ] || fail "the editor ended with status $APP_STATUS"
[ "$(echo $(cat map.txt))" = "$with_block 0 500 400 1 0 0 32 32 0 0 0 0 0 0 0 0" ] ||
    fail "the edit after play was not saved: $(echo $(cat map.txt))"

# SIGTERM to the editor during play: the game ends, then the editor, saving.
write_level
e2e_launch "$PLOTWRIGHT"
e2e_wait_title "$E2E_EDITOR_TITLE"
e2e_wait_window_title "$title"
tap F5
wait_for_game
kill -TERM "$APP_PID"
e2e_wait_exit
[ "$APP_STATUS" = 0 ] || fail "SIGTERM during play: the editor ended with status $APP_STATUS"
wait_for_no_game
[ -z "$(ls -A "$WORK/cache/plotwright")" ] || fail "SIGTERM during play left: $(ls -A "$WORK/cache/plotwright")"

# A save that did not reach map.txt plays nothing: the editor goes on at once.
write_level
e2e_launch "$PLOTWRIGHT"
e2e_wait_title "$E2E_EDITOR_TITLE"
e2e_wait_window_title "$title"
printf '%s\n' 001 tileset.bmp 0 0 0 0 0 > map.txt   # changed on disk meanwhile
tap F5
end=$((SECONDS + E2E_DEADLINE))
until [ -e map.txt.conflict ] && grep -q conflict "$WORK/messages.log"; do
    [ $SECONDS -lt $end ] || fail "the failed save said nothing: $(cat "$WORK/messages.log")"
    sleep 0.1
done
e2e_hold Return
e2e_click 1 600 450                          # the editor is not waiting on a game
e2e_wait_window_title "$title *"
[ -z "$(e2e_windows_titled Tarrow)" ] || fail "a failed save played the level"
kill -9 "$APP_PID"; wait "$APP_PID" 2> /dev/null; APP_PID=""
rm -f map.txt.conflict

# No Tarrow beside the editor: one line says where it looked; a tarrow in
# the level folder or on PATH is never run.
mkdir "$WORK/alone"
cp "$PLOTWRIGHT" "$WORK/alone/plotwright"
for fake in "$WORK/level/tarrow" "$WORK/shim/tarrow"; do
    printf '#!/bin/sh\ntouch "%s"\n' "$WORK/fake_ran" > "$fake"
    chmod +x "$fake"
done
write_level
: > "$WORK/messages.log"
(cd "$WORK/level" && PATH=".:$WORK/shim:$PATH" exec "$WORK/alone/plotwright") > "$WORK/app.out" 2>&1 &
APP_PID=$!
e2e_wait_title "$E2E_EDITOR_TITLE"
e2e_wait_window_title "$title"
tap F5
expected="No Tarrow to play the level with: looked for $WORK/alone/tarrow and $WORK/alone/../game/tarrow"
end=$((SECONDS + E2E_DEADLINE))
until [ "$(cat "$WORK/messages.log")" = "$expected" ]; do
    [ $SECONDS -lt $end ] || fail "no Tarrow: said \"$(cat "$WORK/messages.log")\", expected \"$expected\""
    sleep 0.1
done
# Tarrow installed in the same folder, as the package lays them out: played.
cp "$TARROW" "$WORK/alone/tarrow"
tap F5
wait_for_game
leave_game_and_expect_start 200 100           # the editor is back, path drawn
e2e_hold Escape
e2e_wait_exit
[ "$APP_STATUS" = 0 ] || fail "no Tarrow: the editor ended with status $APP_STATUS"
[ ! -e "$WORK/fake_ran" ] || fail "a tarrow from the level folder or PATH was run"
[ "$(cat "$WORK/messages.log")" = "$expected" ] || fail "more was said: $(cat "$WORK/messages.log")"
rm -f "$WORK/level/tarrow"
echo "ok"
