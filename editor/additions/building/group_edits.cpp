/*
 * Moves, removes, copies and pastes groups of tiles. positions_of and place_tiles work as a pair:
 * starts are taken once and every call applies the whole offset to them, so repeated moves do not
 * add up. copy_group and paste_group use the group's top-left as (0, 0).
 */
#include "additions/building/group_edits.h"

#include <cstdlib>

#include "additions/building/brush.h"

void place_tiles(Layer &layer, const std::vector<int32_t> &indices,
                 const std::vector<WorldPoint> &starts, WorldPoint offset)
{
    for (size_t i = 0; i < indices.size(); i++) {
        // Positions are cut back by tile_position, so an offset that goes past the edge leaves the
        // tile at INT32_MIN or INT32_MAX.
        Tile &tile = layer.tiles[indices[i]];
        tile.x = tile_position(starts[i].x + offset.x);
        tile.y = tile_position(starts[i].y + offset.y);
    }
}

std::vector<WorldPoint> positions_of(const Layer &layer, const std::vector<int32_t> &indices)
{
    std::vector<WorldPoint> positions;
    for (int32_t index : indices)
        positions.push_back(WorldPoint{layer.tiles[index].x, layer.tiles[index].y});
    return positions;
}

void remove_tiles(Layer &layer, const std::vector<int32_t> &indices)
{
    size_t next_removed = 0;
    int32_t kept = 0;
    for (int32_t i = 0; i < layer.tile_count; i++) {
        // Only works with indices in ascending order, each listed at most once, because one cursor
        // moves forward with i.
        if (next_removed < indices.size() && indices[next_removed] == i) {
            free_frames(layer.tiles[i]);
            next_removed++;
        } else {
            // Moves the Tile value and its frame pointers with it; no frames are copied or freed.
            layer.tiles[kept++] = layer.tiles[i];
        }
    }
    layer.tile_count = kept;
    if (kept == 0) {
        free(layer.tiles);
        layer.tiles = nullptr;
    } else {
        layer.tiles = static_cast<Tile *>(resize_array(layer.tiles, sizeof(Tile) * kept));
    }
}

void copy_group(const Layer &layer, const std::vector<int32_t> &indices, Layer &group)
{
    // Frame 0 keeps the box on the saved rectangles. For example, tiles at (10, 20) and (30, 5)
    // give left 10 and top 5, so the copies sit at (0, 15) and (20, 0).
    Brush brush = brush_of(layer, indices, 0);
    for (int32_t index : indices) {
        Tile copy = whole_copy(layer.tiles[index]);
        copy.x = tile_position(copy.x - brush.left);
        copy.y = tile_position(copy.y - brush.top);
        add(group, copy);
    }
}

std::vector<int32_t> paste_group(Layer &layer, const Layer &group, WorldPoint top_left)
{
    std::vector<int32_t> pasted;
    for (int32_t i = 0; i < group.tile_count; i++) {
        Tile copy = whole_copy(group.tiles[i]);
        copy.x = tile_position(top_left.x + copy.x);
        copy.y = tile_position(top_left.y + copy.y);
        // add appends at tile_count, so the index is read before the tile goes in.
        pasted.push_back(layer.tile_count);
        add(layer, copy);
    }
    return pasted;
}
