// A restart reads map.txt again exactly as start-up does, messages
// included, and puts the camera where it starts. The next pass steps by the
// first pass's dt, so the time spent reading (or on a message) is not
// played.
#include <allegro.h>

#include "cap_wait_presses.h"
#include "game.h"
#include "layer_index.h"
#include "pause.h"
#include "play_keys.h"

// A key that acts when it goes down, and not again until it has come up.
struct KeyPress {
    int scancode;
    bool down = false;
};

// A press the frame cap kept counts too; one that is still held counts once.
static bool pressed(KeyPress &press)
{
    bool was_down = press.down;
    press.down = key[press.scancode] != 0;
    bool kept = take_press_made_while_waiting(press.scancode);
    return (press.down && !was_down) || kept;
}

static KeyPress restart_key{KEY_R};
static KeyPress pause_key{KEY_P};

static void restart_level()
{
    end_pause();
    unindex_map(level);
    load_map(level, "map.txt");
    index_map(level);
    camera_x = camera_start_x;
    camera_y = camera_start_y;
    dt.store(first_dt, std::memory_order_relaxed);
}

void handle_play_keys()
{
    if (pressed(restart_key))
        restart_level();
    if (pressed(pause_key))
        toggle_pause();
}
