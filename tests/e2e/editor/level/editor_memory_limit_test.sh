# A layer of a million tiles edited under a memory limit that holds the
# level, its text and little more: the text a save makes finds no room
# beside the rescue copy's, so the undo history gives its memory to the
# level. Every click still places its block, standard error says once that
# the changes cannot be undone, and why, Ctrl+S and Escape save every block
# to map.txt, and the editor ends with status 0.
#
# The limit is measured: the editor's address space once the level is
# loaded, plus room for one text of the level (about 36 MB) and not two.
source "$E2E_LIB"
e2e_setup
cd "$WORK/level"

tiles=1000000
# The tiles lie far from the view, so that clicks land on empty space.
awk -v n=$tiles 'BEGIN {
    print "001"; print "tiles.bmp"; print n
    for (i = 0; i < n; i++)
        print "1 " 100000 + i % 1000 * 40 " " 100000 + int(i / 1000) * 40 " 1 0 0 32 32 0 0 0 0"
    print "0\n0\n0\n0"
}' > map.txt
E2E_DEADLINE=60

# The address space of a loaded editor, in KiB.
e2e_launch "$PLOTWRIGHT"
e2e_wait_window
loaded_kb=$(awk '/^VmSize:/ { print $2 }' "/proc/$APP_PID/status")
kill -KILL "$APP_PID"
wait "$APP_PID" 2> /dev/null || true
APP_PID=""
limit_kb=$((loaded_kb + 48 * 1024))

(cd "$WORK/level" && ulimit -v $limit_kb && PATH="$WORK/shim:$PATH" exec "$PLOTWRIGHT") \
    > "$WORK/app.out" 2>&1 &
APP_PID=$!
e2e_wait_window

# Waits until map.txt holds $1 tiles on its first layer, the last ones being
# the blocks placed at the window pixels that follow ("x,y").
wait_for_blocks() {
    local count=$1 end=$((SECONDS + E2E_DEADLINE)) expected="" place
    shift
    for place in "$@"; do
        expected+="1 ${place%,*} ${place#*,} 1 0 0 32 32 0 0 0 0 "
    done
    until [ "$(sed -n 3p map.txt)" = "$count" ] &&
        [ "$(head -n $((3 + count * 12)) map.txt | tail -n $(($# * 12)) | tr '\n' ' ')" = "$expected" ]; do
        kill -0 "$APP_PID" 2> /dev/null || { e2e_wait_exit; fail "the editor ended with status $APP_STATUS: $(cat "$WORK/app.out")"; }
        [ $SECONDS -lt $end ] || fail "map.txt does not hold the blocks $*: $(sed -n 3p map.txt) tiles"
        sleep 0.5
    done
}

# A frame after an edit copies the level for the rescue and takes long, so
# each press is held until a frame has surely seen it.
slow_click() {
    e2e_move "$1" "$2"
    xdotool mousedown 1; sleep 1.5; xdotool mouseup 1; sleep 0.2
}

e2e_hold Return                   # navigation mode
slow_click 100 100
slow_click 200 100
xdotool key ctrl+s
wait_for_blocks $((tiles + 2)) 100,100 200,100
kill -0 "$APP_PID" 2> /dev/null || fail "the editor ended at Ctrl+S: $(cat "$WORK/app.out")"
slow_click 300 100
# A frame that copies the level for the rescue takes long: Escape waits for it.
end=$((SECONDS + E2E_DEADLINE))
until [[ $(xdotool getwindowname "$WIN") == *" *" ]]; do
    [ $SECONDS -lt $end ] || fail "the title never marked the third block unsaved"
    sleep 0.2
done
e2e_hold Escape 1
e2e_wait_exit
[ "$APP_STATUS" = 0 ] || fail "the editor ended with status $APP_STATUS: $(cat "$WORK/app.out")"
wait_for_blocks $((tiles + 3)) 100,100 200,100 300,100
said=$(grep -c 'cannot be undone or redone' "$WORK/app.out" || true)
[ "$said" = 1 ] || fail "the editor said $said times that undo is not available: $(cat "$WORK/app.out")"
grep -q 'the level needed the memory that the undo history held' "$WORK/app.out" ||
    fail "standard error does not say why: $(cat "$WORK/app.out")"
[ ! -s "$WORK/messages.log" ] || fail "messages: $(cat "$WORK/messages.log")"
echo "ok"
