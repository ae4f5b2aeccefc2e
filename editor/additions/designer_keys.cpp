// The Ctrl combinations are taken from the library's stream of presses, so
// that a short press between two frames still counts, once per press (and
// once per auto-repeat). Page Up and Page Down are read as keypad plus and
// minus are: held at the frame's test, then waited for until let go.
#include "additions/designer_keys.h"

#include <allegro.h>

#include <atomic>

#include "additions/building/building_keys.h"
#include "additions/history/change_history.h"
#include "additions/history/quit_without_saving.h"
#include "additions/picker/tile_picker.h"
#include "additions/views/key_help.h"
#include "additions/views/other_layers_view.h"
#include "frame/editor.h"
#include "level/map.h"
#include "level/rescue_copy.h"

// Actions asked for by presses, in the order of the presses: the input
// thread alone writes them, the frame step alone reads them.
enum class Action : char { save, undo, redo, quit };
const unsigned action_capacity = 64;
static Action actions[action_capacity];
static std::atomic<unsigned> actions_written{0};
static std::atomic<unsigned> actions_read{0};

static bool ctrl_held()
{
    return key_shifts & KB_CTRL_FLAG;
}

static bool shift_held()
{
    return key_shifts & KB_SHIFT_FLAG;
}

// A full queue drops the press: the frame step is far behind the keyboard.
static void ask(Action action)
{
    unsigned written = actions_written.load(std::memory_order_relaxed);
    if (written - actions_read.load(std::memory_order_acquire) >= action_capacity)
        return;
    actions[written % action_capacity] = action;
    actions_written.store(written + 1, std::memory_order_release);
}

// Queues the action of a Ctrl combination; false for any other key.
static bool ask_for_ctrl_combination(int scancode)
{
    if (!ctrl_held())
        return false;
    switch (scancode) {
    case KEY_S:
        ask(Action::save);
        return true;
    case KEY_Z:
        ask(shift_held() ? Action::redo : Action::undo);
        return true;
    case KEY_Y:
        ask(Action::redo);
        return true;
    case KEY_Q:
        ask(Action::quit);
        return true;
    default:
        return false;
    }
}

// The letters that mean something only in navigation mode (W, A, S and D
// nudge tiles, additions/building/building_keys.h), and those of the picker's
// grid while it is open.
static bool navigation_letter(int scancode)
{
    switch (scancode) {
    case KEY_L:
    case KEY_T:
    case KEY_G:
    case KEY_H:
    case KEY_W:
    case KEY_A:
    case KEY_S:
    case KEY_D:
        return edit_mode == 0 && !ctrl_held();
    case KEY_X:
    case KEY_Y:
    case KEY_P:
        return tile_picker_open && !ctrl_held();
    default:
        return false;
    }
}

// Ctrl+C, Ctrl+X and Ctrl+V, the clipboard's keys (building/building_keys.h).
static bool clipboard_combination(int scancode)
{
    return ctrl_held() && (scancode == KEY_C || scancode == KEY_X || scancode == KEY_V);
}

// Runs on the library's input thread for each press about to be buffered;
// the library drops a press whose character and scancode both come back 0.
static int take_designer_keys(int character, int *scancode)
{
    note_nudge_letter_press(*scancode, ctrl_held());
    bool designer_key = ask_for_ctrl_combination(*scancode) || *scancode == KEY_PGDN ||
                        *scancode == KEY_PGUP || *scancode == KEY_F1 || *scancode == KEY_DEL ||
                        (*scancode >= KEY_F5 && *scancode <= KEY_F8) ||
                        navigation_letter(*scancode) || clipboard_combination(*scancode);
    if (!designer_key)
        return character;
    *scancode = 0;
    return 0;
}

void keep_designer_keys_out_of_entry()
{
    keyboard_ucallback = take_designer_keys;
}

bool save_without_leaving(const char *level_file)
{
    if (!save_map(level, level_file))
        return false;
    mark_level_saved();
    mark_rescue_copy_saved();
    return true;
}

// The same steps as the keypad's layer switch, selection reset and all.
static void step_layer(int key_code, int32_t step)
{
    selected_tile = 0;
    active_layer = (active_layer + layer_count + step) % layer_count;
    fit_selection_to_layer();
    wait_key_release(key_code);
}

void designer_keys(const char *level_file)
{
    unsigned read = actions_read.load(std::memory_order_relaxed);
    while (read != actions_written.load(std::memory_order_acquire)) {
        switch (actions[read % action_capacity]) {
        case Action::save:
            save_without_leaving(level_file);
            break;
        case Action::undo:
            if (undo_change())
                fill_entry_from_field();
            break;
        case Action::redo:
            if (redo_change())
                fill_entry_from_field();
            break;
        case Action::quit:
            ask_to_quit_without_saving(level_unsaved());
            break;
        }
        actions_read.store(++read, std::memory_order_release);
    }
    if (key[KEY_PGDN])
        step_layer(KEY_PGDN, 1);
    if (key[KEY_PGUP])
        step_layer(KEY_PGUP, -1);
    if (key[KEY_F1]) {
        key_help_shown = !key_help_shown;
        wait_key_release(KEY_F1);
    }
    if (edit_mode == 0 && !ctrl_held() && key[KEY_L]) {
        other_layers_shown = !other_layers_shown;
        wait_key_release(KEY_L);
    }
}
