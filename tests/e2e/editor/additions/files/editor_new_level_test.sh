# plotwright --new FOLDER --tileset PICTURE in the real editor: it refuses,
# with one line and a non-zero status and making nothing, a folder that
# holds a map.txt or another file of the picture's name, a folder whose
# parent is missing, a picture the game cannot load, a picture name longer
# than the 31 characters the game reads, and either option without the
# other. Otherwise it makes the folder with a copy of the picture and an
# empty level naming it, and opens that level, which then saves as any
# other: started directly, with the picture already in the folder, through
# ./run edit, and through the installed launcher with relative names; those
# two take no level folder beside --new.
source "$E2E_LIB"
e2e_setup

cd "$WORK"
mkdir pics has-level other
convert -size 64x32 xc:'rgb(40,90,160)' pics/tiles.bmp
printf 'not a picture' > pics/text.bmp
name31=$(printf 'a%.0s' {1..27}).bmp
name32=a$name31
cp pics/tiles.bmp "pics/$name31"
cp pics/tiles.bmp "pics/$name32"
echo 001 > has-level/map.txt
convert -size 32x32 xc:'rgb(200,0,0)' other/tiles.bmp

# Each row: the words after the program | the status | what the one line
# on standard error says.
while IFS='|' read -r words status says; do
    [ -n "$words" ] || continue
    before=$(find "$WORK" | sort)
    actual=0
    err=$("$PLOTWRIGHT" $words 2>&1 > /dev/null) || actual=$?
    [ "$actual" = "$status" ] || fail "plotwright $words: status $actual, expected $status ($err)"
    [ "$(printf '%s\n' "$err" | wc -l)" = 1 ] && [[ $err == *"$says"* ]] ||
        fail "plotwright $words said \"$err\", expected one line with \"$says\""
    [ "$(find "$WORK" | sort)" = "$before" ] || fail "plotwright $words made files"
done <<EOF2
--new has-level --tileset pics/tiles.bmp|1|has-level already holds a map.txt
--new other --tileset pics/tiles.bmp|1|other already holds another tiles.bmp
--new fresh --tileset pics/text.bmp|1|the game cannot load pics/text.bmp
--new fresh --tileset pics/missing.bmp|1|the game cannot load pics/missing.bmp
--new fresh --tileset pics/$name32|1|longer than the 31 characters the game reads
--new no-parent/fresh --tileset pics/tiles.bmp|1|cannot make the folder no-parent/fresh
--new fresh|2|--new needs --tileset PICTURE
--tileset pics/tiles.bmp|2|--tileset goes with --new FOLDER
EOF2

# Opens the new level started by the words $2... in folder $1 (relative to
# $WORK), checks what was made, places a block at (100, 100) and saves it
# with Escape; the picture is $3's last component.
open_new_level() {
    local folder=$1 picture
    shift
    for picture; do :; done
    (cd "$WORK" && PATH="$WORK/shim:$PATH" exec "$@") > "$WORK/app.out" 2>&1 &
    APP_PID=$!
    e2e_wait_title "Plotwright - $(basename "$WORK")/$folder"
    local name=${picture##*/}
    [ "$(echo $(cat "$WORK/$folder/map.txt"))" = "001 $name 0 0 0 0 0" ] ||
        fail "$folder/map.txt of the new level: $(cat "$WORK/$folder/map.txt")"
    cmp -s "$WORK/pics/tiles.bmp" "$WORK/$folder/$name" || fail "$folder/$name is not the picture"
    e2e_hold Return               # navigation mode
    e2e_click 1 100 100
    e2e_hold Escape
    e2e_wait_exit
    [ "$APP_STATUS" = 0 ] || fail "the editor of $folder ended with status $APP_STATUS"
    [ "$(echo $(cat "$WORK/$folder/map.txt"))" = "001 $name 1 1 100 100 1 0 0 32 32 0 0 0 0 0 0 0 0" ] ||
        fail "$folder/map.txt after a block: $(cat "$WORK/$folder/map.txt")"
    [ "$(ls "$WORK/$folder")" = "$(printf '%s\n' "$name" map.txt | sort)" ] ||
        fail "$folder holds $(ls "$WORK/$folder")"
}

e2e_centre_pointer
open_new_level made "$PLOTWRIGHT" --new made --tileset "pics/$name31"
mkdir there
cp pics/tiles.bmp there/
open_new_level there "$PLOTWRIGHT" --new there --tileset there/tiles.bmp

# ./run names the folder and the picture from the project's folder.
open_new_level by-run "$SOURCE_DIR/run" edit --new "$WORK/by-run" \
    --tileset "$WORK/pics/tiles.bmp"

# The installed launcher names them from where it was started.
cmake --install "$BUILD_DIR" --prefix "$WORK/prefix" > "$WORK/install.log" 2>&1 ||
    fail "cmake --install failed: $(cat "$WORK/install.log")"
open_new_level by-launcher "$WORK/prefix/games/plotwright" --new by-launcher --tileset pics/tiles.bmp

# Neither takes a level folder beside --new.
for starter in "$WORK/prefix/games/plotwright" "$SOURCE_DIR/run edit"; do
    status=0
    err=$(env -u DISPLAY $starter --new beside --tileset "$WORK/pics/tiles.bmp" has-level 2>&1 > /dev/null) ||
        status=$?
    [ "$status" = 2 ] && [[ $err == *"--new makes its own level folder"* ]] ||
        fail "$starter with --new and a level folder: status $status, \"$err\""
    [ ! -e beside ] && [ ! -e "$SOURCE_DIR/beside" ] || fail "$starter made the folder beside"
done
echo "ok"
