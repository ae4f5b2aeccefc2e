// The clipboard: a group of tiles kept between levels and between runs of
// the editor, with positions relative to the group's top-left. It lives in
// clipboard.txt in the editor's cache folder (user_folders.h), as one layer
// block of the level file, replaced whole or not at all: a temporary file
// beside it is written, flushed to the disk and renamed over it. Reading it
// back takes the level reader's checks; a file that fails them gives
// nothing.
//
// Without a cache folder the clipboard lasts while the editor runs (standard
// error says so once), and so does a group whose file could not be written
// (standard error says so each time): until a later group reaches the file,
// this run's group is the one pasted.
#pragma once

#include "level/map.h"

// The file the clipboard is kept in, or "" when there is no cache folder.
std::string clipboard_file();

// Puts a copy of the group (tiles relative to its top-left) on the clipboard.
void keep_on_clipboard(const Layer &group);

// Fills group, which must be empty, with the clipboard's tiles; false, with
// a line on standard error, when its file fails the checks. An empty
// clipboard gives an empty group.
bool take_from_clipboard(Layer &group);

// Lets go of the group this run holds in memory (at exit, for a leak
// checker; in tests); the file is kept.
void release_clipboard();
