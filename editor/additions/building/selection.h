// The selection: tiles of the active layer picked with Shift and the middle
// button, held as their indices. It names tiles only while those indices
// surely still mean them, so it is dropped when the active layer changes
// (by any step: the layer keys, an undo that goes to another layer) and when
// the active layer's number of tiles changes other than by building's own
// stamps (a removal, a placement, an undo or redo that brings back another
// count). Moves, nudges and changes of values keep it.
#pragma once

#include <cstdint>
#include <vector>

#include "additions/building/placement.h"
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

// Drops the selection when the active layer or its number of tiles changed
// since the last call, or since building last changed the layer. Call at
// the start of each building step.
void keep_selection_valid();
// Building changed the number of tiles itself (stamps added after the
// selection's tiles, which keeps them where they are).
void selection_follows_layer();

// What building acts on: the selection, or else the selected tile, or
// nothing in an empty layer.
std::vector<int32_t> building_targets();
