// Tarrow: start-up, the frame loop and shutdown, each in its fixed order.
//
// The loop is uncapped: no frame limit, no retrace wait, no sleep. Every
// movement and animation is scaled by dt, the measured length of the
// previous pass, cut to a tenth of a second after a stall. Escape is tested
// before the first pass and after each pass, so a pass that has begun always
// presents; the close button and SIGTERM, SIGINT and SIGHUP count there as
// Escape. Beside that: --fps N sleeps the loop down to N passes a second,
// and between passes R restarts the level and P pauses it. Under --fps a
// press of Escape, R or P made between two tests counts as held at the
// next one, since the loop sleeps most of the time. --record and --replay
// take the keys once per pass and write down or play back each pass's keys
// and step; --start moves the first player.
//
// A start-up step that fails ends the program with one line on standard
// error and status 1; nothing is drawn into a screen that is not there. A
// signal during start-up ends it the same way.
#include <allegro.h>

#include <cstdio>

#include "additions/frame_cap.h"
#include "additions/kept_presses.h"
#include "additions/level_warnings.h"
#include "additions/pause.h"
#include "additions/play_keys.h"
#include "additions/runs/recorded_run.h"
#include "additions/runs/replay_check.h"
#include "additions/runs/start_position.h"
#include "desktop/desktop.h"
#include "desktop/options.h"
#include "desktop/window_scale.h"
#include "desktop/window_title.h"
#include "frame/clock.h"
#include "frame/frame.h"
#include "frame/game.h"
#include "level/layer_index.h"
#include "level/level_check.h"
#include "twin/keyboard_focus.h"
#include "twin/safe_path.h"

const int window_width = 800;
const int window_height = 600;
const int fallback_colour_depth = 32;  // when the desktop's depth is unknown

static int fail_start(const char *what, const char *reason)
{
    fprintf(stderr, "tarrow: %s: %s\n", what, reason);
    return 1;
}

// allegro_error, or a general reason when the library left it empty.
static const char *allegro_reason()
{
    return allegro_error[0] ? allegro_error : "no reason given";
}

static int start_up(int scale)
{
    if (start_allegro() != 0)
        return fail_start("cannot start Allegro",
                          allegro_error[0] ? allegro_error
                                           : "no display could be opened (is DISPLAY set?)");
    if (install_keyboard() != 0)
        return fail_start("cannot use the keyboard", allegro_reason());
    if (install_timer() != 0)
        return fail_start("cannot start the timer", allegro_reason());
    int depth = desktop_color_depth();
    set_color_depth(depth != 0 ? depth : fallback_colour_depth);
    window_scale = fitting_scale(scale, window_width, window_height);
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, window_width * window_scale,
                     window_height * window_scale, 0, 0) != 0) {
        char what[64];
        snprintf(what, sizeof what, "cannot open the %dx%d window", window_width * window_scale,
                 window_height * window_scale);
        return fail_start(what, allegro_reason());
    }
    set_color_conversion(COLORCONV_TOTAL);
    install_exit_requests();
    watch_keyboard_focus();
    if (install_int_ex(fps_tick, SECS_TO_TIMER(1)) != 0)
        return fail_start("cannot start the frame-rate timer", allegro_reason());
    buffer = create_bitmap(view_width(), view_height());
    if (!buffer)
        return fail_start("cannot create the back buffer", "not enough memory");
    clear_bitmap(buffer);
    load_map(level, "map.txt");
    place_at_start(level, true);
    index_map(level);
    player_controls = PlayerControls(3, KeyBindings(KEY_LEFT, KEY_RIGHT, KEY_SPACE, KEY_RCONTROL));
    counter_frequency = read_counter_frequency();
    dt.store(first_dt, std::memory_order_relaxed);
    return 0;
}

// A cap of 0 leaves the loop uncapped.
static void run_pass(int fps_cap)
{
    start_pass_timing(read_counter());
    release_keys_if_keyboard_lost();
    float step = pass_step(world_step(dt.load(std::memory_order_relaxed)));
    play_or_hold(level, buffer, step);
    draw_frame_rate(buffer, fps.load(std::memory_order_relaxed));
    present(buffer);
    clear_bitmap(buffer);
    if (fps_cap)
        hold_to_frame_cap(frame_start, fps_cap);
    hold_to_recorded_step(frame_start);
    end_pass_timing(read_counter());
}

static void shut_down()
{
    end_pause();
    unindex_map(level);
    free_map(level);
    destroy_bitmap(buffer);
    buffer = nullptr;
    allegro_exit();
}

int main(int argc, char *argv[])
{
    keep_absolute_path_entries();
    GameOptions options;
    int status;
    OptionsOutcome outcome = read_game_options(argc, argv, options, status);
    if (outcome == OptionsOutcome::exit)
        return status;
    if (outcome == OptionsOutcome::check && options.replay_file)
        return check_replay(options.replay_file, options.check_folder, options.path_file);
    if (outcome == OptionsOutcome::check) {
        look_at_checked_level = warn_about_level;
        return status_with_warnings(check_level(options.check_folder));
    }
    status = begin_run(options);
    if (status != 0)
        return status;
    if (start_up(options.scale) != 0) {
        allegro_exit();
        return 1;
    }
    if (options.fps_cap && !options.replay_file)
        keep_presses();
    start_up_finished();
    while (take_pass_keys(level) && !held_keys[KEY_ESC] && !take_kept_press(KEY_ESC) && !exit_requested()) {
        handle_play_keys();
        run_pass(options.fps_cap);
        show_window_title();
    }
    status = end_run(level);
    shut_down();
    return status;
}
END_OF_MAIN()
