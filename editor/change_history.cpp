// Each step holds a deep copy of one layer; the tiles' frame arrays belong to
// the step until it is dropped or put back into the level.
#include "change_history.h"

#include <cstdlib>
#include <deque>
#include <vector>

#include "editor.h"

namespace {

struct Step {
    int32_t layer;
    int32_t tile;
    int32_t frame;
    int64_t revision;  // the revision the level has with this layer in place
    std::vector<Tile> tiles;
    size_t bytes;
};

std::deque<Step> undo_list;
std::deque<Step> redo_list;
size_t undo_bytes = 0;
int64_t current_revision = 0;
int64_t next_revision = 1;
int64_t saved_revision = 0;

int32_t *copy_frames(const int32_t *frames, int32_t count)
{
    size_t bytes = sizeof(int32_t) * count;
    int32_t *copy = static_cast<int32_t *>(resize_array(nullptr, bytes));
    for (int32_t k = 0; k < count; k++)
        copy[k] = frames[k];
    return copy;
}

// The layer's tiles with frames of their own, selected where the user is.
Step copy_layer(int32_t layer_index, int32_t tile, int32_t frame, int64_t revision)
{
    const Layer &layer = level.layers[layer_index];
    Step step{layer_index, tile, frame, revision, {}, 0};
    step.tiles.reserve(layer.tile_count);
    for (int32_t i = 0; i < layer.tile_count; i++) {
        Tile copy = layer.tiles[i];
        copy.setx = copy_frames(copy.setx, copy.frames);
        copy.sety = copy_frames(copy.sety, copy.frames);
        copy.sizex = copy_frames(copy.sizex, copy.frames);
        copy.sizey = copy_frames(copy.sizey, copy.frames);
        step.tiles.push_back(copy);
        step.bytes += sizeof(Tile) + 4 * sizeof(int32_t) * size_t(copy.frames);
    }
    return step;
}

void release(Step &step)
{
    for (Tile &tile : step.tiles)
        free_frames(tile);
    step.tiles.clear();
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
    for (const Tile &tile : step.tiles)
        add(layer, tile);
    step.tiles.clear();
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
    Step step = from.back();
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
