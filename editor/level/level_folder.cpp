// The rule that keeps the editor's writes inside the level's folder.
//
// A save writes a temporary file in the target's folder and renames it over
// the target, so what must lie inside is the target's folder. Both folders
// are resolved by realpath at the moment of asking, which follows every
// link, "." and ".." on the way; a folder mounted inside the level's folder
// counts as inside, since its path is.
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "level/level_folder.h"

bool inside_folder(const std::string &folder, const std::string &path)
{
    if (folder.empty() || path.compare(0, folder.size(), folder) != 0)
        return false;
    // "/a/b" holds "/a/b/c" but not "/a/bc"; "/" holds every path.
    return path.size() == folder.size() || folder.back() == '/' || path[folder.size()] == '/';
}

// Splits a path at its last slash: "a/b" gives "a" and "b", "b" gives "."
// and "b", "/b" gives "/" and "b".
static void split_path(const std::string &path, std::string &folder, std::string &name)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        folder = ".";
        name = path;
        return;
    }
    folder = slash == 0 ? "/" : path.substr(0, slash);
    name = path.substr(slash + 1);
}

// The path realpath gives for name, or "" with errno set.
static std::string real_path(const std::string &name)
{
    char *real = realpath(name.c_str(), nullptr);
    if (!real)
        return "";
    std::string path = real;
    free(real);
    return path;
}

TargetPlace place_of_target(const char *file_name, const std::string &target)
{
    TargetPlace place;
    std::string level_folder, level_name, folder, name;
    split_path(file_name, level_folder, level_name);
    split_path(target, folder, name);
    bool names_a_file = !name.empty() && name != "." && name != "..";
    // The level file itself, or a link to a file beside it: the same folder
    // by the same path, whatever that path goes through.
    if (names_a_file && folder == level_folder) {
        place.inside = true;
        place.real_target = target;
        return place;
    }
    std::string real_folder;
    if (names_a_file) {
        real_folder = real_path(folder);
    } else {
        // A name that stands for a folder: a save there would write beside
        // it, in the folder above.
        std::string real = real_path(target);
        if (!real.empty())
            split_path(real, real_folder, name);
    }
    std::string real_level_folder;
    if (!real_folder.empty())
        real_level_folder = real_path(level_folder);
    if (real_level_folder.empty()) {
        place.reason = strerror(errno);
        return place;
    }
    place.real_target = real_folder == "/" ? "/" + name : real_folder + "/" + name;
    place.inside = inside_folder(real_level_folder, real_folder);
    return place;
}

std::string name_to_write_beside(const char *file_name, const std::string &target)
{
    return place_of_target(file_name, target).inside ? target : std::string(file_name);
}
