// Plotwright: start-up, the frame loop until Escape, and the save at exit.
//
// Escape counts only at the loop test, before the first frame and after each
// one; the close button and SIGTERM, SIGINT and SIGHUP count there as Escape.
// Ctrl+Q ends the loop too, without saving anything (quit_without_saving.h).
// The level is saved when the loop ends, changed or not, and then released,
// so that a leak checker sees no frame array left; a replay of the last
// play-test's run still under way is ended first (run_path.h). The exit
// status is 1 when the level did not reach the level file (the message said
// where it went), so that a script or a launcher can tell. Start-up that
// cannot get the library, an input driver, the window or the back buffer says
// why on standard error and ends with status 1: nothing is drawn into a
// screen that does not exist, and nothing is saved, since nothing was loaded.
// A signal before the level is loaded ends the editor the same way.
#include <allegro.h>

#include <cstdio>

#include "additions/building/building_keys.h"
#include "additions/building/clipboard.h"
#include "additions/building/middle_button.h"
#include "additions/building/selection.h"
#include "additions/building/selection_outline.h"
#include "additions/building/snap_grid.h"
#include "additions/designer_keys.h"
#include "additions/files/game_tileset_name.h"
#include "additions/files/new_level.h"
#include "additions/history/change_history.h"
#include "additions/history/quit_without_saving.h"
#include "additions/picker/tile_picker.h"
#include "additions/playtest/play_test.h"
#include "additions/playtest/run_path.h"
#include "additions/views/key_help.h"
#include "additions/views/other_layers_view.h"
#include "additions/views/wheel_scroll.h"
#include "additions/views/window_title.h"
#include "additions/warnings/warnings_list.h"
#include "desktop/desktop.h"
#include "desktop/options.h"
#include "desktop/window_scale.h"
#include "frame/editor.h"
#include "level/rescue_copy.h"
#include "twin/keyboard_focus.h"
#include "twin/safe_path.h"

const char *const level_file = "map.txt";
const int window_width = 800;
const int window_height = 600;

// Prints why start-up failed: the library's reason, or the likely one when
// the library gives none.
static bool give_up(const char *what, const char *likely_reason)
{
    const char *reason = allegro_error[0] ? allegro_error : likely_reason;
    fprintf(stderr, "plotwright: %s: %s\n", what, reason);
    return false;
}

// The library, the input drivers, a 32-bit 800x600 window and a cleared back
// buffer; false when one of them could not be had.
static bool start_up(int scale)
{
    if (start_allegro() != 0)
        return give_up("cannot start the Allegro library",
                       "no display could be opened (is DISPLAY set?)");
    if (install_keyboard() != 0)
        return give_up("cannot install the keyboard", "no reason given");
    if (install_mouse() < 0)
        return give_up("cannot install the mouse", "no reason given");
    if (install_timer() != 0)
        return give_up("cannot install the timer", "no reason given");
    set_color_depth(32);
    window_scale = fitting_scale(scale, window_width, window_height);
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, window_width * window_scale,
                     window_height * window_scale, 0, 0) != 0) {
        char what[64];
        snprintf(what, sizeof what, "cannot open the %dx%d window", window_width * window_scale,
                 window_height * window_scale);
        return give_up(what, "no reason given");
    }
    buffer = create_bitmap(view_width(), view_height());
    if (!buffer)
        return give_up("cannot create the back buffer", "out of memory");
    clear_bitmap(buffer);
    install_exit_requests(level_file);
    watch_keyboard_focus();
    keep_designer_keys_out_of_entry();
    return true;
}

// The copies kept beside the level give way to the level and its saving.
static void release_memory_beside_level()
{
    release_history_for_level();
    release_rescue_copy();
}

int main(int argc, char *argv[])
{
    keep_absolute_path_entries();
    EditorOptions options;
    int status = read_editor_options(argc, argv, options);
    if (status >= 0)
        return status;
    if (!options.new_folder.empty() && !make_new_level(options.new_folder, options.new_tileset))
        return 1;
    history_byte_limit = size_t(options.undo_memory) << 20;
    before_level_change = record_splice;
    layer_tiles_changing = selection_follows;
    release_memory_for_level = release_memory_beside_level;
    level_differs_from_file = level_unsaved;
    placement_position = snap_to_grid;
    if (!start_up(options.scale))
        return 1;
    if (load_map(level, level_file))
        mark_level_unlike_file();
    keep_rescue_copy_current();
    warn_of_tileset_name_for_game(level);
    show_mouse(screen);

    while (!key[KEY_ESC] && !exit_requested() && !quitting_without_saving()) {
        release_keys_if_keyboard_lost();
        follow_run_replay();
        if (tile_picker_open) {
            tile_picker_frame(level_file);
            keep_rescue_copy_current();
            forget_wheel_turns();
            continue;
        }
        if (warnings_list_open) {
            warnings_list_frame(level_file);
            keep_rescue_copy_current();
            forget_wheel_turns();
            continue;
        }
        select_hovered_tile();
        if (mouse_b)
            handle_mouse_buttons();
        // The origin overlay lies under the tiles; with the other layers shown
        // it goes over them, under the active layer's tiles alone.
        bool origin_over_other_layers = other_layers_shown;
        if (key[KEY_C] && !origin_over_other_layers)
            draw_origin_overlay();
        if (edit_mode == 0)
            scroll_view();
        scroll_with_wheel();
        switch_layers();
        toggle_edit_mode();
        if (edit_mode != 0)
            enter_field();
        designer_keys(level_file);
        snap_grid_keys();
        play_test_keys(level_file);
        toggle_run_path();
        toggle_tile_picker();
        toggle_warnings_list();
        building_keys();
        middle_button_step();
        draw_other_layers();
        draw_snap_grid();
        if (key[KEY_C] && origin_over_other_layers)
            draw_origin_overlay();
        keep_rescue_copy_current();
        draw_tiles();
        draw_selection(buffer);
        draw_run_path(buffer);
        draw_text();
        draw_key_help();
        present_frame();
        show_window_title();
    }

    end_run_replay();
    if (quitting_without_saving()) {
        // The user threw the changes away: a display lost on the way out
        // has nothing to rescue either.
        mark_rescue_copy_saved();
        free_map(level);
        clear_history();
        release_clipboard();
        return 0;
    }
    bool saved = save_map(level, level_file);
    if (saved)
        mark_rescue_copy_saved();
    free_map(level);
    clear_history();
    release_clipboard();
    return saved ? 0 : 1;
}
END_OF_MAIN()
