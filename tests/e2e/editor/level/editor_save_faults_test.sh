# Every file call of a real editor session made to fail in turn, as SQLite's
# I/O-error tests do with a transaction. The session: the editor opens a
# level, a click places a tile, Escape saves. A shim loaded into the editor
# (tools/io_fault_shim.cpp) counts the calls it makes in the level's folder
# (opens, reads, writes, syncs, renames, closes...) and makes call N fail
# with EIO, or with ENOSPC, or kills the editor just before it.
#
# After every run map.txt is the old level or the new one, byte for byte.
# Where a failure left the old one, the editor ended with status 1 and a
# message named the file that holds the new level, which does; where it
# holds the new one, the status is 0. A load that could not read map.txt
# never lets the save replace it, no message says that map.txt changed on
# disk (nothing else touches it), no temporary file is left but by a kill,
# and no run hangs.
#
# With no argument the level folder takes new files, so the save renames a
# new file over map.txt, and every call fails with EIO (the everyday suite).
# With "all", each call also fails with ENOSPC and is killed before, the
# same is done with a folder that takes no new file, where the save writes
# map.txt in place, and a table of the outcomes is printed (the reliability
# page shows it).
source "$E2E_LIB"
e2e_setup
table=${1:-quick}
errors=(EIO)
saves=(rename)
[ "$table" != all ] || { errors=(EIO ENOSPC kill); saves=(rename in-place); }

# The tileset lies outside the level folder: the library reads it in many
# small reads, whose failures only leave the tiles without pictures.
printf '%s\n' 001 ../tileset.bmp 1 1 64 64 1 0 0 32 32 0 0 0 0 0 0 0 0 > "$WORK/old"
cp "$SOURCE_DIR/levels/demo/tileset.bmp" "$WORK/tileset.bmp"

# Writing in place needs a folder that takes no new file, and root writes
# anywhere: root runs the editor as the user nobody, from copies that
# nobody can read, writing logs that nobody may write.
as_user=()
program=$PLOTWRIGHT
shim=$IO_FAULT_SHIM
if [ "$table" = all ] && [ "$(id -u)" = 0 ]; then
    if setpriv --reuid=65534 --regid=65534 --clear-groups true 2> /dev/null; then
        as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
        cp "$PLOTWRIGHT" "$WORK/plotwright"
        cp "$IO_FAULT_SHIM" "$WORK/io_fault_shim.so"
        program=$WORK/plotwright shim=$WORK/io_fault_shim.so
        chmod 755 "$WORK" "$WORK/shim" "$program" "$shim"
        chmod 644 "$WORK/tileset.bmp"
    else
        echo "the user nobody cannot run programs here: no in-place saves"
        saves=(rename)
    fi
fi

# A fresh level folder holding the old level ($1 = none: no map.txt), and
# empty temporary and home folders, where recovery files may go. For a save
# in place the folder takes no new file, and map.txt belongs to the user
# who edits.
fresh_folder() {
    [ ! -d "$WORK/level" ] || chmod 755 "$WORK/level"
    rm -rf "$WORK/level" "$WORK/tmp" "$WORK/home"
    mkdir "$WORK/level" "$WORK/tmp" "$WORK/home"
    chmod 777 "$WORK/tmp" "$WORK/home"
    [ "${1:-}" = none ] || cp "$WORK/old" "$WORK/level/map.txt"
    [ ${#as_user[@]} -eq 0 ] || chown -R 65534:65534 "$WORK/level"
    [ "$save" != in-place ] || chmod 555 "$WORK/level"
}

# Runs the session with call $1 failing with $2 (0: none fails). Sets
# APP_STATUS (137 when killed) and LOADED, the calls made before the click.
session() {
    : > "$WORK/messages.log"
    : > "$WORK/calls.log"
    chmod 666 "$WORK/messages.log" "$WORK/calls.log"
    (cd "$WORK/level" && exec "${as_user[@]}" env PATH="$WORK/shim:$PATH" TMPDIR="$WORK/tmp" \
        HOME="$WORK/home" LD_PRELOAD="$shim" FAULT_FOLDER="$WORK/level" FAULT_CALL="$1" \
        FAULT_ERROR="$2" FAULT_LOG="$WORK/calls.log" "$program") > "$WORK/app.out" 2>&1 &
    APP_PID=$!
    local end=$((SECONDS + E2E_DEADLINE))
    WIN=""
    while [ -z "$WIN" ] && kill -0 "$APP_PID" 2> /dev/null; do
        [ $SECONDS -lt $end ] || fail "call $1 with $2: no window within ${E2E_DEADLINE}s"
        WIN=$(xdotool search --onlyvisible --name . 2> /dev/null | head -n1)
        sleep 0.1
    done
    LOADED=0
    if [ -n "$WIN" ]; then
        # The click waits for the level on screen (the editor's own title),
        # and when the title had no unsaved mark yet, for the mark the click
        # brings: a starved editor may not have seen a click made earlier.
        # Escape is held until the editor ends.
        local title=""
        while [[ $title != Plotwright* ]] && kill -0 "$APP_PID" 2> /dev/null; do
            [ $SECONDS -lt $end ] || fail "call $1 with $2: no level on screen within ${E2E_DEADLINE}s"
            title=$(xdotool getwindowname "$WIN" 2> /dev/null)
            sleep 0.1
        done
        e2e_move 400 300
        xdotool mousedown 1; sleep 0.5; xdotool mouseup 1
        if [[ $title != *' *' ]]; then
            end=$((SECONDS + E2E_DEADLINE))
            while [[ $(xdotool getwindowname "$WIN" 2> /dev/null) != *' *' ]] &&
                    kill -0 "$APP_PID" 2> /dev/null && [ $SECONDS -lt $end ]; do
                sleep 0.1
            done
        fi
        LOADED=$(wc -l < "$WORK/calls.log")
        xdotool keydown Escape
    fi
    e2e_wait_exit
    xdotool keyup Escape
}

# A name as the table shows it: relative to the level folder, the temporary
# folder as $TMPDIR, a temporary name's random part as XXXXXX.
shown_name() {
    sed -e "s|^$WORK/level/||; s|^$WORK/tmp/|\$TMPDIR/|; s|^$WORK/home/|~/|" \
        -e 's/^\(map\.txt\)\.[A-Za-z0-9]\{6\}$/\1.XXXXXX/' <<< "$1"
}

# The last message shown, with names as shown_name gives them.
told() {
    local text
    text=$(tail -n1 "$WORK/messages.log" | sed -e "s|$WORK/level/||g; s|$WORK/tmp/|\$TMPDIR/|g")
    echo "${text:-nothing}"
}

# The new level from a start without map.txt, as after a load that could not
# read it.
save=rename
fresh_folder none
session 0 none
[ "$APP_STATUS" = 0 ] || fail "a session on no level ended with status $APP_STATUS"
cp "$WORK/level/map.txt" "$WORK/new_from_empty"

for save in "${saves[@]}"; do
    # The new level, and the calls of a session without faults.
    fresh_folder
    session 0 none
    [ "$APP_STATUS" = 0 ] || fail "$save: a session without faults ended with status $APP_STATUS"
    [ ! -s "$WORK/messages.log" ] || fail "$save: a session without faults gave messages"
    cp "$WORK/level/map.txt" "$WORK/new"
    cmp -s "$WORK/old" "$WORK/new" && fail "the click changed nothing; the test cannot tell the levels apart"
    cp "$WORK/calls.log" "$WORK/calls.clean"
    loaded=$LOADED
    total=$(wc -l < "$WORK/calls.clean")
    [ "$total" -gt "$loaded" ] || fail "$save: no call of the save was counted: $(cat "$WORK/calls.clean")"
    echo "save by $save: $total calls in the level folder, $loaded of them before the click:"
    sed 's/^/  /' "$WORK/calls.clean"

    [ "$table" != all ] || printf '\n| call | error | map.txt | the new level | the message |\n|---|---|---|---|---|\n'
    for n in $(seq 1 "$total"); do
        call=$(sed -n "${n}p" "$WORK/calls.clean" | cut -d' ' -f2-)
        call="${call%% *} $(shown_name "${call#* }")"
        for error in "${errors[@]}"; do
            what="$save, call $n ($call) with $error"
            fresh_folder
            session "$n" "$error"
            map="$WORK/level/map.txt"
            [ -f "$map" ] || fail "$what: map.txt is no longer a file: $(ls -la "$WORK/level")"
            if cmp -s "$map" "$WORK/old"; then holds=old
            elif cmp -s "$map" "$WORK/new"; then holds=new
            else fail "$what: map.txt is neither level whole: $(cat -A "$map")"; fi
            if [ $n -le "$loaded" ] && [[ $call == map.txt* ]] && [[ $call != *close* ]] &&
                [ "$error" != kill ] && [ "$holds" != old ]; then
                fail "$what: the load could not read map.txt, and the save replaced it"
            fi
            ! grep -q "changed on disk" "$WORK/messages.log" ||
                fail "$what: a message says map.txt changed on disk, which nothing touched: $(cat "$WORK/messages.log")"
            if [ "$error" != kill ]; then
                for name in "$WORK"/level/map.txt.??????; do
                    [ ! -e "$name" ] || fail "$what: a temporary file is left: $name"
                done
            fi
            where=map.txt
            if [ "$error" = kill ]; then
                where=-
            elif [ "$holds" = new ]; then
                [ "$APP_STATUS" = 0 ] || fail "$what: map.txt holds the new level, but the status is $APP_STATUS"
            else
                [ "$APP_STATUS" = 1 ] || fail "$what: map.txt holds the old level, but the status is $APP_STATUS"
                copy=$(grep -o 'written to [^ ]* instead' "$WORK/messages.log" | tail -n1 | cut -d' ' -f3)
                [ -n "$copy" ] || fail "$what: map.txt holds the old level and no message says where the new one went"
                [[ $copy == /* ]] || copy=$WORK/level/$copy
                expected=$WORK/new
                grep -q 'could not be read (' "$WORK/messages.log" && expected=$WORK/new_from_empty
                cmp -s "$copy" "$expected" || fail "$what: $copy, named in the message, is not the new level"
                where=$(shown_name "$copy")
            fi
            if [ "$table" = all ]; then
                echo "| $n $call | $error | $holds | $where | $(told) |"
            else
                echo "call $n ($call), $error: map.txt $holds, the level in $where"
            fi
        done
    done
done
echo "ok"
