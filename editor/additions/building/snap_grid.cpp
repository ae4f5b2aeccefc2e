// The grid has a line at every multiple of the step, through the world
// origin, in both directions.
#include "additions/building/snap_grid.h"

#include <allegro.h>

#include <cstdint>

#include "desktop/window_scale.h"
#include "frame/editor.h"

bool snap_grid_on = false;
int32_t snap_grid_step = 32;

// Rounds down, also below zero.
static int64_t floor_div(int64_t value, int64_t step)
{
    // C++ division truncates toward zero, so a negative value needs one step less: -5 over 32
    // gives quotient 0, and 0 > -5, so the result is -1, whose multiple -32 lies below -5.
    int64_t quotient = value / step;
    return quotient * step > value ? quotient - 1 : quotient;
}

int32_t snap_to_grid(int32_t world)
{
    if (!snap_grid_on)
        return world;
    int64_t step = snap_grid_step;
    // Adding half a step before flooring rounds to the nearest line: with step 32, world 47
    // becomes 63 and floors to 32, while world 48 becomes 64 and gives 64, so a tie goes up.
    int64_t nearest = floor_div(int64_t(world) + step / 2, step) * step;
    // Rounding up near INT32_MAX can pass it, so the line one step lower is taken to keep the
    // result in 32 bits.
    if (nearest > INT32_MAX)
        nearest -= step;
    return int32_t(nearest);
}

int32_t next_grid_step(int32_t step)
{
    const int32_t largest_step = 64, smallest_step = 8;
    // Doubling walks 8, 16, 32, 64, and anything at or above 64 wraps to 8.
    return step >= largest_step ? smallest_step : step * 2;
}

void snap_grid_keys()
{
    // Waiting for release after each toggle makes a held G or H count once.
    if (edit_mode != 0 || (key_shifts & KB_CTRL_FLAG))
        return;
    if (key[KEY_G]) {
        snap_grid_on = !snap_grid_on;
        wait_key_release(KEY_G);
    }
    if (key[KEY_H]) {
        snap_grid_step = next_grid_step(snap_grid_step);
        wait_key_release(KEY_H);
    }
}

void draw_snap_grid()
{
    if (!snap_grid_on)
        return;
    const int faint = makecol(48, 48, 48);
    int width = view_width(), height = view_height();
    int64_t step = snap_grid_step;
    // The loop starts at the grid line at or left of scroll_x, in screen pixels. With scroll_x 40
    // and step 32 it starts at -8, which is skipped, and the first line drawn is at 24.
    for (int64_t x = floor_div(scroll_x, step) * step - scroll_x; x < width; x += step)
        if (x >= 0)
            vline(buffer, int(x), 0, height - 1, faint);
    for (int64_t y = floor_div(scroll_y, step) * step - scroll_y; y < height; y += step)
        if (y >= 0)
            hline(buffer, 0, int(y), width - 1, faint);
}
