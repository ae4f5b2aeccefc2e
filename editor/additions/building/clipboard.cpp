/*
 * Writes the group to the cache file when it can, and keeps a copy in memory only when there is no
 * cache folder or the write fails. keep_on_clipboard always drops the held copy first, so after a
 * successful write nothing is held and the file is what gets pasted. take_from_clipboard uses the
 * held copy when it is newer, when there is no folder, or when the file cannot be found; otherwise
 * it reads the file.
 */
#include "additions/building/clipboard.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "additions/building/brush.h"
#include "additions/files/user_folders.h"

// This run's group while the file could not take it: it is then newer than
// the file, if there is one.
static Layer held;
static bool held_is_newer = false;
// Makes the no-folder message appear once per run, while a failed write reports each time.
static bool said_no_folder = false;

std::string clipboard_file()
{
    std::string folder = editor_cache_folder();
    return folder.empty() ? "" : folder + "/clipboard.txt";
}

static void copy_into(Layer &to, const Layer &from)
{
    for (int32_t i = 0; i < from.tile_count; i++)
        add(to, whole_copy(from.tiles[i]));
}

void release_clipboard()
{
    for (int32_t i = 0; i < held.tile_count; i++)
        free_frames(held.tiles[i]);
    free(held.tiles);
    held.tiles = nullptr;
    held.tile_count = 0;
    held_is_newer = false;
}

void keep_on_clipboard(const Layer &group)
{
    // Clearing first lets a successful write leave held empty and not newer.
    release_clipboard();
    std::string file = clipboard_file();
    int error = 0;
    if (file.empty()) {
        if (!said_no_folder)
            fprintf(stderr, "plotwright: no cache folder to keep the clipboard in "
                            "($XDG_CACHE_HOME or $HOME/.cache); it lasts while this editor runs\n");
        said_no_folder = true;
    } else if ((error = replace_file_whole(file, layer_text(group))) != 0) {
        fprintf(stderr, "plotwright: the clipboard could not be written to %s (%s); it lasts "
                        "while this editor runs\n", file.c_str(), strerror(error));
    } else {
        return;
    }
    copy_into(held, group);
    held_is_newer = true;
}

bool take_from_clipboard(Layer &group)
{
    std::string file = clipboard_file();
    struct stat status;
    // When stat fails because no file exists yet, an empty held layer yields an empty group and
    // true.
    if (held_is_newer || file.empty() || stat(file.c_str(), &status) != 0) {
        copy_into(group, held);
        return true;
    }
    std::string fault;
    if (load_layer_block(group, file.c_str(), fault))
        return true;
    fprintf(stderr, "plotwright: the clipboard pastes nothing: %s\n", fault.c_str());
    return false;
}
