# ./run play and ./run edit take their words as the installed launchers do:
# every option goes on to the program (--scale, --fps, --undo-memory, --new
# and --tileset with the word after them), -- ends the options, and the one
# other word is the level folder, levels/demo by default. Without a display a program that
# starts ends at once with its own reason, which shows what it was given.
source "$E2E_LIB"
e2e_setup
cp "$SOURCE_DIR"/levels/demo/* "$WORK/level/"
mkdir "$WORK/-dash"
cp "$SOURCE_DIR"/levels/demo/* "$WORK/-dash/"

# Each row: the words after ./run, the status, and a part of standard error.
while IFS='|' read -r words status expected; do
    read -ra words <<< "$words"
    read -r status <<< "$status"
    read -r expected <<< "$expected"
    (cd "$SOURCE_DIR" && exec env -u DISPLAY ./run "${words[@]}") > "$WORK/out" 2> "$WORK/err"
    got=$?
    [ "$got" = "$status" ] || fail "./run ${words[*]}: status $got, not $status ($(cat "$WORK/err"))"
    [ -z "$expected" ] || grep -qF -- "$expected" "$WORK/err" ||
        fail "./run ${words[*]} said '$(cat "$WORK/err")', not '$expected'"
done << EOF
play --check                           | 0 |
play --check $WORK/level               | 0 |
play --bogus                           | 2 | tarrow: unknown option --bogus
play --scale 2 --fps 0 $WORK/level     | 2 | tarrow: --fps takes a whole number from 10 to 1000, not 0
edit $WORK/level --scale 9             | 2 | plotwright: --scale takes a whole number from 1 to 4, not 9
edit --undo-memory 0 -- $WORK/-dash    | 2 | plotwright: --undo-memory takes a whole number from 1 to 1024, not 0
edit --scale 2 -- $WORK/-dash          | 1 | plotwright: cannot start the Allegro library
edit --new $WORK/new                   | 2 | plotwright: --new needs --tileset PICTURE
edit --tileset $WORK/level/tileset.bmp | 2 | plotwright: --tileset goes with --new FOLDER
edit --tileset $WORK/level/tileset.bmp --new | 2 | plotwright: --new takes the folder to make, not nothing
play $WORK/level $WORK/level           | 2 | ./run takes one level folder at most
play $WORK/nowhere                     | 1 | No such level folder: $WORK/nowhere
EOF
echo "ok"
