# A tileset name longer than the 31 characters the game reads: the real
# editor loads the tileset as ever, and says once, on standard error and in
# the window's title, what the game will load: nothing, or the file that the
# first 31 characters name. A name of 31 characters gets no such word.
source "$E2E_LIB"
e2e_setup

cd "$WORK/level"
folder_title="Plotwright - $(basename "$WORK")/level"
note=" (tileset name too long for the game)"

d31=$(printf 'd%.0s' {1..31})
# name, a file named by its first 31 characters (or none), expected title,
# expected count of lines on standard error, what they say the game does
cases=(
    "$(printf 'a%.0s' {1..27}).bmp||$folder_title|0|"
    "$(printf 'b%.0s' {1..28}).bmp||$folder_title$note|1|will not find the tileset"
    "$(printf 'c%.0s' {1..59}).bmp||$folder_title$note|1|will not find the tileset"
    "$d31.bmp|$d31|$folder_title (tileset name too long: the game loads \"$d31\")|1|will load the file of that name"
)
for case in "${cases[@]}"; do
    IFS='|' read -r name other title lines outcome <<< "$case"
    rm -f ./*.bmp "./$d31"
    convert -size 32x32 xc:'rgb(40,90,160)' "BMP3:$name"
    [ -z "$other" ] || convert -size 32x32 xc:'rgb(200,30,30)' "BMP3:$other"
    printf '%s\n' 001 "$name" 1 1 100 100 1 0 0 32 32 0 0 0 0 0 0 0 0 > map.txt
    e2e_launch "$PLOTWRIGHT"
    e2e_wait_window
    end=$((SECONDS + E2E_DEADLINE))
    until [ "$(xdotool getwindowname "$WIN")" = "$title" ]; do
        [ $SECONDS -lt $end ] || fail "$name: the title is \"$(xdotool getwindowname "$WIN")\", not \"$title\""
        sleep 0.1
    done
    e2e_move 500 400
    e2e_shot "$WORK/shot.png"
    [ "$(e2e_pixel "$WORK/shot.png" 110 110)" = "40,90,160" ] || fail "$name: the tile does not show the tileset"
    e2e_hold Escape
    e2e_wait_exit
    [ "$APP_STATUS" = 0 ] || fail "$name: the editor ended with status $APP_STATUS"
    count=$(grep -c "the game reads only the first 31" "$WORK/app.out")
    [ "$count" = "$lines" ] || fail "$name: $count lines about the name on standard error, not $lines"
    [ "$lines" = 0 ] || grep -qF "\"${name:0:31}\", and $outcome. Rename" "$WORK/app.out" ||
        fail "$name: the message does not quote what the game reads and say that it $outcome"
    echo "${#name} characters: \"$title\""
done
echo "ok"
