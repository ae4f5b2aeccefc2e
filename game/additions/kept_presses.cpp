// The library's input thread reports every key going down or up to
// keyboard_lowlevel_callback; the loop takes the kept presses on the main
// thread, so every flag is a lock-free atomic. A key's own up and down are
// followed, so that the repeats of a held key are no new press.
#include <allegro.h>

#include <atomic>

#include "additions/kept_presses.h"

const int release_bit = 0x80;  // set in the scancode of a key going up

struct KeptKey {
    int scancode;
    std::atomic<bool> down{false};
    std::atomic<bool> pressed{false};  // went down since the loop last took it
};

static KeptKey kept[] = {{KEY_ESC}, {KEY_R}, {KEY_P}};

static void on_key_event(int scancode)
{
    bool going_down = (scancode & release_bit) == 0;
    int key_code = scancode & ~release_bit;
    for (KeptKey &k : kept) {
        if (k.scancode != key_code)
            continue;
        bool was_down = k.down.exchange(going_down, std::memory_order_relaxed);
        if (going_down && !was_down)
            k.pressed.store(true, std::memory_order_relaxed);
    }
}

void keep_presses()
{
    keyboard_lowlevel_callback = on_key_event;
}

bool take_kept_press(int scancode)
{
    for (KeptKey &k : kept) {
        if (k.scancode == scancode)
            return k.pressed.exchange(false, std::memory_order_relaxed);
    }
    return false;
}
