// The library's input thread reports every key going down or up to
// keyboard_lowlevel_callback; the loop takes the kept presses on the main
// thread, so every flag is a lock-free atomic. A key's own up and down are
// followed at all times, so that a key held since before the wait, or
// repeated while held, is no new press.
#include <allegro.h>

#include <atomic>

#include "cap_wait_presses.h"

const int release_bit = 0x80;  // set in the scancode of a key going up

struct FollowedKey {
    int scancode;
    std::atomic<bool> down{false};
    std::atomic<bool> pressed_while_waiting{false};
};

static FollowedKey followed[] = {{KEY_ESC}, {KEY_R}, {KEY_P}};
static std::atomic<bool> waiting{false};

static void on_key_event(int scancode)
{
    bool going_down = (scancode & release_bit) == 0;
    int key_code = scancode & ~release_bit;
    for (FollowedKey &k : followed) {
        if (k.scancode != key_code)
            continue;
        bool was_down = k.down.exchange(going_down, std::memory_order_relaxed);
        if (going_down && !was_down && waiting.load(std::memory_order_relaxed))
            k.pressed_while_waiting.store(true, std::memory_order_relaxed);
    }
}

void follow_presses_while_waiting()
{
    keyboard_lowlevel_callback = on_key_event;
}

void cap_wait_begins()
{
    waiting.store(true, std::memory_order_relaxed);
}

void cap_wait_ends()
{
    waiting.store(false, std::memory_order_relaxed);
}

bool take_press_made_while_waiting(int scancode)
{
    for (FollowedKey &k : followed) {
        if (k.scancode == scancode)
            return k.pressed_while_waiting.exchange(false, std::memory_order_relaxed);
    }
    return false;
}
