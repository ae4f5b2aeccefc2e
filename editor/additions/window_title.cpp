// Setting the title takes a round trip to the X server, so it is done only
// when the title changes.
#include "additions/window_title.h"

#include <allegro.h>
#include <unistd.h>

#include <climits>

#include "additions/change_history.h"
#include "frame/editor.h"
#include "additions/game_tileset_name.h"

static const char *const program_title = "Plotwright";
static const char *const unsaved_mark = " *";
static const char *const tileset_name_note = " (tileset name too long for the game)";
static std::string shown_title;

// Keeps the last two parts of the path, so "/x/y/z" gives "y/z". A path with one slash, or only a
// leading one, comes back whole: "x/y" stays "x/y" and "/x" stays "/x".
std::string short_folder_name(const std::string &path)
{
    size_t last = path.find_last_of('/');
    if (last == std::string::npos || last == 0)
        return path;
    size_t before = path.find_last_of('/', last - 1);
    return before == std::string::npos ? path : path.substr(before + 1);
}

static std::string folder_name()
{
    char path[PATH_MAX];
    if (!getcwd(path, sizeof path))
        return "";
    return short_folder_name(path);
}

void show_window_title()
{
    // Read once per run, so later changes of the working folder do not reach the title. When
    // getcwd fails it stays empty and the " - folder" part is left out.
    static const std::string folder = folder_name();
    std::string title = program_title;
    if (!folder.empty())
        title += " - " + folder;
    if (level_unsaved())
        title += unsaved_mark;
    if (tileset_name_too_long_for_game(level))
        title += tileset_name_note;
    if (title == shown_title)
        return;
    set_window_title(title.c_str());
    // shown_title starts empty while every title begins with the program name, so the first call
    // always sets the title.
    shown_title = title;
}
