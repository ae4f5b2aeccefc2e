// Setting the title takes a round trip to the X server, so it is done only
// when the title changes.
#include "additions/views/window_title.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "additions/files/game_tileset_name.h"
#include "additions/history/change_history.h"
#include "additions/history/quit_without_saving.h"
#include "additions/playtest/run_path.h"
#include "frame/editor.h"
#include "twin/utf8_window_title.h"

static const char *const program_title = "Plotwright";
static const char *const folder_separator = " - ";
static const char *const unsaved_mark = " *";
static const char *const tileset_name_note = " (tileset name too long for the game)";
static const char *const cut_mark = "…";
static const char *const drawing_run_note = " - drawing the run…";
static std::string shown_title;

std::string short_folder_name(const std::string &path)
{
    size_t last = path.find_last_of('/');
    if (last == std::string::npos || last == 0)
        return path;
    size_t before = path.find_last_of('/', last - 1);
    return before == std::string::npos ? path : path.substr(before + 1);
}

// Bytes of the well-formed UTF-8 character that starts at text[at]; 0 when
// none starts there.
static size_t character_bytes(const std::string &text, size_t at)
{
    unsigned char first = static_cast<unsigned char>(text[at]);
    size_t bytes = first < 0x80 ? 1 : (first & 0xe0) == 0xc0 ? 2 : (first & 0xf0) == 0xe0 ? 3
                                    : (first & 0xf8) == 0xf0 ? 4 : 0;
    if (bytes == 0 || at + bytes > text.size())
        return 0;
    for (size_t i = 1; i < bytes; i++)
        if ((static_cast<unsigned char>(text[at + i]) & 0xc0) != 0x80)
            return 0;
    return bytes;
}

// The text with a "?" for each byte that starts no well-formed character.
static std::string as_utf8(const std::string &text)
{
    std::string shown;
    for (size_t at = 0; at < text.size();) {
        size_t bytes = character_bytes(text, at);
        shown += bytes ? text.substr(at, bytes) : "?";
        at += bytes ? bytes : 1;
    }
    return shown;
}

// The end of UTF-8 text after "…", whole characters within room bytes.
static std::string tail_within(const std::string &text, size_t room)
{
    size_t tail_room = room > strlen(cut_mark) ? room - strlen(cut_mark) : 0;
    size_t from = text.size() - std::min(text.size(), tail_room);
    while (from < text.size() && (static_cast<unsigned char>(text[from]) & 0xc0) == 0x80)
        from++;
    return cut_mark + text.substr(from);
}

std::string window_title(const std::string &folder, bool unsaved, const std::string &note)
{
    std::string end = std::string(unsaved ? unsaved_mark : "") + note;
    std::string title = program_title;
    if (folder.empty())
        return title + end;
    std::string shown_folder = as_utf8(folder);
    size_t fixed = title.size() + strlen(folder_separator) + end.size();
    size_t room = size_t(window_title_bytes) > fixed ? window_title_bytes - fixed : 0;
    if (shown_folder.size() > room)
        shown_folder = tail_within(shown_folder, room);
    return title + folder_separator + shown_folder + end;
}

static std::string folder_name()
{
    char path[PATH_MAX];
    if (!getcwd(path, sizeof path))
        return "";
    return short_folder_name(path);
}

// What the title says of the tileset name, decided once: the file the cut
// name leads to is looked for on disk.
static std::string tileset_note()
{
    switch (game_tileset(level)) {
    case GameTileset::same_name:
        return "";
    case GameTileset::not_found:
        return tileset_name_note;
    case GameTileset::other_file:
        return " (tileset name too long: the game loads \"" + game_tileset_name(level) + "\")";
    }
    return "";
}

void show_window_title()
{
    static const std::string folder = folder_name();
    static const std::string note = tileset_note();
    std::string title = window_title(folder, level_unsaved(),
                                     note + (run_being_drawn() ? drawing_run_note : "") +
                                         discard_warning());
    if (title == shown_title)
        return;
    set_utf8_window_title(title.c_str());
    shown_title = title;
}
