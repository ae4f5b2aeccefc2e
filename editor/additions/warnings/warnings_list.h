// The list of the level's warnings (level_warnings.h), drawn as a box over
// the view. F8 opens it, in either mode, and closes it again; it is worked
// out when it opens. While it is open Up and Down choose a warning, and
// Enter or a left click on one goes to its tile: that tile's layer becomes
// the active one, the tile the selected one with its frame 0, the view
// centres on it, and the list closes (a warning about the level as a whole,
// such as its having no player, only closes it).
#pragma once

extern bool warnings_list_open;

// Opens the list on F8.
void toggle_warnings_list();

// One frame while the list is open, in place of the level's frame steps:
// the list's keys and click, the keys of designer_keys.h, drawing and
// presentation.
void warnings_list_frame(const char *level_file);
