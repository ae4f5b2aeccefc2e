// The level checker. The game's own reader runs with its messages routed to
// standard error instead of message boxes, and the library is started with
// its "none" system driver, which loads bitmaps without any display.
//
// The reader's messages name their line already ("map.txt, line N: ...");
// the one message that does not, about the header, gets the header's line.
// The game says nothing about a tileset it cannot load (it plays on without
// one); the checker does, since every tile would then be missing.
#include <allegro.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "level/entity.h"
#include "level/level_check.h"
#include "level/message.h"
#include "twin/map_tokens.h"
#include "twin/tileset_check.h"

static const char *const level_file = "map.txt";
static const char *const position_prefix = "map.txt, line ";

const int check_colour_depth = 32;

static int messages_printed = 0;
static int header_line = 0;  // 0 when the file holds no token

static void print_message(const char *text)
{
    if (strncmp(text, position_prefix, strlen(position_prefix)) == 0)
        fprintf(stderr, "%s\n", text);
    else if (header_line != 0)
        fprintf(stderr, "%s%d: %s\n", position_prefix, header_line, text);
    else
        fprintf(stderr, "%s: %s\n", level_file, text);
    messages_printed++;
}

// Why the tileset named at line would not load, or nothing when it would.
static void check_tileset(const Map &map, int line)
{
    if (map.tileset)
        return;
    std::string reason = read_checked_tileset(map.tileset_name).refusal;
    if (reason.empty())
        reason = "the library could not load it";
    std::string text = "the tileset \"" + std::string(map.tileset_name) +
                       "\" cannot be loaded (" + reason + "): the game would draw no tiles.";
    fprintf(stderr, "%s%d: %s\n", position_prefix, line, text.c_str());
    messages_printed++;
}

// The line of the header and that of the tileset name (0 for one that is
// not there), looked up ahead of the reader: the tokens are put back where
// they were.
static void find_header_lines(MapTokens &tokens, int &header, int &tileset_name)
{
    const char *next = tokens.next;
    int line = tokens.line;
    size_t tokens_left = tokens.tokens_left;
    header = next_token(tokens) ? tokens.token_line : 0;
    tileset_name = header != 0 && next_token(tokens) ? tokens.token_line : 0;
    tokens.next = next;
    tokens.line = line;
    tokens.tokens_left = tokens_left;
    tokens.token = {};
}

void (*look_at_checked_level)(Map &map, MapTokens &tokens) = nullptr;

// The file is read once: what the checker says and the status it gives
// come from the same bytes, even if map.txt changes meanwhile.
int check_level(const char *folder)
{
    if (chdir(folder) != 0) {
        fprintf(stderr, "tarrow: cannot enter the level folder %s: %s\n", folder, strerror(errno));
        return check_unreadable;
    }
    MapTokens tokens;
    int error = read_tokens(tokens, level_file);
    int tileset_line;
    find_header_lines(tokens, header_line, tileset_line);

    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
        fprintf(stderr, "tarrow: cannot start Allegro: %s\n", allegro_error);
        return check_unreadable;
    }
    // The depth the game's window most often has, for the tileset's conversion.
    set_color_depth(check_colour_depth);
    show_message = print_message;
    Map map;
    const char *start = tokens.next;
    size_t tokens_at_start = tokens.tokens_left;
    load_read_map(map, tokens, error, level_file);
    if (tileset_line != 0)
        check_tileset(map, tileset_line);
    if (look_at_checked_level && !error) {
        tokens.next = start;
        tokens.line = 1;
        tokens.tokens_left = tokens_at_start;
        tokens.token = {};
        look_at_checked_level(map, tokens);
    }
    free_map(map);
    if (error) {
        fprintf(stderr, "tarrow: cannot read %s in %s: %s\n", level_file, folder,
                read_error_text(error).c_str());
        return check_unreadable;
    }
    return messages_printed == 0 ? check_clean : check_with_messages;
}
