// A refused connection is tried again at short intervals: a reset takes a
// few milliseconds, and two seconds leave room for a busy machine while a
// display that is not there is still reported soon.
#include <chrono>
#include <cstdlib>
#include <thread>

#include "twin/display_connection.h"

const auto reset_allowance = std::chrono::seconds(2);
const auto retry_interval = std::chrono::milliseconds(10);

Display *open_display_patiently()
{
    const char *name = getenv("DISPLAY");
    if (!name || !*name)
        return nullptr;  // nothing to wait for
    auto give_up_at = std::chrono::steady_clock::now() + reset_allowance;
    for (;;) {
        if (Display *display = XOpenDisplay(nullptr))
            return display;
        if (std::chrono::steady_clock::now() >= give_up_at)
            return nullptr;
        std::this_thread::sleep_for(retry_interval);
    }
}
