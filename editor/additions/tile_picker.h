// The tile picker: in place of the level, the tileset itself, with a grid of
// cells the size of the selected tile's active frame counted from the
// tileset's top-left. A left click on a cell makes that cell the frame's
// source rectangle, storing into setx and sety what typing them would store.
// T in navigation mode opens it (with a tile selected and a tileset loaded)
// and closes it again; the arrow keys scroll it as they scroll the level,
// from the tileset's top-left at the window's top-left at each opening.
#pragma once

extern bool tile_picker_open;

// Opens or closes the picker on T in navigation mode.
void toggle_tile_picker();

// One frame while the picker is open, in place of the level's frame steps:
// the picker's keys and click, the keys of designer_keys.h, drawing and
// presentation.
void tile_picker_frame(const char *level_file);
