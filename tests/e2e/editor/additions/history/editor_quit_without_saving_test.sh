# Ctrl+Q in the real editor leaves without writing anything, with status 0.
# A level without changes goes at the first Ctrl+Q; with changes, the first
# one warns in the title, which a second one within three seconds confirms;
# after three seconds the warning goes and the next Ctrl+Q warns again. The
# level file keeps its bytes (a layout the editor would rewrite), and no
# file appears in the level's folder, the cache or the temporary folder.
source "$E2E_LIB"
e2e_setup

cd "$WORK/level"
export HOME=$WORK/home XDG_CACHE_HOME=$WORK/cache TMPDIR=$WORK/tmp
mkdir "$HOME" "$XDG_CACHE_HOME" "$TMPDIR"
title="Plotwright - $(basename "$WORK")/level"
warning="$title * - Ctrl+Q in 3 s discards changes"

# Checks that the editor ended with status 0 and wrote nothing.
check_nothing_written() {
    e2e_wait_exit
    [ "$APP_STATUS" = 0 ] || fail "$1: the editor ended with status $APP_STATUS"
    [ "$(cat map.txt)" = "001 tiles.bmp 1 1 40 40 1 0 0 32 32 0 0 0 0 0 0 0 0" ] ||
        fail "$1: map.txt was rewritten: $(cat map.txt)"
    local files
    files=$(find . "$HOME" "$XDG_CACHE_HOME" "$TMPDIR" -mindepth 1)
    [ "$files" = ./map.txt ] || fail "$1: files were written: $files"
}

for case in unchanged changed; do
    echo "001 tiles.bmp 1 1 40 40 1 0 0 32 32 0 0 0 0 0 0 0 0" > map.txt
    e2e_launch "$PLOTWRIGHT"
    e2e_wait_window
    e2e_wait_window_title "$title"
    if [ $case = changed ]; then
        e2e_hold Return               # navigation mode
        e2e_click 1 200 200           # a block
        e2e_wait_window_title "$title *"
        xdotool key ctrl+q
        e2e_wait_window_title "$warning"
        e2e_wait_window_title "$title *"     # three seconds later
        kill -0 "$APP_PID" 2> /dev/null || fail "the editor ended at the first Ctrl+Q"
        xdotool key ctrl+q            # warns again
        e2e_wait_window_title "$warning"
        kill -0 "$APP_PID" 2> /dev/null || fail "the editor ended at a Ctrl+Q after the warning went"
    fi
    xdotool key ctrl+q
    check_nothing_written "$case level"
done
echo "ok"
