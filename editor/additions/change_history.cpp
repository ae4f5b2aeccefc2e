// Each step holds a copy of one layer: its tiles, and all their frames in
// one array, so that a step takes two allocations whatever its size and the
// bytes it counts are the bytes it holds. Putting a step back gives each
// tile frame arrays of its own again.
#include "additions/change_history.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <utility>
#include <vector>

#include "frame/editor.h"

size_t history_byte_limit = default_history_byte_limit;

namespace {

struct Step {
    int32_t layer;
    int32_t tile;
    int32_t frame;
    int64_t revision;  // the revision the level has with this layer in place
    std::vector<Tile> tiles;       // frame pointers null: the frames are below
    std::vector<int32_t> frames;   // per tile: setx, sety, sizex, sizey
    size_t bytes;
};

std::deque<Step> undo_list;
std::deque<Step> redo_list;
size_t undo_bytes = 0;
int64_t current_revision = 0;
int64_t next_revision = 1;
int64_t saved_revision = 0;

// The layer's tiles and frames, selected where the user is.
Step copy_layer(int32_t layer_index, int32_t tile, int32_t frame, int64_t revision)
{
    const Layer &layer = level.layers[layer_index];
    Step step{layer_index, tile, frame, revision, {}, {}, 0};
    size_t frame_count = 0;
    for (int32_t i = 0; i < layer.tile_count; i++)
        frame_count += size_t(layer.tiles[i].frames);
    step.tiles.reserve(layer.tile_count);
    step.frames.reserve(4 * frame_count);
    for (int32_t i = 0; i < layer.tile_count; i++) {
        const Tile &tile = layer.tiles[i];
        for (const int32_t *array : {tile.setx, tile.sety, tile.sizex, tile.sizey})
            step.frames.insert(step.frames.end(), array, array + tile.frames);
        Tile copy = tile;
        copy.setx = copy.sety = copy.sizex = copy.sizey = nullptr;
        step.tiles.push_back(copy);
    }
    step.bytes = sizeof(Step) + sizeof(Tile) * step.tiles.capacity() +
                 sizeof(int32_t) * step.frames.capacity();
    return step;
}

void release(Step &step)
{
    std::vector<Tile>().swap(step.tiles);
    std::vector<int32_t>().swap(step.frames);
}

void release_all(std::deque<Step> &steps)
{
    for (Step &step : steps)
        release(step);
    steps.clear();
}

// Replaces the step's layer with the step's tiles, which the level then owns,
// and selects where the change was made.
void put_back(Step &step)
{
    Layer &layer = level.layers[step.layer];
    for (int32_t i = 0; i < layer.tile_count; i++)
        free_frames(layer.tiles[i]);
    free(layer.tiles);
    layer.tiles = nullptr;
    layer.tile_count = 0;
    const int32_t *frames = step.frames.data();
    for (const Tile &copy : step.tiles) {
        Tile tile(copy.x, copy.y, copy.type, copy.d1, copy.d2, copy.d3, copy.d4, copy.frames);
        for (int32_t *array : {tile.setx, tile.sety, tile.sizex, tile.sizey}) {
            std::copy(frames, frames + tile.frames, array);
            frames += tile.frames;
        }
        add(layer, tile);
    }
    release(step);
    active_layer = step.layer;
    selected_tile = step.tile;
    active_frame = step.frame;
    fit_selection_to_layer();
    current_revision = step.revision;
}

// Moves the newest step of from back into the level, after copying what it
// replaces onto to.
bool swap_step(std::deque<Step> &from, std::deque<Step> &to)
{
    if (from.empty())
        return false;
    Step step = std::move(from.back());
    from.pop_back();
    to.push_back(copy_layer(step.layer, step.tile, step.frame, current_revision));
    put_back(step);
    level_changes++;
    return true;
}

void drop_oldest_beyond_limit()
{
    while (undo_bytes > history_byte_limit && undo_list.size() > 1) {
        undo_bytes -= undo_list.front().bytes;
        release(undo_list.front());
        undo_list.pop_front();
    }
}

}  // namespace

void record_change()
{
    release_all(redo_list);
    undo_list.push_back(copy_layer(active_layer, selected_tile, active_frame, current_revision));
    undo_bytes += undo_list.back().bytes;
    current_revision = next_revision++;
    drop_oldest_beyond_limit();
}

bool undo_change()
{
    if (undo_list.empty())
        return false;
    undo_bytes -= undo_list.back().bytes;
    return swap_step(undo_list, redo_list);
}

bool redo_change()
{
    if (!swap_step(redo_list, undo_list))
        return false;
    undo_bytes += undo_list.back().bytes;
    drop_oldest_beyond_limit();
    return true;
}

size_t undo_steps()
{
    return undo_list.size();
}

size_t history_bytes()
{
    return undo_bytes;
}

void mark_level_saved()
{
    saved_revision = current_revision;
}

bool level_unsaved()
{
    return current_revision != saved_revision;
}

void clear_history()
{
    release_all(undo_list);
    release_all(redo_list);
    undo_bytes = 0;
    current_revision = next_revision++;
    saved_revision = current_revision;
}
