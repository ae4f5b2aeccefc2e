// The game knows where the player went; the editor asks it by replaying the
// recording with no window, which goes through the very passes of the run.
// The places are read back in the C locale's decimals.
#include "additions/playtest/run_path.h"

#include <allegro.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "additions/playtest/game_launch.h"
#include "frame/editor.h"

struct PathPoint {
    float x, y;
};

const size_t most_points = 4000000;  // pixels apart, far beyond any run a designer plays

static std::vector<PathPoint> path;
static int32_t path_layer = -1;
static bool path_shown = false;

// The layer of the level's first player, or -1 when it has none.
static int32_t player_layer()
{
    for (int32_t l = 0; l < layer_count; l++)
        for (int32_t i = 0; i < level.layers[l].tile_count; i++)
            if (level.layers[l].tiles[i].type == 0)
                return l;
    return -1;
}

static bool read_path(const std::string &path_file)
{
    FILE *file = fopen(path_file.c_str(), "r");
    if (!file)
        return false;
    // A place on the pixel of the one before adds nothing to the drawing.
    PathPoint point;
    while (path.size() < most_points && fscanf(file, "%f %f", &point.x, &point.y) == 2)
        if (path.empty() || int(point.x) != int(path.back().x) ||
            int(point.y) != int(path.back().y))
            path.push_back(point);
    fclose(file);
    return !path.empty();
}

void trace_run_path(const std::string &tarrow, const std::string &run_file)
{
    path.clear();
    path.shrink_to_fit();
    path_layer = player_layer();
    std::string path_file = run_file + ".path";
    unlink(path_file.c_str());
    int status = run_and_wait(tarrow, {"--check", "--path", path_file, "--replay", run_file, "."},
                              true);
    bool traced = (status == 0 || status == 1) && read_path(path_file);
    unlink(path_file.c_str());
    if (!traced || path_layer < 0) {
        path.clear();
        return;
    }
    path_shown = true;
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
    if (!path_shown || path.empty() || active_layer != path_layer)
        return;
    const int line_colour = makecol(255, 255, 0);
    const int start_colour = makecol(0, 255, 0);
    const int end_colour = makecol(255, 0, 0);
    const int mark = 3;
    auto at_x = [](float x) { return int(x) - scroll_x; };
    auto at_y = [](float y) { return int(y) - scroll_y; };
    for (size_t i = 1; i < path.size(); i++)
        line(dest, at_x(path[i - 1].x), at_y(path[i - 1].y), at_x(path[i].x), at_y(path[i].y),
             line_colour);
    const PathPoint &start = path.front(), &end = path.back();
    rectfill(dest, at_x(start.x) - mark, at_y(start.y) - mark, at_x(start.x) + mark,
             at_y(start.y) + mark, start_colour);
    line(dest, at_x(end.x) - mark, at_y(end.y) - mark, at_x(end.x) + mark, at_y(end.y) + mark,
         end_colour);
    line(dest, at_x(end.x) - mark, at_y(end.y) + mark, at_x(end.x) + mark, at_y(end.y) - mark,
         end_colour);
}
