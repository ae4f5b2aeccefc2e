#!/usr/bin/env bash
# Records the runs through the demo level that the quick suite replays
# (tests/game/fixtures/runs/, checked by game_replay_fixtures_test.sh): the
# real tarrow --record under Xvfb, played with xdotool. Run it again, from
# the build folder's parent, only when a change to the physics, the reader or
# the demo level is meant to change where these runs end:
#   TARROW=build/game/tarrow SOURCE_DIR=. bash tests/e2e/tools/record_demo_runs.sh
set -euo pipefail
E2E_LIB=${E2E_LIB:-$SOURCE_DIR/tests/e2e/lib.sh}
source "$E2E_LIB"
set +u
e2e_setup
out=$(cd "$SOURCE_DIR/tests/game/fixtures/runs" && pwd)
cp "$SOURCE_DIR"/levels/demo/* "$WORK/level/"

# Records into $out/$1 with the options after it; plays the keys of function play_$1.
record() {
    local name=$1
    shift
    e2e_launch_with "$TARROW" "$@" --record "$WORK/$name"
    e2e_wait_window
    "play_${name%.txt}"
    e2e_hold Escape
    e2e_wait_exit
    [ "$APP_STATUS" -eq 0 ] || fail "recording $name ended with status $APP_STATUS: $(cat "$WORK/app.out")"
    cp "$WORK/$name" "$out/$name"
}

# Runs right, jumping twice on the way.
play_run_and_jump() {
    xdotool keydown Right; sleep 0.8
    e2e_hold space 0.3; sleep 0.5
    e2e_hold space 0.3; sleep 0.5
    xdotool keyup Right; sleep 0.5
}

# From a start in the air: falls, runs left, restarts (R) and runs right,
# pauses (P) with Right held, resumes.
play_start_restart_pause() {
    xdotool keydown Left; sleep 0.8; xdotool keyup Left
    e2e_hold r 0.2
    xdotool keydown Right; sleep 0.6
    e2e_hold p 0.2; sleep 0.4
    e2e_hold p 0.2; sleep 0.4
    xdotool keyup Right; sleep 0.3
}

record run_and_jump.txt --fps 60
record start_restart_pause.txt --fps 90 --start 300,200
echo "recorded into $out"
