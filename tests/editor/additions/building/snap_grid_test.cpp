// The snapping grid: the nearest grid line on each axis, ties to the right
// and down, off by default; a new block placed by the left button goes there.
#include <climits>

#include "additions/building/snap_grid.h"
#include "frame_step_fixture.h"

// Puts back the grid state and the placement hook that tests change, so later tests place blocks
// where the pointer is.
struct SnapGridTest : FrameStepTest {
    void TearDown() override
    {
        snap_grid_on = false;
        snap_grid_step = 32;
        placement_position = [](int32_t world) { return world; };
        FrameStepTest::TearDown();
    }
};

TEST_F(SnapGridTest, NearestGridLineOnEitherSideOfTheOrigin)
{
    struct Case { int32_t step, world, snapped; };
    // Ties go up: 16 becomes 32, -16 becomes 0 and 4 becomes 8. Near INT32_MAX, rounding up would
    // overflow, so the result is the highest multiple below it: 2^31 - 64 = INT32_MAX - 63.
    // INT32_MIN is itself a multiple of 32 and 64, so INT32_MIN + 15 rounds down to it.
    const Case cases[] = {
        {32, 0, 0},     {32, 15, 0},     {32, 16, 32},    {32, 17, 32},   {32, 100, 96},
        {32, -15, 0},   {32, -16, 0},    {32, -17, -32},  {32, -100, -96},
        {8, 3, 0},      {8, 4, 8},       {16, 24, 32},    {64, 95, 64},   {64, 96, 128},
        {64, INT32_MAX, INT32_MAX - 63}, {64, INT32_MIN, INT32_MIN},
        {8, INT32_MAX, INT32_MAX - 7},   {32, INT32_MIN + 15, INT32_MIN},
    };
    snap_grid_on = true;
    for (const Case &c : cases) {
        snap_grid_step = c.step;
        EXPECT_EQ(snap_to_grid(c.world), c.snapped) << c.world << " on a grid of " << c.step;
    }
}

TEST_F(SnapGridTest, OffLeavesEveryPositionAsItIs)
{
    // Nothing here turns the grid on, so this depends on it being off at the start.
    for (int32_t world : {0, 1, 15, 16, -17, INT32_MAX, INT32_MIN})
        EXPECT_EQ(snap_to_grid(world), world);
}

TEST_F(SnapGridTest, StepsGoRoundEightToSixtyFour)
{
    EXPECT_EQ(next_grid_step(8), 16);
    EXPECT_EQ(next_grid_step(16), 32);
    EXPECT_EQ(next_grid_step(32), 64);
    EXPECT_EQ(next_grid_step(64), 8);
}

TEST_F(SnapGridTest, LeftClickPlacesTheNewBlockOnTheNearestGridPoint)
{
    // The left button places blocks through this hook, which is snap_to_grid here instead of the
    // identity.
    placement_position = snap_to_grid;
    snap_grid_on = true;
    scroll_x = -5;
    scroll_y = 7;
    mouse_x = 100;  // world 95: 96
    mouse_y = 100;  // world 107: 96
    mouse_b = 1;
    handle_mouse_buttons();
    ASSERT_EQ(level.layers[0].tile_count, 1);
    EXPECT_EQ(level.layers[0].tiles[0].x, 96);
    EXPECT_EQ(level.layers[0].tiles[0].y, 96);
    EXPECT_EQ(undo_steps(), 1u);
    EXPECT_TRUE(level_unsaved());
}

TEST_F(SnapGridTest, GAndHWorkInNavigationModeOnly)
{
    edit_mode = 1;
    // In edit mode 1, neither G nor H changes the grid.
    key[KEY_G] = key[KEY_H] = 1;
    snap_grid_keys();
    EXPECT_FALSE(snap_grid_on);
    EXPECT_EQ(snap_grid_step, 32);
    edit_mode = 0;
    key[KEY_G] = 1;
    snap_grid_keys();
    EXPECT_TRUE(snap_grid_on);
    // G is still held from the previous call. H moves the step from 32 to 64.
    key[KEY_H] = 1;
    snap_grid_keys();
    EXPECT_EQ(snap_grid_step, 64);
}

TEST_F(SnapGridTest, LinesOnEveryMultipleOfTheStepOnlyWhileOn)
{
    // The screen is black wherever nothing is drawn, so any faint pixel comes from a grid line.
    const int faint = makecol(48, 48, 48);
    scroll_x = -10;  // world x 0 at window column 10
    scroll_y = 40;   // world y 64 at window row 24
    draw_snap_grid();
    EXPECT_EQ(getpixel(buffer, 10, 5), 0) << "a grid drawn while off";
    snap_grid_on = true;
    draw_snap_grid();
    EXPECT_EQ(getpixel(buffer, 10, 5), faint);
    EXPECT_EQ(getpixel(buffer, 42, 5), faint);
    // Columns 10 and 42 are world x 0 and 32. Column 11 lies between lines.
    EXPECT_EQ(getpixel(buffer, 11, 5), 0);
    // Column 5 is world x -5, not on a line, so the faint pixel at row 24 comes from the
    // horizontal line at world y 64. Row 56 is world y 96.
    EXPECT_EQ(getpixel(buffer, 5, 24), faint);
    EXPECT_EQ(getpixel(buffer, 5, 25), 0);
    EXPECT_EQ(getpixel(buffer, 5, 56), faint);
}
