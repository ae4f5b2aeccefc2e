# A key let go outside the window: without a window manager the keyboard
# follows the pointer, so the release goes to the desktop, not the editor.
# Each key whose press holds the frame until it is let go (Up and Down in
# edit mode, keypad plus and minus, Enter) is pressed in the window and let
# go with the pointer outside; the editor must not wait on for it. Escape,
# held afterwards with the pointer back in the window, then ends the editor
# with status 0. Each key is pressed once only, so a wait that never ended
# would still hold the frame at the end and keep Escape from being seen.
source "$E2E_LIB"
e2e_setup
cd "$WORK/level"
printf '%s\n' 001 tiles.bmp 0 0 0 0 0 > map.txt

# Presses key $1 in the window, lets it go outside, comes back.
release_outside() {
    e2e_move 400 300
    xdotool keydown "$1"; sleep 0.3
    xdotool mousemove 950 700; sleep 0.3
    xdotool keyup "$1"; sleep 0.2
    e2e_move 400 300
    sleep 0.2
}

e2e_launch "$PLOTWRIGHT"
e2e_wait_window
for k in Up Down KP_Add KP_Subtract Return; do  # Up and Down first, in edit mode
    release_outside "$k"
done
e2e_hold Escape 0.3
e2e_wait_exit 10
[ "$APP_STATUS" = 0 ] || fail "the editor ended with status $APP_STATUS"
echo "ok"
