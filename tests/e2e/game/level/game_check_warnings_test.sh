# tarrow --check warns about what loads without a message but will not play
# as meant: no player, more than one player (and which the camera follows),
# a frame of no size, a frame outside the tileset, a type outside 0 to 3,
# two alike tiles on one spot, a message board whose frame is smaller than
# its panel (its frame is never drawn from the tileset, so it may lie
# outside it), a walker or player that starts inside a solid tile of its
# layer. Each warning is one line that begins with
# "warning:" and names its line of map.txt; any warning gives status 1. The
# tileset is 64 x 32; every level is written one entity a line.
source "$E2E_LIB"
source "$SOURCE_DIR/tests/e2e/game_lib.sh"
WORK=$(mktemp -d /tmp/e2e.XXXXXX)
trap 'rm -rf "$WORK"' EXIT

player="0 0 0 1 0 0 32 32 0 0 0 0"
block="1 0 32 1 32 0 32 32 0 0 0 0"
# case | the five layers, "/" between lines | the warning lines, "/" between them
cases=(
    "clean|1/$player/2/$block/1 32 32 1 32 0 32 32 0 0 0 0/0/0/0/0|"
    "no_player|1/$block/0/0/0/0|warning: map.txt, line 3: the level has no player (type 0): nothing moves under the keys and the camera stays where it starts"
    "two_players|2/$player/0 64 0 1 0 0 32 32 0 0 0 0/1/$player/0/0/0|warning: map.txt, line 5: entity #1 of layer #0 is a player too (the first is entity #0 of layer #0): every player moves under the same keys, and the camera follows the last one, entity #0 of layer #1/warning: map.txt, line 7: entity #0 of layer #1 is a player too (the first is entity #0 of layer #0): every player moves under the same keys, and the camera follows the last one, entity #0 of layer #1"
    "zero_frame|2/$player/1 0 32 2 32 0 32 32 32 0 0 32 0 0 0 0/0/0/0/0|warning: map.txt, line 5: frame #1 of entity #1 of layer #0 is 0 x 32 pixels: nothing of it is drawn or clicked"
    "negative_frame|2/$player/1 0 32 1 32 0 32 -1 0 0 0 0/0/0/0/0|warning: map.txt, line 5: frame #0 of entity #1 of layer #0 is 32 x -1 pixels: nothing of it is drawn or clicked"
    "outside_tileset|2/$player/1 0 32 1 48 0 32 32 0 0 0 0/0/0/0/0|warning: map.txt, line 5: frame #0 of entity #1 of layer #0 takes (48, 0) to (80, 32) of the tileset, which is 64 x 32: the part outside is not drawn"
    "left_of_tileset|2/$player/1 0 32 1 -1 0 32 32 0 0 0 0/0/0/0/0|warning: map.txt, line 5: frame #0 of entity #1 of layer #0 takes (-1, 0) to (31, 32) of the tileset, which is 64 x 32: the part outside is not drawn"
    "type_7|2/$player/7 0 32 1 32 0 32 32 0 0 0 0/0/0/0/0|warning: map.txt, line 5: entity #1 of layer #0 has type 7, outside 0 to 3: the game keeps it still and solid, unanimated, drawn like a sprite"
    "stacked|3/$player/$block/$block/0/0/0/0|warning: map.txt, line 6: entity #2 of layer #0 lies exactly on entity #1 of layer #0 (line 5) with the same picture: only one can be seen"
    "board|2/$player/3 0 64 1 0 0 611 111 0 0 0 0/0/0/0/0|"
    "small_board|2/$player/3 0 64 1 32 0 32 32 0 0 0 0/0/0/0/0|warning: map.txt, line 5: frame #0 of entity #1 of layer #0, a message board, is 32 x 32 pixels, smaller than the 611 x 111 panel it draws: the board is drawn only while that frame is in view, so it vanishes while part of its panel is still in view"
    "walker_in_block|3/$player/$block/2 0 32 1 32 0 32 32 1 0 0 1/0/0/0/0|warning: map.txt, line 6: entity #2 of layer #0 (a walker) starts inside entity #1 of layer #0 (line 5): the game stops a mover only at an edge it runs into, so this one moves and falls straight through until it is clear"
)
for row in "${cases[@]}"; do
    IFS='|' read -r case layers want <<< "$row"
    mkdir "$WORK/$case" && cd "$WORK/$case"
    game_tileset
    { printf '%s\n' 001 tiles.bmp; tr '/' '\n' <<< "$layers"; } > map.txt
    status=0
    env -u DISPLAY timeout 20 "$TARROW" --check . > "$WORK/out" 2> "$WORK/err" || status=$?
    want=$(tr '/' '\n' <<< "$want")
    [ "$(cat "$WORK/err")" = "$want" ] || fail "$case: said
$(cat "$WORK/err")
not
$want"
    [ -n "$want" ] && expected=1 || expected=0
    [ "$status" = "$expected" ] || fail "$case: status $status, not $expected"
    [ ! -s "$WORK/out" ] || fail "$case: wrote to standard output"
done

# Warnings come after the game's own messages, which they leave alone.
mkdir "$WORK/both" && cd "$WORK/both"
game_tileset
printf '%s\n' 001 tiles.bmp 1 1 0 0 1 32 0 32 32 0 0 0 0 2 abc > map.txt
status=0
env -u DISPLAY "$TARROW" --check . 2> "$WORK/err" || status=$?
[ "$status" = 1 ] || fail "a level with a message and a warning: status $status"
[ "$(sed -n 1p "$WORK/err" | cut -c1-14)" = "map.txt, line " ] &&
    [ "$(sed -n 2p "$WORK/err")" = "warning: map.txt, line 3: the level has no player (type 0): nothing moves under the keys and the camera stays where it starts" ] ||
    fail "a message and a warning: $(cat "$WORK/err")"
echo "ok"
