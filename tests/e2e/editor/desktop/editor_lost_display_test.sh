# The X server lost while the editor holds no level of its own, or no longer
# needs it rescued. Killed while the editor is loading a level (held in a
# message box about a fault in it, halfway through the file), the editor
# writes no recovery file, says that nothing was written, leaves map.txt as it
# was and ends with status 1. Killed after Escape saved the level (the editor
# held between the save and its exit), it writes no recovery file either,
# says the level was saved, and ends with status 0: map.txt holds the level.
source "$E2E_LIB"
e2e_setup
cd "$WORK/level"
convert -size 32x32 xc:red BMP3:tiles.bmp

# Killed during loading. The message box stays open until the editor is gone.
cat > "$WORK/shim/xmessage" <<EOF
#!/bin/sh
for a; do last="\$a"; done
printf '%s' "\$last" >> "$WORK/messages.log"
end=\$((\$(date +%s) + 30))
while kill -0 \$PPID 2> /dev/null && [ \$(date +%s) -lt \$end ]; do sleep 0.1; done
exit 0
EOF
# The first tile reads whole; the second stops at "abc".
half_readable=$(printf '%s\n' 001 tiles.bmp 2 1 10 10 1 0 0 32 32 0 0 0 0 1 abc 10 1 0 0 32 32 \
    0 0 0 0 0 0 0 0)
echo "$half_readable" > map.txt
e2e_launch "$PLOTWRIGHT"
end=$((SECONDS + E2E_DEADLINE))
until [ -s "$WORK/messages.log" ]; do
    kill -0 "$APP_PID" 2> /dev/null || fail "during loading: the editor ended before its message"
    [ $SECONDS -lt $end ] || fail "during loading: no message about the fault"
    sleep 0.1
done
kill "$XVFB_PID"
e2e_wait_exit 30
[ "$APP_STATUS" = 1 ] || fail "during loading: the editor ended with status $APP_STATUS, not 1"
recovered=$(ls | grep recovered || true)
[ -z "$recovered" ] || fail "during loading: a recovery file was written: $recovered
$(cat $recovered)"
[ "$(cat map.txt)" = "$half_readable" ] || fail "during loading: map.txt was changed"
grep -q "lost before the level was loaded; nothing was written" "$WORK/app.out" ||
    fail "during loading: standard error does not say that nothing was written"

# Killed after a good save, while the editor ends.
e2e_start_xvfb
: > "$WORK/messages.log"
printf '%s\n' 001 tiles.bmp 0 0 0 0 0 > map.txt
rm -f "$WORK/paused"
LD_PRELOAD="$BUILD_DIR/tests/e2e/libpause_after_save.so" PAUSE_MARK="$WORK/paused" \
    e2e_launch "$PLOTWRIGHT"
e2e_wait_window
e2e_hold Return
e2e_click 1 100 100
e2e_hold Escape
end=$((SECONDS + E2E_DEADLINE))
until [ -e "$WORK/paused" ]; do
    kill -0 "$APP_PID" 2> /dev/null || fail "after the save: the editor ended before the pause"
    [ $SECONDS -lt $end ] || fail "after the save: the editor did not reach the pause"
    sleep 0.1
done
kill "$XVFB_PID"
e2e_wait_exit 30
[ "$APP_STATUS" = 0 ] || fail "after the save: the editor ended with status $APP_STATUS, not 0"
recovered=$(ls | grep recovered || true)
[ -z "$recovered" ] || fail "after the save: a recovery file was written: $recovered"
[ "$(sed -n '3,6p' map.txt | tr '\n' ' ')" = "1 1 100 100 " ] ||
    fail "after the save: map.txt does not hold the placed block: $(head -n 8 map.txt)"
grep -q "lost after the level was saved to map.txt; nothing is lost" "$WORK/app.out" ||
    fail "after the save: standard error does not say that the level was saved"
[ ! -s "$WORK/messages.log" ] || fail "after the save: a message was shown"
echo "ok"
