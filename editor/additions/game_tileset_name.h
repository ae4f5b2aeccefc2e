// The game keeps fewer characters of the tileset name than the editor: a
// level whose longer name shows its tiles here would play as outlines there.
#pragma once

struct Map;

const int game_tileset_name_length = 31;  // characters the game reads

// Whether the game would read the level's tileset name cut short.
bool tileset_name_too_long_for_game(const Map &map);

// Says so on standard error, once a level is loaded; nothing for a name the
// game reads whole.
void warn_of_tileset_name_for_game(const Map &map);
