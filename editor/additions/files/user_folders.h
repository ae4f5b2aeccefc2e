// The folders where the editor keeps what it holds for the user between
// runs: never the level's folder, which receives only the level.
#pragma once

#include <string>

// The editor's folder in the user's cache ($XDG_CACHE_HOME when absolute,
// else ~/.cache, then plotwright), made when missing. Empty when it cannot
// be made or written, or when root would make it in another user's folder.
std::string editor_cache_folder();
// The same in the user's config folder ($XDG_CONFIG_HOME, else ~/.config).
std::string editor_config_folder();

// Replaces file with bytes through a new file beside it, flushed to the
// disk and renamed over it, so that file is whole, old or new, whatever
// happens; 0, or the first error (an errno), and then file is as it was.
int replace_file_whole(const std::string &file, const std::string &bytes);
