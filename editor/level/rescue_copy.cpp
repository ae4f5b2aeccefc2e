// The rescue copy is a text made by the main thread outside the lock and
// swapped in under it, so the lock is held only to swap or copy a string,
// never across a call to the X server: the thread that finds the display
// gone may hold the library's X lock while it takes the copy. The text is
// remade only after a frame whose steps counted an edit in level_changes,
// so a frame that changes nothing costs one comparison. A text that finds
// no memory is tried once more without the stale one, then not again until
// the next edit: the save at exit needs the memory more.
#include "level/rescue_copy.h"

#include <atomic>
#include <mutex>
#include <new>

#include "level/level.h"

static std::mutex copy_lock;
static std::string copy_text;  // under copy_lock
static std::atomic<Rescue> copy_state{Rescue::nothing_loaded};
static_assert(std::atomic<Rescue>::is_always_lock_free, "a signal handler reads the state");
static uint32_t copied_changes = 0;  // level_changes when copy_text was made; main thread only

static bool always() { return true; }
bool (*level_differs_from_file)() = always;

void keep_rescue_copy_current()
{
    if (copy_state.load() != Rescue::nothing_loaded && copied_changes == level_changes)
        return;
    copied_changes = level_changes;
    if (!level_differs_from_file()) {
        mark_rescue_copy_saved();
        return;
    }
    std::string text;
    try {
        text = level_text(level);
    } catch (const std::bad_alloc &) {
        {
            std::lock_guard<std::mutex> hold(copy_lock);
            std::string().swap(copy_text);
            copy_state.store(Rescue::no_memory);
        }
        try {
            text = level_text(level);
        } catch (const std::bad_alloc &) {
            return;
        }
    }
    std::lock_guard<std::mutex> hold(copy_lock);
    copy_text.swap(text);
    copy_state.store(Rescue::level);
}

void release_rescue_copy()
{
    std::lock_guard<std::mutex> hold(copy_lock);
    if (copy_state.load() != Rescue::level)
        return;
    std::string().swap(copy_text);
    copy_state.store(Rescue::no_memory);
    copied_changes = level_changes;
}

void mark_rescue_copy_saved()
{
    std::lock_guard<std::mutex> hold(copy_lock);
    copy_state.store(Rescue::saved);
    copy_text.clear();
    copied_changes = level_changes;
}

RescueCopy take_rescue_copy()
{
    std::lock_guard<std::mutex> hold(copy_lock);
    return RescueCopy{copy_state.load(), copy_text};
}

bool level_loaded()
{
    return copy_state.load() != Rescue::nothing_loaded;
}
