# tarrow --record and --replay in the window, and --start, with real keys:
# a run with R and P pressed, at a frame cap, from a --start place, is
# written whole (and nowhere else), replays with no window to the very
# place it ended, and replays in the window to the same place. --start puts
# the player's top-left where asked, and R puts it back there. A recording
# that cannot be created is said before any window opens.
#
# The level is game_lib.sh's play level: the camera starts at (-100, -100),
# so world (x, y) shows at (x + 100, y + 100) until the player moves it.
source "$E2E_LIB"
source "$SOURCE_DIR/tests/e2e/game_lib.sh"
e2e_setup

cd "$WORK/level"
play_level
mkdir "$WORK/runs"
red=255,0,0

# Prints "x y" of the top-left red pixel of screenshot $1, or "none".
player_corner() {
    local l t r b
    read -r l t r b <<< "$(e2e_colour_box "$1" $red)"
    [ -n "$l" ] && echo "$l $t" || echo none
}

# Waits until the player's corner on screen is at x $1, y from $2 to $3.
wait_player_at() {
    local end=$((SECONDS + E2E_DEADLINE)) x y
    while :; do
        e2e_shot "$WORK/now.png"
        read -r x y <<< "$(player_corner "$WORK/now.png")"
        [ "$x" = "$1" ] && [ "$y" -ge "$2" ] && [ "$y" -le "$3" ] && return 0
        [ $SECONDS -lt $end ] || fail "the player not at x $1, y $2..$3: at $x $y ($4)"
        sleep 0.1
    done
}

# --start 150,300: the player shows at (250, 400) on the floor, not at its own
# (200, 400); R puts it back there.
e2e_launch_with "$TARROW" --start 150,300 --fps 90 --record "$WORK/runs/run.txt"
e2e_wait_window
wait_player_at 250 400 405 "at the --start place"
xdotool keydown Left; sleep 0.6; xdotool keyup Left
e2e_shot "$WORK/now.png"
[ "$(player_corner "$WORK/now.png" | cut -d' ' -f1)" != 250 ] || fail "Left did not move the player"
e2e_hold r 0.3
wait_player_at 250 400 405 "back at the --start place after R"
xdotool keydown Right; sleep 0.5
e2e_hold p 0.3; sleep 0.3
e2e_hold p 0.3; sleep 0.3
xdotool keyup Right
e2e_hold space 0.3; sleep 0.5
e2e_hold Escape
e2e_wait_exit
[ "$APP_STATUS" -eq 0 ] || fail "recording: status $APP_STATUS"
[ "$(ls "$WORK/runs")" = run.txt ] || fail "the runs folder holds: $(ls "$WORK/runs")"
[ "$(ls "$WORK/level")" = "$(printf '%s\n' map.txt tiles.bmp)" ] || fail "the level folder holds: $(ls "$WORK/level")"
run="$WORK/runs/run.txt"
[ "$(sed -n 1p "$run")" = "tarrow-run 1" ] && [ "$(sed -n 3p "$run")" = "start 150 300" ] ||
    fail "the run's header: $(head -3 "$run")"
for key in Left Right Space R P; do
    grep -qE "^pass [^ ]+( [A-Za-z]+)* $key( |\$)" "$run" || fail "no pass read $key"
done
[ "$(sed -n '/^end /,$p' "$run" | cut -d' ' -f1-3)" = "$(printf '%s\n' 'end 2' 'at 0 0' 'at 1 13')" ] ||
    fail "the run does not end with the player's and the walker's places: $(sed -n '/^end /,$p' "$run")"

# Replayed with no window: it ends exactly where it was recorded to.
status=0
env -u DISPLAY "$TARROW" --check --replay "$run" "$WORK/level" > "$WORK/check.out" 2>&1 || status=$?
[ "$status" = 0 ] || fail "the check of the run: status $status: $(cat "$WORK/check.out")"
ended=$(head -1 "$WORK/check.out")

# Replayed in the window (the keyboard takes no part): the same end.
e2e_launch_with "$TARROW" --replay "$run"
e2e_wait_window
wait_player_at 250 400 405 "the replay at the --start place"
xdotool keydown Left; sleep 0.2; xdotool keyup Left
e2e_wait_exit 60
[ "$APP_STATUS" -eq 0 ] || fail "replay: status $APP_STATUS"
[ "$(cat "$WORK/app.out")" = "$ended" ] || fail "the replay in the window said $(cat "$WORK/app.out"), the check $ended"

# A recording that cannot be created: one line, status 1, no window.
status=0
env -u DISPLAY "$TARROW" --record "$WORK/none/run.txt" > "$WORK/out" 2>&1 || status=$?
[ "$status" = 1 ] && [ "$(cat "$WORK/out")" = "tarrow: cannot record the run into $WORK/none/run.txt: No such file or directory" ] ||
    fail "an impossible recording: status $status: $(cat "$WORK/out")"

# A game that cannot start leaves no recording and no temporary file.
mkdir "$WORK/nodisplay"
status=0
env -u DISPLAY "$TARROW" --record "$WORK/nodisplay/run.txt" > "$WORK/out" 2>&1 || status=$?
[ "$status" = 1 ] && [ -z "$(ls -A "$WORK/nodisplay")" ] ||
    fail "a recording with no display: status $status, left: $(ls -A "$WORK/nodisplay")"

# Options that do not go together, and --start values, refused with status 2.
bad=("--replay $run --start 1,1" "--replay $run --record $WORK/r" "--check --record $WORK/r"
     "--check --start 1,1" "--start 1" "--start 1,y" "--start ,1" "--start 1,2,3"
     "--start 10000001,0" "--start 1,-" "--start" "--record" "--replay")
for args in "${bad[@]}"; do
    status=0
    # shellcheck disable=SC2086
    env -u DISPLAY "$TARROW" $args > "$WORK/out" 2>&1 || status=$?
    [ "$status" = 2 ] && [ "$(wc -l < "$WORK/out")" = 1 ] || fail "tarrow $args: status $status: $(cat "$WORK/out")"
done
[ ! -e "$WORK/r" ] || fail "a refused --record wrote its file"
echo "ok"
