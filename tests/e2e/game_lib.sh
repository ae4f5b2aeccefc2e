# Helpers shared by the game's end-to-end scripts; source after lib.sh.

# Writes a 64 x 32 tileset into the current folder: a red square, then a green one.
game_tileset() {
    convert -size 64x32 xc:red -fill lime -draw 'rectangle 32,0 63,31' BMP3:tiles.bmp
}

# Writes the play level into the current folder: tiles.bmp (red, green, blue
# and yellow squares) and map.txt. The camera starts at (-100, -100), so world
# (x, y) shows at (x + 100, y + 100) until the player moves it:
#   layer 0: the red player at (100, 300) on a green floor at y = 332 from
#            x = -192 to 2016;
#   layer 1: a blue walker in a pen: a floor at y = 150 from x = 0 to 320
#            with walls at x = 0 and x = 320;
#   layer 2: a yellow marker block at (300, 250), which only the camera moves.
play_level() {
    convert -size 128x32 xc:red -fill lime -draw 'rectangle 32,0 63,31' \
        -fill blue -draw 'rectangle 64,0 95,31' -fill yellow -draw 'rectangle 96,0 127,31' \
        BMP3:tiles.bmp
    local i
    block() { echo "1 $1 $2 1 32 0 32 32 0 0 0 0"; }
    {
        echo 001 tiles.bmp
        echo 70
        echo "0 100 300 4 0 0 32 32 0 0 32 32 0 0 32 32 0 0 32 32 0 0 0 0"
        for i in $(seq 0 68); do block $((-192 + 32 * i)) 332; done
        echo 14
        for i in $(seq 0 10); do block $((32 * i)) 150; done
        block 0 118
        block 320 118
        echo "2 150 118 3 64 0 32 32 64 0 32 32 64 0 32 32 1 0 0 1"
        echo 1
        echo "1 300 250 1 96 0 32 32 0 0 0 0"
        echo 0
        echo 0
    } > map.txt
}

# Fails unless pixel ($2, $3) of image $1 has the colour $4 (r,g,b); $5 says what it is.
expect_pixel() {
    local seen
    seen=$(e2e_pixel "$1" "$2" "$3")
    [ "$seen" = "$4" ] || fail "pixel ($2, $3) is $seen, not $4: $5"
}

# Prints the W x H area at ($2, $3) of image $1 as rows of '#' (light) and '.' (dark).
ascii_art() {
    convert "$1" -crop "${4}x${5}+${2}+${3}" +repage -colorspace gray -threshold 50% \
        -compress none pbm:- | tail -n +3 | tr -cd '01' | tr 01 '#.' | fold -w "$4"
    echo
}

# Fails unless the top-left corner of image $1 shows the frame-rate label "FPS: ".
expect_fps_label() {
    local seen
    seen=$(ascii_art "$1" 0 0 40 8)
    [ "$seen" = "$(cat "$SOURCE_DIR/tests/e2e/fixtures/fps_label.txt")" ] ||
        fail "no \"FPS: \" at the top-left corner; it shows:
$seen"
}
