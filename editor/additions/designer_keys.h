// Keys for level designers that sit beside the editor's own: none of them
// has a meaning of its own in the editor's other steps.
//
//   Ctrl+S                save without leaving
//   Ctrl+Z                undo the last change
//   Ctrl+Y, Ctrl+Shift+Z  redo it
//   Ctrl+Q                quit without saving (quit_without_saving.h)
//   Page Down, Page Up    next, previous layer, as keypad plus and minus
//   F1                    the list of keys, or not
//   L (navigation mode)   the other layers dimmed under the active one, or not
//   T (navigation mode)   the tile picker (tile_picker.h), which has its own step
//   X, Y, P (picker open)  the picker's grid (tile_picker.h)
//   G, H (navigation mode) the snapping grid (snap_grid.h), which has its own step
//
// Delete, W, A, S and D in navigation mode, and Ctrl+C, Ctrl+X and Ctrl+V
// (the clipboard) are building's keys (building/building_keys.h): they have
// their own step, and are kept out of field entry here with the rest.
//   F5, F6, F7            play-testing (playtest/play_test.h, playtest/run_path.h),
//                         which has its own steps
//   F8                    the level's warnings (warnings/warnings_list.h), which
//                         has its own steps
#pragma once

// Keeps the keys above out of the key buffer that field entry reads, so
// that none of them is later read there. Call once the keyboard is installed.
void keep_designer_keys_out_of_entry();

// The frame step for the keys above; saves to level_file.
void designer_keys(const char *level_file);

// Saves the level to level_file as Ctrl+S does; whether it reached the file
// (when not, the save's message said where the level went).
bool save_without_leaving(const char *level_file);
