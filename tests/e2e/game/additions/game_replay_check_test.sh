# tarrow --check --replay FILE FOLDER, with no display: the runs recorded
# through the demo level (tests/game/fixtures/runs/) still end where they
# ended, bit for bit, so that a change to the physics, the reader or the
# level that changes an outcome fails here. Raising one floor block on a
# run's path changes the outcome and the check names the player (status 1);
# a level changed in a way that moves nothing is said in one line and still
# passes. A run file is input from anywhere: each malformed one is refused
# with one line and status 2, never a crash or a wait.
source "$E2E_LIB"
WORK=$(mktemp -d /tmp/e2e.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
runs="$SOURCE_DIR/tests/game/fixtures/runs"
demo="$SOURCE_DIR/levels/demo"

# Runs tarrow --check --replay $1 $2 with no display; sets status, out, err.
replay_check() {
    status=0
    env -u DISPLAY timeout 60 "$TARROW" --check --replay "$1" "$2" > "$WORK/out" 2> "$WORK/err" ||
        status=$?
    out=$(cat "$WORK/out")
    err=$(cat "$WORK/err")
}

# Every recorded run through the demo level ends where it was recorded to.
n=0
for run in "$runs"/*.txt; do
    n=$((n + 1))
    replay_check "$run" "$demo"
    [ "$status" = 0 ] || fail "$(basename "$run"): status $status; it said:
$out
$err"
    [[ $out == "the player ended at ("*")"$'\n'"every moving entity ended where the recording ended" ]] ||
        fail "$(basename "$run"): printed: $out"
    [ -z "$err" ] || fail "$(basename "$run"): said on standard error: $err"
done
[ "$n" -ge 2 ] || fail "only $n recorded runs in $runs"

# One floor block on the run's path raised by 16 pixels: the player meets it.
mkdir "$WORK/moved" && cp "$demo"/* "$WORK/moved/"
awk 'BEGIN { done = 0 }
     { line[NR] = $0 }
     END {
         for (i = 1; i <= NR; i++) {
             if (!done && line[i] == "1" && line[i + 1] == "448" && line[i + 2] == "448") {
                 line[i + 2] = "432"; done = 1
             }
             print line[i]
         }
     }' "$demo/map.txt" > "$WORK/moved/map.txt"
cmp -s "$demo/map.txt" "$WORK/moved/map.txt" && fail "no floor block at (448, 448) in the demo level to move"
replay_check "$runs/run_and_jump.txt" "$WORK/moved"
[ "$status" = 1 ] || fail "a moved block: status $status, not 1; it printed: $out"
grep -qE '^entity #[0-9]+ of layer 0 \(player\) ended at \(.*\), the recording at \(.*\): off by \(.*\)$' \
    <<< "$out" || fail "a moved block: the player's difference not named: $out"
grep -qxF "tarrow: map.txt has changed since $runs/run_and_jump.txt was recorded; replaying it all the same" \
    <<< "$err" || fail "a moved block: the changed level not said: $err"

# A changed level where nothing moves differently: said, and still status 0.
mkdir "$WORK/spaced" && cp "$demo"/* "$WORK/spaced/" && echo >> "$WORK/spaced/map.txt"
replay_check "$runs/run_and_jump.txt" "$WORK/spaced"
[ "$status" = 0 ] || fail "a level with one more newline: status $status; it printed: $out"
[ "$(wc -l <<< "$err")" = 1 ] && grep -q "has changed since" <<< "$err" ||
    fail "a level with one more newline: not said in one line: $err"

# A run of no passes ends where it starts: --start's place, as the recording holds it.
mkdir "$WORK/level" && cp "$demo"/* "$WORK/level/"
checksum=$(sed -n 2p "$runs/run_and_jump.txt")
printf '%s\n' "tarrow-run 1" "$checksum" "start 40 -20" "end 0" > "$WORK/start.txt"
replay_check "$WORK/start.txt" "$WORK/level"
grep -qxF "the player ended at (40, -20)" <<< "$out" || fail "--start in a run: $out $err"
[ "$status" = 1 ] || fail "a run that names no movers passed on a level that has them"
grep -qxF "entity #331 of layer 0 moves in the level but not in the recording" <<< "$out" ||
    fail "the level's mover missing from the run not named: $out"

# A level with no player: the start is said in one line, the check goes on.
mkdir "$WORK/empty" && printf '%s\n' 001 tiles.bmp 0 0 0 0 0 > "$WORK/empty/map.txt"
replay_check "$WORK/start.txt" "$WORK/empty"
[ "$status" = 0 ] || fail "no player: status $status: $out $err"
grep -qxF "tarrow: the level has no player to start at 40,-20; it starts as usual" <<< "$err" ||
    fail "no player: not said: $err"
grep -qxF "the level has no player" <<< "$out" || fail "no player: printed $out"

# --path writes the first player's top-left at the start and after each
# pass: one line more than the run has passes, the last where it ended.
env -u DISPLAY timeout 60 "$TARROW" --check --path "$WORK/path.txt" \
    --replay "$runs/run_and_jump.txt" "$demo" > "$WORK/out" 2>&1 || fail "--path: $(cat "$WORK/out")"
[ "$(wc -l < "$WORK/path.txt")" = $(($(grep -c '^pass ' "$runs/run_and_jump.txt") + 1)) ] ||
    fail "--path: $(wc -l < "$WORK/path.txt") lines for $(grep -c '^pass ' "$runs/run_and_jump.txt") passes"
[ "the player ended at ($(tail -n1 "$WORK/path.txt" | sed 's/ /, /'))" = "$(head -n1 "$WORK/out")" ] ||
    fail "--path: its last place $(tail -n1 "$WORK/path.txt") is not where $(head -n1 "$WORK/out")"
grep -qxE -- '-?[0-9.e+-]+ -?[0-9.e+-]+' "$WORK/path.txt" && ! grep -qvxE -- '-?[0-9.e+-]+ -?[0-9.e+-]+' "$WORK/path.txt" ||
    fail "--path: a line is not \"X Y\": $(grep -vxE -- '-?[0-9.e+-]+ -?[0-9.e+-]+' "$WORK/path.txt" | head -n1)"
# A restart breaks the path: an empty line, then a new piece from where the
# player starts again (the run's --start place, as at the start).
replay="$runs/start_restart_pause.txt"
env -u DISPLAY timeout 60 "$TARROW" --check --path "$WORK/path.txt" --replay "$replay" "$demo" \
    > "$WORK/out" 2>&1 || fail "--path with a restart: $(cat "$WORK/out")"
start_place=$(sed -n 3p "$replay" | cut -d' ' -f2-)
[ "$start_place" = "300 200" ] || fail "$replay no longer starts at 300 200: $start_place"
pieces=$(awk -v start="$start_place" '
    BEGIN { pieces = 0; first = 1 }
    $0 == "" { first = 1; next }
    first { pieces++; if ($0 != start) print "a piece begins at " $0; first = 0 }
    END { print pieces " pieces" }' "$WORK/path.txt")
[ "$pieces" = "2 pieces" ] || fail "--path with one restart: $pieces"
[ "$(grep -c . "$WORK/path.txt")" = $(($(grep -c '^pass ' "$replay") + 2)) ] ||
    fail "--path with a restart: $(grep -c . "$WORK/path.txt") places for $(grep -c '^pass ' "$replay") passes"
[ "the player ended at ($(tail -n1 "$WORK/path.txt" | sed 's/ /, /'))" = "$(head -n1 "$WORK/out")" ] ||
    fail "--path with a restart: its last place $(tail -n1 "$WORK/path.txt") is not where $(head -n1 "$WORK/out")"
# A run of no passes: its start alone; a level with no player: nothing.
env -u DISPLAY "$TARROW" --check --path "$WORK/path.txt" --replay "$WORK/start.txt" "$WORK/level" > /dev/null 2>&1
[ "$(cat "$WORK/path.txt")" = "40 -20" ] || fail "--path of a run of no passes: $(cat "$WORK/path.txt")"
env -u DISPLAY "$TARROW" --check --path "$WORK/path.txt" --replay "$WORK/start.txt" "$WORK/empty" > /dev/null 2>&1
[ ! -s "$WORK/path.txt" ] || fail "--path with no player wrote: $(cat "$WORK/path.txt")"
# --path naming the run file itself, by its name, another name, a symbolic
# or a hard link: refused before anything is written, the run untouched.
cp "$runs/run_and_jump.txt" "$WORK/run.txt"
ln -s run.txt "$WORK/symbolic.txt"
ln "$WORK/run.txt" "$WORK/hard.txt"
for same in "$WORK/run.txt" "$WORK/level/../run.txt" "$WORK/symbolic.txt" "$WORK/hard.txt"; do
    status=0
    env -u DISPLAY timeout 60 "$TARROW" --check --path "$same" --replay "$WORK/run.txt" "$demo" \
        > "$WORK/out" 2> "$WORK/err" || status=$?
    [ "$status" = 2 ] && [ "$(cat "$WORK/err")" = "tarrow: the path file $same is the run file $WORK/run.txt itself: writing the path would destroy the run; name another file" ] ||
        fail "--path $same with its run: status $status, said: $(cat "$WORK/err")"
    [ ! -s "$WORK/out" ] || fail "--path $same with its run: printed $(cat "$WORK/out")"
    cmp -s "$runs/run_and_jump.txt" "$WORK/run.txt" || fail "--path $same changed the run file"
done

# --path goes with --check --replay alone.
for words in "--path $WORK/p.txt" "--check --path $WORK/p.txt" "--path $WORK/p.txt --replay $runs/run_and_jump.txt"; do
    status=0
    env -u DISPLAY "$TARROW" $words > "$WORK/out" 2>&1 || status=$?
    [ "$status" = 2 ] && grep -qF -- "--path goes only with --check --replay" "$WORK/out" ||
        fail "tarrow $words: status $status: $(cat "$WORK/out")"
done
[ ! -e "$WORK/p.txt" ] || fail "a refused --path wrote its file"

# Malformed run files: one line naming the fault, status 2.
# Written with \n for printf %b: a real newline would end the row's read.
head_lines='tarrow-run 1\nlevel fnv1a64 0000000000000000\nstart none'
long=$(printf 'pass 0p+0%0300d' 0)
# case | file content (printf %b) | a part of the message
malformed=(
    "empty||line 1: not a recorded run"
    "other_file|001\ntiles.bmp\n|line 1: not a recorded run"
    "newer|tarrow-run 2\n|line 1: a recorded run of version 2, this game reads version 1"
    "no_checksum|tarrow-run 1\nlevel crc32 1234\n|line 2: expected \"level fnv1a64\""
    "bad_start|tarrow-run 1\nlevel fnv1a64 0000000000000000\nstart 1\n|line 3: expected \"start none\""
    "no_end|$head_lines\npass 1p-6\n|line 5: the file ends before its \"end\" line"
    "decimal_step|$head_lines\npass 1e-2\nend 0\n|line 4: expected \"pass\""
    "nan_step|$head_lines\npass nan\nend 0\n|line 4: expected \"pass\""
    "infinite_step|$head_lines\npass inf\nend 0\n|line 4: expected \"pass\""
    "negative_step|$head_lines\npass -1p-6\nend 0\n|line 4: expected \"pass\""
    "long_step|$head_lines\npass 1p+0\nend 0\n|line 4: expected \"pass\""
    "unknown_key|$head_lines\npass 1p-6 Up\nend 0\n|line 4: expected \"pass\""
    "twice_a_key|$head_lines\npass 1p-6 Left Left\nend 0\n|line 4: expected \"pass\""
    "huge_count|$head_lines\nend 99999999999999999999\n|line 4: expected \"pass\" or \"end\""
    "few_ends|$head_lines\nend 2\nat 0 0 0p+0 0p+0\n|line 6: the file ends before its last \"at\" line"
    "bad_layer|$head_lines\nend 1\nat 5 0 0p+0 0p+0\n|line 5: expected \"at\""
    "after_end|$head_lines\nend 0\npass 1p-6\n|line 5: more lines after the last \"at\" line"
    "long_line|$head_lines\n$long\nend 0\n|line 4: longer than 255 characters"
    "zero_byte|$head_lines\npass 1p-6\0 Left\nend 0\n|line 4: longer than 255 characters, or holds a zero byte"
    "zero_byte_last_line|$head_lines\nend 1\nat 0 331 0p+0 0p+0\0 1|line 5: longer than 255 characters, or holds a zero byte"
)
for row in "${malformed[@]}"; do
    IFS='|' read -r case content part <<< "$row"
    printf '%b' "$content" > "$WORK/$case.txt"
    replay_check "$WORK/$case.txt" "$WORK/level"
    [ "$status" = 2 ] || fail "$case: status $status, not 2; it said: $out $err"
    [ "$(wc -l <<< "$err")" = 1 ] && [[ $err == "tarrow: cannot replay $WORK/$case.txt: "*"$part"* ]] ||
        fail "$case: said
$err
not a line with: $part"
    [ -z "$out" ] || fail "$case: printed: $out"
done

# Not a run at all: a folder, a FIFO (never waited on), no file; no level.
mkfifo "$WORK/fifo"
cases=("$WORK|not a regular file" "$WORK/fifo|not a regular file" "$WORK/none.txt|No such file or directory")
for row in "${cases[@]}"; do
    IFS='|' read -r file part <<< "$row"
    replay_check "$file" "$WORK/level"
    [ "$status" = 2 ] && [[ $err == "tarrow: cannot replay "*"$part" ]] ||
        fail "$file: status $status, said: $err"
done
replay_check "$runs/run_and_jump.txt" "$WORK/nowhere"
[ "$status" = 2 ] && [[ $err == "tarrow: cannot enter the level folder $WORK/nowhere: "* ]] ||
    fail "no level folder: status $status, said: $err"
mkdir "$WORK/no_map"
replay_check "$runs/run_and_jump.txt" "$WORK/no_map"
[ "$status" = 2 ] && [ "$err" = "tarrow: cannot read map.txt in $WORK/no_map: No such file or directory" ] ||
    fail "no map.txt: status $status, said: $err"
echo "ok"
