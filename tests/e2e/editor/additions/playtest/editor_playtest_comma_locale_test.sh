# A designer whose locale writes decimals with a comma (German here, which
# the library's X driver adopts from the environment) sees the whole path of
# a play-test: the game writes its places with a point, and the line runs
# from the start along the floor where the player ran, not just the marks.
# Skipped where no such locale can be built.
source "$E2E_LIB"
e2e_setup
export XDG_CACHE_HOME="$WORK/cache"

mkdir "$WORK/locale"
if ! localedef -i de_DE -f UTF-8 "$WORK/locale/de_DE.UTF-8" > /dev/null 2>&1 ||
    [ "$(LOCPATH="$WORK/locale" LC_ALL=de_DE.UTF-8 /usr/bin/printf '%.1f' 1.5)" != "1,5" ]; then
    echo "SKIP: no locale with a decimal comma can be built here"
    exit 77
fi

cd "$WORK/level"
convert -size 32x32 xc:'rgb(90,90,90)' BMP3:tiles.bmp
# The player at (200, 100) above a floor of blocks from x 96 to 704 at y 200.
{
    printf '%s\n' 001 tiles.bmp 20 "0 200 100 1 0 0 32 32 0 0 0 0"
    for x in $(seq 96 32 672); do echo "1 $x 200 1 0 0 32 32 0 0 0 0"; done
    printf '%s\n' 0 0 0 0
} > map.txt
green="0,255,0"
yellow="255,255,0"

tap() {
    xdotool keydown "$1"; sleep 0.08; xdotool keyup "$1"; sleep 0.1
}

LOCPATH="$WORK/locale" LC_ALL=de_DE.UTF-8 e2e_launch "$PLOTWRIGHT"
e2e_wait_title "$E2E_EDITOR_TITLE"
e2e_wait_window_title "Plotwright - $(basename "$WORK")/level"
tap F5
end=$((SECONDS + E2E_DEADLINE))
until [ -n "$(e2e_windows_titled Tarrow)" ]; do
    [ $SECONDS -lt $end ] || fail "no game window; windows: $(e2e_window_list)"
    sleep 0.1
done
xdotool keydown Right; sleep 1; xdotool keyup Right
tap Escape

# The player fell onto the floor (its top at y 168) and ran right from x 200.
xdotool mousemove 790 590
end=$((SECONDS + E2E_DEADLINE))
until e2e_shot "$WORK/shot.png" && start=$(e2e_colour_box "$WORK/shot.png" "$green") &&
    [ "$start" = "197 97 203 103" ] && line=$(e2e_colour_box "$WORK/shot.png" "$yellow") &&
    read -r left top right bottom <<< "$line" &&
    [ "$left" -le 201 ] && [ "$bottom" -ge 168 ] && [ "$right" -gt 300 ]; do
    [ $SECONDS -lt $end ] ||
        fail "the path is not drawn whole: start at ${start:-nowhere}, line over ${line:-nothing}"
    sleep 0.2
done
e2e_hold Escape
e2e_wait_exit
[ "$APP_STATUS" = 0 ] || fail "the editor ended with status $APP_STATUS"
echo "ok"
