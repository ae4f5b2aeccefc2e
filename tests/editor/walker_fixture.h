// A tile with a value in every field, and the test that a copy of it is
// whole: for the tests of stamps and of the clipboard.
#pragma once

#include <gtest/gtest.h>

#include "frame_step_fixture.h"

// A walker with three frames and values in every field, at (x, y).
inline Tile &walker(int32_t x, int32_t y, int32_t type = 2)
{
    Tile &tile = put_tile(0, x, y, 3);
    tile.type = type;
    tile.d1 = 1.5f;
    tile.d2 = -2;
    tile.d3 = 1234.5f;
    tile.d4 = 0.25f;
    for (int k = 0; k < 3; k++) {
        tile.setx[k] = 10 * k;
        tile.sety[k] = 20 * k;
        tile.sizex[k] = 32 + k;
        tile.sizey[k] = 16 + k;
    }
    return tile;
}

inline void expect_same_tile(const Tile &copy, const Tile &tile, int32_t x, int32_t y)
{
    EXPECT_EQ(copy.x, x);
    EXPECT_EQ(copy.y, y);
    EXPECT_EQ(copy.type, tile.type);
    EXPECT_EQ(copy.d1, tile.d1);
    EXPECT_EQ(copy.d2, tile.d2);
    EXPECT_EQ(copy.d3, tile.d3);
    EXPECT_EQ(copy.d4, tile.d4);
    ASSERT_EQ(copy.frames, tile.frames);
    EXPECT_NE(copy.setx, tile.setx) << "the copy shares the frames";
    for (int k = 0; k < tile.frames; k++) {
        EXPECT_EQ(copy.setx[k], tile.setx[k]);
        EXPECT_EQ(copy.sety[k], tile.sety[k]);
        EXPECT_EQ(copy.sizex[k], tile.sizex[k]);
        EXPECT_EQ(copy.sizey[k], tile.sizey[k]);
    }
}
