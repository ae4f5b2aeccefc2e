# fps_cost.sh TARROW PRESENT_LOOP [SECONDS] [FPS]: the processor time a
# second of tarrow --fps FPS (default 60) on a copy of the demo level, with
# the player standing, beside the bare present loop (tarrow_present_loop)
# at the same cap, each measured over SECONDS (default 20) under a private
# X server. Run it through ./run fpscost.
set -u
e2e=$(cd "$(dirname "$0")/.." && pwd)
tarrow=$(readlink -f "${1:?usage: fps_cost.sh TARROW PRESENT_LOOP [SECONDS] [FPS]}")
present_loop=$(readlink -f "${2:?usage: fps_cost.sh TARROW PRESENT_LOOP [SECONDS] [FPS]}")
seconds=${3:-20}
fps=${4:-60}
source "$e2e/lib.sh"
e2e_setup
cp "$e2e/../../levels/demo/map.txt" "$e2e/../../levels/demo/tileset.bmp" "$WORK/level/"
ticks_per_second=$(getconf CLK_TCK)

# Runs the command $2... in the level folder and prints the share of one
# core it used over the measured seconds, after its window titled $1 has
# appeared and a second to settle.
share_of_a_core() {
    local title=$1
    shift
    (cd "$WORK/level" && exec "$@") > "$WORK/app.out" 2>&1 &
    APP_PID=$!
    e2e_wait_title "$title"
    sleep 1
    local before after
    before=$(e2e_cpu_ticks "$APP_PID")
    sleep "$seconds"
    after=$(e2e_cpu_ticks "$APP_PID")
    e2e_hold Escape
    e2e_wait_exit
    awk -v t=$((after - before)) -v hz="$ticks_per_second" -v s="$seconds" \
        'BEGIN { printf "%.1f %%", 100 * t / hz / s }'
}

# A measure that failed ends the script with its status, so that ./run test
# all fails too.
game_share=$(share_of_a_core Tarrow "$tarrow" --fps "$fps") || exit
echo "tarrow --fps $fps, demo level:      $game_share of a core"
loop_share=$(share_of_a_core "Tarrow present loop" "$present_loop" "$fps") || exit
echo "bare present loop at $fps a second: $loop_share of a core"
