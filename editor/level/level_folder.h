// The editor writes only inside the level's folder: the folder that holds
// the level file's name (the working folder, for "map.txt"). Levels come from
// anywhere, and a symbolic link in one may lead to any file its user can
// write. Reading may follow a link anywhere; a write follows it only to a
// file whose folder, with every link, "." and ".." resolved, lies inside the
// level's folder.
#pragma once

#include <string>

// Whether path is folder or lies below it. Both are absolute paths as
// realpath gives them: no links, no "." or "..", no repeated or trailing
// slash (but for "/" itself).
bool inside_folder(const std::string &folder, const std::string &path);

// Where a write to the file target, which the level file file_name stands
// for (file_behind(file_name)), would land.
struct TargetPlace {
    bool inside = false;      // its folder lies inside the level's folder
    std::string real_target;  // target, its folder resolved (for messages), or ""
    std::string reason;       // why its folder could not be resolved
};

// Resolves target's folder and the level's folder now and compares them.
TargetPlace place_of_target(const char *file_name, const std::string &target);

// The name beside which the editor puts a file it writes for target (a
// backup): target itself when it lies inside the level's folder, else the
// level file's own name, which always lies there.
std::string name_to_write_beside(const char *file_name, const std::string &target);
