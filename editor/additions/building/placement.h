// Where building puts a tile: every stamp, painted cell and move asks here
// for the top-left a tile takes when the user aims at a world point, so that
// the rule for lining tiles up (the grid to snap to) is made in this one place.
// Positions are world pixels, held wide so that sums near the edges of the
// 32-bit world do not overflow before they are cut back.
#pragma once

#include <algorithm>
#include <cstdint>

#include "additions/building/snap_grid.h"
#include "desktop/window_scale.h"
#include "frame/editor.h"

struct WorldPoint {
    int64_t x;
    int64_t y;
};

// A world position cut back into the 32 bits a tile holds.
inline int32_t tile_position(int64_t position)
{
    return int32_t(std::clamp(position, int64_t(INT32_MIN), int64_t(INT32_MAX)));
}

// The top-left a tile aimed at point takes: the nearest grid point while
// snapping is on, the point itself while it is off.
inline WorldPoint placement_of(WorldPoint point)
{
    if (!snap_grid_on)
        return point;
    return WorldPoint{snap_to_grid(tile_position(point.x)), snap_to_grid(tile_position(point.y))};
}

// The world point under the pointer.
inline WorldPoint pointer_in_world()
{
    return WorldPoint{int64_t(pointer_x()) + scroll_x, int64_t(pointer_y()) + scroll_y};
}
