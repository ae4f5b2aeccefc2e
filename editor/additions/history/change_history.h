// Undo and redo of changes to the level. Every change to a layer is told
// before it is made as one or more splices: "tiles [first, first +
// old_count) of the active layer are about to be replaced by new_count
// tiles" (raising a type is (i, 1, 1), placing a block (n, 0, 1), a removal
// (i, 1, 0)). The history keeps a copy of the old tiles alone, frames and
// all, with the layer, tile and frame the user had selected, so that undoing
// puts back both the tiles and the selection, and a change costs what it
// changes, whatever the size of its layer. One user action is one step,
// however many splices it takes.
//
// The copies the history keeps, for undo and redo together, take at most
// history_byte_limit bytes: the oldest changes go first, and a change whose
// copy alone would take more, or whose copy the memory cannot hold, is made
// but cannot be undone, nor can the changes before it (standard error says
// so once). At the default limit a click costs a few hundred bytes, so that
// is hundreds of thousands of clicks. A save does not clear it. Each state of
// the level has a revision number, so that the editor can tell whether what
// is on screen is what was saved last: every change the level counts in
// level_changes makes a new one, a step begun or not (the later frames of a
// move change tiles its step already holds), and an undo or redo brings back
// the revision the level had with those tiles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

const size_t default_history_byte_limit = size_t(128) << 20;
// Set once at start (--undo-memory).
extern size_t history_byte_limit;

// Tiles [first, first + old_count) of a layer about to become new_count tiles.
struct TileSplice {
    int32_t first;
    int32_t old_count;
    int32_t new_count;
};

// Told of the splices of every change to a layer just before they are made,
// those of undo and redo included: in the order they are made, each numbered
// as the layer is once those before it are made. Does nothing unless
// start-up hands it the selection (building/selection.h), whose indices
// follow their tiles so.
extern void (*layer_tiles_changing)(int32_t layer, const std::vector<TileSplice> &splices);

// Begins a step: tiles [first, first + old_count) of the active layer are
// about to become new_count tiles. A new step drops the changes that were
// undone.
void record_splice(int32_t first, int32_t old_count, int32_t new_count);
// The same, as a further part of the step begun last (a painting stroke
// that goes on over several frames); begins a step when there is none, or
// when that step changed another layer.
void record_further_splice(int32_t first, int32_t old_count, int32_t new_count);
// Begins a step that changes the tiles at indices (ascending) in place, or
// takes them all out.
void record_tiles_change(const std::vector<int32_t> &indices);
void record_tiles_removal(const std::vector<int32_t> &indices);

// Put the level back one change, or forward again one undone change, and
// select where that change was made; false when there is none.
bool undo_change();
bool redo_change();

// Changes that can be undone now; bytes the copies for undo and redo take.
size_t undo_steps();
size_t history_bytes();

// The current state of the level counts as saved (a save put it into the
// level file), and whether the level differs from that state.
void mark_level_saved();
bool level_unsaved();
// No state of the level counts as saved: the load had to correct or leave
// out something, so the level file holds none of them.
void mark_level_unlike_file();

// Forgets every change, to give the memory to the level, and says so once.
void release_history_for_level();

// Forgets every change, releasing its copies, and counts the level as saved,
// as at start (a lost step is told again): at exit, so that a leak checker
// sees no copy left, and in tests that start from a level of their own.
void clear_history();
