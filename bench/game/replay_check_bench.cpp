// tarrow --check --replay of a recorded minute: 3,600 passes of a sixtieth of
// a second (as the editor's play-tests record them, under --fps 60), running
// right and left by turns and jumping, replayed with no window on the demo
// level and on a level of 1,000,000 tiles (five layers of floors, ten
// walkers in each layer). Each iteration also replays a run of no passes on
// the same level, so that reading and indexing the level, which any replay
// pays once, is told apart from the minute's passes.
//
// Times are the thread's processor time; what the check prints goes to
// /dev/null meanwhile. The heap is trimmed before each check, untimed, so
// that each starts like a fresh program and neither inherits the other's
// freed memory.
#include <allegro.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "../generated_level.h"
#include "additions/runs/replay_check.h"
#include "additions/runs/run_file.h"

namespace {

namespace fs = std::filesystem;

const int minute_passes = 3600;
const float pass_step = 1.0f / 60;
const int turn_passes = 300;  // five seconds one way, then five the other
const int jump_period = 90, jump_passes = 10;

const int large_layer_tiles = 200000;
const int row_tiles = 1000, row_spacing = 200, tile_size = 32;
const int walkers_per_layer = 10, walker_spacing = 100;

// Writes a run of the given passes for the map.txt in folder.
void write_run(const fs::path &folder, const fs::path &run_path, int passes)
{
    fs::path working = fs::current_path();
    fs::current_path(folder);
    RecordedRun run;
    std::string reason;
    level_checksum(run.level_checksum, reason);
    fs::current_path(working);
    FILE *file = fopen(run_path.c_str(), "w");
    write_run_header(file, run);
    for (int k = 0; k < passes; k++) {
        uint8_t keys = (k / turn_passes) % 2 == 0 ? run_key_right : run_key_left;
        if (k % jump_period < jump_passes)
            keys |= run_key_space;
        write_run_pass(file, RunPass{pass_step, keys});
    }
    fputs("end 0\n", file);
    fclose(file);
}

// Five layers of floors, rows of tiles far enough apart that the view holds
// one, with ten walkers on each layer's first row and the player on layer 0's.
void write_large_level(const fs::path &folder)
{
    FILE *file = fopen((folder / "map.txt").c_str(), "w");
    fprintf(file, "001\ntileset.bmp\n");
    for (int l = 0; l < layer_count; l++) {
        int walkers = l == 0 ? walkers_per_layer + 1 : walkers_per_layer;
        fprintf(file, "%d\n", large_layer_tiles);
        if (l == 0)
            fprintf(file, "0 64 368 4 0 0 32 32 32 0 32 32 64 0 32 32 96 0 32 32 0 0 0 0\n");
        for (int w = 1; w <= walkers_per_layer; w++)
            fprintf(file, "2 %d %d 3 0 0 32 32 32 0 32 32 64 0 32 32 1 0 0 1\n",
                    w * walker_spacing * tile_size / 10, row_spacing * 2 - tile_size);
        for (int k = 0; k < large_layer_tiles - walkers; k++)
            fprintf(file, "1 %d %d 1 0 0 32 32 0 0 0 0\n", k % row_tiles * tile_size,
                    (k / row_tiles + 2) * row_spacing);
    }
    fclose(file);
}

// A scratch folder holding the level, the minute and a run of no passes.
struct ReplayFolder {
    fs::path folder, minute, no_passes;

    explicit ReplayFolder(bool large)
    {
        char name[] = "/tmp/replay_check_bench.XXXXXX";
        folder = mkdtemp(name);
        fs::path demo = fs::path(DEMO_LEVEL);
        fs::copy_file(demo / "tileset.bmp", folder / "tileset.bmp");
        if (large)
            write_large_level(folder);
        else
            fs::copy_file(demo / "map.txt", folder / "map.txt");
        minute = folder / "minute.txt";
        no_passes = folder / "no_passes.txt";
        write_run(folder, minute, minute_passes);
        write_run(folder, no_passes, 0);
    }
    ReplayFolder(const ReplayFolder &) = delete;
    ReplayFolder &operator=(const ReplayFolder &) = delete;
    ~ReplayFolder() { fs::remove_all(folder); }
};

// Processor seconds of one check of the run.
double seconds_to_check(const ReplayFolder &replay, const fs::path &run)
{
    malloc_trim(0);
    fflush(stdout);
    int kept = dup(STDOUT_FILENO);
    int nowhere = open("/dev/null", O_WRONLY);
    dup2(nowhere, STDOUT_FILENO);
    double start = generated_level::thread_seconds();
    check_replay(run.c_str(), replay.folder.c_str(), nullptr);
    double took = generated_level::thread_seconds() - start;
    fflush(stdout);
    dup2(kept, STDOUT_FILENO);
    close(kept);
    close(nowhere);
    return took;
}

// Argument 0: the demo level; 1: the level of a million tiles.
void BM_CheckReplayOfAMinute(benchmark::State &state)
{
    fs::path working = fs::current_path();
    ReplayFolder replay(state.range(0) == 1);
    double minute = 0, level_alone = 0;
    for (auto _ : state) {
        minute += seconds_to_check(replay, replay.minute);
        level_alone += seconds_to_check(replay, replay.no_passes);
    }
    fs::current_path(working);
    double n = double(state.iterations());
    state.counters["minute_s"] = minute / n;
    state.counters["level_alone_s"] = level_alone / n;
    state.counters["passes_s"] = (minute - level_alone) / n;
}
BENCHMARK(BM_CheckReplayOfAMinute)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
