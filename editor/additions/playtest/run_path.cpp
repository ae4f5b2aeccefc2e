// The game knows where the player went; the editor asks it by replaying the
// recording with no window, which goes through the very passes of the run.
// The replay is a second process that each frame looks at without waiting,
// so a long run keeps the editor drawing and answering keys meanwhile.
#include "additions/playtest/run_path.h"

#include <allegro.h>
#include <unistd.h>

#include <vector>

#include "additions/playtest/game_launch.h"
#include "additions/playtest/path_drawing.h"
#include "additions/playtest/path_file.h"
#include "desktop/desktop.h"
#include "frame/editor.h"
#include "level/message.h"

// The replay under way, and the files it reads and writes.
static RunningProgram replay;
static std::string replay_run_file, replay_path_file;
static int32_t replay_layer = -1;

// The path drawn.
static PathPieces path;
static int32_t path_layer = -1;
static bool path_shown = false;

static void remove_run_files()
{
    if (!replay_run_file.empty())
        unlink(replay_run_file.c_str());
    if (!replay_path_file.empty())
        unlink(replay_path_file.c_str());
    replay_run_file.clear();
    replay_path_file.clear();
}

void trace_run_path(const std::string &tarrow, const std::string &run_file, int32_t layer)
{
    replay_run_file = run_file;
    replay_path_file = run_file + ".path";
    replay_layer = layer;
    unlink(replay_path_file.c_str());
    if (layer < 0 ||
        !start_program(replay, tarrow,
                       {"--check", "--path", replay_path_file, "--replay", run_file, "."}, true))
        remove_run_files();
}

void follow_run_replay()
{
    int status = 0;
    if (replay.pid < 0 || !program_ended(replay, status))
        return;
    // 1: the replay ended elsewhere than the recording, which still went this way.
    if (status == 0 || status == 1) {
        if (read_path_file(replay_path_file, path)) {
            path_layer = replay_layer;
            path_shown = true;
        }
    } else if (!replay.asked_to_end) {
        show_message(("The run's path cannot be drawn: " +
                      failure_text("Tarrow's replay of it", status, replay))
                         .c_str());
    }
    remove_run_files();
}

bool run_being_drawn()
{
    return replay.pid >= 0;
}

void end_run_replay()
{
    end_program(replay);
    remove_run_files();
    path.clear();
    path.shrink_to_fit();
}

void toggle_run_path()
{
    if (key[KEY_F7]) {
        path_shown = !path_shown;
        wait_key_release(KEY_F7);
    }
}

void draw_run_path(BITMAP *dest)
{
    if (path_shown && active_layer == path_layer)
        draw_path(dest, path, scroll_x, scroll_y);
}
