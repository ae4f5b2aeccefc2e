// The window's title, which Plotwright sets only once the level is loaded and
// its first frame is on screen: until then the window bears the name the
// library gave it at creation, so the title tells a watcher that the editor
// is ready. The title names the program and the level's folder, its last two
// path components (for instance "Plotwright - levels/demo"), and ends in " *"
// while the level has changes that no save put into the level file, and then
// in a note when the game would not read the tileset name whole, and in
// " - drawing the run…" while a play-test's run is replayed for its path. The
// title is UTF-8: a folder name that is not has a "?" for each byte out of
// place. A title longer than the window can keep loses the start of its
// folder name, which then begins with "…", so that the mark and the note
// always show.
#pragma once

#include <string>

// Titles the window; call after each presented frame (it talks to the X
// server only when the title changes).
void show_window_title();

// The last two components of the folder path, or the whole path when it
// has fewer.
std::string short_folder_name(const std::string &path);

// The title of the folder's level, with its unsaved mark and its note,
// within window_title_bytes.
std::string window_title(const std::string &folder, bool unsaved, const std::string &note);
