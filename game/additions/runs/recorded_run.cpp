// A recording is written to a temporary file beside the name asked for and
// renamed to it only when whole, so the name holds a whole run or nothing
// new. A replay is read whole and checked before the window opens.
//
// A run file holds at most max_run_passes passes, since the reader keeps
// every pass in memory and refuses a longer file. A recording that reaches
// it is finished there, with the movers as that last pass left them, so
// that it replays to the same end; play goes on unrecorded.
#include <allegro.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "additions/kept_presses.h"
#include "additions/runs/recorded_run.h"
#include "additions/runs/run_file.h"
#include "additions/runs/start_position.h"
#include "frame/clock.h"
#include "frame/game.h"

enum class RunMode { none, recording, replaying };

static RunMode mode = RunMode::none;
static volatile char pass_keys[KEY_MAX];  // what held_keys points at in a run
static uint8_t pass_key_bits = 0;         // the same keys as run_key_* bits
static FILE *record = nullptr;            // the temporary file, while recording
static std::string record_path, temporary_path;
static size_t passes_recorded = 0;
static int recording_status = 0;  // 1 once a recording could not be written
static RecordedRun replay;
static size_t next_pass = 0;  // the replay's pass to play next

// The game's keys and their bits in a run file.
struct RunKey {
    uint8_t bit;
    int scancode;
};

static const RunKey run_keys[] = {
    {run_key_left, KEY_LEFT}, {run_key_right, KEY_RIGHT}, {run_key_space, KEY_SPACE},
    {run_key_r, KEY_R},       {run_key_p, KEY_P},         {run_key_escape, KEY_ESC},
};

static void set_pass_keys(uint8_t bits)
{
    pass_key_bits = bits;
    for (const RunKey &k : run_keys)
        pass_keys[k.scancode] = (bits & k.bit) ? 1 : 0;
}

// A game that ends before its loop does (a start-up step fails, a signal
// during start-up) leaves no temporary file behind.
static void drop_unfinished_recording()
{
    if (!record)
        return;
    fclose(record);
    record = nullptr;
    unlink(temporary_path.c_str());
}

static int begin_recording(const char *path)
{
    RecordedRun header;
    std::string reason;
    if (!level_checksum(header.level_checksum, reason))
        header.level_checksum = 0;  // the game plays what it read; so will the replay
    header.has_start = start_position.given;
    header.start_x = start_position.x;
    header.start_y = start_position.y;
    record_path = path;
    temporary_path = record_path + ".XXXXXX";
    int fd = mkstemp(&temporary_path[0]);
    if (fd < 0) {
        fprintf(stderr, "tarrow: cannot record the run into %s: %s\n", path, strerror(errno));
        return 1;
    }
    mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    record = fdopen(fd, "w");
    if (!record) {
        fprintf(stderr, "tarrow: cannot record the run into %s: %s\n", path, strerror(errno));
        close(fd);
        unlink(temporary_path.c_str());
        return 1;
    }
    atexit(drop_unfinished_recording);
    write_run_header(record, header);
    passes_recorded = 0;
    recording_status = 0;
    mode = RunMode::recording;
    held_keys = pass_keys;
    return 0;
}

static int begin_replaying(const char *path)
{
    std::string error;
    if (!read_run_file(path, replay, error)) {
        fprintf(stderr, "tarrow: cannot replay %s: %s\n", path, error.c_str());
        return 2;
    }
    uint64_t checksum = 0;
    std::string reason;
    if (level_checksum(checksum, reason) && checksum != replay.level_checksum)
        fprintf(stderr,
                "tarrow: map.txt has changed since %s was recorded; replaying it all the same\n",
                path);
    start_position.given = replay.has_start;
    start_position.x = replay.start_x;
    start_position.y = replay.start_y;
    next_pass = 0;
    mode = RunMode::replaying;
    held_keys = pass_keys;
    return 0;
}

int begin_run(const GameOptions &options)
{
    start_position.given = options.has_start;
    start_position.x = options.start_x;
    start_position.y = options.start_y;
    if (options.record_file)
        return begin_recording(options.record_file);
    if (options.replay_file)
        return begin_replaying(options.replay_file);
    return 0;
}

// Writes the end, flushes the file to disk and gives it its name; the game
// reads the keyboard again. 0, or 1 after one line on standard error.
static int finish_recording(const Map &map)
{
    mode = RunMode::none;
    held_keys = key;
    write_run_end(record, map);
    bool written = fflush(record) == 0 && !ferror(record) && fsync(fileno(record)) == 0;
    int error = errno;
    written = fclose(record) == 0 && written;
    record = nullptr;
    if (written && rename(temporary_path.c_str(), record_path.c_str()) == 0)
        return 0;
    if (written)
        error = errno;
    unlink(temporary_path.c_str());
    fprintf(stderr, "tarrow: the run could not be written to %s: %s\n", record_path.c_str(),
            strerror(error));
    return 1;
}

bool take_pass_keys(const Map &map, size_t most_passes)
{
    if (mode == RunMode::recording && passes_recorded == most_passes) {
        fprintf(stderr,
                "tarrow: the run has %zu frames, the most a run file holds: it is written to "
                "%s as it stands, and the game goes on unrecorded\n",
                most_passes, record_path.c_str());
        recording_status = finish_recording(map);
    }
    if (mode == RunMode::recording) {
        uint8_t bits = 0;
        // A press of Escape, R or P that the frame cap kept counts as held.
        for (const RunKey &k : run_keys)
            if (key[k.scancode] || take_kept_press(k.scancode))
                bits |= k.bit;
        set_pass_keys(bits);
    } else if (mode == RunMode::replaying) {
        if (key[KEY_ESC] || next_pass == replay.passes.size())
            return false;
        set_pass_keys(replay.passes[next_pass].keys);
    }
    return true;
}

float pass_step(float measured)
{
    if (mode == RunMode::recording) {
        write_run_pass(record, RunPass{measured, pass_key_bits});
        passes_recorded++;
    }
    if (mode != RunMode::replaying)
        return measured;
    return replay.passes[next_pass++].step;
}

void hold_to_recorded_step(int64_t pass_start)
{
    if (mode != RunMode::replaying || next_pass == 0)
        return;
    double step = replay.passes[next_pass - 1].step;
    for (;;) {
        double elapsed = static_cast<double>(read_counter() - pass_start) / counter_frequency;
        if (elapsed >= step)
            return;
        std::this_thread::sleep_for(std::chrono::duration<double>(step - elapsed));
    }
}

void say_player_end(const Map &map)
{
    for (const Layer &layer : map.layers)
        for (int32_t i = 0; i < layer.entity_count; i++)
            if (layer.entities[i].type == 0) {
                const Entity &p = layer.entities[i];
                printf("the player ended at (%s, %s)\n", short_text(p.x).c_str(),
                       short_text(p.y).c_str());
                return;
            }
    printf("the level has no player\n");
}

int end_run(const Map &map)
{
    if (mode == RunMode::replaying)
        say_player_end(map);
    if (mode != RunMode::recording)
        return recording_status;
    return finish_recording(map);
}

const std::vector<RunEnd> &recorded_ends()
{
    return replay.ends;
}
