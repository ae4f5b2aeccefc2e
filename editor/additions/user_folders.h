// The folders where the editor keeps what it holds for the user between
// runs: never the level's folder, which receives only the level.
#pragma once

#include <string>

// The editor's folder in the user's cache ($XDG_CACHE_HOME when absolute,
// else ~/.cache, then plotwright), made when missing. Empty when it cannot
// be made or written, or when root would make it in another user's folder.
std::string editor_cache_folder();
