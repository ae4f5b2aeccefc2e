// Reading the path file the game writes: places in decimals with a point
// whatever the user's locale, and a new piece after each empty line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "twin/users_locale.h"
#include "additions/playtest/path_file.h"

// A path file holding text, removed again when the test ends.
struct PathFileFixture : testing::Test {
    std::string file = "path_file_test-" + std::to_string(getpid()) + ".path";

    void write(const std::string &text)
    {
        FILE *out = fopen(file.c_str(), "w");
        ASSERT_NE(out, nullptr);
        fputs(text.c_str(), out);
        fclose(out);
    }
    void TearDown() override { unlink(file.c_str()); }
};

static std::string shown(const PathPieces &pieces)
{
    std::string text;
    for (const std::vector<PathPoint> &piece : pieces) {
        text += "[";
        for (const PathPoint &p : piece)
            text += "(" + std::to_string(p.x) + " " + std::to_string(p.y) + ")";
        text += "]";
    }
    return text;
}

// Allegro's X driver switches the C library to the user's locale, where a
// German user's decimals have a comma; the game writes points all the same.
TEST_F(PathFileFixture, ReadsDecimalPointsInACommaLocale)
{
    write("112 416.13956\n-3.5 1e+07\n");
    GermanLocale german;
    if (!german.active)
        GTEST_SKIP() << "localedef cannot build the de_DE.UTF-8 locale here";
    PathPieces pieces;
    ASSERT_TRUE(read_path_file(file, pieces));
    ASSERT_EQ(pieces.size(), 1u);
    ASSERT_EQ(pieces[0].size(), 2u);
    EXPECT_EQ(pieces[0][0].x, 112.0f);
    EXPECT_EQ(pieces[0][0].y, 416.13956f);
    EXPECT_EQ(pieces[0][1].x, -3.5f);
    EXPECT_EQ(pieces[0][1].y, 1e7f);
}

TEST_F(PathFileFixture, EmptyLinesSplitThePathIntoPieces)
{
    struct Case { const char *text, *pieces; };
    const Case cases[] = {
        {"1 2\n30 4\n\n5 6\n7 80\n",
         "[(1.000000 2.000000)(30.000000 4.000000)][(5.000000 6.000000)(7.000000 80.000000)]"},
        // No piece is empty, however many empty lines stand together.
        {"\n1 2\n\n\n\n3 4\n\n", "[(1.000000 2.000000)][(3.000000 4.000000)]"},
        // A place on the pixel of the one before adds nothing to its piece,
        // but starts the next piece all the same.
        {"1 2\n1.5 2.5\n\n1 2\n", "[(1.000000 2.000000)][(1.000000 2.000000)]"},
        {"1 2\n3 4", "[(1.000000 2.000000)(3.000000 4.000000)]"},
        // A line that is no place ends the path: the file was cut short.
        {"1 2\n3 x\n5 6\n", "[(1.000000 2.000000)]"},
        {"1 2\n3 4 5\n", "[(1.000000 2.000000)]"},
        {"1 2\n3,5 4\n", "[(1.000000 2.000000)]"},
        {"1 2\ninf 4\n", "[(1.000000 2.000000)]"},
    };
    for (const Case &c : cases) {
        write(c.text);
        PathPieces pieces;
        EXPECT_TRUE(read_path_file(file, pieces)) << c.text;
        EXPECT_EQ(shown(pieces), c.pieces) << c.text;
    }
}

TEST_F(PathFileFixture, NoPlaceNoPath)
{
    PathPieces pieces;
    EXPECT_FALSE(read_path_file(file, pieces));  // no file
    for (const char *text : {"", "\n\n", "x y\n1 2\n"}) {
        write(text);
        EXPECT_FALSE(read_path_file(file, pieces)) << text;
        EXPECT_TRUE(pieces.empty()) << text;
    }
}
