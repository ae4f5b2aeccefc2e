// A restart reads map.txt again exactly as start-up does, messages
// included, and puts the camera where it starts. The next pass steps by the
// first pass's dt, so the time spent reading (or on a message) is not
// played.
#include <allegro.h>

#include "additions/kept_presses.h"
#include "additions/pause.h"
#include "additions/play_keys.h"
#include "additions/runs/start_position.h"
#include "frame/game.h"
#include "level/layer_index.h"

// A key that acts when it goes down, and not again until it has come up.
struct KeyPress {
    int scancode;
    bool down = false;
};

// A kept press counts too (under --fps), once: the key is then taken as
// held, so that the library marking it down a moment later is no second
// press.
static bool pressed(KeyPress &press)
{
    bool was_down = press.down;
    press.down = held_keys[press.scancode] != 0;
    bool kept = take_kept_press(press.scancode);
    bool acts = (press.down && !was_down) || kept;
    if (kept)
        press.down = true;
    return acts;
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

bool handle_play_keys()
{
    bool restart = pressed(restart_key);
    if (restart)
        restart_level();
    if (pressed(pause_key))
        toggle_pause();
    return restart;
}
