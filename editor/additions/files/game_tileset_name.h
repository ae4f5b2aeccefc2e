// The game keeps fewer characters of the tileset name than the editor: a
// level whose longer name shows its tiles here plays there with whatever the
// cut name leads to, another file or none.
#pragma once

#include <string>

struct Map;

const int game_tileset_name_length = 31;  // characters the game reads

// What the game makes of the level's tileset name.
enum class GameTileset {
    same_name,   // it reads the name whole
    not_found,   // it reads the name cut short, and no file has that name
    other_file,  // it reads the name cut short, and loads the file of that name
};

// Looks on disk, relative to the working folder as the game does: call once
// the level is loaded, not every frame.
GameTileset game_tileset(const Map &map);

// The name the game reads: the first game_tileset_name_length characters.
std::string game_tileset_name(const Map &map);

// Says what the game will load, on standard error, once a level is loaded;
// nothing for a name the game reads whole.
void warn_of_tileset_name_for_game(const Map &map);
