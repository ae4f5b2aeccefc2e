// Changes to a group of tiles of one layer, named by their indices
// (ascending): moving them, taking them out in one pass, copying them out
// and putting such a copy back in.
#pragma once

#include <cstdint>
#include <vector>

#include "additions/building/placement.h"
#include "level/map.h"

// Puts each tile at its start position (one per index, same order) moved by
// offset, cut back into the 32-bit world.
void place_tiles(Layer &layer, const std::vector<int32_t> &indices,
                 const std::vector<WorldPoint> &starts, WorldPoint offset);

// The positions of the tiles, in the order of indices.
std::vector<WorldPoint> positions_of(const Layer &layer, const std::vector<int32_t> &indices);

// Takes the tiles out, releasing their frames; the others keep their order.
// The array is resized once, to the tiles that are left.
void remove_tiles(Layer &layer, const std::vector<int32_t> &indices);

// Whole copies of the tiles, in their order, appended to group (empty), with
// positions relative to their top-left (brush.h): the top-left is (0, 0).
void copy_group(const Layer &layer, const std::vector<int32_t> &indices, Layer &group);

// Appends whole copies of the group's tiles with the group's (0, 0) at
// top_left, cut back into the 32-bit world; returns their indices.
std::vector<int32_t> paste_group(Layer &layer, const Layer &group, WorldPoint top_left);
