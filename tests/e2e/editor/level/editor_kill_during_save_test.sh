# The real editor killed outright while it saves a large level at Escape:
# map.txt is always the old level or the new one whole (the old one written
# on one line, the new in the writer's layout), the only other files left
# are its temporary files, whose names neither program reads, and the level
# loads without a message afterwards. The save is watched: each kill comes
# once the save's temporary file has appeared, after a delay that grows from
# nothing to past the end of the save. The editor's syncs are slowed
# (tools/slow_sync.cpp), so that the save lasts long enough for a kill to
# land inside it on a busy machine too. A kill that leaves the temporary file
# behind has landed inside the save; without at least one such kill the test
# fails, since it would have shown nothing.
source "$E2E_LIB"
e2e_setup
cd "$WORK/level"

awk 'BEGIN {
    n = 30000
    printf "001 tiles.bmp %d", n
    for (i = 0; i < n; i++) printf " %d %d %d 1 0 0 32 32 0.5 0 0 0", i % 4, i * 32, (i % 7) * 32
    printf " 0 0 0 0\n"
}' > "$WORK/old"

# Opens the editor on map.txt and leaves it with Escape, which saves; it must
# end well without a message. $1 names the level for the failures.
open_and_save() {
    e2e_launch "$PLOTWRIGHT"
    e2e_wait_window
    e2e_hold Escape
    e2e_wait_exit
    [ "$APP_STATUS" = 0 ] || fail "the editor ended with status $APP_STATUS on $1"
    [ ! -s "$WORK/messages.log" ] || fail "$1 gave messages"
}

# The new level: the same tiles as the editor writes them.
cp "$WORK/old" map.txt
open_and_save "the large level"
cp map.txt "$WORK/new"
cmp -s "$WORK/old" "$WORK/new" && fail "the saved level has the old layout; the test cannot tell them apart"

# Prints the name of a temporary file of the save beside map.txt, or nothing.
temporary_file() {
    compgen -G 'map.txt.[A-Za-z0-9][A-Za-z0-9][A-Za-z0-9][A-Za-z0-9][A-Za-z0-9][A-Za-z0-9]' | head -n1
}

# Seconds from the temporary file's appearing to the kill; the first ones
# land inside the save (the slowed sync of its temporary file alone takes
# 300 ms), the last ones after it.
delays=(0 0.02 0.05 0.1 0.15 0.2 0.4 0.6 0.8 1)
least_inside=3
most_kills=40
old=0 new=0 inside=0 kills=0
while [ $kills -lt ${#delays[@]} ] || [ $inside -lt $least_inside ]; do
    [ $kills -lt $most_kills ] ||
        fail "only $inside of $kills kills landed inside the save: the test saw too little of it"
    delay=${delays[$((kills % ${#delays[@]}))]}
    kills=$((kills + 1))
    cp "$WORK/old" map.txt
    LD_PRELOAD="$BUILD_DIR/tests/e2e/libslow_sync.so" e2e_launch "$PLOTWRIGHT"
    e2e_wait_window
    xdotool keydown Escape
    # Bash's own tests only, so that the kill follows the file within microseconds.
    end=$((SECONDS + E2E_DEADLINE))
    while [ -z "$(temporary_file)" ] && kill -0 "$APP_PID" 2> /dev/null; do
        [ $SECONDS -lt $end ] || fail "the save made no temporary file within ${E2E_DEADLINE}s"
    done
    [ "$delay" = 0 ] || sleep "$delay"
    kill -KILL "$APP_PID" 2> /dev/null
    xdotool keyup Escape
    wait "$APP_PID" 2> /dev/null
    APP_PID=""
    if cmp -s map.txt "$WORK/old"; then
        old=$((old + 1))
    elif cmp -s map.txt "$WORK/new"; then
        new=$((new + 1))
    else
        fail "killed ${delay}s into the save: map.txt is neither level whole ($(wc -c < map.txt) bytes)"
    fi
    left_inside=0
    for name in *; do
        case $name in
            map.txt) ;;
            map.txt.[A-Za-z0-9][A-Za-z0-9][A-Za-z0-9][A-Za-z0-9][A-Za-z0-9][A-Za-z0-9])
                left_inside=1; rm "$name" ;;
            *) fail "killed ${delay}s into the save: an unexpected file $name" ;;
        esac
    done
    inside=$((inside + left_inside))
done
echo "killed $kills times: $inside inside the save (a temporary file left), old level $old times, new level $new times"

: > "$WORK/messages.log"
open_and_save "the level left by the kills"
echo "ok"
