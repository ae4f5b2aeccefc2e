// The rate the game is capped at during a play-test, and where F6 may start
// the player.
#include <gtest/gtest.h>

#include <cstdint>

#include "additions/playtest/display_rate.h"
#include "additions/playtest/play_test.h"

TEST(PlayStartTest, CapIsTheDisplaysRateWhenPlausible)
{
    struct Case { double reported; int fps; };
    const Case cases[] = {
        {60, 60},   {59.94, 60}, {144, 144}, {75.02, 75}, {24, 24}, {500, 500},
        {0, 60},    {-1, 60},    {5, 60},    {23, 60},    {501, 60}, {1e9, 60},
    };
    for (const Case &c : cases)
        EXPECT_EQ(fps_for_rate(c.reported), c.fps) << c.reported;
}

// 1920x1080 at 60 Hz (CEA): 148.5 MHz over 2200 x 1125 pixels.
TEST(PlayStartTest, RateOfAVideoMode)
{
    EXPECT_DOUBLE_EQ(mode_refresh_rate(148500, 2200, 1125), 60.0);
    EXPECT_NEAR(mode_refresh_rate(25175, 800, 525), 59.94, 0.01);
    EXPECT_EQ(mode_refresh_rate(0, 2200, 1125), 0);
    EXPECT_EQ(mode_refresh_rate(148500, 0, 1125), 0);
    EXPECT_EQ(mode_refresh_rate(148500, 2200, 0), 0);
}

// The world position is the scroll plus the pointer, in 64 bits: near the
// ends of the scroll range it does not fit in 32.
TEST(PlayStartTest, GameTakesStartsWithinItsRange)
{
    const int64_t far = farthest_game_start;
    struct Case { int64_t x, y; bool taken; };
    const Case cases[] = {
        {0, 0, true},           {far, far, true},        {-far, -far, true},
        {far + 1, 0, false},    {0, -far - 1, false},    {20000016, 16, false},
        {int64_t(INT32_MAX) + 700, 0, false},            {int64_t(INT32_MIN) - 1, 0, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(game_takes_start(c.x, c.y), c.taken) << c.x << "," << c.y;
}
