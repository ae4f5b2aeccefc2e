# tarrow --check reads a level as the game does, with no display: each of
# the game's messages goes to standard error with its line, and the status
# says how the level loaded (0 cleanly, 1 with messages, 2 unreadable).
# Every level but the two tileset cases gets a loadable tiles.bmp, so that
# only the map's own fault speaks.
source "$E2E_LIB"
source "$SOURCE_DIR/tests/e2e/fault_files.sh"
source "$SOURCE_DIR/tests/e2e/game_lib.sh"
WORK=$(mktemp -d /tmp/e2e.XXXXXX)
trap 'rm -rf "$WORK"' EXIT

stop="Reading stops here; the game runs with what was read before."
# case | status | a line of standard error that must be there ("" for none)
checks=(
    "demo|0|"
    "good|0|"
    "frames_0|0|"
    "empty|1|map.txt: Error! Wrong file format!"
    "wrong_header|1|map.txt, line 1: Error! Wrong file format!"
    "letters|1|map.txt, line 5: expected the x position of entity #0 of layer #0 (a number) but found \"abc\". $stop"
    "negative_count|1|map.txt, line 3: expected the entity count of layer #0 (a whole number, 0 or more) but found \"-1\". $stop"
    "cut_short|1|"
    "missing_tileset|1|map.txt, line 2: the tileset \"tiles.bmp\" cannot be loaded (No such file or directory): the game would draw no tiles."
    "tileset_not_an_image|1|map.txt, line 2: the tileset \"tiles.bmp\" cannot be loaded (it is no bmp picture): the game would draw no tiles."
    "folder|2|tarrow: cannot read map.txt in LEVEL: Is a directory"
    "no_map|2|tarrow: cannot read map.txt in LEVEL: No such file or directory"
    "no_folder|2|tarrow: cannot enter the level folder LEVEL: No such file or directory"
)

for row in "${checks[@]}"; do
    IFS='|' read -r case want line <<< "$row"
    level="$WORK/$case"
    mkdir "$level" && cd "$level"
    case $case in
        demo) cp "$SOURCE_DIR"/levels/demo/* . ;;
        good) game_tileset; printf '%s\n' 001 tiles.bmp 1 0 0 0 1 0 0 32 32 0 0 0 0 0 0 0 0 > map.txt ;;
        no_map) ;;
        no_folder) cd "$WORK" && rmdir "$level" ;;
        missing_tileset | tileset_not_an_image) fault_file "$case" ;;
        *) game_tileset; fault_file "$case" ;;
    esac
    cd "$WORK"
    status=0
    env -u DISPLAY timeout 20 "$TARROW" --check "$level" > "$WORK/out" 2> "$WORK/err" || status=$?
    [ "$status" = "$want" ] || fail "$case: status $status, not $want; it said:
$(cat "$WORK/err")"
    [ ! -s "$WORK/out" ] || fail "$case: wrote to standard output: $(cat "$WORK/out")"
    if [ -n "$line" ]; then
        grep -qxF -- "${line//LEVEL/$level}" "$WORK/err" || fail "$case: no line
${line//LEVEL/$level}
but:
$(cat "$WORK/err")"
    fi
    if [ "$want" = 0 ]; then
        [ ! -s "$WORK/err" ] || fail "$case: a clean level gave messages: $(cat "$WORK/err")"
    fi
    if [ "$want" = 1 ]; then
        [ -s "$WORK/err" ] || fail "$case: status 1 but no message"
    fi
done

# Whichever read of map.txt fails, the level is unreadable: status 2 and the
# reason. The checker reads the file once, so its status and its messages
# come from the same read.
level="$WORK/good"
check_with_fault() {
    env -u DISPLAY LD_PRELOAD="$IO_FAULT_SHIM" FAULT_FOLDER="$level" FAULT_LOG="$WORK/calls" \
        FAULT_CALL="$1" FAULT_ERROR=EIO "$TARROW" --check "$level" > /dev/null 2> "$WORK/err"
}
: > "$WORK/calls"
check_with_fault 0 || fail "the good level did not check cleanly under the shim: $(cat "$WORK/err")"
reads=$(awk '$3 == "map.txt" && ($2 == "open" || $2 == "fread") { print $1 }' "$WORK/calls")
[ -n "$reads" ] || fail "no read of map.txt was seen: $(cat "$WORK/calls")"
for call in $reads; do
    status=0
    check_with_fault "$call" || status=$?
    what=$(sed -n "${call}p" "$WORK/calls")
    [ "$status" = 2 ] || fail "$what failing: status $status, not 2; it said:
$(cat "$WORK/err")"
    grep -qxF "tarrow: cannot read map.txt in $level: Input/output error" "$WORK/err" ||
        fail "$what failing: the reason is not given; it said:
$(cat "$WORK/err")"
done

# Without a folder the working folder is checked.
cd "$WORK/letters"
status=0
env -u DISPLAY "$TARROW" --check 2> /dev/null || status=$?
[ "$status" = 1 ] || fail "--check in the working folder gave status $status, not 1"

# --help, --version, and words the game does not know.
version=$(sed -n 's/^project(tarrow VERSION \([0-9.]*\).*/\1/p' "$SOURCE_DIR/CMakeLists.txt")
[ "$(env -u DISPLAY "$TARROW" --version)" = "tarrow $version" ] || fail "--version does not say tarrow $version"
env -u DISPLAY "$TARROW" --help | grep -q -- "--check" || fail "--help does not list --check"
for words in "--bogus" "--scale 5" "--scale" "--fps 0" "--fps 1" "--fps 9" "--fps 1001" "--fps x" "stray"; do
    status=0
    env -u DISPLAY "$TARROW" $words > "$WORK/out" 2> "$WORK/err" || status=$?
    [ "$status" = 2 ] || fail "\"$words\" gave status $status, not 2"
    [ "$(wc -l < "$WORK/err")" = 1 ] || fail "\"$words\" did not say one line: $(cat "$WORK/err")"
    grep -q "^tarrow: " "$WORK/err" || fail "\"$words\": the line does not start with tarrow:"
done
echo "ok"
