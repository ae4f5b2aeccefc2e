# The X server killed at a random moment while the editor is being edited
# hard with real input: blocks placed (each a new tile, so the layer's array
# is reallocated), their frame count typed (the frame arrays reallocated),
# their type raised, and every third one removed again. In every run the
# editor ends within the deadline with status 1, says it wrote the level to
# map.txt.recovered, leaves map.txt as it was, and the recovery file is a
# whole level that the editor held: the format read to its end, and the
# tiles placed so far, in order, each of a type, frame count and frames
# that the edits give.
#
# LOST_DISPLAY_RUNS (default 6) sets the number of runs; ./run soak asks for
# many. LOST_DISPLAY_SEED=N repeats the kill moments of a run that failed.
source "$E2E_LIB"
e2e_setup
cd "$WORK/level"
runs=${LOST_DISPLAY_RUNS:-6}
seed=${LOST_DISPLAY_SEED:-$$}
RANDOM=$seed
columns=16
spacing=44   # blocks are 32 pixels wide: they never overlap
empty_level=$(printf '%s\n' 001 tiles.bmp 0 0 0 0 0)

# Window position of block i.
block_x() { echo $((40 + ($1 % columns) * spacing)); }
block_y() { echo $((60 + $1 / columns * spacing)); }

click() {
    xdotool mousedown "$1" && sleep 0.04 && xdotool mouseup "$1" && sleep 0.03
}

# Edits until the display goes away. Each round places block i, types its
# frame count (the entry's cursor stands on its third digit, the one a frame
# count reads last), raises its type, and in every third round removes it
# again, so the next round places block i anew.
edit_hard() {
    local i=0 round=0 x y
    while :; do
        x=$(block_x $i) y=$(block_y $i)
        xdotool mousemove --window "$WIN" "$x" "$y" || return
        click 1 || return
        xdotool mousemove --window "$WIN" $((x + 10)) $((y + 10)) || return
        xdotool type $((round % 3 + 1)) || return
        click 1 || return
        if [ $((round % 3)) = 2 ]; then
            xdotool keydown Control_L && click 3 && xdotool keyup Control_L || return
        else
            i=$((i + 1))
        fi
        round=$((round + 1))
    done
}

# Checks that file $1 is a whole level of the kind edit_hard makes; prints
# its tile count, or why it is not one.
check_level() {
    awk -v columns=$columns -v spacing=$spacing '
        function bad(why) { print why; failed = 1; exit 1 }
        { token[++n] = $0 }
        END {
            if (failed) exit 1
            if (token[1] != "001" || token[2] != "tiles.bmp") bad("not the header and tileset name")
            p = 3
            for (layer = 0; layer < 5; layer++) {
                if (p > n) bad("ends before layer " layer)
                count = token[p++]
                if (count !~ /^[0-9]+$/) bad("layer " layer " has the count " count)
                if (layer == 0) tiles = count
                else if (count != 0) bad("layer " layer " holds tiles")
                for (j = 0; j < count; j++) {
                    if (p + 3 > n) bad("ends inside tile " j)
                    type = token[p]; x = token[p + 1]; y = token[p + 2]; frames = token[p + 3]
                    p += 4
                    if (x != 40 + (j % columns) * spacing || y != 60 + int(j / columns) * spacing)
                        bad("tile " j " is at " x ", " y)
                    if (type != 1 && type != 2) bad("tile " j " has type " type)
                    if (frames < 1 || frames > 3) bad("tile " j " has " frames " frames")
                    for (f = 0; f < frames; f++) {
                        if (token[p] != 0 || token[p + 1] != 0 || token[p + 2] != 32 || token[p + 3] != 32)
                            bad("frame " f " of tile " j " is not 0 0 32 32")
                        p += 4
                    }
                    for (d = 0; d < 4; d++)
                        if (token[p++] != "0") bad("tile " j " has a d value other than 0")
                }
            }
            if (p != n + 1) bad("more follows the last layer")
            print tiles
        }' "$1"
}

for run in $(seq "$runs"); do
    [ "$run" = 1 ] || e2e_start_xvfb
    echo "$empty_level" > map.txt
    rm -f map.txt.recovered*
    e2e_launch "$PLOTWRIGHT"
    e2e_wait_window
    e2e_move 400 300
    e2e_hold Up      # from the "Active frame" field to "Tile frames"
    e2e_hold Right
    e2e_hold Right   # the cursor on the third digit
    edit_hard > /dev/null 2>&1 &
    edits=$!
    # A level without an edit is the file's: nothing to rescue. The moments
    # count from the first edit.
    end=$((SECONDS + E2E_DEADLINE))
    until [[ $(xdotool getwindowname "$WIN" 2> /dev/null) == *" *" ]]; do
        [ $SECONDS -lt $end ] || fail "run $run: no edit reached the editor"
        sleep 0.05
    done
    moment_ms=$((300 + RANDOM % 2700))
    sleep "$((moment_ms / 1000)).$(printf '%03d' $((moment_ms % 1000)))"
    kill "$XVFB_PID"
    e2e_wait_exit 30
    kill "$edits" 2> /dev/null
    wait "$edits" 2> /dev/null
    what="run $run of $runs (seed $seed, killed after $moment_ms ms of edits)"
    [ "$APP_STATUS" = 1 ] || fail "$what: the editor ended with status $APP_STATUS, not 1"
    grep -q "the level was written to map.txt.recovered$" "$WORK/app.out" ||
        fail "$what: standard error does not say the level went to map.txt.recovered"
    [ "$(cat map.txt)" = "$empty_level" ] || fail "$what: map.txt was changed"
    tiles=$(check_level map.txt.recovered) ||
        fail "$what: map.txt.recovered is not a level the editor held: $tiles
$(cat map.txt.recovered)"
    echo "$what: a level of $tiles tiles rescued"
done
echo "ok"
