# Tarrow under valgrind, played for a few seconds and left with Escape: no
# invalid memory access and nothing of the level left behind. The level holds
# every kind of entity, one without frames, and a last entity cut short by
# the end of the file, so the reader drops it and shows its message.
source "$E2E_LIB"
source "$SOURCE_DIR/tests/e2e/game_lib.sh"
e2e_setup
command -v valgrind > /dev/null || fail "valgrind is not installed"
cd "$WORK/level"

game_tileset
printf '%s\n' 001 tiles.bmp \
    5 0 100 100 4 0 0 32 32 0 0 32 32 0 0 32 32 0 0 32 32 0 0 0 0 \
      1 64 300 2 0 0 32 32 32 0 32 32 0 0 0 0 \
      2 200 200 3 32 0 32 32 0 0 32 32 32 0 32 32 1 2 0 1 \
      3 0 400 1 0 0 32 32 0 0 0 0 \
      5 300 100 0 0 0 0 0 \
    0 0 0 \
    2 1 500 300 1 0 0 32 32 0 0 0 0 \
      1 532 300 1 0 0 32 > map.txt

cat > "$WORK/under_valgrind" << EOF
#!/bin/sh
exec valgrind --leak-check=full --errors-for-leak-kinds=definite --error-exitcode=99 \
    --num-callers=30 --log-file="$WORK/valgrind.log" "$TARROW"
EOF
chmod +x "$WORK/under_valgrind"

e2e_launch "$WORK/under_valgrind"
E2E_DEADLINE=90 e2e_wait_window
sleep 3  # a few seconds of passes
# Held until the program ends: a pass under valgrind can outlast a short press.
xdotool keydown Escape
e2e_wait_exit 90
xdotool keyup Escape
if [ "$APP_STATUS" -ne 0 ]; then
    cat "$WORK/valgrind.log" >&2
    fail "tarrow under valgrind ended with status $APP_STATUS (99: memory errors or leaks)"
fi
grep -q "definitely lost: 0 bytes" "$WORK/valgrind.log" ||
    grep -q "All heap blocks were freed" "$WORK/valgrind.log" ||
    fail "valgrind found lost memory: $(grep -A3 'LEAK SUMMARY' "$WORK/valgrind.log")"
grep -q "frame count of entity #1 of layer #4" "$WORK/messages.log" ||
    fail "the cut-short entity was not reported"
echo "ok"
