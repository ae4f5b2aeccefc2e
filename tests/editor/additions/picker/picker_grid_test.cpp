// The picker's grid: cells of the frame's size from an offset with spacing
// between them, and the grids kept per tileset in the user's config file,
// which is read back defensively and written whole.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "additions/picker/picker_grid.h"
#include "additions/picker/small_text_file.h"

TEST(PickerGridTest, CellUnderAPixelGoesByOffsetAndSpacing)
{
    // The frame is 32 by 32. Cells start at the offset and repeat every 32 plus spacing pixels.
    // With offset 2 and spacing 2, x 2 to 33 lies in the cell at 2, 34 and 35 fall in the gap, and
    // 36 to 67 lie in the cell at 36. Without an offset, (95, 63) gives 95 / 32 = 2 and 63 / 32 =
    // 1, so the cell is at (64, 32).
    struct Case { int32_t offset_x, offset_y, spacing; int64_t x, y; bool found; int64_t cell_x, cell_y; };
    const Case cases[] = {
        {0, 0, 0, 0, 0, true, 0, 0},      {0, 0, 0, 31, 31, true, 0, 0},
        {0, 0, 0, 32, 40, true, 32, 32},  {0, 0, 0, 95, 63, true, 64, 32},
        {2, 3, 0, 1, 10, false, 0, 0},    {2, 3, 0, 2, 3, true, 2, 3},
        {2, 3, 0, 34, 35, true, 34, 35},  {2, 2, 2, 33, 2, true, 2, 2},
        {2, 2, 2, 34, 2, false, 0, 0},    {2, 2, 2, 35, 2, false, 0, 0},
        {2, 2, 2, 36, 40, true, 36, 36},  {2, 2, 2, 67, 67, true, 36, 36},
        {0, 0, 0, -1, 0, false, 0, 0},
    };
    for (const Case &c : cases) {
        PickerGrid grid{c.offset_x, c.offset_y, c.spacing};
        int64_t cell_x = 0, cell_y = 0;
        // On success cell_x and cell_y receive the cell's top-left pixel. They are compared only
        // when a cell was found.
        bool found = grid_cell_at(grid, 32, 32, c.x, c.y, cell_x, cell_y);
        EXPECT_EQ(found, c.found) << c.x << "," << c.y;
        if (found && c.found) {
            EXPECT_EQ(std::make_pair(cell_x, cell_y), std::make_pair(c.cell_x, c.cell_y))
                << c.x << "," << c.y;
        }
    }
    int64_t x, y;
    // A frame of width 0 has no cells, whatever the pixel.
    EXPECT_FALSE(grid_cell_at(PickerGrid(), 0, 32, 5, 5, x, y));
}

TEST(PickerGridTest, ConfigTextRoundTripsAndDropsBadLines)
{
    std::map<std::string, PickerGrid> grids = {{"/a/tiles.bmp", {1, 2, 3}},
                                               {"/b/with space.bmp", {0, 9999, 0}}};
    // The round trip keeps a path with a space in it and an offset of 9999, while the damaged text
    // below shows that 10000 is dropped.
    EXPECT_EQ(parse_picker_grids(picker_grids_text(grids)).size(), 2u);
    std::map<std::string, PickerGrid> read = parse_picker_grids(picker_grids_text(grids));
    EXPECT_EQ(read["/a/tiles.bmp"].offset_x, 1);
    EXPECT_EQ(read["/a/tiles.bmp"].offset_y, 2);
    EXPECT_EQ(read["/a/tiles.bmp"].spacing, 3);
    EXPECT_EQ(read["/b/with space.bmp"].offset_y, 9999);

    // Of the lines after the header only the last one is kept. A relative path, too few or too
    // many numbers, a sign, 10000, a stray word and a blank line each give nothing.
    std::map<std::string, PickerGrid> damaged = parse_picker_grids(
        "plotwright-picker 1\n1 2 3 relative.bmp\n1 2 /too/few.bmp\n-1 0 0 /sign.bmp\n"
        "10000 0 0 /too/large.bmp\n1 2 3 4 /too/many.bmp\nx\n\n4 5 6 /good.bmp\n");
    ASSERT_EQ(damaged.size(), 1u);
    EXPECT_EQ(damaged["/good.bmp"].spacing, 6);
    // Without the header line nothing is read, not even a good line after it.
    EXPECT_TRUE(parse_picker_grids("something else\n4 5 6 /good.bmp\n").empty());
    // A path that would break the line is not written.
    EXPECT_EQ(picker_grids_text({{"/a\nb.bmp", {1, 1, 1}}}), "plotwright-picker 1\n");
}

// XDG_CONFIG_HOME pointed at a fresh folder, and put back afterwards.
struct PickerConfigTest : testing::Test {
    std::string folder;
    std::string old_config;
    bool had_config = false;
    void SetUp() override
    {
        char name[] = "/tmp/picker_config_test.XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder = name;
        const char *config = getenv("XDG_CONFIG_HOME");
        had_config = config != nullptr;
        old_config = config ? config : "";
        // The config folder does not exist yet, so the first save has to make it, with plotwright
        // inside.
        setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
    }
    void TearDown() override
    {
        // had_config tells an unset variable from an empty one, so the variable is put back as it
        // was.
        if (had_config)
            setenv("XDG_CONFIG_HOME", old_config.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        ASSERT_EQ(system(("rm -rf '" + folder + "'").c_str()), 0);
    }
};

TEST_F(PickerConfigTest, KeepsEachTilesetsGridInTheUsersConfigFolder)
{
    EXPECT_EQ(picker_config_file(), folder + "/config/plotwright/picker.txt");
    // Before any save, loading gives a spacing of 0.
    EXPECT_EQ(load_picker_grid("/levels/a.bmp").spacing, 0);  // nothing kept yet
    save_picker_grid("/levels/a.bmp", {3, 4, 5});
    save_picker_grid("/levels/b.bmp", {6, 7, 8});
    // Saving a.bmp a second time replaces its grid in place, so the file below holds one line per
    // tileset.
    save_picker_grid("/levels/a.bmp", {1, 0, 2});
    PickerGrid a = load_picker_grid("/levels/a.bmp"), b = load_picker_grid("/levels/b.bmp");
    EXPECT_EQ(std::make_tuple(a.offset_x, a.offset_y, a.spacing), std::make_tuple(1, 0, 2));
    EXPECT_EQ(std::make_tuple(b.offset_x, b.offset_y, b.spacing), std::make_tuple(6, 7, 8));
    std::string text, reason;
    ASSERT_TRUE(read_small_text_file(picker_config_file().c_str(), 1 << 20, text, reason));
    EXPECT_EQ(text, "plotwright-picker 1\n1 0 2 /levels/a.bmp\n6 7 8 /levels/b.bmp\n");
    // Nothing but the file itself is left in the folder.
    std::string listing;
    // ls -A lists hidden entries too, so any extra file, hidden or not, left beside picker.txt
    // would fail the comparison.
    FILE *ls = popen(("ls -A '" + folder + "/config/plotwright'").c_str(), "r");
    char line[256];
    while (fgets(line, sizeof line, ls))
        listing += line;
    pclose(ls);
    EXPECT_EQ(listing, "picker.txt\n");
}

TEST_F(PickerConfigTest, FallsBackToHomeAndKeepsNothingWithoutAnAbsolutePlace)
{
    std::string old_home = getenv("HOME") ? getenv("HOME") : "";
    // A relative XDG_CONFIG_HOME is passed over for HOME's .config. Once HOME is relative as well
    // there is no file, saving stores nothing, and loading gives the zero grid.
    setenv("XDG_CONFIG_HOME", "relative", 1);
    setenv("HOME", folder.c_str(), 1);
    EXPECT_EQ(picker_config_file(), folder + "/.config/plotwright/picker.txt");
    setenv("HOME", "also-relative", 1);
    EXPECT_EQ(picker_config_file(), "");
    save_picker_grid("/levels/a.bmp", {3, 4, 5});  // goes nowhere, and says so nowhere
    EXPECT_EQ(load_picker_grid("/levels/a.bmp").offset_x, 0);
    setenv("HOME", old_home.c_str(), 1);
}
