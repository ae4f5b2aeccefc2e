/*
 * Warns on standard error, only when the level's tileset name is longer than the game reads,
 * showing both the full name and the cut-short name the game would look for.
 */
#include "additions/game_tileset_name.h"

#include <cstdio>
#include <cstring>

#include "level/map.h"

bool tileset_name_too_long_for_game(const Map &map)
{
    // A name of exactly 31 characters is read whole; one of 40 gives true.
    return strlen(map.tileset_name) > size_t(game_tileset_name_length);
}

void warn_of_tileset_name_for_game(const Map &map)
{
    if (!tileset_name_too_long_for_game(map))
        return;
    // The "%.*s" conversion prints only the first game_tileset_name_length characters.
    fprintf(stderr,
            "plotwright: the tileset name \"%s\" has %zu characters; the game reads only the "
            "first %d, \"%.*s\", and will not find the tileset. Rename the tileset to a "
            "shorter name.\n",
            map.tileset_name, strlen(map.tileset_name), game_tileset_name_length,
            game_tileset_name_length, map.tileset_name);
}
