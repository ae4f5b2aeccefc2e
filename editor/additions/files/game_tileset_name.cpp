// The game opens the cut name as it opens any tileset name: a name that is
// not UTF-8 (the cut may split a character) loads nothing, and the name is
// converted to the encoding of file names before it is opened.
#include "additions/files/game_tileset_name.h"

#include <allegro.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "level/map.h"
#include "twin/tileset.h"

std::string game_tileset_name(const Map &map)
{
    return std::string(map.tileset_name, strnlen(map.tileset_name, game_tileset_name_length));
}

// Whether the game finds a file by the name it reads.
static bool game_finds_a_file(const std::string &name)
{
    if (!is_utf8_text(name.c_str()))
        return false;
    char converted[1024];
    const char *name_on_disk = uconvert(name.c_str(), U_CURRENT, converted,
                                        get_filename_encoding(), sizeof converted);
    struct stat status;
    return stat(name_on_disk, &status) == 0 && S_ISREG(status.st_mode);
}

GameTileset game_tileset(const Map &map)
{
    if (strlen(map.tileset_name) <= size_t(game_tileset_name_length))
        return GameTileset::same_name;
    return game_finds_a_file(game_tileset_name(map)) ? GameTileset::other_file
                                                     : GameTileset::not_found;
}

void warn_of_tileset_name_for_game(const Map &map)
{
    GameTileset outcome = game_tileset(map);
    if (outcome == GameTileset::same_name)
        return;
    const char *what_happens = outcome == GameTileset::other_file
                                   ? "will load the file of that name"
                                   : "will not find the tileset";
    fprintf(stderr,
            "plotwright: the tileset name \"%s\" has %zu characters; the game reads only the "
            "first %d, \"%s\", and %s. Rename the tileset to a shorter name.\n",
            map.tileset_name, strlen(map.tileset_name), game_tileset_name_length,
            game_tileset_name(map).c_str(), what_happens);
}
