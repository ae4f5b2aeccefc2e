// One change to a layer of a million tiles, as the user makes it, with the
// undo history recording it: a left click that places a block, one that
// raises a type, a Ctrl+right click that removes the first tile (every
// other tile moves down a place), a middle click that stamps the selected
// tile, and one step of a painting stroke. Each reports the bytes the
// history held for it. Then the undo and redo of Delete on a hundred tiles
// spread over the layer. The rescue copy, which a click brings up to date
// before it waits for the button's release, is measured apart: the changes
// count the level as saved, so that they make none. Then the copy made whole
// (at load, or after an edit that names no tiles), and two clicks and a
// stamp, each with the copy brought up to date after it.
#include <allegro.h>
#include <benchmark/benchmark.h>

#include <vector>

#include "additions/building/group_edits.h"
#include "additions/building/middle_button.h"
#include "additions/history/change_history.h"
#include "frame/editor.h"
#include "level/rescue_copy.h"

const int32_t layer_tiles = 1000000;
const int left_button = 1;
const int right_button = 2;
const int middle_button = 4;

static void let_go()
{
    mouse_b = 0;
    key[KEY_LCONTROL] = 0;
}

static bool never_differs()
{
    return false;
}

static bool always_differs()
{
    return true;
}

// Blocks in rows below the window, the first of them under the pointer at
// (10, 10) and the last at (100, 100); the window's other pixels are empty.
static void start_level()
{
    free_map(level);
    clear_history();
    Layer &layer = level.layers[0];
    layer.tiles = static_cast<Tile *>(resize_array(nullptr, sizeof(Tile) * layer_tiles));
    layer.tile_count = layer_tiles;
    layer.tiles[0] = new_block(0, 0);
    for (int32_t i = 1; i < layer_tiles - 1; i++)
        layer.tiles[i] = new_block(i % 1000 * 32, 10000 + i / 1000 * 32);
    layer.tiles[layer_tiles - 1] = new_block(90, 90);
    active_layer = 0;
    selected_tile = layer_tiles - 1;
    active_frame = 0;
    edit_mode = 0;
    scroll_x = scroll_y = 0;
    release_wait_turn = let_go;
    before_level_change = record_splice;
    level_differs_from_file = never_differs;
}

static void end_level(benchmark::State &state, size_t history_before, int64_t changes)
{
    state.counters["history_bytes_per_change"] =
        double(history_bytes() - history_before) / double(changes);
    clear_history();
    free_map(level);
}

static void press(int x, int y, int buttons)
{
    mouse_x = x;
    mouse_y = y;
    mouse_b = buttons;
}

static void place_block()
{
    press(400, 300, left_button);
    handle_mouse_buttons();
}

static void raise_type()
{
    press(100, 100, left_button);
    handle_mouse_buttons();
}

// The press and the release of a middle click on empty space.
static void stamp()
{
    press(400, 300, middle_button);
    middle_button_step();
    mouse_b = 0;
    middle_button_step();
}

static void click_places_block(benchmark::State &state)
{
    start_level();
    int64_t changes = 0;
    for (auto _ : state) {
        place_block();
        changes++;
    }
    end_level(state, 0, changes);
}

static void click_raises_type(benchmark::State &state)
{
    start_level();
    int64_t changes = 0;
    for (auto _ : state) {
        raise_type();
        changes++;
    }
    end_level(state, 0, changes);
}

// Undoing puts the tile back for the next turn, untimed.
static void click_removes_first_tile(benchmark::State &state)
{
    start_level();
    int64_t changes = 0;
    size_t history = 0;
    for (auto _ : state) {
        press(10, 10, right_button);
        key[KEY_LCONTROL] = 1;
        handle_mouse_buttons();
        state.PauseTiming();
        history += history_bytes();
        changes++;
        undo_change();
        clear_history();
        state.ResumeTiming();
    }
    state.counters["history_bytes_per_change"] = double(history) / double(changes);
    clear_history();
    free_map(level);
}

static void middle_click_stamps(benchmark::State &state)
{
    start_level();
    int64_t changes = 0;
    for (auto _ : state) {
        stamp();
        changes++;
    }
    end_level(state, 0, changes);
}

// Each frame of the stroke the pointer enters the next cell to the right.
static void paint_step(benchmark::State &state)
{
    start_level();
    int x = 200;
    press(x, 300, middle_button);
    middle_button_step();
    size_t history = history_bytes();
    int64_t changes = 0;
    for (auto _ : state) {
        x += 32;
        if (x > 780) {
            state.PauseTiming();
            scroll_x += x - 200;
            x = 200;
            state.ResumeTiming();
        }
        mouse_x = x;
        middle_button_step();
        changes++;
    }
    mouse_b = 0;
    middle_button_step();
    end_level(state, history, changes);
}

static void group_removal_undone_and_redone(benchmark::State &state)
{
    start_level();
    std::vector<int32_t> group;
    for (int32_t i = 5; i < layer_tiles; i += layer_tiles / 100)
        group.push_back(i);
    record_tiles_removal(group);
    remove_tiles(level.layers[0], group);
    for (auto _ : state) {
        undo_change();
        redo_change();
    }
    state.counters["history_bytes"] = double(history_bytes());
    clear_history();
    free_map(level);
}

// The copy of the level's text a change brings, apart from the change.
static void rescue_copy_of_level(benchmark::State &state)
{
    start_level();
    level_differs_from_file = always_differs;
    for (auto _ : state) {
        level_changes++;
        keep_rescue_copy_current();
    }
    release_rescue_copy();
    clear_history();
    free_map(level);
}

// A change and the rescue copy brought up to date after it, as each frame
// that edits does: the change names its tiles, so only the piece that holds
// them is made again.
static void with_rescue_copy(benchmark::State &state, void (*change)())
{
    start_level();
    level_differs_from_file = always_differs;
    level_changes++;  // the load's whole copy
    keep_rescue_copy_current();
    int64_t changes = 0;
    for (auto _ : state) {
        change();
        keep_rescue_copy_current();
        changes++;
    }
    release_rescue_copy();
    end_level(state, 0, changes);
}

BENCHMARK(click_places_block)->Unit(benchmark::kMicrosecond);
BENCHMARK(click_raises_type)->Unit(benchmark::kMicrosecond);
BENCHMARK(click_removes_first_tile)->Unit(benchmark::kMicrosecond);
BENCHMARK(middle_click_stamps)->Unit(benchmark::kMicrosecond);
BENCHMARK(paint_step)->Unit(benchmark::kMicrosecond);
BENCHMARK(group_removal_undone_and_redone)->Unit(benchmark::kMicrosecond);
BENCHMARK(rescue_copy_of_level)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(with_rescue_copy, click_places_block, place_block)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(with_rescue_copy, click_raises_type, raise_type)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(with_rescue_copy, middle_click_stamps, stamp)->Unit(benchmark::kMicrosecond);
