# The mouse wheel in the real editor scrolls the view 32 pixels a notch:
# down and up, and with Shift right and left, in edit mode as in navigation
# mode. Where the blocks placed after each turn land in map.txt shows the
# view's position.
source "$E2E_LIB"
e2e_setup

cd "$WORK/level"
printf '%s\n' 001 tiles.bmp 0 0 0 0 0 > map.txt

# Turns the wheel $2 notches with button $1 (4 up, 5 down), then lets a
# frame or two see it.
turn() {
    local i
    for ((i = 0; i < $2; i++)); do xdotool click "$1"; sleep 0.05; done
    sleep 0.2
}

e2e_launch "$PLOTWRIGHT"
e2e_wait_window
e2e_move 300 300
turn 5 2                          # edit mode (the editor opens in it): down 64
e2e_hold Return                   # navigation mode
e2e_click 1 300 300               # a block at (300, 364)
xdotool keydown Shift_L
turn 4 1                          # left 32
xdotool keyup Shift_L
e2e_click 1 400 400               # a block at (368, 464)
turn 4 3                          # up 96: the view's top at -32
xdotool keydown Shift_L
turn 5 2                          # right 64: the view's left at 32
xdotool keyup Shift_L
e2e_click 1 500 200               # a block at (532, 168)
e2e_hold Escape
e2e_wait_exit
[ "$APP_STATUS" = 0 ] || fail "the editor ended with status $APP_STATUS"

expected="001 tiles.bmp 3 1 300 364 1 0 0 32 32 0 0 0 0 1 368 464 1 0 0 32 32 0 0 0 0 1 532 168 1 0 0 32 32 0 0 0 0 0 0 0 0"
e2e_expect_map "$expected" "after the wheel"
echo "ok"
