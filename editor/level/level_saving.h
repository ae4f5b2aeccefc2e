// Saving the level where it belongs, or, when that would lose work, beside
// it, with a message that says which file holds what.
#pragma once

#include <string>

// Replaces the file (the file behind it, when it is a link) with text. A
// file that changed on disk since the editor read it is left as it is and
// the level goes to "<file>.conflict"; a file that cannot be replaced keeps
// its level and the new one goes to a recovery file. Either is shown in a
// message; a save that replaces the file shows nothing. A link whose target
// lies outside the level's folder (level_folder.h), or cannot be found, is
// not written through: the level goes to a recovery file beside the link,
// and a message names the target.
// Returns whether the text reached the file; the editor's exit status tells
// the same. The text is kept, to tell later whether the file changed.
bool save_level_text(const char *file_name, std::string text);
// Says that the level could not be saved for want of memory to write it out;
// returns false, as a save that failed.
bool save_failed_for_memory(const char *file_name);
