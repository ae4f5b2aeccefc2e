#include "additions/building/brush.h"

#include <algorithm>
#include <cstdlib>

Brush brush_of(const Layer &layer, const std::vector<int32_t> &indices, int32_t frame)
{
    const Tile &first = layer.tiles[indices.front()];
    Brush brush{indices, first.x, first.y, 1, 1};
    if (indices.size() == 1) {
        brush.width = std::max<int64_t>(first.sizex[frame], 1);
        brush.height = std::max<int64_t>(first.sizey[frame], 1);
        return brush;
    }
    int64_t right = INT64_MIN, bottom = INT64_MIN;
    for (int32_t index : indices) {
        const Tile &tile = layer.tiles[index];
        brush.left = std::min<int64_t>(brush.left, tile.x);
        brush.top = std::min<int64_t>(brush.top, tile.y);
        right = std::max(right, int64_t(tile.x) + std::max(tile.sizex[0], 1));
        bottom = std::max(bottom, int64_t(tile.y) + std::max(tile.sizey[0], 1));
    }
    brush.width = right - brush.left;
    brush.height = bottom - brush.top;
    return brush;
}

Tile whole_copy(const Tile &tile)
{
    Tile copy(tile.x, tile.y, tile.type, tile.d1, tile.d2, tile.d3, tile.d4, tile.frames);
    std::copy(tile.setx, tile.setx + tile.frames, copy.setx);
    std::copy(tile.sety, tile.sety + tile.frames, copy.sety);
    std::copy(tile.sizex, tile.sizex + tile.frames, copy.sizex);
    std::copy(tile.sizey, tile.sizey + tile.frames, copy.sizey);
    return copy;
}

// Each copy is made before it is added: adding moves the layer's array, and
// with it the tile being copied.
void stamp(Layer &layer, const Brush &brush, WorldPoint point)
{
    for (int32_t index : brush.tiles) {
        Tile copy = whole_copy(layer.tiles[index]);
        copy.x = tile_position(point.x + copy.x - brush.left);
        copy.y = tile_position(point.y + copy.y - brush.top);
        add(layer, copy);
    }
}

// Rounds toward minus infinity, so that the cells left of and above the
// origin are numbered -1, -2, ...
static int64_t floor_div(int64_t value, int64_t divisor)
{
    int64_t quotient = value / divisor;
    return value % divisor != 0 && value < 0 ? quotient - 1 : quotient;
}

Cell cell_at(WorldPoint point, WorldPoint origin, int64_t width, int64_t height)
{
    return Cell{floor_div(point.x - origin.x, width), floor_div(point.y - origin.y, height)};
}

// A path longer than any pointer moves in one frame (a jump across the
// world) is taken as its two ends, which also keeps the sums below in range.
const int64_t longest_path = int64_t(1) << 16;

std::vector<Cell> cells_on_path(WorldPoint from, WorldPoint to, WorldPoint origin,
                                int64_t width, int64_t height)
{
    int64_t dx = to.x - from.x, dy = to.y - from.y;
    int64_t steps = std::max(std::llabs(dx), std::llabs(dy));
    std::vector<Cell> cells{cell_at(from, origin, width, height)};
    if (steps > longest_path) {
        Cell last = cell_at(to, origin, width, height);
        if (!(last == cells.back()))
            cells.push_back(last);
        return cells;
    }
    for (int64_t step = 1; step <= steps; step++) {
        // The nearest pixel to the straight line, halves rounded away from from.
        WorldPoint point{from.x + (2 * dx * step + (dx < 0 ? -steps : steps)) / (2 * steps),
                         from.y + (2 * dy * step + (dy < 0 ? -steps : steps)) / (2 * steps)};
        Cell cell = cell_at(point, origin, width, height);
        if (!(cell == cells.back()))
            cells.push_back(cell);
    }
    return cells;
}
