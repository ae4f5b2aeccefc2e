# tarrow --fps 60 leaves the processor mostly idle (the uncapped game takes
# a whole core) and plays at the usual speed, as --fps 20 does: Right held
# for the same time runs the player as far as without the cap.
#
# The level: the red player at (100, 300) on a long green floor, and a
# yellow marker block at (300, 250) that only the camera moves, so that the
# distance run in the world is the player's screen x minus the marker's,
# plus 200.
source "$E2E_LIB"
source "$SOURCE_DIR/tests/e2e/game_lib.sh"
e2e_setup

cd "$WORK/level"
convert -size 128x32 xc:red -fill lime -draw 'rectangle 32,0 63,31' \
    -fill yellow -draw 'rectangle 96,0 127,31' BMP3:tiles.bmp
{
    echo 001 tiles.bmp
    echo 100
    echo "0 100 300 4 0 0 32 32 0 0 32 32 0 0 32 32 0 0 32 32 0 0 0 0"
    for i in $(seq 0 98); do echo "1 $((-192 + 32 * i)) 332 1 32 0 32 32 0 0 0 0"; done
    echo 1
    echo "1 300 250 1 96 0 32 32 0 0 0 0"
    echo 0
    echo 0
    echo 0
} > map.txt
red=255,0,0
yellow=255,255,0

# Prints "x" of the left edge of colour $2 in screenshot $1, or "none".
left_of() {
    local l t r b
    read -r l t r b <<< "$(e2e_colour_box "$1" "$2")"
    echo "${l:-none}"
}

# Waits until two screenshots in a row show the player at the same place;
# prints the world distance it stands from its start.
distance_when_still() {
    local end=$((SECONDS + E2E_DEADLINE)) last="" now
    while :; do
        e2e_shot "$WORK/now.png"
        now="$(left_of "$WORK/now.png" $red) $(left_of "$WORK/now.png" $yellow)"
        [ "$now" = "$last" ] && break
        [ $SECONDS -lt $end ] || fail "the player did not come to rest"
        last=$now
        sleep 0.2
    done
    read -r px mx <<< "$now"
    [ "$px" != none ] && [ "$mx" != none ] || fail "player or marker not seen: $now"
    echo $((px - mx + 200))
}

# Starts the game with the options $@, checks its share of a core over three
# seconds against the bound in $max_share (percent), runs right for 1.5 s
# and sets RUN to the distance covered.
play() {
    (cd "$WORK/level" && PATH="$WORK/shim:$PATH" exec "$TARROW" "$@") > "$WORK/app.out" 2>&1 &
    APP_PID=$!
    e2e_wait_window
    [ "$(distance_when_still)" = 0 ] || fail "$*: the player is not at its start"
    local before after share
    before=$(e2e_cpu_ticks "$APP_PID")
    sleep 3
    after=$(e2e_cpu_ticks "$APP_PID")
    share=$(( 100 * (after - before) / ($(getconf CLK_TCK) * 3) ))
    echo "$*: ${share} % of a core"
    [ "$share" -le "$max_share" ] || fail "$*: took ${share} % of a core, more than ${max_share} %"
    e2e_hold Right 1.5
    RUN=$(distance_when_still)
    e2e_hold Escape
    e2e_wait_exit
    [ "$APP_STATUS" -eq 0 ] || fail "$*: Escape ended the game with status $APP_STATUS"
}

max_share=1000  # no bound: the uncapped game takes what it gets
play
uncapped=$RUN
[ "$uncapped" -ge 100 ] || fail "the uncapped player ran only $uncapped px"
max_share=25
# The smallest cap too: its passes are still played whole.
for cap in 60 20; do
    play --fps $cap
    capped=$RUN
    echo "Right for 1.5 s: $capped px at --fps $cap, $uncapped px uncapped"
    [ $((4 * capped)) -ge $((3 * uncapped)) ] && [ $((3 * capped)) -le $((4 * uncapped)) ] ||
        fail "at --fps $cap the player ran $capped px, uncapped $uncapped px: not the same speed"
done
[ ! -s "$WORK/messages.log" ] || fail "the level showed a message"
echo "ok"
