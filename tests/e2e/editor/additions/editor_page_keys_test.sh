# Page Down and Page Up in the real editor step through the layers as keypad
# plus and minus do, wrapping both ways, in edit mode and in navigation mode.
source "$E2E_LIB"
e2e_setup

cd "$WORK/level"
printf '%s\n' 001 tiles.bmp 0 0 0 0 0 > map.txt

e2e_launch "$PLOTWRIGHT"
e2e_wait_window
e2e_hold Next                # edit mode: layer 2
e2e_hold Return              # navigation mode
e2e_click 1 100 100          # a block on layer 2
e2e_hold Prior               # layer 1
e2e_hold Prior               # wraps to layer 5
e2e_click 1 200 200          # a block on layer 5
e2e_hold Next                # wraps to layer 1
e2e_click 1 300 300          # a block on layer 1
e2e_hold Escape
e2e_wait_exit
[ "$APP_STATUS" = 0 ] || fail "the editor ended with status $APP_STATUS"

expected="001 tiles.bmp 1 1 300 300 1 0 0 32 32 0 0 0 0 1 1 100 100 1 0 0 32 32 0 0 0 0 0 0 1 1 200 200 1 0 0 32 32 0 0 0 0"
e2e_expect_map "$expected" "after the Page keys"
echo "ok"
