// Changes to a group of tiles of one layer, named by their indices
// (ascending): moving them, and taking them out in one pass.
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
