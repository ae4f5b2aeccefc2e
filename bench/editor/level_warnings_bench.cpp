// The level's warnings as F8 works them out, on one layer of blocks in rows
// with every hundredth tile a walker half a block to the right (inside its
// neighbour) and the first the player: the check for players and walkers
// that start inside another tile alone, and every warning, on layers of
// 10,000 and 1,000,000 tiles; then the check with every tile a walker.
// Each reports its processor time per tile.
#include <benchmark/benchmark.h>

#include "additions/warnings/level_warnings.h"
#include "additions/warnings/start_inside.h"
#include "level/map.h"

// Rows of a thousand blocks, 32 pixels apart.
static void build_level(Map &map, int32_t tiles, int32_t walker_every)
{
    Layer &layer = map.layers[0];
    layer.tiles = static_cast<Tile *>(resize_array(nullptr, sizeof(Tile) * size_t(tiles)));
    layer.tile_count = tiles;
    for (int32_t i = 0; i < tiles; i++) {
        layer.tiles[i] = new_block(i % 1000 * 32, i / 1000 * 32);
        if (i % walker_every == 0) {
            layer.tiles[i].type = 2;
            layer.tiles[i].x += 16;
        }
    }
    layer.tiles[0].type = 0;
}

static void report_per_tile(benchmark::State &state)
{
    state.counters["per_tile"] = benchmark::Counter(
        double(state.iterations()) * double(state.range(0)),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

static void start_inside_check(benchmark::State &state)
{
    Map map;
    build_level(map, int32_t(state.range(0)), int32_t(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(tile_each_mover_starts_inside(map.layers[0]));
    report_per_tile(state);
    free_map(map);
}

static void every_warning(benchmark::State &state)
{
    Map map;
    build_level(map, int32_t(state.range(0)), int32_t(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(level_warnings(map));
    report_per_tile(state);
    free_map(map);
}

BENCHMARK(start_inside_check)
    ->Args({10000, 100})
    ->Args({1000000, 100})
    ->Args({1000000, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(every_warning)
    ->Args({10000, 100})
    ->Args({1000000, 100})
    ->Unit(benchmark::kMillisecond);
