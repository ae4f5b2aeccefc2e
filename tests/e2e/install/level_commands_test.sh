# No file of a level folder ever runs as a command. Both programs run in
# their level folder, and their message box runs xmessage by a PATH search,
# so a PATH with an empty entry (the working folder) or "." would find a
# level's own xmessage first. Each program opens a level with a bad token
# whose folder also holds an executable xmessage that leaves a marker:
# directly in that folder with each kind of PATH, and through its installed
# launcher started elsewhere. The message must still reach the user through
# the logging xmessage in an absolute folder later in PATH, and the marker
# must never appear.
source "$E2E_LIB"
e2e_setup

prefix=$WORK/prefix
cmake --install "$BUILD_DIR" --prefix "$prefix" > "$WORK/install.log" 2>&1 ||
    fail "cmake --install failed: $(cat "$WORK/install.log")"

level=$WORK/level
cp "$SOURCE_DIR/levels/demo/tileset.bmp" "$level/"
printf '%s\n' 001 tileset.bmp abc > "$WORK/bad_map.txt"
cat > "$level/xmessage" << EOF
#!/bin/sh
: > "$WORK/level-code-ran"
EOF
chmod +x "$level/xmessage"

# Each row: the program, how it is started (directly in the level folder,
# or by its launcher from $WORK with the level folder as argument) and the
# PATH it is given.
while IFS='|' read -r program start path; do
    read -r program <<< "$program"
    read -r start <<< "$start"
    read -r path <<< "$path"
    # The editor saves the level it read at Escape, so each run gets the
    # bad token afresh.
    cp "$WORK/bad_map.txt" "$level/map.txt"
    : > "$WORK/messages.log"
    case $start in
        directly)
            binary=$TARROW
            [ "$program" = tarrow ] || binary=$PLOTWRIGHT
            (cd "$level" && PATH=$path exec "$binary") > "$WORK/app.out" 2>&1 &
            ;;
        launcher)
            (cd "$WORK" && PATH=$path exec "$prefix/games/$program" "$level") > "$WORK/app.out" 2>&1 &
            ;;
    esac
    APP_PID=$!
    e2e_wait_window
    e2e_hold Escape 0.3
    e2e_wait_exit 30
    [ "$APP_STATUS" -eq 0 ] || fail "$program ($start, PATH=$path) ended with status $APP_STATUS"
    [ ! -e "$WORK/level-code-ran" ] ||
        fail "$program ($start, PATH=$path) ran the xmessage of its level folder"
    grep -qF '"abc"' "$WORK/messages.log" ||
        fail "$program ($start, PATH=$path) did not show the message about the bad token"
done << EOF
tarrow     | directly | :$WORK/shim:/usr/bin:/bin
tarrow     | directly | .:$WORK/shim:/usr/bin:/bin
plotwright | directly | :$WORK/shim:/usr/bin:/bin
plotwright | directly | .:$WORK/shim:/usr/bin:/bin
tarrow     | launcher | :$WORK/shim:/usr/bin:/bin
plotwright | launcher | .:$WORK/shim:/usr/bin:/bin
EOF
echo "ok"
