# Escape never puts a stale level over newer work. Two editors on one
# folder: A adds two tiles and saves; B, opened before A saved and never
# touched, then leaves with Escape. map.txt keeps A's level, and B's goes to
# map.txt.conflict, named in a message, and B ends with status 1. Then a
# text edit made while one editor is open: its level goes to
# map.txt.conflict.1, never over the first.
source "$E2E_LIB"
e2e_setup
cd "$WORK/level"

printf '%s\n' 001 tiles.bmp 1 1 64 320 1 0 0 32 32 0 0 0 0 0 0 0 0 > map.txt
cp map.txt "$WORK/start"

# Starts the editor on the level folder and waits until it shows the level
# in a window of its own, one that was not there before; sets WIN.
open_editor() {
    local before
    before=$(e2e_windows_titled "$E2E_TITLES")
    e2e_launch "$PLOTWRIGHT"
    e2e_wait_title "$E2E_EDITOR_TITLE" "$before"
}

# Leaves the editor of window $1 and process $2 with Escape; it must end with
# status $3 (1 when the level went to a conflict file).
leave() {
    WIN=$1 APP_PID=$2
    xdotool windowfocus --sync "$WIN"
    e2e_hold Escape
    e2e_wait_exit
    [ "$APP_STATUS" = "$3" ] || fail "the editor ended with status $APP_STATUS, not $3"
}

open_editor
b_window=$WIN b_pid=$APP_PID
open_editor
a_window=$WIN a_pid=$APP_PID
e2e_click 1 300 400
e2e_click 1 400 400
leave "$a_window" "$a_pid" 0
grep -c . map.txt | grep -qx 43 || fail "A did not save its two new tiles: $(cat map.txt)"
cp map.txt "$WORK/a_saved"
[ ! -s "$WORK/messages.log" ] || fail "A's save gave messages: $(cat "$WORK/messages.log")"

leave "$b_window" "$b_pid" 1
cmp -s map.txt "$WORK/a_saved" || fail "B's Escape replaced A's level: $(cat map.txt)"
cmp -s map.txt.conflict "$WORK/start" || fail "map.txt.conflict is not B's level"
expected="map.txt changed on disk while the editor was open, so it is left as it is. The level was written to map.txt.conflict instead."
[ "$(cat "$WORK/messages.log")" = "$expected" ] || fail "the message was: $(cat "$WORK/messages.log")"

: > "$WORK/messages.log"
open_editor
printf '001 edited.bmp 0 0 0 0 0\n' > map.txt
leave "$WIN" "$APP_PID" 1
[ "$(cat map.txt)" = "001 edited.bmp 0 0 0 0 0" ] || fail "the text edit was replaced: $(cat map.txt)"
cmp -s map.txt.conflict.1 "$WORK/a_saved" || fail "map.txt.conflict.1 is not the editor's level"
cmp -s map.txt.conflict "$WORK/start" || fail "map.txt.conflict was overwritten"
expected="map.txt changed on disk while the editor was open, so it is left as it is. The level was written to map.txt.conflict.1 instead."
[ "$(cat "$WORK/messages.log")" = "$expected" ] || fail "the message was: $(cat "$WORK/messages.log")"
echo "ok"
