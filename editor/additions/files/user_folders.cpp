#include "additions/files/user_folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "level/file_safety.h"

// Root with another user's home would leave folders there that the user
// cannot remove: whether the nearest existing folder of folder is another
// user's while running as root.
static bool in_other_users_home(std::string folder)
{
    if (geteuid() != 0)
        return false;
    struct stat status;
    while (!folder.empty() && stat(folder.c_str(), &status) != 0)
        folder.erase(folder.rfind('/'));
    return !folder.empty() && status.st_uid != 0;
}

// $variable/plotwright when the variable is an absolute path, else
// $HOME/under_home/plotwright; made private to the user when missing.
static std::string editor_folder(const char *variable, const char *under_home)
{
    const char *base = getenv(variable);
    std::string folder;
    if (base && base[0] == '/') {
        folder = base;
    } else {
        const char *home = getenv("HOME");
        if (!home || home[0] != '/')
            return "";
        folder = std::string(home) + "/" + under_home;
    }
    if (in_other_users_home(folder))
        return "";
    mkdir(folder.c_str(), 0700);
    folder += "/plotwright";
    mkdir(folder.c_str(), 0700);
    struct stat status;
    if (lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) ||
        access(folder.c_str(), W_OK | X_OK) != 0)
        return "";
    return folder;
}

std::string editor_cache_folder()
{
    return editor_folder("XDG_CACHE_HOME", ".cache");
}

std::string editor_config_folder()
{
    return editor_folder("XDG_CONFIG_HOME", ".config");
}

int replace_file_whole(const std::string &file, const std::string &bytes)
{
    std::string temporary = file + ".XXXXXX";
    int fd = mkstemp(temporary.data());
    if (fd < 0)
        return errno;
    int error = write_all(fd, bytes);
    if (!error && fsync(fd) != 0)
        error = errno;
    if (close(fd) != 0 && !error)
        error = errno;
    if (!error && rename(temporary.c_str(), file.c_str()) != 0)
        error = errno;
    if (error)
        unlink(temporary.c_str());
    return error;
}
