# L in the real editor's navigation mode shows the other four layers under
# the active one at a third of their brightness, stacked as the game stacks
# them (layer 0 in front); a second L goes back to the active layer alone,
# pixel for pixel as before. In edit mode L does nothing. Holding C shows the
# origin overlay under the active layer: with L on, over the dimmed layers.
source "$E2E_LIB"
e2e_setup

cd "$WORK/level"
# Left half rgb(90,150,210), right half rgb(30,60,240).
convert -size 32x32 xc:'rgb(90,150,210)' -size 32x32 xc:'rgb(30,60,240)' +append BMP3:tiles.bmp
{
    printf '%s\n' 001 tiles.bmp
    printf '%s\n' 1 1 100 100 1 0 0 32 32 0 0 0 0     # layer 1: the left half
    printf '%s\n' 1 1 300 300 1 32 0 32 32 0 0 0 0    # layer 2: the right half
    printf '%s\n' 1 1 310 310 1 0 0 32 32 0 0 0 0     # layer 3: the left half, under layer 2's tile
    printf '%s\n' 0 0
} > map.txt

e2e_launch "$PLOTWRIGHT"
e2e_wait_window
e2e_move 700 500
shot="$WORK/shot.png"
e2e_shot "$shot"
alone=$(e2e_area_sum "$shot" 250 250 150 150)
[ "$(e2e_pixel "$shot" 305 305)" = "0,0,0" ] || fail "another layer shows at start"

# Pixel ($1, $2) must be $3 (r,g,b): $4 says what lies there.
expect_pixel() {
    local seen
    seen=$(e2e_pixel "$shot" "$1" "$2")
    [ "$seen" = "$3" ] || fail "pixel ($1, $2) is $seen, not $3: $4"
}

e2e_hold l                        # edit mode: nothing
e2e_hold Return                   # navigation mode
e2e_hold l
e2e_wait_area_change "$shot" 250 250 150 150 "$alone" "L in navigation mode"
expect_pixel 305 305 "10,20,80" "layer 2's tile, dimmed"
expect_pixel 315 315 "10,20,80" "layer 2's tile over layer 3's"
expect_pixel 337 337 "30,50,70" "layer 3's tile, dimmed"
expect_pixel 105 105 "90,150,210" "the active layer's tile, as bright as ever"

e2e_hold l
e2e_wait_area_change "$shot" 250 250 150 150 "$(e2e_area_sum "$shot" 250 250 150 150)" "the second L"
[ "$(e2e_area_sum "$shot" 250 250 150 150)" = "$alone" ] || fail "the view after the second L differs from the start"
expect_pixel 105 105 "90,150,210" "the active layer's tile"

# The line from the origin to the pointer at (400, 400) runs along the
# diagonal: through the active layer's tile at (100, 100) and the other
# layers' tiles at (300, 300) and (310, 310).
e2e_move 400 400
# Holds C until the screen shows it, and takes that screenshot; $1 says
# what is on.
shot_with_c_held() {
    local before
    e2e_shot "$shot"
    before=$(e2e_area_sum "$shot" 250 250 150 150)
    xdotool keydown c
    e2e_wait_area_change "$shot" 250 250 150 150 "$before" "holding C $1"
    xdotool keyup c
    local end=$((SECONDS + E2E_DEADLINE))
    until e2e_shot "$WORK/after_c.png" && [ "$(e2e_pixel "$WORK/after_c.png" 280 280)" = "0,0,0" ]; do
        [ $SECONDS -lt $end ] || fail "the origin overlay stays after C was let go ($1)"
        sleep 0.1
    done
}

shot_with_c_held "with L off"
expect_pixel 280 280 "255,255,255" "the overlay's line"
expect_pixel 320 320 "255,255,255" "the overlay's line, no other layer shown"
expect_pixel 115 115 "90,150,210" "the active layer's tile over the overlay"

e2e_shot "$shot"
e2e_hold l
e2e_wait_area_change "$shot" 250 250 150 150 "$(e2e_area_sum "$shot" 250 250 150 150)" "the third L"
shot_with_c_held "with L on"
expect_pixel 280 280 "255,255,255" "the overlay's line"
expect_pixel 320 320 "255,255,255" "the overlay's line over layer 2's and 3's tiles"
expect_pixel 337 337 "255,255,255" "the overlay's line over layer 3's tile"
expect_pixel 322 320 "10,20,80" "layer 2's tile, dimmed, beside the line"
expect_pixel 115 115 "90,150,210" "the active layer's tile over the overlay"

e2e_hold Escape
e2e_wait_exit
[ "$APP_STATUS" = 0 ] || fail "the editor ended with status $APP_STATUS"
echo "ok"
