# No file of a level folder ever runs as a command or is loaded as code.
#
# Commands. Both programs run in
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

# Libraries. A downloaded level folder holds libraries and files that
# each leave a mark in $WORK/marks when loaded: a libXpm.so.4 (which both
# programs load) at its top and in lib/, a libmark.so for LD_PRELOAD and
# LD_AUDIT, a modules.lst naming a module of its own for the library's
# ALLEGRO_MODULES, and an allegro.cfg that would switch the library to its
# system driver for no display (HOME or ALLEGRO naming the folder). No
# mark may appear, and the program must start as it does without them.
code_level=$WORK/code-level
mkdir -p "$code_level/lib" "$WORK/marks"
cp "$SOURCE_DIR"/levels/demo/* "$code_level/"
cat > "$WORK/mark.c" << EOF
#include <fcntl.h>
#include <unistd.h>
__attribute__((constructor)) static void leave_mark(void)
{
    close(open("$WORK/marks/" MARK, O_WRONLY | O_CREAT, 0666));
}
EOF
# build_mark NAME FILE: builds FILE, which leaves the mark NAME.
build_mark() {
    cc -shared -fPIC -Wl,-soname,"${2##*/}" -DMARK="\"$1\"" -o "$2" "$WORK/mark.c" ||
        fail "cannot build the library $2"
}
build_mark libXpm "$code_level/libXpm.so.4"
build_mark lib-libXpm "$code_level/lib/libXpm.so.4"
build_mark libmark "$code_level/libmark.so"
build_mark module "$code_level/module.so"
echo module.so > "$code_level/modules.lst"
printf '[system]\nsystem = NONE\n' > "$code_level/allegro.cfg"
# The library reads ALLEGRO_MODULES only when not run as root: those rows
# run as nobody, who must reach the folders and leave marks.
chmod 755 "$WORK" "$prefix"
chmod -R a+rX "$code_level" "$prefix"
chmod 777 "$WORK/marks"
nobody_can_run=1
setpriv --reuid=65534 --regid=65534 --clear-groups true 2> /dev/null || nobody_can_run=0

# Each row: the program and its options; how it is started (by its
# launcher from $WORK, by ./run from the source tree, or directly in the
# level folder), as whom (the test's user, or nobody), with which setting;
# and the status and a part of standard error that show it started as it
# does without the level's files (DISPLAY is unset).
while IFS='|' read -r command start user setting status expected; do
    read -ra command <<< "$command"
    read -r start <<< "$start"
    read -r user <<< "$user"
    read -r setting <<< "$setting"
    read -r status <<< "$status"
    read -r expected <<< "$expected"
    program=${command[0]}
    what="${command[*]} ($start, as $user, $setting)"
    run_as=()
    if [ "$user" = nobody ]; then
        [ $nobody_can_run = 1 ] || { echo "left out, as nobody cannot run programs here: $what"; continue; }
        run_as=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    fi
    case $start in
        launcher)
            (cd "$WORK" && exec "${run_as[@]}" env -u DISPLAY "$setting" \
                "$prefix/games/$program" "${command[@]:1}" "$code_level") ;;
        run)
            verb=play
            [ "$program" = tarrow ] || verb=edit
            (cd "$SOURCE_DIR" && exec env -u DISPLAY "$setting" \
                ./run "$verb" "${command[@]:1}" "$code_level") ;;
        directly)
            (cd "$code_level" && exec "${run_as[@]}" env -u DISPLAY "$setting" \
                "$prefix/lib/games/tarrow/$program" "${command[@]:1}") ;;
    esac > "$WORK/out" 2> "$WORK/err"
    got=$?
    [ -z "$(ls -A "$WORK/marks")" ] ||
        fail "$what loaded code of the level folder: $(ls -A "$WORK/marks")"
    [ "$got" = "$status" ] || fail "$what: status $got, not $status ($(cat "$WORK/err"))"
    [ -z "$expected" ] || grep -qF -- "$expected" "$WORK/err" || fail "$what said '$(cat "$WORK/err")', not '$expected'"
done << EOF
tarrow --check | launcher | root   | LD_LIBRARY_PATH=:/usr/lib             | 0 |
plotwright     | launcher | root   | LD_LIBRARY_PATH=/usr/lib:             | 1 | plotwright: cannot start the Allegro library
tarrow --check | launcher | root   | LD_LIBRARY_PATH=/usr/lib;             | 0 |
tarrow --check | launcher | root   | LD_LIBRARY_PATH=lib                   | 0 |
plotwright     | launcher | root   | LD_PRELOAD=./libmark.so               | 1 | plotwright: cannot start the Allegro library
tarrow --check | launcher | root   | LD_PRELOAD=/nowhere.so ./libmark.so   | 0 |
tarrow --check | launcher | root   | LD_AUDIT=./libmark.so                 | 0 |
tarrow         | launcher | nobody | ALLEGRO_MODULES=.                     | 1 | tarrow: cannot start Allegro: no display could be opened
plotwright     | directly | nobody | ALLEGRO_MODULES=.                     | 1 | plotwright: cannot start the Allegro library: no display could be opened
tarrow         | launcher | root   | HOME=.                                | 1 | tarrow: cannot start Allegro: no display could be opened
tarrow         | directly | root   | ALLEGRO=.                             | 1 | tarrow: cannot start Allegro: no display could be opened
tarrow --check | run      | root   | LD_LIBRARY_PATH=:/usr/lib             | 0 |
plotwright     | run      | root   | LD_LIBRARY_PATH=lib                   | 1 | plotwright: cannot start the Allegro library
EOF
echo "ok"
