// The game is run in the editor's working folder, which is the level's. The
// editor's state (layer, scroll, mode, selection, history) is not touched;
// only the keys are forgotten on return: the Escape that ended the game must
// not end the editor. A key still held as the game's window closes sends its
// repeats to the editor's window, so the editor first waits until the whole
// keyboard is let go, read on an X connection of its own (the library's
// belongs to its input thread), then lets the library's thread take in what
// came before and forgets it.
//
// The pointer's world position is worked out in 64 bits: near the ends of
// the scroll range it does not fit in 32.
#include "additions/playtest/play_test.h"

#include <allegro.h>
#include <xalleg.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "additions/designer_keys.h"
#include "additions/files/user_folders.h"
#include "additions/playtest/display_rate.h"
#include "additions/playtest/game_launch.h"
#include "additions/playtest/run_path.h"
#include "additions/views/window_title.h"
#include "desktop/desktop.h"
#include "desktop/window_scale.h"
#include "frame/editor.h"
#include "level/message.h"

const int settle_ms = 50;
const int keyboard_turn_ms = 10;

static bool any_key_down(Display *display)
{
    char keys[32];
    XQueryKeymap(display, keys);
    for (char byte : keys)
        if (byte)
            return true;
    return false;
}

// Puts the editor's window back on top, then forgets the keys (see above).
static void forget_keys()
{
    if (Display *display = XOpenDisplay(nullptr)) {
        XRaiseWindow(display, _xwin.wm_window ? _xwin.wm_window : _xwin.window);
        XFlush(display);
        while (any_key_down(display) && !exit_requested())
            rest(keyboard_turn_ms);
        XCloseDisplay(display);
    }
    rest(settle_ms);
    for (int k = 0; k < KEY_MAX; k++)
        key[k] = 0;
    clear_keybuf();
}

bool game_takes_start(int64_t x, int64_t y)
{
    auto within = [](int64_t v) { return v >= -farthest_game_start && v <= farthest_game_start; };
    return within(x) && within(y);
}

// The layer of the level's first player, or -1 when it has none.
static int32_t player_layer()
{
    for (int32_t l = 0; l < layer_count; l++)
        for (int32_t i = 0; i < level.layers[l].tile_count; i++)
            if (level.layers[l].tiles[i].type == 0)
                return l;
    return -1;
}

static void play_test(const char *level_file, bool from_pointer)
{
    int64_t start_x = int64_t(scroll_x) + pointer_x(), start_y = int64_t(scroll_y) + pointer_y();
    if (from_pointer && !game_takes_start(start_x, start_y)) {
        std::string farthest = std::to_string(farthest_game_start);
        show_message(("F6 plays nothing: the pointer is at (" + std::to_string(start_x) + ", " +
                      std::to_string(start_y) + "), and Tarrow starts the player only from -" +
                      farthest + " to " + farthest + " on each axis")
                         .c_str());
        return;
    }
    if (!save_without_leaving(level_file))
        return;
    show_window_title();  // the saved mark goes while the editor waits
    std::string looked;
    std::string tarrow = tarrow_beside_editor(looked);
    if (tarrow.empty()) {
        show_message(("No Tarrow to play the level with: looked for " + looked).c_str());
        return;
    }
    end_run_replay();  // the run before gives way to this one
    std::vector<std::string> arguments = {"--fps", std::to_string(play_test_fps())};
    if (from_pointer) {
        arguments.push_back("--start");
        arguments.push_back(std::to_string(start_x) + "," + std::to_string(start_y));
    }
    std::string folder = editor_cache_folder();
    std::string run_file;
    if (!folder.empty()) {
        run_file = folder + "/run-" + std::to_string(getpid()) + ".txt";
        unlink(run_file.c_str());
        arguments.push_back("--record");
        arguments.push_back(run_file);
    }
    int32_t layer = player_layer();  // of the level as played
    RunningProgram game;
    int status = run_and_wait(game, tarrow, arguments, false);
    forget_keys();
    // A game the editor asked to end, as it ends itself, is no failure.
    if (status == not_started)
        show_message(("Tarrow could not be started from " + tarrow).c_str());
    else if (status != 0 && !exit_requested())
        show_message(("The play-test failed: " + failure_text("Tarrow", status, game)).c_str());
    if (run_file.empty())
        return;
    if (status == 0 && !exit_requested())
        trace_run_path(tarrow, run_file, layer);
    else
        unlink(run_file.c_str());
}

void play_test_keys(const char *level_file)
{
    if (key[KEY_F5]) {
        wait_key_release(KEY_F5);
        play_test(level_file, false);
    }
    if (key[KEY_F6]) {
        wait_key_release(KEY_F6);
        play_test(level_file, true);
    }
}
