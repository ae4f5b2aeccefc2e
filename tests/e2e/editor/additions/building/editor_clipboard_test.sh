# The clipboard between levels in the real editor: a group selected and
# copied with Ctrl+C in one level outlives the editor, in the user's cache
# folder; the editor started on another level pastes it with Ctrl+V, its
# top-left at the pointer, and the pasted tiles are the selection. Ctrl+X
# cuts them, Ctrl+Z brings them back, and the cut group pastes again. The
# level the group came from is saved as it was.
source "$E2E_LIB"
e2e_setup
export XDG_CACHE_HOME="$WORK/cache"
clipboard="$XDG_CACHE_HOME/plotwright/clipboard.txt"

block() { echo "1 $1 $2 1 0 0 32 32 0 0 0 0"; }
walker() { echo "2 $1 $2 2 0 0 32 32 32 0 16 16 1.5 0 0 0"; }

shot="$WORK/shot.png"
outline=255,200,0
grey=160,160,160  # no tileset: tiles are grey outlines

# The first level: a block and a walker make the group, a block stays behind.
cd "$WORK/level"
first="001 tiles.bmp 3 $(block 100 100) $(walker 150 120) $(block 100 300) 0 0 0 0"
printf '%s\n' $first > map.txt
e2e_launch "$PLOTWRIGHT"
e2e_wait_window
e2e_hold Return
e2e_shift_middle_drag 90 90 160 130   # the block and the walker; their top-left is (100, 100)
e2e_ctrl c
end=$((SECONDS + E2E_DEADLINE))
until [ -s "$clipboard" ]; do
    [ $SECONDS -lt $end ] || fail "Ctrl+C wrote no $clipboard; the editor said: $(cat "$WORK/app.out")"
    sleep 0.1
done
e2e_hold Escape
e2e_wait_exit
[ "$APP_STATUS" = 0 ] || fail "the first editor ended with status $APP_STATUS"
[ "$(echo $(cat map.txt))" = "$(echo $first)" ] || fail "the copy changed the first level: $(echo $(cat map.txt))"

# The second level, in the same folder after the first is moved away.
mkdir "$WORK/first" && mv map.txt "$WORK/first/"
printf '%s\n' 001 tiles.bmp 1 $(block 500 100) 0 0 0 0 > map.txt
e2e_launch "$PLOTWRIGHT"
e2e_wait_window
e2e_hold Return
e2e_move 200 400
e2e_ctrl v                     # the group at (200, 400), selected
e2e_move 700 550
e2e_wait_pixel "$shot" 200 400 "$outline" "the pasted block, selected"
e2e_wait_pixel "$shot" 250 420 "$outline" "the pasted walker, selected"
e2e_ctrl x                     # the selection goes
e2e_wait_pixel "$shot" 200 400 0,0,0 "the pasted block after Ctrl+X"
xdotool key ctrl+z             # and comes back, no longer selected (a tap: undo
                               # acts on every press, and a held key repeats)
e2e_wait_pixel "$shot" 200 400 "$grey" "the pasted block after Ctrl+Z"
e2e_move 40 250
e2e_ctrl v                     # the cut group at (40, 250)
e2e_move 700 550
e2e_wait_pixel "$shot" 40 250 "$outline" "the cut group pasted"
e2e_hold Escape
e2e_wait_exit
[ "$APP_STATUS" = 0 ] || fail "the second editor ended with status $APP_STATUS; it said: $(cat "$WORK/app.out")"

expected="001 tiles.bmp 5 $(block 500 100) $(block 200 400) $(walker 250 420) $(block 40 250) $(walker 90 270) 0 0 0 0"
actual=$(echo $(cat map.txt))
[ "$actual" = "$expected" ] || fail "map.txt of the second level:
$actual
expected:
$expected"
! grep -q clipboard "$WORK/app.out" || fail "the editor said: $(cat "$WORK/app.out")"
echo "ok"
