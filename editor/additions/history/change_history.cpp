// A step holds, for each splice of its change in the order they were made,
// copies of the tiles the splice replaced: their records in one array and
// all their frames in another, so that a step takes a few allocations
// whatever its size and the bytes it counts are the bytes it holds. Undoing
// a step puts its splices back last first, each time copying what is there
// now into the opposite step (the one that redoes it, or undoes the redo),
// whose splices therefore come in the opposite order. Splices that lie
// apart and all grow or all shrink the layer (a group taken out) go back in
// one pass, so that each tile of a large layer moves once, not once per
// splice. Tiles put back get frame arrays of their own again.
//
// A step that cannot be kept (its copy would pass the limit alone, or the
// memory for it cannot be had) leaves a gap: the steps on the far side of
// it would put back tiles into a level that no longer fits them, so they go
// too. The change itself is always made.
#include "additions/history/change_history.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <new>
#include <type_traits>
#include <utility>

#include "frame/editor.h"
#include "level/rescue_copy.h"

size_t history_byte_limit = default_history_byte_limit;

static void follow_nothing(int32_t, const std::vector<TileSplice> &) {}
void (*layer_tiles_changing)(int32_t layer,
                             const std::vector<TileSplice> &splices) = follow_nothing;

namespace {

// A change as a step keeps it: the tiles it replaced are the next `held`
// tiles of the step, and the level holds `now` tiles in their place.
struct Splice {
    int32_t first;
    int32_t held;
    int32_t now;
};

struct Step {
    int32_t layer;
    int32_t tile;
    int32_t frame;
    int64_t revision;              // the revision the level has with the held tiles in place
    std::vector<Splice> splices;   // in the order they were made
    std::vector<Tile> tiles;       // frame pointers null: the frames are below
    std::vector<int32_t> frames;   // per tile: setx, sety, sizex, sizey
    size_t bytes;
};

static_assert(std::is_trivially_copyable_v<Tile>, "tiles move as bytes within their layer");

// Whether the step begun last may take further splices.
enum class LastStep { none, open, lost };

// A revision no state of the level has: the level file holds none of them.
const int64_t no_revision = -1;

std::deque<Step> undo_list;
std::deque<Step> redo_list;
size_t undo_bytes = 0;
size_t redo_bytes = 0;
int64_t current_revision = 0;
int64_t next_revision = 1;
int64_t saved_revision = 0;
uint32_t changes_at_revision = 0;  // level_changes when current_revision was last set
bool told_of_lost_undo = false;
LastStep last_step = LastStep::none;
uint32_t history_releases = 0;  // times the level took the history's memory

// The heap block behind an array of n bytes: a header word, rounded up to
// the allocator's 16 bytes, 32 at least; none for no bytes.
size_t block_bytes(size_t n)
{
    return n == 0 ? 0 : std::max<size_t>(32, (n + sizeof(size_t) + 15) / 16 * 16);
}

size_t step_bytes(size_t splices, size_t tiles, size_t frame_values)
{
    return sizeof(Step) + block_bytes(sizeof(Splice) * splices) +
           block_bytes(sizeof(Tile) * tiles) + block_bytes(sizeof(int32_t) * frame_values);
}

// Room for needed elements: the array doubles, so that a step that grows
// over many frames copies each element a few times only.
size_t grown(size_t capacity, size_t needed)
{
    return needed <= capacity ? capacity : std::max(needed, 2 * capacity);
}

struct Room {
    size_t splices, tiles, frame_values;
};

// The capacities the step needs to hold the changes too.
Room room_with(const Step &step, const Layer &layer, const std::vector<TileSplice> &changes)
{
    size_t tiles = step.tiles.size(), frame_values = step.frames.size();
    for (const TileSplice &change : changes) {
        tiles += size_t(change.old_count);
        for (int32_t i = change.first; i < change.first + change.old_count; i++)
            frame_values += 4 * size_t(layer.tiles[i].frames);
    }
    return Room{grown(step.splices.capacity(), step.splices.size() + changes.size()),
                grown(step.tiles.capacity(), tiles), grown(step.frames.capacity(), frame_values)};
}

size_t bytes_of(const Room &room)
{
    return step_bytes(room.splices, room.tiles, room.frame_values);
}

size_t bytes_of(const Step &step)
{
    return step_bytes(step.splices.capacity(), step.tiles.capacity(), step.frames.capacity());
}

// Copies the tiles the changes replace into the step, which has the room;
// what the step held before stays.
void hold(Step &step, const Layer &layer, const std::vector<TileSplice> &changes, const Room &room)
{
    step.splices.reserve(room.splices);
    step.tiles.reserve(room.tiles);
    step.frames.reserve(room.frame_values);
    for (const TileSplice &change : changes) {
        step.splices.push_back(Splice{change.first, change.old_count, change.new_count});
        for (int32_t i = change.first; i < change.first + change.old_count; i++) {
            const Tile &tile = layer.tiles[i];
            for (const int32_t *array : {tile.setx, tile.sety, tile.sizex, tile.sizey})
                step.frames.insert(step.frames.end(), array, array + tile.frames);
            Tile copy = tile;
            copy.setx = copy.sety = copy.sizex = copy.sizey = nullptr;
            step.tiles.push_back(copy);
        }
    }
    step.bytes = bytes_of(step);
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

void tell_of_large_copy(int32_t layer_index, size_t bytes)
{
    char why[160];
    snprintf(why, sizeof why,
             "a copy of layer %d for undo would take %zu MiB, more than the %zu MiB the "
             "history may hold",
             layer_index + 1, (bytes + (size_t(1) << 20) - 1) >> 20, history_byte_limit >> 20);
    tell_of_lost_undo(why);
}

void tell_of_no_memory(int32_t layer_index)
{
    char why[96];
    snprintf(why, sizeof why, "there is not enough memory to keep a copy of layer %d for undo",
             layer_index + 1);
    tell_of_lost_undo(why);
}

void release(Step &step)
{
    std::vector<Splice>().swap(step.splices);
    std::vector<Tile>().swap(step.tiles);
    std::vector<int32_t>().swap(step.frames);
    step.bytes = 0;
}

void release_all(std::deque<Step> &steps, size_t &bytes)
{
    for (Step &step : steps)
        release(step);
    std::deque<Step>().swap(steps);
    bytes = 0;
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

// The level's revision now: every change the level counts (level_changes)
// makes a new one, also a change no step was told of, such as the later
// frames of a move, which change tiles the step begun at its first frame
// already holds. So a save in the middle of a gesture is followed by an
// unsaved level as soon as the gesture changes it again.
int64_t revision_now()
{
    if (level_changes != changes_at_revision) {
        current_revision = next_revision++;
        changes_at_revision = level_changes;
    }
    return current_revision;
}

// Puts a step of the active layer's changes, copied before they are made,
// at the end of the undo list, after making room for it; false, with the
// user told, when it cannot be kept.
bool push_new_step(const std::vector<TileSplice> &changes)
{
    const Layer &layer = level.layers[active_layer];
    Step step{active_layer, selected_tile, active_frame, revision_now(), {}, {}, {}, 0};
    Room room = room_with(step, layer, changes);
    size_t bytes = bytes_of(room);
    if (bytes > history_byte_limit) {
        tell_of_large_copy(active_layer, bytes);
        return false;
    }
    make_room(bytes);
    try {
        hold(step, layer, changes, room);
        undo_list.push_back(std::move(step));
    } catch (const std::bad_alloc &) {
        release(step);
        tell_of_no_memory(active_layer);
        return false;
    }
    undo_bytes += undo_list.back().bytes;
    return true;
}

// Names the tiles the splices of the layer are about to replace, in the
// order they come, to the rescue copy and to whoever follows the layer's
// tiles.
void name_splices(int32_t layer, const std::vector<TileSplice> &splices)
{
    for (const TileSplice &splice : splices)
        level_tiles_changing(layer, splice.first, splice.old_count, splice.new_count);
    layer_tiles_changing(layer, splices);
}

// Begins a step: the changes undone drop out, and the level is at a new
// revision once the change is made.
void begin_step(const std::vector<TileSplice> &changes)
{
    name_splices(active_layer, changes);
    release_all(redo_list, redo_bytes);
    if (push_new_step(changes)) {
        last_step = LastStep::open;
    } else {
        release_all(undo_list, undo_bytes);
        last_step = LastStep::lost;
    }
    current_revision = next_revision++;
}

// Adds the change to the newest step; false, with the user told, when the
// step can no longer be kept.
bool add_to_last_step(const TileSplice &change)
{
    Step &step = undo_list.back();
    Splice &last = step.splices.back();
    // Tiles appended right after those the last splice put in: that splice
    // puts in more (a stroke adds its stamps so).
    if (change.old_count == 0 && change.first == last.first + last.now) {
        last.now += change.new_count;
        return true;
    }
    const Layer &layer = level.layers[step.layer];
    Room room = room_with(step, layer, {change});
    size_t bytes = bytes_of(room);
    if (bytes > history_byte_limit) {
        tell_of_large_copy(step.layer, bytes);
        return false;
    }
    // The newest step stays: alone it fits.
    make_room(bytes - step.bytes);
    try {
        undo_bytes -= step.bytes;
        hold(step, layer, {change}, room);
        undo_bytes += step.bytes;
    } catch (const std::bad_alloc &) {
        tell_of_no_memory(step.layer);
        return false;
    }
    return true;
}

// Makes count tiles at index at of the layer from the step's tiles from
// index tile on, whose frames start at index frame; the level owns them.
void put_in(Layer &layer, int32_t at, const Step &step, size_t tile, size_t frame, int32_t count)
{
    const int32_t *frames = step.frames.data() + frame;
    for (int32_t j = 0; j < count; j++) {
        const Tile &copy = step.tiles[tile + size_t(j)];
        Tile made(copy.x, copy.y, copy.type, copy.d1, copy.d2, copy.d3, copy.d4, copy.frames);
        for (int32_t *array : {made.setx, made.sety, made.sizex, made.sizey}) {
            std::copy(frames, frames + made.frames, array);
            frames += made.frames;
        }
        layer.tiles[at + j] = made;
    }
}

void free_frames_of(Layer &layer, int32_t first, int32_t count)
{
    for (int32_t i = first; i < first + count; i++)
        free_frames(layer.tiles[i]);
}

// Gives the layer's array room for total tiles, none when there are none.
void resize_layer(Layer &layer, int32_t total)
{
    if (total == 0 && layer.tile_count > 0) {
        free(layer.tiles);
        layer.tiles = nullptr;
    } else if (total != layer.tile_count) {
        layer.tiles = static_cast<Tile *>(resize_array(layer.tiles, sizeof(Tile) * total));
    }
}

// Moves count tiles from index from to index to of the layer's array.
void move_tiles(Layer &layer, int32_t from, int32_t to, int32_t count)
{
    if (count > 0 && from != to)
        memmove(static_cast<void *>(layer.tiles + to), layer.tiles + from,
                sizeof(Tile) * size_t(count));
}

// Where a splice of a step lies in the level as it is, and the tiles it holds.
struct Place {
    int32_t at;
    int32_t now;
    int32_t held;
    size_t tile;   // index of its first held tile in the step
    size_t frame;  // and of that tile's first frame value
};

// The step's splices as places in the level as it is, lowest first, when
// they lie one above another apart and none shrinks the layer while
// another grows it (a group taken out, and its redo): then they go back in
// one pass over the layer. Empty otherwise.
std::vector<Place> places_apart(const Step &step)
{
    const std::vector<Splice> &splices = step.splices;
    size_t count = splices.size();
    bool descending = count > 1, ascending = count > 1, growing = false, shrinking = false;
    for (size_t j = 0; j < count; j++) {
        growing = growing || splices[j].held > splices[j].now;
        shrinking = shrinking || splices[j].held < splices[j].now;
        if (j > 0) {
            const Splice &before = splices[j - 1], &after = splices[j];
            descending = descending && after.first + after.held <= before.first;
            ascending = ascending && after.first >= before.first + before.now;
        }
    }
    if ((!descending && !ascending) || (growing && shrinking))
        return {};
    std::vector<Place> places(count);
    size_t tile = 0, frame = 0;
    for (size_t j = 0; j < count; j++) {
        places[j] = Place{splices[j].first, splices[j].now, splices[j].held, tile, frame};
        for (int32_t k = 0; k < splices[j].held; k++)
            frame += 4 * size_t(step.tiles[tile++].frames);
    }
    // Splices made one below another: each lower one moves those made
    // before it.
    if (descending) {
        std::reverse(places.begin(), places.end());
        int32_t shift = 0;
        for (Place &place : places) {
            place.at += shift;
            shift += place.now - place.held;
        }
    }
    return places;
}

// Copies the tiles in the places into opposite, made lowest first, each
// where it lies once those below it are back.
void hold_places(Step &opposite, Layer &layer, const std::vector<Place> &places)
{
    std::vector<TileSplice> changes;
    for (const Place &place : places)
        changes.push_back(TileSplice{place.at, place.now, place.held});
    hold(opposite, layer, changes, room_with(opposite, layer, changes));
    int32_t shift = 0;
    for (size_t j = 0; j < places.size(); j++) {
        opposite.splices[j].first += shift;
        shift += places[j].held - places[j].now;
    }
}

// Puts the held tiles back in place of the tiles in the places, moving each
// tile of the layer once: upwards from the top when the layer grows,
// downwards from the bottom when it shrinks.
void put_back_places(Layer &layer, const Step &step, const std::vector<Place> &places)
{
    // Named from the top down: each leaves those below it where they are.
    std::vector<TileSplice> named;
    for (size_t j = places.size(); j-- > 0;)
        named.push_back(TileSplice{places[j].at, places[j].now, places[j].held});
    name_splices(step.layer, named);
    int32_t old_total = layer.tile_count, total = old_total;
    for (const Place &place : places) {
        free_frames_of(layer, place.at, place.now);
        total += place.held - place.now;
    }
    // Tiles after place j, up to the next place, move by shifts[j].
    std::vector<int32_t> shifts(places.size());
    int32_t shift = 0;
    for (size_t j = 0; j < places.size(); j++)
        shifts[j] = shift += places[j].held - places[j].now;
    auto move_after = [&](size_t j) {
        int32_t from = places[j].at + places[j].now;
        int32_t end = j + 1 < places.size() ? places[j + 1].at : old_total;
        move_tiles(layer, from, from + shifts[j], end - from);
    };
    if (total > old_total) {
        resize_layer(layer, total);
        for (size_t j = places.size(); j-- > 0;)
            move_after(j);
    } else {
        for (size_t j = 0; j < places.size(); j++)
            move_after(j);
        resize_layer(layer, total);
    }
    layer.tile_count = total;
    for (size_t j = 0; j < places.size(); j++) {
        const Place &place = places[j];
        put_in(layer, place.at + shifts[j] - (place.held - place.now), step, place.tile,
               place.frame, place.held);
    }
}

// Puts one splice's held tiles back in place of the tiles it put in.
void put_back_splice(Layer &layer, const Step &step, const Place &place)
{
    free_frames_of(layer, place.at, place.now);
    int32_t old_total = layer.tile_count;
    int32_t total = old_total - place.now + place.held;
    int32_t from = place.at + place.now;
    if (total > old_total)
        resize_layer(layer, total);
    move_tiles(layer, from, place.at + place.held, old_total - from);
    if (total < old_total)
        resize_layer(layer, total);
    layer.tile_count = total;
    put_in(layer, place.at, step, place.tile, place.frame, place.held);
}

// Puts the splices back one at a time, the last one first, copying what
// each replaces into opposite.
void put_back_one_by_one(Layer &layer, const Step &step, Step &opposite, bool &kept)
{
    size_t tile_end = step.tiles.size();
    size_t frame_end = step.frames.size();
    for (size_t s = step.splices.size(); s-- > 0;) {
        const Splice &splice = step.splices[s];
        if (kept) {
            std::vector<TileSplice> undone{TileSplice{splice.first, splice.now, splice.held}};
            try {
                hold(opposite, layer, undone, room_with(opposite, layer, undone));
            } catch (const std::bad_alloc &) {
                release(opposite);
                kept = false;
            }
        }
        size_t tile_start = tile_end - size_t(splice.held);
        size_t frame_start = frame_end;
        for (size_t t = tile_start; t < tile_end; t++)
            frame_start -= 4 * size_t(step.tiles[t].frames);
        name_splices(step.layer, {TileSplice{splice.first, splice.now, splice.held}});
        put_back_splice(layer, step,
                        Place{splice.first, splice.now, splice.held, tile_start, frame_start});
        tile_end = tile_start;
        frame_end = frame_start;
    }
}

// Puts the step's tiles back in place of what its splices put in, the last
// splice first, copying what was there into opposite unless that copy has
// failed (kept false). Selects where the change was made.
void put_back(Step &step, Step &opposite, bool &kept)
{
    Layer &layer = level.layers[step.layer];
    std::vector<Place> places;
    try {
        places = places_apart(step);
        size_t tiles = 0;
        for (const Splice &splice : step.splices)
            tiles += size_t(splice.now);
        opposite.splices.reserve(step.splices.size());
        opposite.tiles.reserve(tiles);
    } catch (const std::bad_alloc &) {
        places.clear();
        kept = false;
    }
    if (!places.empty()) {
        if (kept) {
            try {
                hold_places(opposite, layer, places);
            } catch (const std::bad_alloc &) {
                release(opposite);
                kept = false;
            }
        }
        put_back_places(layer, step, places);
    } else {
        put_back_one_by_one(layer, step, opposite, kept);
    }
    release(step);
    active_layer = step.layer;
    selected_tile = step.tile;
    active_frame = step.frame;
    fit_selection_to_layer();
    current_revision = step.revision;
}

// Moves the newest step of from back into the level, keeping what it
// replaces as a step on to; a copy that cannot be kept leaves a gap before
// the steps already on to, so they go.
bool swap_step(std::deque<Step> &from, size_t &from_bytes, std::deque<Step> &to,
               size_t &to_bytes)
{
    if (from.empty())
        return false;
    Step step = std::move(from.back());
    from.pop_back();
    from_bytes -= step.bytes;
    Step opposite{step.layer, step.tile, step.frame, revision_now(), {}, {}, {}, 0};
    bool kept = true;
    uint32_t releases = history_releases;
    put_back(step, opposite, kept);
    level_changes++;
    changes_at_revision = level_changes;  // the revision is the step's own
    last_step = LastStep::none;
    // The level took the history's memory while the tiles went back.
    if (history_releases != releases)
        kept = false;
    if (kept && opposite.bytes > history_byte_limit) {
        tell_of_large_copy(opposite.layer, opposite.bytes);
        kept = false;
    }
    if (kept) {
        make_room(opposite.bytes);
        try {
            to.push_back(std::move(opposite));
            to_bytes += to.back().bytes;
        } catch (const std::bad_alloc &) {
            tell_of_no_memory(opposite.layer);
            kept = false;
        }
    }
    if (!kept) {
        release(opposite);
        release_all(to, to_bytes);
    }
    return true;
}

}  // namespace

void record_splice(int32_t first, int32_t old_count, int32_t new_count)
{
    begin_step({TileSplice{first, old_count, new_count}});
}

void record_further_splice(int32_t first, int32_t old_count, int32_t new_count)
{
    // The step begun last holds splices of its own layer only.
    bool other_layer = last_step == LastStep::open && !undo_list.empty() &&
                       undo_list.back().layer != active_layer;
    if (last_step == LastStep::none || (last_step == LastStep::open && undo_list.empty()) ||
        other_layer) {
        record_splice(first, old_count, new_count);
        return;
    }
    name_splices(active_layer, {TileSplice{first, old_count, new_count}});
    // A step that could not be kept takes nothing more: its history is gone.
    if (last_step == LastStep::open && !add_to_last_step(TileSplice{first, old_count, new_count})) {
        release_all(undo_list, undo_bytes);
        last_step = LastStep::lost;
    }
    current_revision = next_revision++;
}

void record_tiles_change(const std::vector<int32_t> &indices)
{
    std::vector<TileSplice> changes;
    for (int32_t index : indices)
        changes.push_back(TileSplice{index, 1, 1});
    begin_step(changes);
}

// Last index first: taking a tile out moves none of those below it, so
// each change is told as the level will be when it comes.
void record_tiles_removal(const std::vector<int32_t> &indices)
{
    std::vector<TileSplice> changes;
    for (size_t i = indices.size(); i-- > 0;)
        changes.push_back(TileSplice{indices[i], 1, 0});
    begin_step(changes);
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
    saved_revision = revision_now();
}

void mark_level_unlike_file()
{
    saved_revision = no_revision;
}

bool level_unsaved()
{
    return revision_now() != saved_revision;
}

void release_history_for_level()
{
    history_releases++;
    if (last_step == LastStep::open)
        last_step = LastStep::lost;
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
    last_step = LastStep::none;
    told_of_lost_undo = false;
    current_revision = next_revision++;
    changes_at_revision = level_changes;
    saved_revision = current_revision;
}
