// The path drawn in pieces: no line joins the end of one piece to the start
// of the next, the start mark sits on the first place of the first piece
// and the end mark on the last place of the last.
#include <allegro.h>
#include <gtest/gtest.h>

#include "additions/playtest/path_drawing.h"

struct PathDrawingTest : testing::Test {
    BITMAP *dest = create_bitmap(800, 600);
    const int yellow = makecol(255, 255, 0);
    const int green = makecol(0, 255, 0);
    const int red = makecol(255, 0, 0);

    void SetUp() override { clear_to_color(dest, 0); }
    void TearDown() override { destroy_bitmap(dest); }
};

// A run that restarted: it went right along y 500, then from its start
// again along y 100.
TEST_F(PathDrawingTest, PiecesAreDrawnApart)
{
    PathPieces pieces = {{{100, 500}, {300, 500}, {700, 500}}, {{100, 100}, {400.5f, 100}}};
    draw_path(dest, pieces, 0, 0);
    EXPECT_EQ(getpixel(dest, 500, 500), yellow);
    EXPECT_EQ(getpixel(dest, 250, 100), yellow);
    // Across the level from (700, 500) to (100, 100), nothing.
    for (int x = 120; x < 680; x++)
        ASSERT_EQ(getpixel(dest, x, 500 - (700 - x) * 400 / 600), 0) << x;
    EXPECT_EQ(getpixel(dest, 100, 503), green);  // the start: a square
    EXPECT_EQ(getpixel(dest, 97, 97), 0);       // no start mark at the restart
    EXPECT_EQ(getpixel(dest, 397, 97), red);    // the end: a cross, its corners red
    EXPECT_EQ(getpixel(dest, 403, 103), red);
    EXPECT_EQ(getpixel(dest, 697, 497), 0);     // no end mark where the first piece ended
}

// The view's top-left at world (1000, -50); places far off the view or near
// the ends of the range are drawn where they fall, or not at all.
TEST_F(PathDrawingTest, DrawnWhereTheViewShowsIt)
{
    PathPieces pieces = {{{1100, 50}, {1100, 150}}, {{3e9f, -3e9f}, {-3e9f, 3e9f}}};
    draw_path(dest, pieces, 1000, -50);
    EXPECT_EQ(getpixel(dest, 100, 103), green);
    EXPECT_EQ(getpixel(dest, 100, 150), yellow);
    EXPECT_EQ(getpixel(dest, 100, 200), yellow);
    EXPECT_EQ(getpixel(dest, 100, 250), 0);
}
