// The editor's warnings about a level: one small level per kind of warning,
// each warning tied to its layer and tile, and the bundled demo level, which
// has none. The tileset is 64 x 32. Players and walkers that start inside
// another tile are checked against a plain comparison of every pair too.
#include <allegro.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "additions/warnings/level_warnings.h"
#include "additions/warnings/start_inside.h"
#include "level/map.h"
#include "level/message.h"

// One frame's source rectangle in the tileset: its top-left corner and its size.
struct FrameValues { int32_t setx, sety, sizex, sizey; };

// A tile to build: its index into map.layers, type and position; without frames given it has one
// 32 x 32 frame at the tileset's top-left.
struct TileValues {
    int32_t layer, type, x, y;
    std::vector<FrameValues> frames = {{0, 0, 32, 32}};
};

// Builds the level in map, with a 64 x 32 tileset or none.
static void build(Map &map, const std::vector<TileValues> &tiles, bool tileset)
{
    // Tiles are added in list order, so a tile's index within its layer is its place among the
    // listed tiles of that layer, which is the index the warnings report.
    for (const TileValues &t : tiles) {
        // The frame count is passed last; each frame's rectangle is then copied in by index.
        Tile tile(t.x, t.y, t.type, 0, 0, 0, 0, int32_t(t.frames.size()));
        for (size_t k = 0; k < t.frames.size(); k++) {
            tile.setx[k] = t.frames[k].setx;
            tile.sety[k] = t.frames[k].sety;
            tile.sizex[k] = t.frames[k].sizex;
            tile.sizey[k] = t.frames[k].sizey;
        }
        add(map.layers[t.layer], tile);
    }
    // Without a tileset, the "no tileset to be outside of" case shows that frames are checked
    // against the tileset's bounds only when there is one.
    map.tileset = tileset ? create_bitmap(64, 32) : nullptr;
}

// One line per warning: layer index, tile index, text. The text counts layers from 1 but tiles and
// frames from 0, so index 0 1 reads "layer 1, tile 1". A warning about the whole level, such as
// the missing player, carries tile -1.
static std::string listed(const std::vector<LevelWarning> &warnings)
{
    std::string text;
    for (const LevelWarning &w : warnings)
        text += std::to_string(w.layer) + " " + std::to_string(w.tile) + " " + w.text + "\n";
    return text;
}

TEST(LevelWarningsTest, EachKindOfWarningNamesItsLayerAndTile)
{
    const TileValues player{0, 0, 0, 0};
    const TileValues block{0, 1, 0, 32, {{32, 0, 32, 32}}};
    struct Case {
        const char *name;
        std::vector<TileValues> tiles;
        bool tileset;
        std::string want;  // layer index, tile index, text; a line each
    };
    // In "three players" the first player gets no warning and each later one gets one, naming the
    // last as the one the camera follows. "frame right of the tileset" reaches 48 + 32 = 80 past
    // the width 64. In "stacked" only the second copy is reported, against the first. For boards
    // only frame 0 is checked against the panel: the 0 x 0 frame 1 at (-5, 40) draws no warning.
    const Case cases[] = {
        {"clean", {player, block, {0, 1, 32, 32, {{32, 0, 32, 32}}}}, true, ""},
        {"no player", {block}, true,
         "0 -1 the level has no player (type 0): nothing moves under the keys and the camera "
         "stays where it starts\n"},
        {"three players", {player, {0, 0, 64, 0}, {1, 0, 0, 0}}, true,
         "0 1 layer 1, tile 1 is a player too (the first is layer 1, tile 0): every player "
         "moves under the same keys, and the camera follows the last one, layer 2, tile 0\n"
         "1 0 layer 2, tile 0 is a player too (the first is layer 1, tile 0): every player "
         "moves under the same keys, and the camera follows the last one, layer 2, tile 0\n"},
        {"frame of no width", {player, {0, 1, 0, 32, {{32, 0, 32, 32}, {0, 0, 0, 32}}}}, true,
         "0 1 frame 1 of layer 1, tile 1 is 0 x 32 pixels: nothing of it is drawn or "
         "clicked\n"},
        {"frame of negative height", {player, {2, 1, 0, 32, {{32, 0, 32, -1}}}}, false,
         "2 0 frame 0 of layer 3, tile 0 is 32 x -1 pixels: nothing of it is drawn or "
         "clicked\n"},
        {"frame right of the tileset", {player, {0, 1, 0, 32, {{48, 0, 32, 32}}}}, true,
         "0 1 frame 0 of layer 1, tile 1 takes (48, 0) to (80, 32) of the tileset, which is "
         "64 x 32: the part outside is not drawn\n"},
        {"frame left of the tileset", {player, {4, 1, 0, 32, {{-1, 0, 32, 32}}}}, true,
         "4 0 frame 0 of layer 5, tile 0 takes (-1, 0) to (31, 32) of the tileset, which is "
         "64 x 32: the part outside is not drawn\n"},
        {"no tileset to be outside of", {player, {0, 1, 0, 32, {{48, 0, 32, 32}}}}, false, ""},
        {"type 7", {player, {0, 7, 0, 32}}, true,
         "0 1 layer 1, tile 1 has type 7, outside 0 to 3: the game keeps it still and solid, "
         "unanimated, drawn like a sprite\n"},
        {"type -1", {player, {3, -1, 0, 32}}, true,
         "3 0 layer 4, tile 0 has type -1, outside 0 to 3: the game keeps it still and solid, "
         "unanimated, drawn like a sprite\n"},
        {"stacked", {player, block, block}, true,
         "0 2 layer 1, tile 2 lies exactly on layer 1, tile 1 with the same picture: only one "
         "can be seen\n"},
        {"a board's frame as big as its panel, outside the tileset",
         {player, {0, 3, 0, 32, {{0, 0, 611, 111}, {-5, 40, 0, 0}}}}, true, ""},
        {"a board's frame smaller than its panel",
         {player, {1, 3, 0, 32, {{0, 0, 610, 500}, {0, 0, 611, 111}}},
          {1, 3, 0, 200, {{0, 0, 0, 0}}}},
         true,
         "1 0 layer 2, tile 0 is a message board whose frame 0 is 610 x 500 pixels, smaller "
         "than the 611 x 111 panel the game draws: the board vanishes while part of its panel "
         "is still in view\n"
         "1 1 layer 2, tile 1 is a message board whose frame 0 is 0 x 0 pixels, smaller than "
         "the 611 x 111 panel the game draws: the board vanishes while part of its panel is "
         "still in view\n"},
        {"alike on two layers, or apart, or of two pictures",
         {player, block, {1, 1, 0, 32, {{32, 0, 32, 32}}}, {0, 1, 1, 32, {{32, 0, 32, 32}}},
          {0, 1, 0, 32, {{0, 0, 32, 32}}}},
         true, ""},
    };
    // Each case builds a fresh Map and frees it, so no tile carries over into the next case.
    for (const Case &c : cases) {
        Map map;
        build(map, c.tiles, c.tileset);
        EXPECT_EQ(listed(level_warnings(map)), c.want) << c.name;
        free_map(map);
    }
}

TEST(LevelWarningsTest, PlayerOrWalkerStartingInsideAnotherTileNamesBoth)
{
    const TileValues player{0, 0, 0, 0};
    const std::string inside = ": the game holds it back only at edges it crosses from outside, "
                               "so it falls or walks out through that tile\n";
    struct Case {
        const char *name;
        std::vector<TileValues> tiles;
        std::string want;
    };
    // Only the first tile a mover overlaps is named: the walker at x 20 reaches both blocks,
    // 20..52 against 0..32 and 40..72, yet names tile 1 only. Edges that merely touch do not
    // count, as "touching on every side" shows, and a walker's frame 1 of 200 x 200 is ignored.
    // Two walkers in one another are each reported against the other.
    const Case cases[] = {
        {"a floor block raised to a walker, among blocks that overlap it",
         {player, {0, 1, 0, 32}, {0, 2, 20, 32}, {0, 1, 40, 32}},
         "0 2 layer 1, tile 2 (a walker) starts inside layer 1, tile 1" + inside},
        {"one pixel into a block, at its first column and row",
         {{1, 1, 31, 31}, {1, 0, 0, 0}},
         "1 1 layer 2, tile 1 (a player) starts inside layer 2, tile 0" + inside},
        {"touching on every side", {player, {0, 1, 32, 0}, {0, 1, -32, 0}, {0, 1, 0, -32},
                                    {0, 1, 0, 32}, {0, 2, 32, 32}}, ""},
        {"on another layer", {player, {1, 1, 0, 0}, {2, 2, 0, 0}, {3, 1, 10, 10}}, ""},
        {"two walkers in one another", {player, {0, 2, 100, 0}, {0, 2, 110, 10}},
         "0 1 layer 1, tile 1 (a walker) starts inside layer 1, tile 2" + inside +
             "0 2 layer 1, tile 2 (a walker) starts inside layer 1, tile 1" + inside},
        {"a board by its frame, not by its panel",
         {player, {0, 3, -100, -20, {{0, 0, 32, 32}}}, {0, 3, 10, 10, {{0, 0, 611, 111}}}},
         "0 0 layer 1, tile 0 (a player) starts inside layer 1, tile 2" + inside +
             "0 1 layer 1, tile 1 is a message board whose frame 0 is 32 x 32 pixels, smaller "
             "than the 611 x 111 panel the game draws: the board vanishes while part of its "
             "panel is still in view\n"},
        {"a tile of an unknown type", {player, {0, 7, 16, 0}},
         "0 0 layer 1, tile 0 (a player) starts inside layer 1, tile 1" + inside +
             "0 1 layer 1, tile 1 has type 7, outside 0 to 3: the game keeps it still and "
             "solid, unanimated, drawn like a sprite\n"},
        {"frame 0 alone counts",
         {player, {0, 2, 100, 0, {{0, 0, 32, 32}, {0, 0, 200, 200}}}, {0, 1, 200, 0}}, ""},
    };
    for (const Case &c : cases) {
        Map map;
        // Built without a tileset, so no warning about frames outside a tileset can appear in
        // these cases.
        build(map, c.tiles, false);
        EXPECT_EQ(listed(level_warnings(map)), c.want) << c.name;
        free_map(map);
    }
}

// The game's overlap of two tiles' boxes at the start, pair by pair.
static bool boxes_overlap(const Tile &a, const Tile &b)
{
    // Strict comparisons, so boxes sharing only an edge do not overlap. The sums are taken in 64
    // bits: a tile at INT32_MAX - 10 with width 64 ends at INT32_MAX + 54, which would overflow in
    // 32.
    return int64_t(a.x) + a.sizex[0] > b.x && a.x < int64_t(b.x) + b.sizex[0] &&
           int64_t(a.y) + a.sizey[0] > b.y && a.y < int64_t(b.y) + b.sizey[0];
}

// Random layers of movers and blocks, near one another and far apart, small
// and wide (past the cells a box is filed under), of no size and of sizes
// below 0, near the ends of the 32-bit world: each mover's first tile
// inside is the one a comparison of every pair finds.
TEST(LevelWarningsTest, StartInsideAgreesWithEveryPairCompared)
{
    // Tiles' coordinates are drawn from origin to origin + extent.
    struct Spread {
        int32_t origin, extent;
    };
    const Spread spreads[] = {
        {-1500, 3000},                // near one another
        {-10000000, 20000000},        // far apart
        {INT32_MAX - 3000, 3000},     // at each end of the world
        {INT32_MIN, 3000},
    };
    // A fixed seed gives the same layers on every run, so a failing round can be run again as it
    // was.
    srand(7);
    // Inclusive on both ends: any(-40, 0) takes rand() % 41. With the spreads above a coordinate
    // never leaves the 32-bit range: INT32_MAX - 3000 plus at most 3000 is INT32_MAX.
    auto any = [](int32_t low, int32_t high) { return low + rand() % (high - low + 1); };
    // Mostly small, some of no size or below 0, some wider than the grid files.
    auto size = [&any](int32_t kind) {
        // Kinds 0 to 5 give 1 to 64 pixels, 6 and 7 give -40 to 0, and 8 and 9 give up to 200000.
        return kind < 6 ? any(1, 64) : kind < 8 ? any(-40, 0) : any(1, 200000);
    };
    for (int round = 0; round < 40; round++) {
        const Spread &spread = spreads[round % 4];
        Layer layer;
        for (int i = 0; i < 300; i++) {
            Tile tile(spread.origin + any(0, spread.extent), spread.origin + any(0, spread.extent),
                      any(0, 3), 0, 0, 0, 0, 1);
            tile.sizex[0] = size(any(0, 9));
            tile.sizey[0] = size(any(0, 9));
            add(layer, tile);
        }
        // -1 stands for a tile that is not a mover (types 0 and 2) or a mover inside nothing; the
        // whole vector is compared, so non-movers must come out -1 too.
        std::vector<int32_t> want(size_t(layer.tile_count), -1);
        for (int32_t m = 0; m < layer.tile_count; m++) {
            if (layer.tiles[m].type != 0 && layer.tiles[m].type != 2)
                continue;
            // The want[m] < 0 condition stops at the first overlapping tile in layer order, which
            // is the one expected.
            for (int32_t t = 0; t < layer.tile_count && want[m] < 0; t++)
                if (t != m && boxes_overlap(layer.tiles[m], layer.tiles[t]))
                    want[m] = t;
        }
        EXPECT_EQ(tile_each_mover_starts_inside(layer), want) << "round " << round;
        // These tiles sit in a Layer of their own rather than a Map passed to free_map, so their
        // frames are freed one by one here.
        for (int32_t i = 0; i < layer.tile_count; i++)
            free_frames(layer.tiles[i]);
    }
}

// Swallows whatever load_map reports, so loading prints nothing.
static void ignore_message(const char *) {}

TEST(LevelWarningsTest, DemoLevelHasNone)
{
    // The hook and the working folder are both restored before any check that can end the test, so
    // a failure leaves neither changed for later tests.
    void (*saved_show_message)(const char *) = show_message;
    show_message = ignore_message;
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    // load_map is given a name relative to the working folder, so the folder is moved to the demo
    // level for the load.
    ASSERT_EQ(chdir(FIXTURES "/../../../levels/demo"), 0);
    Map map;
    load_map(map, "map.txt");
    ASSERT_EQ(chdir(here), 0);
    show_message = saved_show_message;
    // Proves that the level really loaded, so an empty list of warnings means the demo is clean
    // rather than that nothing was read.
    ASSERT_NE(map.tileset, nullptr);
    ASSERT_GT(map.layers[0].tile_count + map.layers[1].tile_count, 0);
    EXPECT_EQ(listed(level_warnings(map)), "");
    free_map(map);
}
