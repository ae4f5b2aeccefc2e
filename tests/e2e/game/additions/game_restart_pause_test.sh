# R and P in Tarrow, with real keys: R puts the level back as it started
# (player, camera, and the level's messages shown again); P freezes the
# player and the walker while the frame rate goes on changing, and P again
# lets them move. Each key acts once per press: held over many passes, P
# still toggles only once. Under --fps, short presses made between two
# passes' looks count too.
#
# The level is game_lib.sh's play level: the red player on a green floor, a
# blue walker in a pen above it, a yellow marker block that only the camera
# moves.
source "$E2E_LIB"
source "$SOURCE_DIR/tests/e2e/game_lib.sh"
e2e_setup

cd "$WORK/level"
play_level

red=255,0,0
blue=0,0,255
yellow=255,255,0

# Prints "x y" of the top-left pixel of colour $2 in screenshot $1, or "none".
corner_of() {
    local l t r b
    read -r l t r b <<< "$(e2e_colour_box "$1" "$2")"
    [ -n "$l" ] && echo "$l $t" || echo none
}

# Takes screenshots into $WORK/now.png until the command $1 succeeds on it.
wait_until() {
    local end=$((SECONDS + E2E_DEADLINE))
    while :; do
        e2e_shot "$WORK/now.png"
        eval "$1" && return 0
        [ $SECONDS -lt $end ] || fail "not within ${E2E_DEADLINE}s: $2"
        sleep 0.1
    done
}

player_at_start() {
    local x y
    read -r x y <<< "$(corner_of "$WORK/now.png" $red)"
    [ "$x" = 200 ] && [ "$y" -ge 400 ] && [ "$y" -le 405 ] &&
        [ "$(corner_of "$WORK/now.png" $yellow)" = "400 350" ]
}
paused_shown() { [ "$(e2e_white_pixels "$WORK/now.png" 370 290 60 20)" -gt 0 ]; }
fps_text() { convert "$1" -crop 120x8+0+0 +repage -depth 8 rgb:- | md5sum; }

e2e_launch "$TARROW"
e2e_wait_window
wait_until player_at_start "the player at its start"
paused_shown && fail "\"Paused\" shown before P was pressed"

# Restart: run right, then R brings player and camera back.
e2e_hold Right 1.5
wait_until '! player_at_start' "the player running away from its start"
e2e_hold r 0.5
wait_until player_at_start "the player and the camera back at the start after R"

# Pause, with P held over many passes: it must toggle once.
e2e_hold p 0.8
wait_until paused_shown "\"Paused\" in the middle of the window"
cp "$WORK/now.png" "$WORK/paused.png"
walker=$(corner_of "$WORK/paused.png" $blue)
player=$(corner_of "$WORK/paused.png" $red)
[ "$walker" != none ] || fail "no walker seen when paused"
xdotool keydown Right
wait_until '[ "$(fps_text "$WORK/now.png")" != "$(fps_text "$WORK/paused.png")" ]' \
    "the frame rate changing while paused"
xdotool keyup Right
cp "$WORK/now.png" "$WORK/still.png"
[ "$(corner_of "$WORK/still.png" $blue)" = "$walker" ] ||
    fail "the walker moved while paused: $walker -> $(corner_of "$WORK/still.png" $blue)"
[ "$(corner_of "$WORK/still.png" $red)" = "$player" ] ||
    fail "the player moved while paused (Right held): $player -> $(corner_of "$WORK/still.png" $red)"
paused_shown || fail "\"Paused\" went away while paused"

# P again: play resumes, the walker moves on from where it stood.
e2e_hold p 0.8
wait_until '! paused_shown && [ "$(corner_of "$WORK/now.png" $blue)" != "$walker" ]' \
    "the walker moving again after the second P"

e2e_hold Escape
e2e_wait_exit
[ "$APP_STATUS" -eq 0 ] || fail "Escape ended the game with status $APP_STATUS"
[ ! -s "$WORK/messages.log" ] || fail "the level showed a message"

# At --fps 20 the game sleeps most of each pass. Taps, keys let go as soon
# as they went down, are too short for a pass to see them held, and still
# act: P pauses and resumes, twice over, R restarts, and Escape ends the
# game.
tap() { xdotool keydown "$1" keyup "$1"; sleep 0.3; }
e2e_launch_with "$TARROW" --fps 20
e2e_wait_window
wait_until player_at_start "the player at its start at --fps 20"
for round in 1 2; do
    tap p
    wait_until paused_shown "\"Paused\" after short press $round of P at --fps 20"
    tap p
    wait_until '! paused_shown' "play again after the next short press of P at --fps 20"
done
e2e_hold Right 1.5
wait_until '! player_at_start' "the player running away from its start at --fps 20"
tap r
wait_until player_at_start "the player back at the start after a short press of R at --fps 20"
tap Escape
e2e_wait_exit
[ "$APP_STATUS" -eq 0 ] || fail "a short Escape at --fps 20 ended the game with status $APP_STATUS"

# A level with a fault: R shows its message again, as the start did.
printf '%s\n' 001 tiles.bmp 1 1 abc > map.txt
e2e_launch "$TARROW"
e2e_wait_window
message="expected the x position of entity #0 of layer #0"
[ "$(grep -o "$message" "$WORK/messages.log" | wc -l)" = 1 ] || fail "the fault was not shown once at start"
e2e_hold r 0.5
end=$((SECONDS + E2E_DEADLINE))
until [ "$(grep -o "$message" "$WORK/messages.log" | wc -l)" = 2 ]; do
    [ $SECONDS -lt $end ] || fail "R did not show the level's message again"
    sleep 0.1
done
e2e_hold Escape
e2e_wait_exit
[ "$APP_STATUS" -eq 0 ] || fail "Escape ended the game with status $APP_STATUS"
echo "ok"
