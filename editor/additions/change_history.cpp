// Each step holds a copy of one layer: its tiles, and all their frames in
// one array, so that a step takes two allocations whatever its size and the
// bytes it counts are the bytes it holds. Putting a step back gives each
// tile frame arrays of its own again.
//
// A step that cannot be kept (its copy would pass the limit alone, or the
// memory for it cannot be had) leaves a gap: the steps on the far side of
// it would put back layers of a level that no longer fits together, so they
// go too. The change itself is always made.
#include "additions/change_history.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <new>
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

// A revision no state of the level has: the level file holds none of them.
const int64_t no_revision = -1;

std::deque<Step> undo_list;
std::deque<Step> redo_list;
size_t undo_bytes = 0;
size_t redo_bytes = 0;
int64_t current_revision = 0;
int64_t next_revision = 1;
int64_t saved_revision = 0;
bool told_of_lost_undo = false;

// Bytes a copy of the layer takes, counted before it is made.
size_t copy_bytes(const Layer &layer)
{
    size_t frame_count = 0;
    for (int32_t i = 0; i < layer.tile_count; i++)
        frame_count += size_t(layer.tiles[i].frames);
    return sizeof(Step) + sizeof(Tile) * size_t(layer.tile_count) +
           4 * sizeof(int32_t) * frame_count;
}

// Says once in a run that changes cannot be undone; why is the first cause.
void tell_of_lost_undo(const char *why)
{
    if (told_of_lost_undo)
        return;
    told_of_lost_undo = true;
    fprintf(stderr,
            "plotwright: %s, so the changes made so far cannot be undone or redone; the "
            "level itself keeps every change\n",
            why);
}

// The layer's tiles and frames, selected where the user is; false, with
// nothing held and the user told, when the copy cannot be kept.
bool copy_layer(int32_t layer_index, int32_t tile, int32_t frame, int64_t revision, Step &step)
{
    const Layer &layer = level.layers[layer_index];
    size_t bytes = copy_bytes(layer);
    if (bytes > history_byte_limit) {
        char why[160];
        snprintf(why, sizeof why,
                 "a copy of layer %d for undo would take %zu MiB, more than the %zu MiB the "
                 "history may hold",
                 layer_index + 1, (bytes + (size_t(1) << 20) - 1) >> 20, history_byte_limit >> 20);
        tell_of_lost_undo(why);
        return false;
    }
    step = Step{layer_index, tile, frame, revision, {}, {}, bytes};
    try {
        step.tiles.reserve(layer.tile_count);
        step.frames.reserve((bytes - sizeof(Step) - sizeof(Tile) * layer.tile_count) /
                            sizeof(int32_t));
    } catch (const std::bad_alloc &) {
        step = Step{};
        char why[96];
        snprintf(why, sizeof why, "there is not enough memory to keep a copy of layer %d for undo",
                 layer_index + 1);
        tell_of_lost_undo(why);
        return false;
    }
    for (int32_t i = 0; i < layer.tile_count; i++) {
        const Tile &tile = layer.tiles[i];
        for (const int32_t *array : {tile.setx, tile.sety, tile.sizex, tile.sizey})
            step.frames.insert(step.frames.end(), array, array + tile.frames);
        Tile copy = tile;
        copy.setx = copy.sety = copy.sizex = copy.sizey = nullptr;
        step.tiles.push_back(copy);
    }
    return true;
}

void release(Step &step)
{
    std::vector<Tile>().swap(step.tiles);
    std::vector<int32_t>().swap(step.frames);
}

void release_all(std::deque<Step> &steps, size_t &bytes)
{
    for (Step &step : steps)
        release(step);
    std::deque<Step>().swap(steps);
    bytes = 0;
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

// Drops the oldest undo steps, then the furthest redo steps, until both
// lists together hold no more than the limit, room for extra bytes
// included.
void make_room(size_t extra)
{
    while (undo_bytes + redo_bytes + extra > history_byte_limit && !undo_list.empty()) {
        undo_bytes -= undo_list.front().bytes;
        release(undo_list.front());
        undo_list.pop_front();
    }
    while (undo_bytes + redo_bytes + extra > history_byte_limit && !redo_list.empty()) {
        redo_bytes -= redo_list.front().bytes;
        release(redo_list.front());
        redo_list.pop_front();
    }
}

// Puts a copy of the layer at the end of steps, after making room for it; false when the copy
// cannot be kept.
bool push_copy(std::deque<Step> &steps, size_t &bytes, int32_t layer, int32_t tile,
               int32_t frame, int64_t revision)
{
    make_room(copy_bytes(level.layers[layer]));
    Step step;
    if (!copy_layer(layer, tile, frame, revision, step))
        return false;
    try {
        steps.push_back(std::move(step));
    } catch (const std::bad_alloc &) {
        release(step);
        tell_of_lost_undo("there is not enough memory to keep a step for undo");
        return false;
    }
    bytes += steps.back().bytes;
    return true;
}

// Moves the newest step of from back into the level, after copying what it
// replaces onto to; a copy that cannot be kept leaves a gap before the
// steps already on to, so they go.
bool swap_step(std::deque<Step> &from, size_t &from_bytes, std::deque<Step> &to,
               size_t &to_bytes)
{
    if (from.empty())
        return false;
    Step step = std::move(from.back());
    from.pop_back();
    from_bytes -= step.bytes;
    if (!push_copy(to, to_bytes, step.layer, step.tile, step.frame, current_revision))
        release_all(to, to_bytes);
    put_back(step);
    level_changes++;
    return true;
}

}  // namespace

void record_change()
{
    release_all(redo_list, redo_bytes);
    if (!push_copy(undo_list, undo_bytes, active_layer, selected_tile, active_frame,
                   current_revision))
        release_all(undo_list, undo_bytes);
    current_revision = next_revision++;
}

bool undo_change()
{
    return swap_step(undo_list, undo_bytes, redo_list, redo_bytes);
}

bool redo_change()
{
    return swap_step(redo_list, redo_bytes, undo_list, undo_bytes);
}

size_t undo_steps()
{
    return undo_list.size();
}

size_t history_bytes()
{
    return undo_bytes + redo_bytes;
}

void mark_level_saved()
{
    saved_revision = current_revision;
}

void mark_level_unlike_file()
{
    saved_revision = no_revision;
}

bool level_unsaved()
{
    return current_revision != saved_revision;
}

void release_history_for_level()
{
    if (undo_list.empty() && redo_list.empty())
        return;
    release_all(undo_list, undo_bytes);
    release_all(redo_list, redo_bytes);
    tell_of_lost_undo("the level needed the memory that the undo history held");
}

void clear_history()
{
    release_all(undo_list, undo_bytes);
    release_all(redo_list, redo_bytes);
    current_revision = next_revision++;
    saved_revision = current_revision;
}
