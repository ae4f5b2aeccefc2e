// The library runs on its "none" system driver. The view the passes see is
// the window's, 800x600, given by a graphics-driver record that holds only
// the size (the camera and what is in view, and so the animation and the
// boxes, depend on it). The scene is drawn as the game draws it, since
// drawing is where animation advances, but into a bitmap of one pixel: no
// one looks at the pixels, and clearing and filling 800x600 of them cost
// nine tenths of a replay of the demo level. What is drawn and animated
// follows from the view's size alone, never from the bitmap's.
#include <allegro.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "additions/pause.h"
#include "additions/play_keys.h"
#include "additions/runs/recorded_run.h"
#include "additions/runs/replay_check.h"
#include "additions/runs/run_file.h"
#include "additions/runs/start_position.h"
#include "frame/game.h"
#include "level/layer_index.h"
#include "level/message.h"

const int view_w = 800, view_h = 600;
const int drawn_w = 1, drawn_h = 1;
const int replay_colour_depth = 32;
const int differences_shown = 20;

static void print_message(const char *text)
{
    fprintf(stderr, "%s\n", text);
}

static const char *kind_of(const Entity &e)
{
    return e.type == 0 ? "player" : "walker";
}

// Compares every mover with the recording; prints each that differs.
static int compare_ends(const Map &map, const std::vector<RunEnd> &ends)
{
    std::vector<RunEnd> now = movers_of(map);
    int differences = 0;
    auto say = [&](const std::string &text) {
        if (differences++ < differences_shown)
            printf("%s\n", text.c_str());
    };
    auto name = [](const RunEnd &m) {
        return "entity #" + std::to_string(m.index) + " of layer " + std::to_string(m.layer);
    };
    size_t a = 0, b = 0;  // both lists run in layer and array order
    while (a < now.size() || b < ends.size()) {
        bool in_level = a < now.size(), in_run = b < ends.size();
        if (in_level && in_run && now[a].layer == ends[b].layer && now[a].index == ends[b].index) {
            const RunEnd &m = now[a], &r = ends[b];
            if (m.x != r.x || m.y != r.y) {
                const Entity &e = map.layers[m.layer].entities[m.index];
                say(name(m) + " (" + kind_of(e) + ") ended at (" + short_text(m.x) + ", " +
                    short_text(m.y) + "), the recording at (" + short_text(r.x) + ", " +
                    short_text(r.y) + "): off by (" + short_text(m.x - r.x) + ", " +
                    short_text(m.y - r.y) + ")");
            }
            a++;
            b++;
        } else if (in_level && (!in_run || now[a].layer < ends[b].layer ||
                                (now[a].layer == ends[b].layer && now[a].index < ends[b].index))) {
            say(name(now[a]) + " moves in the level but not in the recording");
            a++;
        } else {
            say(name(ends[b]) + " moves in the recording but not in the level");
            b++;
        }
    }
    if (differences > differences_shown)
        printf("and %d more\n", differences - differences_shown);
    if (differences == 0)
        printf("every moving entity ended where the recording ended\n");
    return differences == 0 ? replay_same : replay_differs;
}

static const Entity *first_player(const Map &map)
{
    for (const Layer &layer : map.layers)
        for (int32_t i = 0; i < layer.entity_count; i++)
            if (layer.entities[i].type == 0)
                return &layer.entities[i];
    return nullptr;
}

// Writes the first player's top-left as a line "X Y"; a new piece of the
// path begins with an empty line.
static void write_player_place(FILE *path, const Map &map, bool new_piece)
{
    const Entity *p = first_player(map);
    if (!p)
        return;
    if (new_piece)
        fputc('\n', path);
    fprintf(path, "%s %s\n", short_text(p->x).c_str(), short_text(p->y).c_str());
}

// Whether two names name one file: the same device and inode, through
// whatever links.
static bool same_file(const char *a, const char *b)
{
    struct stat sa, sb;
    return stat(a, &sa) == 0 && stat(b, &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

int check_replay(const char *run_path, const char *folder, const char *path_file)
{
    // Opening the path for writing would empty the run before it is read.
    if (path_file && same_file(run_path, path_file)) {
        fprintf(stderr,
                "tarrow: the path file %s is the run file %s itself: writing the path would "
                "destroy the run; name another file\n",
                path_file, run_path);
        return replay_unreadable;
    }
    // The run's name is taken from where the command was given.
    char *run_file = realpath(run_path, nullptr);
    if (!run_file) {
        fprintf(stderr, "tarrow: cannot replay %s: %s\n", run_path, strerror(errno));
        return replay_unreadable;
    }
    std::string run_name = run_file;
    free(run_file);
    FILE *path = nullptr;
    if (path_file && !(path = fopen(path_file, "w"))) {
        fprintf(stderr, "tarrow: cannot write the path to %s: %s\n", path_file, strerror(errno));
        return replay_unreadable;
    }
    if (chdir(folder) != 0) {
        fprintf(stderr, "tarrow: cannot enter the level folder %s: %s\n", folder, strerror(errno));
        return replay_unreadable;
    }
    uint64_t checksum = 0;
    std::string reason;
    if (!level_checksum(checksum, reason)) {
        fprintf(stderr, "tarrow: cannot read map.txt in %s: %s\n", folder, reason.c_str());
        return replay_unreadable;
    }
    GameOptions options;
    options.replay_file = run_name.c_str();
    if (begin_run(options) != 0)
        return replay_unreadable;

    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
        fprintf(stderr, "tarrow: cannot start Allegro: %s\n", allegro_error);
        return replay_unreadable;
    }
    set_color_depth(replay_colour_depth);
    show_message = print_message;
    GFX_DRIVER view = {};
    view.w = view_w;
    view.h = view_h;
    gfx_driver = &view;
    buffer = create_bitmap(drawn_w, drawn_h);
    if (!buffer) {
        gfx_driver = nullptr;
        fprintf(stderr, "tarrow: not enough memory for the view\n");
        return replay_unreadable;
    }
    clear_bitmap(buffer);
    // The player's keys as the game's start-up binds them.
    player_controls = PlayerControls(3, KeyBindings(KEY_LEFT, KEY_RIGHT, KEY_SPACE, KEY_RCONTROL));
    camera_x = camera_start_x;
    camera_y = camera_start_y;
    load_map(level, "map.txt");
    place_at_start(level, true);
    index_map(level);
    if (path)
        write_player_place(path, level, false);

    // The window's loop, less the clock, the frame rate and the screen. A
    // restart puts the player back at its start: the path breaks there, and
    // its next piece begins where the player starts again.
    while (take_pass_keys(level) && !held_keys[KEY_ESC]) {
        if (handle_play_keys() && path)
            write_player_place(path, level, true);
        play_or_hold(level, buffer, pass_step(0));
        clear_bitmap(buffer);
        if (path)
            write_player_place(path, level, false);
    }
    if (path && fclose(path) != 0)
        fprintf(stderr, "tarrow: the path could not be written to %s\n", path_file);

    say_player_end(level);
    int status = compare_ends(level, recorded_ends());
    end_pause();
    unindex_map(level);
    free_map(level);
    destroy_bitmap(buffer);
    buffer = nullptr;
    gfx_driver = nullptr;
    return status;
}
