/*
 * Finds or makes the editor's cache folder: XDG_CACHE_HOME when absolute, else HOME's .cache, with
 * an owner-only plotwright folder inside; empty when none can be used.
 */
#include "additions/user_folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

std::string editor_cache_folder()
{
    const char *cache = getenv("XDG_CACHE_HOME");
    std::string folder;
    if (cache && cache[0] == '/') {
        folder = cache;
    } else {
        const char *home = getenv("HOME");
        if (!home || home[0] != '/')
            return "";
        folder = std::string(home) + "/.cache";
    }
    // Root with another user's home would leave folders that user cannot remove.
    struct stat base;
    if (geteuid() == 0 && stat(folder.c_str(), &base) == 0 && base.st_uid != 0)
        return "";
    // Failing because a folder already exists is fine; the lstat check below decides.
    mkdir(folder.c_str(), 0700);
    folder += "/plotwright";
    mkdir(folder.c_str(), 0700);
    struct stat status;
    // lstat, not stat, so a symbolic link named plotwright is refused.
    if (lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) ||
        access(folder.c_str(), W_OK | X_OK) != 0)
        return "";
    return folder;
}
