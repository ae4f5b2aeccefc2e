// The warning lasts three seconds from the first Ctrl+Q; a Ctrl+Q after that
// warns again.
#include "additions/history/quit_without_saving.h"

#include <chrono>

using warning_clock = std::chrono::steady_clock;
const auto warning_time = std::chrono::seconds(3);
static bool quitting = false;
static bool warned = false;
static warning_clock::time_point warned_at;

static bool warning_current()
{
    return warned && warning_clock::now() - warned_at < warning_time;
}

void ask_to_quit_without_saving(bool unsaved)
{
    if (!unsaved || warning_current()) {
        quitting = true;
        return;
    }
    warned = true;
    warned_at = warning_clock::now();
}

bool quitting_without_saving()
{
    return quitting;
}

// Short enough that the longest tileset note and a cut folder name still
// leave the title within the bytes the window keeps.
const char *discard_warning()
{
    return warning_current() ? " - Ctrl+Q in 3 s discards changes" : "";
}
