# Plotwright with a hostile tileset: a 118-byte bmp whose header claims
# 32768 x 32768 pixels at 32 bits, then a FIFO named as the tileset. Either
# way the check refuses it and the editor says why in one line on standard
# error, shows the level without a tileset (the tile's frame as a grey
# outline), shows no message, and ends with status 0 on Escape, saving the
# level unchanged.
source "$E2E_LIB"
e2e_setup
cd "$WORK/level"
printf '%s\n' 001 tiles.bmp 1 1 100 200 1 0 0 32 32 0 0 0 0 0 0 0 0 > map.txt
cp map.txt "$WORK/original"

for kind in huge_bmp fifo; do
    rm -f tiles.bmp
    case $kind in
        huge_bmp)
            { printf 'BM\x76\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\0\x80\0\0\0\x80\0\0\x01\0\x20\0'
              head -c 88 /dev/zero; } > tiles.bmp
            [ "$(stat -c %s tiles.bmp)" = 118 ] || fail "the crafted bmp is not 118 bytes"
            reason="its header claims 32768 x 32768 pixels, outside 1 x 1 to 16384 a side and 16777216 in all" ;;
        fifo)
            mkfifo tiles.bmp
            reason="not a regular file" ;;
    esac
    e2e_launch "$PLOTWRIGHT"
    e2e_wait_window
    sleep 0.5
    kill -0 "$APP_PID" 2> /dev/null || fail "$kind: the editor ended by itself"
    e2e_move 500 500
    e2e_shot "$WORK/$kind.png"
    e2e_hold Escape
    e2e_wait_exit
    [ "$APP_STATUS" = 0 ] || fail "$kind: Escape ended the editor with status $APP_STATUS"
    for corner in "100 200" "131 231"; do
        colour=$(e2e_pixel "$WORK/$kind.png" $corner)
        [ "$colour" = 160,160,160 ] || fail "$kind: pixel ($corner) is $colour, not the grey outline"
    done
    cmp -s map.txt "$WORK/original" || fail "$kind: the level came back changed"
    # the check refused the file, and said why in one line
    [ "$(cat "$WORK/app.out")" = "plotwright: tileset tiles.bmp not loaded: $reason" ] ||
        fail "$kind: the editor did not say why the tileset was refused"
done
[ ! -s "$WORK/messages.log" ] || fail "a message was shown"
echo "ok"
