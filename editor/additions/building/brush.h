// The brush: the tiles a middle click stamps copies of, and the cell a
// painting stroke repeats it in. The brush is the selection when there is
// one, otherwise the selected tile. Stamps are whole copies (type, every
// frame, d1 to d4) appended to the layer in the brush's order, placed so that
// the brush's top-left lands on the point: for one tile its own top-left, for
// a group the top-left of the box around the group's frame 0 rectangles. The
// cell is the size the brush is drawn at: one tile's active frame, or that box.
#pragma once

#include <cstdint>
#include <vector>

#include "additions/building/placement.h"
#include "level/map.h"

struct Brush {
    std::vector<int32_t> tiles;  // indices in the layer, ascending
    int64_t left;                // top-left of the brush, world pixels
    int64_t top;
    int64_t width;               // the painting cell, at least 1 by 1
    int64_t height;
};

// The brush made of the layer's tiles at indices (ascending, not empty); a
// single tile is measured by its frame `frame`.
Brush brush_of(const Layer &layer, const std::vector<int32_t> &indices, int32_t frame);

// A copy of the tile with frame arrays of its own.
Tile whole_copy(const Tile &tile);

// Appends a whole copy of each brush tile, the brush's top-left at point.
void stamp(Layer &layer, const Brush &brush, WorldPoint point);

// A painting cell: the stroke's first stamp is cell (0, 0), and the cells
// tile the world from its top-left in steps of the brush's size.
struct Cell {
    int64_t column;
    int64_t row;
    bool operator<(const Cell &other) const
    {
        return column != other.column ? column < other.column : row < other.row;
    }
    bool operator==(const Cell &other) const
    {
        return column == other.column && row == other.row;
    }
};

// The cell holding point, for cells of width x height from origin.
Cell cell_at(WorldPoint point, WorldPoint origin, int64_t width, int64_t height);

// The cells the pointer passes through going straight from `from` to `to`,
// pixel by pixel, in order and each once in a row; from's own cell first.
std::vector<Cell> cells_on_path(WorldPoint from, WorldPoint to, WorldPoint origin,
                                int64_t width, int64_t height);
