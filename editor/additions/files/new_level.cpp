// Everything is checked before anything is made, and the picture and the
// level file are each written whole or not at all (a temporary file renamed
// into place). A failed write takes back what was made before it, so a
// refusal leaves the disk as it was.
#include "additions/files/new_level.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "additions/files/game_tileset_name.h"
#include "additions/picker/atlas.h"
#include "additions/picker/small_text_file.h"
#include "level/file_safety.h"
#include "level/map.h"
#include "twin/tileset.h"
#include "twin/tileset_check.h"

// Prints the reason and returns false, so each check can end with return refuse(...).
static bool refuse(const std::string &text)
{
    fprintf(stderr, "plotwright: %s\n", text.c_str());
    return false;
}

// Why a file name cannot be a tileset name the game reads whole, or "".
static std::string name_fault(const std::string &name)
{
    // A picture path ending in a slash leaves an empty name here.
    if (name.empty() || name == "." || name == "..")
        return "it names no file";
    if (name.size() > size_t(game_tileset_name_length))
        return "its name " + name + " is longer than the " +
               std::to_string(game_tileset_name_length) + " characters the game reads";
    if (name.find_first_of(" \t\n\v\f\r") != std::string::npos)
        return "its name " + name + " holds a space, which a level file cannot carry";
    if (!is_utf8_text(name.c_str()))
        return "its name is not UTF-8 text";
    return "";
}

// One byte more than expected is read, so a longer file does not match. A file that cannot be
// opened counts as different.
static bool same_bytes(const char *file_name, const std::vector<unsigned char> &bytes)
{
    FILE *file = fopen(file_name, "rb");
    if (!file)
        return false;
    std::vector<unsigned char> held(bytes.size() + 1);
    size_t read = fread(held.data(), 1, held.size(), file);
    fclose(file);
    return read == bytes.size() && std::equal(bytes.begin(), bytes.end(), held.begin());
}

static bool write_whole(const std::string &file_name, const std::string &bytes,
                        std::string &reason)
{
    ReplaceFailure failure;
    if (replace_file(file_name.c_str(), bytes, failure))
        return true;
    reason = failure.reason;
    return false;
}

bool make_new_level(const std::string &folder, const std::string &picture)
{
    // The part after the last slash is both the placed file's name and the tileset name the level
    // records.
    size_t slash = picture.rfind('/');
    std::string name = slash == std::string::npos ? picture : picture.substr(slash + 1);
    std::string fault = name_fault(name);
    if (!fault.empty())
        return refuse("cannot use " + picture + " as the tileset: " + fault);
    CheckedTileset checked = read_checked_tileset(picture.c_str());
    if (!checked.refusal.empty())
        return refuse("the game cannot load " + picture + " as the tileset: " + checked.refusal);

    struct stat folder_state;
    bool folder_exists = stat(folder.c_str(), &folder_state) == 0;
    if (folder_exists && !S_ISDIR(folder_state.st_mode))
        return refuse(folder + " is not a folder");
    std::string level_file = folder + "/map.txt";
    std::string placed_picture = folder + "/" + name;
    struct stat entry;
    // lstat also counts a symbolic link named map.txt as a level file already there, even one that
    // points nowhere.
    if (folder_exists && lstat(level_file.c_str(), &entry) == 0)
        return refuse(folder + " already holds a map.txt");
    // A picture already in the folder with the same bytes is used as it is and is not written
    // again.
    bool picture_there = folder_exists && lstat(placed_picture.c_str(), &entry) == 0;
    if (picture_there && !same_bytes(placed_picture.c_str(), checked.bytes))
        return refuse(folder + " already holds another " + name);

    if (!folder_exists && mkdir(folder.c_str(), 0777) != 0)
        return refuse("cannot make the folder " + folder + ": " + strerror(errno));
    std::string reason;
    // made starts true when the picture is already in place. Otherwise it is true only once the
    // copy is written.
    bool made = picture_there ||
                write_whole(placed_picture, std::string(checked.bytes.begin(), checked.bytes.end()),
                            reason);
    // The picture's atlas goes with it, unless the folder has one already.
    std::string atlas_text, atlas_reason;
    std::string placed_atlas = placed_picture + ".atlas";
    // The atlas is read only once the picture is in place and no atlas already sits beside it. A
    // read that fails with a reason just prints it, and the level is made without the atlas.
    bool atlas_copied = made && lstat(placed_atlas.c_str(), &entry) != 0 &&
                        read_small_text_file((picture + ".atlas").c_str(), atlas_max_size,
                                             atlas_text, atlas_reason);
    if (!atlas_reason.empty())
        fprintf(stderr, "plotwright: leaving out the atlas %s.atlas: %s\n", picture.c_str(),
                atlas_reason.c_str());
    // If the atlas cannot be written, the picture is removed only when this call wrote it, never a
    // copy that was already there.
    if (atlas_copied && !write_whole(placed_atlas, atlas_text, reason)) {
        if (!picture_there)
            unlink(placed_picture.c_str());
        made = atlas_copied = false;
    }
    // name_fault has already held the name to 31 characters and UTF-8 text without spaces.
    Map empty;
    strcpy(empty.tileset_name, name.c_str());
    // If the level file cannot be written, whatever this call placed is taken back, atlas first,
    // then the picture.
    if (made && !write_whole(level_file, level_text(empty), reason)) {
        if (atlas_copied)
            unlink(placed_atlas.c_str());
        if (!picture_there)
            unlink(placed_picture.c_str());
        made = false;
    }
    if (!made) {
        // The folder is removed only when this call made it. By then what was written into it has
        // been unlinked.
        if (!folder_exists)
            rmdir(folder.c_str());
        return refuse("cannot write the new level into " + folder + ": " + reason);
    }
    // Entering the folder lets the editor and the game open the tileset by its bare name, relative
    // to the working folder.
    if (chdir(folder.c_str()) != 0)
        return refuse("cannot enter the new level's folder " + folder + ": " + strerror(errno));
    return true;
}
