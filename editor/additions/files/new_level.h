// A new level from nothing but a picture: `plotwright --new FOLDER --tileset
// PICTURE` makes FOLDER (its parent must exist), puts the picture in it
// (copied, unless it is there already) with its atlas when one lies beside
// it (additions/picker/atlas.h), writes an empty level that names
// it, and starts the editor there. Nothing is made when the folder already
// holds a level file or another file of the picture's name, when the game
// could not load the picture, or when its name would not reach the game
// whole (more than 31 characters, a space, not UTF-8).
#pragma once

#include <string>

// Makes the level and enters its folder; on refusal says why in one line
// on standard error, makes nothing and returns false.
bool make_new_level(const std::string &folder, const std::string &picture);
