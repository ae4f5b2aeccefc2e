# F1 in the real editor shows the list of keys over the view, in edit mode
# and in navigation mode, and a second F1 takes it away, leaving the view as
# it was; F1 changes nothing in the level.
source "$E2E_LIB"
e2e_setup

cd "$WORK/level"
printf '%s\n' 001 tiles.bmp 1 1 300 100 1 0 0 32 32 0 0 0 0 0 0 0 0 > map.txt
cp map.txt "$WORK/start"

e2e_launch "$PLOTWRIGHT"
e2e_wait_window
e2e_move 700 500
shot="$WORK/shot.png"

# F1 twice in the present mode: the list shows text where the view had
# none, and goes again.
toggle_help_twice() {
    local before
    e2e_shot "$shot"
    before=$(e2e_area_sum "$shot" 220 20 460 270)
    [ "$(e2e_white_pixels "$shot" 230 40 440 240)" = 0 ] || fail "$1: white in the list's place before F1"
    e2e_hold F1
    e2e_wait_area_change "$shot" 220 20 460 270 "$before" "$1: F1"
    [ "$(e2e_white_pixels "$shot" 230 40 440 240)" -gt 500 ] || fail "$1: no list of keys after F1"
    e2e_hold F1
    e2e_wait_area_change "$shot" 220 20 460 270 "$(e2e_area_sum "$shot" 220 20 460 270)" "$1: the second F1"
    [ "$(e2e_area_sum "$shot" 220 20 460 270)" = "$before" ] || fail "$1: the view differs after the second F1"
}

toggle_help_twice "edit mode"
e2e_hold Return
toggle_help_twice "navigation mode"
e2e_hold Escape
e2e_wait_exit
[ "$APP_STATUS" = 0 ] || fail "the editor ended with status $APP_STATUS"
cmp -s map.txt "$WORK/start" || fail "F1 changed the level: $(echo $(cat map.txt))"
echo "ok"
