// Players and walkers that start inside another tile of their layer. The
// game holds a player (type 0) or a walker (type 2) back only where one of
// its edges crosses an edge of another tile from outside, so one whose box
// already overlaps a tile at the start falls or walks out through it.
//
// The box and the overlap are the game's own, not the editor's hit
// rectangle: a tile's box is frame 0 (the frame every tile starts the game
// with) from its top-left, its right edge x + width and its bottom edge
// y + height, and two boxes overlap when, on each axis, each one's far edge
// lies strictly past the other's near edge. So tiles that only touch do not
// overlap, and one pixel of overlap does, the tile's first column included.
// Every other tile of the layer is solid to a mover, whatever its type: a
// message board by its frame, not by the panel drawn for it. Sizes of 0 or
// below are taken as the game's sums take them, and layers apart never meet.
#pragma once

#include <cstdint>
#include <vector>

#include "level/map.h"

// For each tile of the layer, when it is a player or a walker, the lowest
// index of another tile its box overlaps at the start; -1 when it overlaps
// none or is neither.
std::vector<int32_t> tile_each_mover_starts_inside(const Layer &layer);
