# The launchers as cmake --install lays them out under a prefix of its own:
# the installation holds every file; each launcher answers its options,
# refuses a level folder it cannot use with one line and a non-zero status
# (in a window too when started without a terminal), makes the player's
# copy of the demo level whole and only in a place of the player's own,
# and enters exactly the folder it checked; and a player with an empty HOME
# plays and edits their own copy of the demo level in a real X server while
# the installed files stay untouched.
source "$E2E_LIB"
source "$(dirname "$E2E_LIB")/installed_lib.sh"
e2e_setup

prefix=$WORK/prefix
cmake --install "$BUILD_DIR" --prefix "$prefix" > "$WORK/install.log" 2>&1 ||
    fail "cmake --install failed: $(cat "$WORK/install.log")"
check_installed_files "$prefix"
version=$(sed -n 's/^project(tarrow VERSION \([0-9.]*\).*/\1/p' "$SOURCE_DIR/CMakeLists.txt")
[ -n "$version" ] || fail "no version in CMakeLists.txt"

# The unprivileged user (nobody) must reach the installation and the levels.
chmod 755 "$WORK"
mkdir "$WORK/read-only"
cp "$SOURCE_DIR"/levels/demo/* "$WORK/read-only/"
# The editor saves over a writable map.txt in place, in any folder.
mkdir "$WORK/writable-map"
cp "$SOURCE_DIR"/levels/demo/* "$WORK/writable-map/"
chmod 666 "$WORK/writable-map/map.txt"
mkdir -m 700 "$WORK/closed"
mkdir "$WORK/-dash" "$WORK/cwd"
cp "$SOURCE_DIR"/levels/demo/* "$WORK/-dash/"
installed_demo=$prefix/share/games/tarrow/levels/demo
# A folder with an xmessage of its own, which must never run.
mkdir "$WORK/evil"
printf '#!/bin/sh\n: > "%s"\n' "$WORK/evil-ran" > "$WORK/evil/xmessage"
chmod +x "$WORK/evil/xmessage"
# Leaves half a copy of the demo level where an interrupted launcher of this
# process's id would have left it, then becomes the launcher "$@", which
# keeps that id.
printf '%s\n' '#!/bin/sh' \
    'mkdir -p "$XDG_DATA_HOME/tarrow/levels/.demo.partial.$$"' \
    ': > "$XDG_DATA_HOME/tarrow/levels/.demo.partial.$$/map.txt"' \
    'exec "$@"' > "$WORK/with-stale-partial"
chmod +x "$WORK/with-stale-partial"
# Another user's home, which root must leave alone.
as_root=0
if [ "$(id -u)" -eq 0 ]; then
    as_root=1
    mkdir "$WORK/users-home"
    chown 65534:65534 "$WORK/users-home"
fi

# Where nobody cannot run programs at all (a root whose top folder is closed
# to others), the rows as nobody are left out.
nobody_can_run=1
setpriv --reuid=65534 --regid=65534 --clear-groups true 2> /dev/null || nobody_can_run=0

# Each row runs a launcher with DISPLAY unset, as the test's user ("root"),
# as nobody, or as root alone ("only-root", left out unless the test runs
# as root), with the arguments (and env options and settings) given, and
# expects its status and the line it prints: "out" the whole of standard
# output, "err" a part of the one line on standard error, "window" the
# same and that whole line in a message window as well. The command's words
# are split at blanks; a word '' is an empty argument. Without a display a
# program that starts ends at once with its own reason, which shows that
# the launcher let it start.
while IFS='|' read -r user command status stream expected; do
    read -r user <<< "$user"
    read -r command <<< "$command"
    read -r status <<< "$status"
    read -r stream <<< "$stream"
    read -r expected <<< "$expected"
    read -ra words <<< "$command"
    for i in "${!words[@]}"; do
        [ "${words[i]}" != "''" ] || words[i]=
    done
    run_as=()
    if [ "$user" = nobody ]; then
        [ $nobody_can_run = 1 ] || { echo "left out, as nobody cannot run programs here: $command"; continue; }
        run_as=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    fi
    if [ "$user" = only-root ] && [ $as_root = 0 ]; then
        echo "left out, as the test does not run as root: $command"
        continue
    fi
    : > "$WORK/messages.log"
    "${run_as[@]}" env -u DISPLAY PATH="$prefix/games:$PATH" env "${words[@]}" \
        > "$WORK/out" 2> "$WORK/err"
    got=$?
    [ "$got" = "$status" ] || fail "$user: $command: status $got, not $status ($(cat "$WORK/err"))"
    case $stream in
        out)
            [ "$(cat "$WORK/out")" = "$expected" ] ||
                fail "$user: $command: printed '$(cat "$WORK/out")', not '$expected'"
            ;;
        out-first)
            [ "$(head -n1 "$WORK/out")" = "$expected" ] ||
                fail "$user: $command: began with '$(head -n1 "$WORK/out")', not '$expected'"
            ;;
        err | window)
            [ "$(wc -l < "$WORK/err")" -eq 1 ] && grep -qF -- "$expected" "$WORK/err" ||
                fail "$user: $command: said '$(cat "$WORK/err")', not one line with '$expected'"
            [ "$stream" = err ] || [ "$(cat "$WORK/messages.log")" = "$(cat "$WORK/err")" ] ||
                fail "$user: $command: showed '$(cat "$WORK/messages.log")' in a window, not its error"
            ;;
    esac
done << EOF
root   | tarrow --help                  | 0 | out-first | Usage: tarrow [OPTION]... [LEVEL-FOLDER]
root   | plotwright --help              | 0 | out-first | Usage: plotwright [OPTION]... [LEVEL-FOLDER]
root   | tarrow --version               | 0 | out       | tarrow $version
root   | plotwright --version           | 0 | out       | plotwright $version
root   | tarrow $WORK/nowhere           | 1 | err       | tarrow: there is no level folder $WORK/nowhere
root   | plotwright $WORK/nowhere       | 1 | err       | plotwright: there is no level folder $WORK/nowhere
nobody | plotwright $WORK/read-only     | 1 | err       | plotwright: cannot save in $WORK/read-only: neither the folder nor a map.txt in it is writable
nobody | plotwright $WORK/writable-map  | 1 | err       | plotwright: cannot start the Allegro library
nobody | tarrow $WORK/closed            | 1 | err       | tarrow: cannot enter the level folder $WORK/closed: permission denied
root   | tarrow $WORK/read-only/map.txt | 1 | err       | tarrow: $WORK/read-only/map.txt is not a folder
root   | plotwright ''                  | 2 | err       | plotwright: an empty argument names no level folder
root   | tarrow $WORK/read-only --help  | 0 | out-first | Usage: tarrow [OPTION]... [LEVEL-FOLDER]
root   | tarrow $WORK/read-only --bad   | 2 | err       | tarrow: unknown option --bad
root   | -C $WORK tarrow -- -dash       | 1 | err       | tarrow: cannot start Allegro
root   | tarrow -- --help               | 1 | err       | tarrow: there is no level folder --help
root   | plotwright a -- b              | 2 | err       | plotwright: takes one level folder at most
nobody | tarrow $WORK/read-only         | 1 | err       | tarrow: cannot start Allegro
root   | tarrow --fullscreen $WORK/read-only | 2 | err   | tarrow: unknown option --fullscreen
root   | plotwright --check $WORK/read-only | 2 | err   | plotwright: unknown option --check
root   | tarrow --check $WORK/read-only | 0 | out       |
root   | tarrow --scale 2 --fps 60 $WORK/read-only | 1 | err | tarrow: cannot start Allegro
root   | -C $WORK tarrow --check --replay run.txt $WORK/read-only | 2 | err | tarrow: cannot replay $WORK/run.txt: No such file or directory
root   | plotwright --undo-memory 1 $WORK/writable-map | 1 | err | plotwright: cannot start the Allegro library
root   | plotwright --undo-memory 0 $WORK/writable-map | 2 | err | plotwright: --undo-memory takes a whole number from 1 to 1024, not 0
root   | plotwright a b                 | 2 | err       | plotwright: takes one level folder at most
root   | -u HOME -u XDG_DATA_HOME tarrow | 1 | err      | tarrow: neither XDG_DATA_HOME nor HOME is set to an absolute path
root   | -C $WORK/cwd -u XDG_DATA_HOME HOME=home tarrow | 1 | err | tarrow: neither XDG_DATA_HOME nor HOME is set to an absolute path
root   | XDG_DATA_HOME=$WORK/data plotwright | 1 | err  | plotwright: cannot start the Allegro library
root   | XDG_DATA_HOME=$WORK/stale $WORK/with-stale-partial tarrow | 1 | err | tarrow: cannot start Allegro
root   | XDG_DATA_HOME=$WORK/back\cslash plotwright | 1 | err | plotwright: cannot start the Allegro library
only-root | -u XDG_DATA_HOME HOME=$WORK/users-home tarrow | 1 | err | tarrow: $WORK/users-home belongs to another user, so root makes no folder for levels in it
root   | -C $WORK/evil DISPLAY=$DISPLAY PATH=:$WORK/shim:$prefix/games:/usr/bin:/bin tarrow $WORK/nowhere | 1 | window | tarrow: there is no level folder $WORK/nowhere
EOF
# The editor started on a copy made under XDG_DATA_HOME, and only the copy
# is left there.
diff -r "$installed_demo" "$WORK/data/tarrow/levels/demo" > /dev/null ||
    fail "no copy of the demo level under XDG_DATA_HOME"
[ "$(ls -A "$WORK/data/tarrow/levels")" = demo ] ||
    fail "the copy left more than the demo level behind: $(ls -A "$WORK/data/tarrow/levels")"
# A stale half copy under the launcher's own process id is not the player's
# demo level: the copy is the installed level, whole and nothing else.
diff -rq "$installed_demo" "$WORK/stale/tarrow/levels/demo" ||
    fail "a stale half copy became the player's demo level"
# Backslashes in XDG_DATA_HOME are part of its name.
diff -r "$installed_demo" "$WORK/back\cslash/tarrow/levels/demo" > /dev/null ||
    fail "no copy of the demo level under an XDG_DATA_HOME with a backslash"
[ -z "$(ls -A "$WORK/cwd")" ] || fail "a relative HOME put levels into the folder the launcher started in"
[ $as_root = 0 ] || [ -z "$(ls -A "$WORK/users-home")" ] ||
    fail "root made folders in another user's home: $(ls -A "$WORK/users-home")"
[ ! -e "$WORK/evil-ran" ] || fail "the launcher ran the xmessage of the folder it started in"
: > "$WORK/messages.log"

# Each row starts a launcher in the X server from $WORK/start, with the
# settings and level folder given, and expects the program to run in the
# folder given, the one the launcher checked.
mkdir -p "$WORK/start/mylevel" "$WORK/start/lvl" "$WORK/start/-" "$WORK/decoy/mylevel" \
    "$WORK/deep/inner" "$WORK/deep/lvl"
for folder in start/mylevel start/lvl start/- decoy/mylevel deep/lvl; do
    cp "$SOURCE_DIR"/levels/demo/* "$WORK/$folder/"
done
ln -s "$WORK/deep/inner" "$WORK/start/link"
while IFS='|' read -r program settings folder expected; do
    read -r program <<< "$program"
    read -r settings <<< "$settings"
    read -r folder <<< "$folder"
    read -r expected <<< "$expected"
    # shellcheck disable=SC2086  # the settings' words are split on purpose
    (cd "$WORK/start" && PATH=$WORK/shim:$PATH exec env $settings "$prefix/games/$program" "$folder") \
        > "$WORK/app.out" 2>&1 &
    APP_PID=$!
    e2e_wait_window
    entered=$(readlink "/proc/$APP_PID/cwd")
    e2e_hold Escape 0.3
    e2e_wait_exit 30
    [ "$entered" = "$(readlink -f "$expected")" ] ||
        fail "$program $folder ($settings) checked $expected but runs in $entered"
done << EOF
tarrow     | CDPATH=$WORK/decoy | mylevel     | $WORK/start/mylevel
plotwright | CDPATH=$WORK/decoy | mylevel     | $WORK/start/mylevel
tarrow     |                    | link/../lvl | $WORK/deep/lvl
tarrow     | OLDPWD=$WORK/decoy/mylevel | -   | $WORK/start/-
EOF

check_player_session "$prefix"
echo "ok"
