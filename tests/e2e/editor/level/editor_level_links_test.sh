# A level folder from anywhere may hold map.txt as a symbolic link. The real
# editor reads through any link but writes only inside the level's folder:
# a link that ends inside (after every link and "..") is saved through as
# before; one that leads outside is never written through, the level goes
# to map.txt.recovered beside the link, a message names the target, and a
# backup of a faulty level goes beside the link too. After each Escape
# nothing outside the level's folder has changed or appeared.
source "$E2E_LIB"
e2e_setup
work=$(realpath "$WORK")

# The level as the editor's writer lays it out, and the same level written
# by hand on one line: a save through a link turns one into the other.
saved_level=$(printf '%s\n' 001 tiles.bmp 1 1 64 320 1 0 0 32 32 0 0 0 0 0 0 0 0)
hand_level='001 tiles.bmp 1  1 64 320 1 0 0 32 32 0 0 0 0  0 0 0 0'
empty_level=$(printf '%s\n' 001 tileset.bmp 0 0 0 0 0)
# Type 7 is corrected to 0 on loading, so the original is backed up first.
faulty_level='001 tiles.bmp 1 7 64 320 1 0 0 32 32 0 0 0 0 0 0 0 0'
corrected_level=$(printf '%s\n' 001 tiles.bmp 1 0 64 320 1 0 0 32 32 0 0 0 0 0 0 0 0)

# case | what map.txt links to | where the level must end up | the level's variable
#   target: the level reaches the file behind the link (inside cases)
#   recovered: map.txt.recovered beside the link, and a message names the target
links=(
    "inside|sub/real.txt|target|saved_level"
    "outside_relative|../outside/level.txt|recovered|saved_level"
    "outside_absolute|$WORK/outside/level.txt|recovered|saved_level"
    "dangling_outside|../outside/missing.txt|recovered|empty_level"
    "chain_back_inside|../outside/hop|target|saved_level"
    "folder_link_outside|via/level.txt|recovered|saved_level"
    "faulty_outside|../outside/faulty.txt|recovered|corrected_level"
)

# Every name under $WORK but the level's folder and the logs that the test,
# the editor and the X server write, with its type, mode, link target and
# checksum.
snapshot_outside() {
    local logs=(-name messages.log -o -name app.out -o -name xvfb.log)
    (cd "$WORK" && find . \( -path ./level -o "${logs[@]}" \) -prune -o -printf '%p %y %m %l\n' |
        sort
     find . \( -path ./level -o "${logs[@]}" \) -prune -o -type f -print0 | sort -z |
        xargs -0 sha256sum)
}

mkdir "$WORK/tmp" "$WORK/home"
for row in "${links[@]}"; do
    IFS='|' read -r case link expect level_name <<< "$row"
    level=${!level_name}
    rm -rf "$WORK/level" "$WORK/outside"
    mkdir -p "$WORK/level/sub" "$WORK/outside"
    cd "$WORK/level"
    echo "$hand_level" > sub/real.txt
    echo "$hand_level" > real.txt
    echo "$hand_level" > "$WORK/outside/level.txt"
    echo "$faulty_level" > "$WORK/outside/faulty.txt"
    ln -s ../level/real.txt "$WORK/outside/hop"
    ln -s ../outside via
    ln -s "$link" map.txt
    before=$(snapshot_outside)
    : > "$WORK/messages.log"

    # The status of a save that did not reach the file behind map.txt is the
    # save path's rule, not this test's: only the way out is checked here.
    (cd "$WORK/level" && PATH="$WORK/shim:$PATH" TMPDIR="$WORK/tmp" HOME="$WORK/home" \
        exec "$PLOTWRIGHT") > "$WORK/app.out" 2>&1 &
    APP_PID=$!
    e2e_wait_window
    e2e_hold Escape
    e2e_wait_exit

    after=$(snapshot_outside)
    [ "$before" = "$after" ] || fail "$case: something outside the level's folder changed:
$(diff <(echo "$before") <(echo "$after"))"
    [ -L map.txt ] && [ "$(readlink map.txt)" = "$link" ] || fail "$case: map.txt is no longer the link"

    case $case in
        inside) written=sub/real.txt ;;
        chain_back_inside) written=real.txt ;;
        dangling_outside) outside_target=$work/outside/missing.txt ;;
        faulty_outside) outside_target=$work/outside/faulty.txt ;;
        *) outside_target=$work/outside/level.txt ;;
    esac
    if [ "$expect" = target ]; then
        [ ! -s "$WORK/messages.log" ] || fail "$case: messages: $(cat "$WORK/messages.log")"
        [ "$(cat "$written")" = "$level" ] || fail "$case: $written does not hold the level:
$(cat "$written")"
        continue
    fi
    link_message="map.txt is a link to $outside_target, outside the level's folder. The editor writes only inside the level's folder, so it left $outside_target as it is. The level was written to map.txt.recovered instead."
    case $case in
        dangling_outside) expected_log="Error! Wrong file format!
$link_message" ;;
        faulty_outside) expected_log="Tile #0 of layer #0 uses a not existing type. Its type will be set to 0.
$link_message"
            [ "$(cat map.txt.bak)" = "$faulty_level" ] ||
                fail "$case: map.txt.bak beside the link is not the original" ;;
        *) expected_log=$link_message ;;
    esac
    [ "$(cat "$WORK/messages.log")" = "$expected_log" ] || fail "$case: expected the messages
$expected_log
but they were
$(cat "$WORK/messages.log")"
    [ "$(cat map.txt.recovered)" = "$level" ] || fail "$case: map.txt.recovered does not hold the level"
    [ "$(cat real.txt sub/real.txt)" = "$hand_level
$hand_level" ] || fail "$case: a file inside the level's folder changed"
done
echo "ok"
