// The game is run in the editor's working folder, which is the level's. The
// editor's state (layer, scroll, mode, selection, history) is not touched;
// only the keys are forgotten on return: the Escape that ended the game must
// not end the editor. A key still held as the game's window closes sends its
// repeats to the editor's window, so the editor first waits until the whole
// keyboard is let go, read on an X connection of its own (the library's
// belongs to its input thread), then lets the library's thread take in what
// came before and forgets it.
#include "additions/playtest/play_test.h"

#include <allegro.h>
#include <xalleg.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "additions/designer_keys.h"
#include "additions/playtest/game_launch.h"
#include "additions/playtest/run_path.h"
#include "additions/user_folders.h"
#include "additions/window_title.h"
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

static void play_test(const char *level_file, bool from_pointer)
{
    int32_t start_x = scroll_x + pointer_x(), start_y = scroll_y + pointer_y();
    if (!save_without_leaving(level_file))
        return;
    show_window_title();  // the saved mark goes while the editor waits
    std::string looked;
    std::string tarrow = tarrow_beside_editor(looked);
    if (tarrow.empty()) {
        show_message(("No Tarrow to play the level with: looked for " + looked).c_str());
        return;
    }
    std::vector<std::string> arguments;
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
    if (run_and_wait(tarrow, arguments, false) == not_started)
        show_message(("Tarrow could not be started from " + tarrow).c_str());
    forget_keys();
    if (run_file.empty())
        return;
    if (!exit_requested())
        trace_run_path(tarrow, run_file);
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
