// The movers are filed in a grid of square cells, under the rectangle
// between the edges of each one's box (a size below 0 reaches back from the
// top-left), and each tile of the layer looks only in the cells under its
// own box that hold movers: a layer of a million tiles with a few movers
// costs one pass over its tiles, most of them passed over at a glance. Two
// boxes that overlap always share a cell. A box over more cells than
// most_cells is met whole instead: such a tile against every mover, such a
// mover against every tile, so that a layer of many wide movers or many
// wide tiles near them costs more; no layer is built so.
#include "additions/warnings/start_inside.h"

#include <algorithm>

namespace {

const int64_t cell_size = 256;   // world pixels on a side
const int64_t most_cells = 256;  // cells a box is filed under at the most

// A tile's box at the start, its edges in the game's sums.
struct Box {
    int64_t left, top, right, bottom;
};

Box box_of(const Tile &tile)
{
    return Box{tile.x, tile.y, int64_t(tile.x) + tile.sizex[0], int64_t(tile.y) + tile.sizey[0]};
}

// The game's overlap: strict on every side.
bool overlap(const Box &a, const Box &b)
{
    return a.right > b.left && a.left < b.right && a.bottom > b.top && a.top < b.bottom;
}

bool moves_in_game(const Tile &tile)
{
    return tile.type == 0 || tile.type == 2;
}

// Cells from (left, top) to (right, bottom), both included.
struct Cells {
    int64_t left, top, right, bottom;
};

// Rounds toward minus infinity, so that cell -1 lies left of cell 0.
int64_t cell_of(int64_t position)
{
    return (position < 0 ? position - (cell_size - 1) : position) / cell_size;
}

Cells cells_of(const Box &box)
{
    return Cells{cell_of(std::min(box.left, box.right)), cell_of(std::min(box.top, box.bottom)),
                 cell_of(std::max(box.left, box.right)), cell_of(std::max(box.top, box.bottom))};
}

int64_t cell_count(const Cells &cells)
{
    return (cells.right - cells.left + 1) * (cells.bottom - cells.top + 1);
}

// A mover filed under one cell.
struct Filed {
    int64_t column, row;
    int32_t mover;
    bool operator<(const Filed &other) const
    {
        return column != other.column ? column < other.column : row < other.row;
    }
};

}  // namespace

std::vector<int32_t> tile_each_mover_starts_inside(const Layer &layer)
{
    std::vector<int32_t> inside(size_t(layer.tile_count), -1);
    std::vector<int32_t> filed_movers, wide_movers;
    std::vector<Filed> filed;
    // The cells that hold filed movers lie within reach.
    Cells reach{INT64_MAX, INT64_MAX, INT64_MIN, INT64_MIN};
    for (int32_t i = 0; i < layer.tile_count; i++) {
        if (!moves_in_game(layer.tiles[i]))
            continue;
        Cells cells = cells_of(box_of(layer.tiles[i]));
        if (cell_count(cells) > most_cells) {
            wide_movers.push_back(i);
            continue;
        }
        filed_movers.push_back(i);
        for (int64_t column = cells.left; column <= cells.right; column++)
            for (int64_t row = cells.top; row <= cells.bottom; row++)
                filed.push_back(Filed{column, row, i});
        reach = Cells{std::min(reach.left, cells.left), std::min(reach.top, cells.top),
                      std::max(reach.right, cells.right), std::max(reach.bottom, cells.bottom)};
    }
    std::sort(filed.begin(), filed.end());

    // Tiles come in order, so the first a mover meets is the lowest.
    for (int32_t t = 0; t < layer.tile_count; t++) {
        const Box tile = box_of(layer.tiles[t]);
        auto meet = [&](int32_t mover) {
            if (mover != t && inside[mover] < 0 && overlap(box_of(layer.tiles[mover]), tile))
                inside[mover] = t;
        };
        for (int32_t mover : wide_movers)
            meet(mover);
        Cells cells = cells_of(tile);
        cells = Cells{std::max(cells.left, reach.left), std::max(cells.top, reach.top),
                      std::min(cells.right, reach.right), std::min(cells.bottom, reach.bottom)};
        if (cells.left > cells.right || cells.top > cells.bottom)
            continue;
        if (cell_count(cells) > most_cells) {
            for (int32_t mover : filed_movers)
                meet(mover);
            continue;
        }
        for (int64_t column = cells.left; column <= cells.right; column++)
            for (int64_t row = cells.top; row <= cells.bottom; row++) {
                auto [first, last] = std::equal_range(filed.begin(), filed.end(),
                                                      Filed{column, row, 0});
                for (auto f = first; f != last; f++)
                    meet(f->mover);
            }
    }
    return inside;
}
