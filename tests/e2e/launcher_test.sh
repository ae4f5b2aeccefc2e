# The launchers as cmake --install lays them out under a prefix of its own:
# the installation holds every file, each launcher answers its options and
# refuses a level folder it cannot use with one line and a non-zero status,
# and a player with an empty HOME plays and edits their own copy of the
# demo level in a real X server while the installed files stay untouched.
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

# Where nobody cannot run programs at all (a root whose top folder is closed
# to others), the rows as nobody are left out.
nobody_can_run=1
setpriv --reuid=65534 --regid=65534 --clear-groups true 2> /dev/null || nobody_can_run=0

# Each row runs a launcher with DISPLAY unset, as root or nobody, with the
# arguments (and environment) given, and expects its status and the line it
# prints: "out" the whole of standard output, "err" a part of the one line
# on standard error. Without a display a program that starts ends at once
# with its own reason, which shows that the launcher let it start.
while IFS='|' read -r user command status stream expected; do
    read -r user <<< "$user"
    read -r command <<< "$command"
    read -r status <<< "$status"
    read -r stream <<< "$stream"
    read -r expected <<< "$expected"
    run_as=()
    if [ "$user" = nobody ]; then
        [ $nobody_can_run = 1 ] || { echo "left out, as nobody cannot run programs here: $command"; continue; }
        run_as=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    fi
    # shellcheck disable=SC2086  # the command's words are split on purpose
    "${run_as[@]}" env -u DISPLAY PATH="$prefix/games:$PATH" env $command \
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
        err)
            [ "$(wc -l < "$WORK/err")" -eq 1 ] && grep -qF -- "$expected" "$WORK/err" ||
                fail "$user: $command: said '$(cat "$WORK/err")', not one line with '$expected'"
            ;;
    esac
done << EOF
root   | tarrow --help                  | 0 | out-first | Usage: tarrow [OPTION]... [LEVEL-FOLDER]
root   | plotwright --help              | 0 | out-first | Usage: plotwright [OPTION]... [LEVEL-FOLDER]
root   | tarrow --version               | 0 | out       | tarrow $version
root   | plotwright --version           | 0 | out       | plotwright $version
root   | tarrow $WORK/nowhere           | 1 | err       | tarrow: there is no level folder $WORK/nowhere
root   | plotwright $WORK/nowhere       | 1 | err       | plotwright: there is no level folder $WORK/nowhere
nobody | plotwright $WORK/read-only     | 1 | err       | plotwright: cannot save in $WORK/read-only: the folder is not writable
nobody | tarrow $WORK/read-only         | 1 | err       | tarrow: cannot start Allegro
root   | tarrow --fullscreen $WORK/read-only | 2 | err   | tarrow: unknown option --fullscreen
root   | plotwright --check $WORK/read-only | 2 | err   | plotwright: unknown option --check
root   | tarrow --check $WORK/read-only | 0 | out       |
root   | tarrow --scale 2 --fps 60 $WORK/read-only | 1 | err | tarrow: cannot start Allegro
root   | plotwright a b                 | 2 | err       | plotwright: takes one level folder at most
root   | -u HOME -u XDG_DATA_HOME tarrow | 1 | err      | tarrow: neither XDG_DATA_HOME nor HOME is set
root   | XDG_DATA_HOME=$WORK/data plotwright | 1 | err  | plotwright: cannot start the Allegro library
EOF
# The last row started the editor on a copy made under XDG_DATA_HOME.
diff -r "$prefix/share/games/tarrow/levels/demo" "$WORK/data/tarrow/levels/demo" > /dev/null ||
    fail "no copy of the demo level under XDG_DATA_HOME"

check_player_session "$prefix"
echo "ok"
