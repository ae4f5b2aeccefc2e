# A full disk while the real editor saves in place: the user owns map.txt but
# not its folder, so the level can only be overwritten where it is. The save
# that finds no room leaves map.txt the old level, whole, and the message
# names the file the new level went to. Once there is room again, the same
# save replaces map.txt.
#
# Needs root, for a small disk of its own (a tmpfs) and for running the
# editor as the user nobody.
source "$E2E_LIB"
[ "$(id -u)" = 0 ] || { echo "skipped: needs root"; exit 77; }
e2e_require_nobody
e2e_setup
mount -t tmpfs -o size=64k,mode=755 tmpfs "$WORK/level" || { echo "skipped: no tmpfs"; exit 77; }
trap 'cd /; umount "$WORK/level"; e2e_cleanup' EXIT
cd "$WORK/level"

# 131 tiles in the writer's layout: 4,087 bytes, one page of the disk. One
# tile more needs a second page.
level() {
    printf '001\ntiles.bmp\n%s\n' "$1"
    for i in $(seq 0 130); do printf '1\n%s\n100\n1\n0\n0\n32\n32\n0\n0\n0\n0\n' $((1000 + i)); done
    [ "$1" = 131 ] || printf '1\n400\n300\n1\n0\n0\n32\n32\n0\n0\n0\n0\n'
    printf '0\n0\n0\n0\n'
}
level 131 > "$WORK/old"
level 132 > "$WORK/new"
cp "$WORK/old" map.txt
chown 65534:65534 map.txt
dd if=/dev/zero of=filler bs=4096 2> /dev/null
[ "$(df --output=avail . | tail -n1 | tr -d " ")" = 0 ] || fail "the disk is not full: $(df .)"

mkdir "$WORK/tmp"
chmod 777 "$WORK/tmp"
chmod 755 "$WORK" "$WORK/shim"
chmod 666 "$WORK/messages.log"
cp "$PLOTWRIGHT" "$WORK/plotwright"
chmod 755 "$WORK/plotwright"

# Runs the editor as nobody, places one tile at (400, 300) and leaves with
# Escape; it must end with status $1 (1 when the level did not reach map.txt).
add_a_tile_and_leave() {
    e2e_centre_pointer
    (PATH="$WORK/shim:$PATH" TMPDIR="$WORK/tmp" exec setpriv --reuid=65534 --regid=65534 \
        --clear-groups "$WORK/plotwright") > "$WORK/app.out" 2>&1 &
    APP_PID=$!
    e2e_wait_window
    e2e_click 1 400 300
    e2e_hold Escape
    e2e_wait_exit
    [ "$APP_STATUS" = "$1" ] || fail "the editor ended with status $APP_STATUS, not $1"
}

add_a_tile_and_leave 1
cmp -s map.txt "$WORK/old" || fail "map.txt is not the old level ($(wc -c < map.txt) bytes)"
cmp -s "$WORK/tmp/map.txt.recovered" "$WORK/new" || fail "the recovery file is not the new level"
expected="The level could not be saved to map.txt (No space left on device). It was written to $WORK/tmp/map.txt.recovered instead."
[ "$(cat "$WORK/messages.log")" = "$expected" ] || fail "the message was: $(cat "$WORK/messages.log")"

rm filler
: > "$WORK/messages.log"
cp "$WORK/old" map.txt
add_a_tile_and_leave 0
cmp -s map.txt "$WORK/new" || fail "with room on the disk, map.txt is not the new level"
[ ! -s "$WORK/messages.log" ] || fail "with room on the disk: $(cat "$WORK/messages.log")"
echo "ok"
