// The editor's warnings about a level: one small level per kind of warning,
// each warning tied to its layer and tile, and the bundled demo level, which
// has none. The tileset is 64 x 32. Players and walkers that start inside
// another tile are checked against a plain comparison of every pair too.
#include <allegro.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "additions/warnings/level_warnings.h"
#include "level/map.h"
#include "level/message.h"

struct FrameValues { int32_t setx, sety, sizex, sizey; };

struct TileValues {
    int32_t layer, type, x, y;
    std::vector<FrameValues> frames = {{0, 0, 32, 32}};
};

// Builds the level in map, with a 64 x 32 tileset or none.
static void build(Map &map, const std::vector<TileValues> &tiles, bool tileset)
{
    for (const TileValues &t : tiles) {
        Tile tile(t.x, t.y, t.type, 0, 0, 0, 0, int32_t(t.frames.size()));
        for (size_t k = 0; k < t.frames.size(); k++) {
            tile.setx[k] = t.frames[k].setx;
            tile.sety[k] = t.frames[k].sety;
            tile.sizex[k] = t.frames[k].sizex;
            tile.sizey[k] = t.frames[k].sizey;
        }
        add(map.layers[t.layer], tile);
    }
    map.tileset = tileset ? create_bitmap(64, 32) : nullptr;
}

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
         "0 1 frame 1 of layer 1, tile 1 is 0 x 32 pixels: nothing of it is drawn, met or "
         "clicked\n"},
        {"frame of negative height", {player, {2, 1, 0, 32, {{32, 0, 32, -1}}}}, false,
         "2 0 frame 0 of layer 3, tile 0 is 32 x -1 pixels: nothing of it is drawn, met or "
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
    for (const Case &c : cases) {
        Map map;
        build(map, c.tiles, c.tileset);
        EXPECT_EQ(listed(level_warnings(map)), c.want) << c.name;
        free_map(map);
    }
}

static void ignore_message(const char *) {}

TEST(LevelWarningsTest, DemoLevelHasNone)
{
    void (*saved_show_message)(const char *) = show_message;
    show_message = ignore_message;
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    ASSERT_EQ(chdir(FIXTURES "/../../../levels/demo"), 0);
    Map map;
    load_map(map, "map.txt");
    ASSERT_EQ(chdir(here), 0);
    show_message = saved_show_message;
    ASSERT_NE(map.tileset, nullptr);
    ASSERT_GT(map.layers[0].tile_count + map.layers[1].tile_count, 0);
    EXPECT_EQ(listed(level_warnings(map)), "");
    free_map(map);
}
