# A key let go outside the window: without a window manager the keyboard
# follows the pointer, so the release goes to the desktop, not the editor.
# Each key whose press holds the frame until it is let go (Up and Down in
# edit mode, keypad plus and minus, Enter) is pressed in the window and let
# go with the pointer outside; the editor must not wait on for it. Each key
# changes what the top-left corner shows (the field marker moves, the layer
# line and the panel change, the marker goes), and the editor draws nothing
# while it waits, so the change on screen shows both that the key was seen
# and that its wait ended. Escape, held afterwards with the pointer back in
# the window, then ends the editor with status 0. Keys are held for less than
# the X server's autorepeat delay.
source "$E2E_LIB"
E2E_KEY_REPEAT=1                    # the test is about the server repeating a held key
e2e_setup
cd "$WORK/level"
# One tile on layer 1, away from the pointer's path, so that the panel and
# the field marker show.
printf '%s\n' 001 tiles.bmp 1 1 600 500 1 0 0 32 32 0 0 0 0 0 0 0 0 > map.txt

# The layer line, the panel and the field marker.
state_area=(0 0 210 155)

# Presses key $1 in the window, lets it go outside, comes back, and waits
# for the key's effect; $2 says what that is.
release_outside() {
    local before
    e2e_move 400 300
    e2e_shot "$WORK/before_$1.png"
    before=$(e2e_area_sum "$WORK/before_$1.png" "${state_area[@]}")
    # One xdotool run, so that a busy machine cannot stretch the hold past
    # the X server's autorepeat delay (660 ms).
    xdotool keydown "$1" sleep 0.3 mousemove 950 700 sleep 0.2 keyup "$1" sleep 0.2
    e2e_move 400 300
    e2e_wait_area_change "$WORK/after_$1.png" "${state_area[@]}" "$before" \
        "$1 let go outside the window should have $2"
}

e2e_launch "$PLOTWRIGHT"
e2e_wait_window
# The editor opens in edit mode on "Active frame".
release_outside Up "moved the field marker up to \"Tile frames\""
release_outside Down "moved the field marker back to \"Active frame\""
release_outside KP_Add "shown layer 2, which is empty"
release_outside KP_Subtract "shown layer 1 again"
release_outside Return "left edit mode, taking the field marker away"
e2e_hold Escape 0.3
e2e_wait_exit 30
[ "$APP_STATUS" = 0 ] || fail "the editor ended with status $APP_STATUS"
[ ! -s "$WORK/messages.log" ] || fail "the level showed a message"
[ "$(echo $(cat map.txt))" = "$(echo 001 tiles.bmp 1 1 600 500 1 0 0 32 32 0 0 0 0 0 0 0 0)" ] ||
    fail "the level came back changed: $(cat map.txt)"
echo "ok"
