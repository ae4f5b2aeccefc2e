// The selection: tiles of the active layer picked with Shift and the middle
// button, held as their indices. The indices follow their tiles through
// every change to the layer (the undo history tells each splice, undo and
// redo included): a tile taken out leaves the selection, tiles put in or
// taken out below a selected one move its index, and a tile changed in
// place (moved, nudged, its values edited) stays selected. The count of
// tiles alone never tells, since a change and an undo in one frame can
// bring it back with other tiles under the indices. The selection is
// dropped when the active layer changes (by any step: the layer keys, an
// undo that goes to another layer).
#pragma once

#include <cstdint>
#include <vector>

#include "additions/building/placement.h"
#include "additions/history/change_history.h"
#include "level/map.h"

extern std::vector<int32_t> selection;  // indices in the active layer, ascending

// A band from one world point to another, both included, either corner first.
struct Band {
    WorldPoint from;
    WorldPoint to;
};

// Whether the band touches the tile's frame 0 rectangle (a tile with no width
// or height counts as one pixel wide or high).
bool band_touches(const Band &band, const Tile &tile);

// The selection becomes the tiles of the active layer that the band touches.
void select_band(const Band &band);
// Adds the tile to the selection, or takes it out when it is in.
void toggle_selected(int32_t index);
bool is_selected(int32_t index);
void clear_selection();

// Drops the selection when the active layer changed since the last call.
// Call at the start of each building step.
void keep_selection_valid();
// The selection's indices follow the splices about to be made to the layer
// (numbered as layer_tiles_changing says); start-up hands it to the undo
// history.
void selection_follows(int32_t layer, const std::vector<TileSplice> &splices);

// What building acts on: the selection, or else the selected tile, or
// nothing in an empty layer.
std::vector<int32_t> building_targets();
