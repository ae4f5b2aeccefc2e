// A restart reads map.txt again exactly as start-up does, messages
// included, and puts the camera where it starts. The next pass steps by the
// first pass's dt, so the time spent reading (or on a message) is not
// played.
#include <allegro.h>

#include "frame/game.h"
#include "level/layer_index.h"
#include "additions/pause.h"
#include "additions/play_keys.h"
#include "additions/start_position.h"

// A key that acts when it goes down, and not again until it has come up.
struct KeyPress {
    int scancode;
    bool down = false;
};

static bool pressed(KeyPress &press)
{
    bool was_down = press.down;
    press.down = held_keys[press.scancode] != 0;
    return press.down && !was_down;
}

static KeyPress restart_key{KEY_R};
static KeyPress pause_key{KEY_P};

static void restart_level()
{
    end_pause();
    unindex_map(level);
    load_map(level, "map.txt");
    place_at_start(level, false);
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
