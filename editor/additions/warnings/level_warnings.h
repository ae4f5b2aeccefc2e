// What in the level loads without a message but will not play as the
// designer meant, each warning tied to the tile it is about. Layers are
// named as the editor shows them (1 to 5) and tiles and frames as the tile
// picker does (from 0, in the layer's order).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "level/map.h"

struct LevelWarning {
    int32_t layer;  // 0..4
    int32_t tile;   // index in the layer, or -1 for the level as a whole
    std::string text;
};

// The warnings about the level: first the players, then layer by layer,
// tile by tile, each tile's type, frames (a message board's box), spot and
// start inside another tile, in that order.
std::vector<LevelWarning> level_warnings(const Map &map);
