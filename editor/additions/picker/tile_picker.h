// The tile picker: in place of the level, the tileset itself, pixel for
// pixel below a header of four lines. A left click on a picture of the
// tileset's atlas (additions/picker/atlas.h) makes that picture the selected
// tile's active frame (setx, sety, width and height); without an atlas, a
// click on a cell of a grid of the frame's size (additions/picker/picker_grid.h)
// makes that cell the frame's source (setx and sety). A drag makes the
// rectangle from the pixel pressed to the pixel released, both included,
// the frame's source. Each change is one step of the undo history. The
// picture or cell under the pointer is outlined in yellow, the frame's
// present source in white.
// T in navigation mode opens it (with a tile selected and a tileset loaded)
// and closes it again; the arrow keys scroll it as they scroll the level,
// and it opens where it was last left. X, Y and P raise the grid's offset
// across and down and its spacing by a pixel, Shift+X, Shift+Y and Shift+P
// lower them; the grid is kept for the tileset in the user's config folder.
#pragma once

extern bool tile_picker_open;

// Opens or closes the picker on T in navigation mode.
void toggle_tile_picker();

// One frame while the picker is open, in place of the level's frame steps:
// the picker's keys and click, the keys of designer_keys.h, drawing and
// presentation.
void tile_picker_frame(const char *level_file);
