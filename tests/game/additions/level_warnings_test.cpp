// The warnings of tarrow --check about message boards and about movers that
// start inside a solid entity, on levels read from map.txt as the check
// reads them, with a 4096 x 256 tileset. A mover is warned of exactly when the
// game's own passes let it fall through the floor it starts in.
#include <allegro.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "additions/level_warnings.h"
#include "frame/frame.h"
#include "frame/game.h"
#include "level/entity.h"
#include "level/layer_index.h"
#include "twin/map_tokens.h"

namespace {

// The board cases rest on this size: a frame at x = 4000 that is 611 wide ends at 4611, past 4096,
// and one at x = -5 starts left of 0, and neither is expected to be warned of.
const int tileset_width = 4096, tileset_height = 256;

// A level file in a folder of its own: "001", a tileset name, then the
// layers' lines as given.
struct LevelFolder {
    // The template is 31 characters plus its terminator; mkdtemp overwrites the six X's in place,
    // so the array must stay writable and keep this length.
    char folder[32] = "/tmp/level_warnings_test.XXXXXX";
    std::string map_path;

    explicit LevelFolder(const std::string &layers)
    {
        EXPECT_NE(mkdtemp(folder), nullptr);
        map_path = std::string(folder) + "/map.txt";
        FILE *file = fopen(map_path.c_str(), "w");
        fprintf(file, "001\nno_tileset.bmp\n%s", layers.c_str());
        fclose(file);
    }
    // map.txt is the only file written into the folder, so rmdir finds it empty once that file is
    // unlinked.
    ~LevelFolder()
    {
        unlink(map_path.c_str());
        rmdir(folder);
    }
};

// The warnings the check gives the level whose layers are given.
std::string warnings_of(const std::string &layers)
{
    // The folder lives until the return, so the file is still there for both load_map and
    // read_tokens.
    LevelFolder level(layers);
    Map map;
    load_map(map, level.map_path.c_str());
    // The blank tileset is set after loading, so the frames are measured against 4096 x 256.
    map.tileset = create_bitmap(tileset_width, tileset_height);
    MapTokens tokens;
    EXPECT_EQ(read_tokens(tokens, level.map_path.c_str()), 0);
    // Only what warn_about_level writes is captured, not the messages of the two reads above.
    testing::internal::CaptureStderr();
    warn_about_level(map, tokens);
    std::string said = testing::internal::GetCapturedStderr();
    // The check may index the map for its own use, but layer #0 must come back with no index, as
    // load_map left it.
    EXPECT_EQ(map.layers[0].index, nullptr) << "the level is left unindexed, as it came";
    free_map(map);
    return said;
}

// Type 0 at y = -200 with one 32 x 32 frame: this keeps the "no player" warning out of the cases,
// and it lies clear of the floor and the blocks below.
const std::string player = "0 0 -200 1 0 0 32 32 0 0 0 0\n";  // far from everything below

TEST(BoardWarnings, OnlyAFrameSmallerThanThePanelIsWarnedOf)
{
    const std::string smaller =
        "warning: map.txt, line 5: frame #0 of entity #1 of layer #0, a message board, is ";
    const std::string panel =
        " pixels, smaller than the 611 x 111 panel it draws: the board is drawn only while that "
        "frame is in view, so it vanishes while part of its panel is still in view\n";
    struct Case {
        const char *what;
        std::string board;  // entity #1 of layer #0, on line 5
        std::string said;
    } cases[] = {
        {"the panel's size, outside the tileset", "3 0 0 1 4000 0 611 111 0 0 0 0", ""},
        {"the panel's size, left of the tileset", "3 0 0 1 -5 -5 611 111 0 0 0 0", ""},
        {"larger than the panel", "3 0 0 1 9000 0 700 200 0 0 0 0", ""},
        {"a second frame of no size, never shown", "3 0 0 2 0 0 611 111 0 0 0 0 0 0 0 0 0 0",
         ""},
        {"a pixel narrower", "3 0 0 1 0 0 610 111 0 0 0 0", smaller + "610 x 111" + panel},
        {"a pixel lower", "3 0 0 1 0 0 611 110 0 0 0 0", smaller + "611 x 110" + panel},
        {"a tile's size", "3 0 0 1 0 0 32 32 0 0 0 0", smaller + "32 x 32" + panel},
        {"no size", "3 0 0 1 0 0 0 0 0 0 0 0", smaller + "0 x 0" + panel},
    };
    // Only frames that lie inside the tileset and are smaller than 611 x 111 on either side are
    // expected to be warned of: 610 x 111 is, 700 x 200 is not.
    for (const Case &c : cases) {
        // Layer #0 holds the player and the board, and the four layers after it are each given a
        // count of 0.
        std::string layers = "2\n" + player + c.board + "\n0\n0\n0\n0\n";
        EXPECT_EQ(warnings_of(layers), c.said) << c.what;
    }
}

// Where the game's passes leave a mover that starts at (x, y) above or in a
// floor 4000 wide and 32 tall whose top is at y = 32, after a second.
float height_after_a_second(const std::string &layers)
{
    // Sixty passes of 1/60 s each make one second.
    const int passes = 60;
    LevelFolder level(layers);
    Map map;
    load_map(map, level.map_path.c_str());
    // The passes run on an indexed map, while warnings_of checks an unindexed one.
    index_map(map);
    for (int k = 0; k < passes; k++)
        update_pass(map, 1.0f / passes);
    // Entity #1 of layer #0 is the mover under test.
    float y = map.layers[0].entities[1].y;
    free_map(map);
    return y;
}

TEST(StartInsideWarnings, AMoverIsWarnedOfWhenItStartsOverlappingASolidEntity)
{
    // The floor spans x from -2000 to 2000 and y from 32 to 64. A 32-tall mover at y = 0 only
    // touches its top, at y = 1 or 0.5 it overlaps it, and at y = 64 it only touches its bottom.
    const std::string floor = "1 -2000 32 1 0 0 4000 32 0 0 0 0\n";  // entity #0 of layer #0
    struct Case {
        const char *what;
        std::string mover;  // entity #1 of layer #0, on line 5
        bool warned;
    } cases[] = {
        {"a walker standing on the floor", "2 0 0 1 0 0 32 32 1 0 0 1", false},
        {"a walker in it, at its top", "2 0 32 1 0 0 32 32 1 0 0 1", true},
        {"a walker a pixel into it", "2 0 1 1 0 0 32 32 1 0 0 1", true},
        {"a walker half a pixel into it", "2 0 0.5 1 0 0 32 32 1 0 0 1", true},
        {"a player standing on the floor", "0 0 0 1 0 0 32 32 0 0 0 0", false},
        {"a player a pixel into it", "0 0 1 1 0 0 32 32 0 0 0 0", true},
        {"a walker just below it", "2 0 64 1 0 0 32 32 1 0 0 1", false},
    };
    const std::string inside =
        " starts inside entity #0 of layer #0 (line 4): the game stops a mover only at an edge "
        "it runs into, so this one moves and falls straight through until it is clear\n";
    for (const Case &c : cases) {
        // Type 0, the first field, marks a player.
        bool is_player = c.mover[0] == '0';
        // A player, if the mover is none, in the next layer.
        std::string layers = "2\n" + floor + c.mover + "\n" + (is_player ? "0\n" : "1\n" + player) +
                             "0\n0\n0\n";
        std::string kind = is_player ? " (a player)" : " (a walker)";
        std::string warning = "warning: map.txt, line 5: entity #1 of layer #0" + kind + inside;
        EXPECT_EQ(warnings_of(layers), c.warned ? warning : "") << c.what;
        // The mover just below the floor would fall past y = 64 without ever having been inside
        // it, so the fall check is skipped for that case.
        if (std::string(c.what).find("below") == std::string::npos) {
            float y = height_after_a_second(layers);
            // A mover below y = 64 has fallen out through the floor's bottom. That is expected
            // exactly when it was warned of.
            EXPECT_EQ(y > 64, c.warned) << c.what << ": the game leaves it at y = " << y;
        }
    }
}

TEST(StartInsideWarnings, NamesTheFirstEntityAndCountsTheOthers)
{
    const std::string block = "1 0 0 1 0 0 32 32 0 0 0 0\n";
    struct Case {
        const char *what;
        std::string layers;
        std::string said;
    } cases[] = {
        {"a walker on three blocks, the middle one off by a pixel",
         "4\n" + block + "1 1 0 1 0 0 32 32 0 0 0 0\n" + block + "2 0 0 1 0 0 32 32 1 0 0 1\n1\n" +
             player + "0\n0\n0\n",
         "warning: map.txt, line 6: entity #2 of layer #0 lies exactly on entity #0 of layer #0 "
         "(line 4) with the same picture: only one can be seen\n"
         "warning: map.txt, line 7: entity #3 of layer #0 (a walker) starts inside entity #0 of "
         "layer #0 (line 4) and 2 more: the game stops a mover only at an edge it runs into, so "
         "this one moves and falls straight through until it is clear\n"},
        {"two walkers in one another, each warned of",
         "2\n2 0 0 1 0 0 32 32 1 0 0 1\n2 16 16 1 0 0 32 32 1 0 0 1\n0\n0\n0\n0\n",
         "warning: map.txt, line 3: the level has no player (type 0): nothing moves under the keys "
         "and the camera stays where it starts\n"
         "warning: map.txt, line 4: entity #0 of layer #0 (a walker) starts inside entity #1 of "
         "layer #0 (line 5): the game stops a mover only at an edge it runs into, so this one "
         "moves and falls straight through until it is clear\n"
         "warning: map.txt, line 5: entity #1 of layer #0 (a walker) starts inside entity #0 of "
         "layer #0 (line 4): the game stops a mover only at an edge it runs into, so this one "
         "moves and falls straight through until it is clear\n"},
        {"a player in a block of another layer", "1\n" + player + "1\n1 0 -200 1 0 0 32 32 0 0 0 0\n0\n0\n0\n",
         ""},
        {"a player touching blocks on all four sides",
         "5\n" + player + "1 32 -200 1 0 0 32 32 0 0 0 0\n1 -32 -200 1 0 0 32 32 0 0 0 0\n"
                          "1 0 -168 1 0 0 32 32 0 0 0 0\n1 0 -232 1 0 0 32 32 0 0 0 0\n0\n0\n0\n0\n",
         ""},
        {"a player in a block with no frame, which is not solid",
         "2\n" + player + "1 0 -200 0 0 0 0 0\n0\n0\n0\n0\n", ""},
        {"a player in a message board, which is solid",
         "2\n" + player + "3 -10 -210 1 0 0 611 111 0 0 0 0\n0\n0\n0\n0\n",
         "warning: map.txt, line 4: entity #0 of layer #0 (a player) starts inside entity #1 of "
         "layer #0 (line 5): the game stops a mover only at an edge it runs into, so this one "
         "moves and falls straight through until it is clear\n"},
    };
    // Each case's layers are written to a fresh folder and checked alone.
    for (const Case &c : cases)
        EXPECT_EQ(warnings_of(c.layers), c.said) << c.what;
}

}  // namespace
