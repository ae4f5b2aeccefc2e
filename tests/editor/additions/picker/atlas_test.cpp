// The atlas beside a tileset: good lines are read in order, bad lines and
// rectangles outside the tileset are skipped and said once, and a file that
// does not begin as an atlas, or is too large, is not used at all.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "additions/picker/atlas.h"

// The text mixes CRLF and LF line ends, a comment line, a blank line, a tab and runs of spaces.
// Three pictures are expected: the carriage return is not part of player_0, the second name keeps
// its double inner space and trailing space, and a line of four numbers alone gives an empty name.
TEST(AtlasTest, ReadsEachPictureWithItsNameSkippingCommentsAndBlankLines)
{
    std::string complaint;
    // The tileset is 640 by 320 here, so the last line, 0 0 640 320, covers it exactly and still
    // counts as inside.
    Atlas atlas = parse_atlas("plotwright-atlas 1\r\n# x y w h name\n\n2 2 24 32 player_0\r\n"
                              "  36 4\t8 16 a name with  spaces \n0 0 640 320\n",
                              640, 320, complaint);
    EXPECT_TRUE(atlas.found);
    EXPECT_EQ(complaint, "");
    ASSERT_EQ(atlas.pictures.size(), 3u);
    const AtlasPicture &a = atlas.pictures[0], &b = atlas.pictures[1], &c = atlas.pictures[2];
    EXPECT_EQ(std::make_tuple(a.x, a.y, a.width, a.height, a.name),
              std::make_tuple(2, 2, 24, 32, std::string("player_0")));
    EXPECT_EQ(std::make_tuple(b.x, b.y, b.width, b.height, b.name),
              std::make_tuple(36, 4, 8, 16, std::string("a name with  spaces ")));
    EXPECT_EQ(std::make_tuple(c.x, c.y, c.width, c.height, c.name),
              std::make_tuple(0, 0, 640, 320, std::string("")));
}

TEST(AtlasTest, SkipsEveryLineThatIsNotAPictureInsideTheTileset)
{
    const char *const bad_lines[] = {
        "1 2 3",                   // too few numbers
        "1 2 3 x",                 // not a number
        "-1 0 4 4 below zero",     // a sign
        "1 2 3 4name",             // no blank before the name
        "0x10 0 4 4 hex",          // not decimal
        "0 0 0 4 no width",        // empty
        "0 0 4 0 no height",       // empty
        "637 0 4 4 past right",    // off the tileset
        "0 317 4 4 past bottom",   // off the tileset
        "0 0 9999999999 4 huge",   // more digits than any tileset
        "2147483647 0 1 1 max",    // far off
        "+1 0 4 4 plus",           // a sign
    };
    for (const char *line : bad_lines) {
        std::string complaint;
        Atlas atlas =
            parse_atlas(std::string("plotwright-atlas 1\n") + line + "\n4 4 8 8 good\n", 640, 320,
                        complaint);
        EXPECT_TRUE(atlas.found) << line;
        ASSERT_EQ(atlas.pictures.size(), 1u) << line;
        EXPECT_EQ(atlas.pictures[0].name, "good") << line;
        EXPECT_NE(complaint.find("skipped 1 lines"), std::string::npos) << line << ": " << complaint;
        EXPECT_NE(complaint.find("line 2"), std::string::npos) << line << ": " << complaint;
    }
}

TEST(AtlasTest, IgnoresATextThatDoesNotBeginAsAnAtlas)
{
    // Only an exact header at the very start makes an atlas. An empty text, a picture line first,
    // version 2, a header behind a comment sign and a header after a leading space all leave found
    // false and no pictures, yet each still yields a complaint.
    for (const char *text : {"", "0 0 4 4 first\n", "plotwright-atlas 2\n0 0 4 4 a\n",
                             "# plotwright-atlas 1\n0 0 4 4 a\n", " plotwright-atlas 1\n"}) {
        std::string complaint;
        Atlas atlas = parse_atlas(text, 640, 320, complaint);
        EXPECT_FALSE(atlas.found) << text;
        EXPECT_TRUE(atlas.pictures.empty()) << text;
        EXPECT_FALSE(complaint.empty()) << text;
    }
}

TEST(AtlasTest, ReadsNoMoreThanTheLargestNumberOfPictures)
{
    std::string text = "plotwright-atlas 1\n";
    // Five lines past the cap, each a 1 by 1 picture that fits the 4 by 4 tileset, so only the
    // count can drop them.
    for (size_t i = 0; i < atlas_max_pictures + 5; i++)
        text += "0 0 1 1 p\n";
    std::string complaint;
    Atlas atlas = parse_atlas(text, 4, 4, complaint);
    EXPECT_EQ(atlas.pictures.size(), atlas_max_pictures);
    EXPECT_NE(complaint.find("read only its first"), std::string::npos) << complaint;
}

TEST(AtlasTest, FindsTheFirstListedPictureUnderAPixelAndNoneInAGutter)
{
    std::string complaint;
    Atlas atlas = parse_atlas("plotwright-atlas 1\n2 2 4 4 a\n4 4 4 4 b\n", 16, 16, complaint);
    struct Case { int64_t x, y; int picture; };
    // Picture a covers 2 to 5 on both axes and b covers 4 to 7. At (5, 5) both hold and the first
    // listed, a, wins. (6, 2) is past a on x and above b. (8, 8) is just past b. A picture of -1
    // means none.
    const Case cases[] = {{2, 2, 0}, {5, 5, 0}, {6, 6, 1}, {7, 7, 1}, {8, 8, -1}, {1, 2, -1},
                          {0, 0, -1}, {6, 2, -1}, {-1, -1, -1}, {INT64_MAX, 3, -1}};
    for (const Case &c : cases)
        EXPECT_EQ(picture_at(atlas, c.x, c.y), c.picture) << c.x << "," << c.y;
}

// A folder of files beside a tileset named tiles.bmp, removed afterwards.
struct AtlasFileTest : testing::Test {
    std::string folder;
    void SetUp() override
    {
        // mkdtemp replaces the X's in name itself, so each test gets a fresh folder.
        char name[] = "/tmp/atlas_test.XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder = name;
    }
    void TearDown() override
    {
        std::string command = "rm -rf '" + folder + "'";
        ASSERT_EQ(system(command.c_str()), 0);
    }
    std::string tileset() const { return folder + "/tiles.bmp"; }
    void write(const std::string &name, const std::string &text) const
    {
        FILE *file = fopen((folder + "/" + name).c_str(), "wb");
        ASSERT_NE(file, nullptr);
        fwrite(text.data(), 1, text.size(), file);
        fclose(file);
    }
};

TEST_F(AtlasFileTest, ReadsTheFileNamedForThePictureBesideIt)
{
    // The atlas is looked up under the tileset's whole file name with .atlas added, so other.bmp,
    // which has none, finds nothing.
    write("tiles.bmp.atlas", "plotwright-atlas 1\n0 0 8 8 one\n");
    Atlas atlas = read_atlas(tileset().c_str(), 16, 16);
    EXPECT_TRUE(atlas.found);
    ASSERT_EQ(atlas.pictures.size(), 1u);
    EXPECT_FALSE(read_atlas((folder + "/other.bmp").c_str(), 16, 16).found);
}

TEST_F(AtlasFileTest, IgnoresAFolderAFifoAndAFileTooLarge)
{
    // A folder, rather than a file, sits where the atlas would be.
    ASSERT_EQ(mkdir((tileset() + ".atlas").c_str(), 0700), 0);
    EXPECT_FALSE(read_atlas(tileset().c_str(), 16, 16).found);
    ASSERT_EQ(mkfifo((folder + "/fifo.bmp.atlas").c_str(), 0600), 0);
    EXPECT_FALSE(read_atlas((folder + "/fifo.bmp").c_str(), 16, 16).found);  // never blocks
    // The header plus atlas_max_size characters passes the size limit by the header's length.
    write("big.bmp.atlas", "plotwright-atlas 1\n" + std::string(atlas_max_size, '#'));
    EXPECT_FALSE(read_atlas((folder + "/big.bmp").c_str(), 16, 16).found);
}
