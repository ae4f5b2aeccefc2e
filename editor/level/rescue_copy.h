// The copy of the level that a lost display rescues. The X connection can be
// found gone on any thread at any moment, while the main thread may be
// resizing the level's arrays; so the rescue never reads the level itself,
// only a text copy that the main thread brings up to date after each edit.
#pragma once

#include <cstdint>
#include <string>

// What a lost display has to rescue.
enum class Rescue {
    nothing_loaded,  // the level is not read yet: there is nothing to rescue
    level,           // the level as the editor holds it
    saved,           // the level is in its file: nothing is lost
    no_memory,       // the level has changes, but no memory for a copy of them
};

struct RescueCopy {
    Rescue state;
    std::string text;  // the level's text while state is Rescue::level
};

// Whether the level differs from what its file holds. Start-up hands it the
// undo history's level_unsaved, so that the rescue and the window title
// agree; without it every level counts as differing.
extern bool (*level_differs_from_file)();

// Main thread: tiles [first, first + old_count) of the layer are about to
// become new_count tiles, as the undo history's splices say it. An edit that
// names the tiles it changes so has only those made again in the copy;
// one that does not has the whole level copied again.
void level_tiles_changing(int layer, int32_t first, int32_t old_count, int32_t new_count);
// Main thread: makes the level's text the copy to rescue, when the level was
// edited since the last copy (level_changes) or was never copied. A level
// that does not differ from its file (level_differs_from_file) needs no copy. Call once the
// level is loaded, and after every step that may edit it.
void keep_rescue_copy_current();
// Main thread: lets the copy go when the level needs its memory; a lost
// display then says that the last changes are lost. The copy is made again,
// whole, after the next edit.
void release_rescue_copy();
// Main thread: the level reached its file, so nothing is lost until the
// next edit.
void mark_rescue_copy_saved();
// Any thread: the copy as the main thread last left it.
RescueCopy take_rescue_copy();
// Whether a level has been loaded. Safe in a signal handler.
bool level_loaded();
