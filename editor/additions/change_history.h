// Undo and redo of changes to the level: before each change the layer it is
// about to change is copied, with the layer, tile and frame the user had
// selected, so that undoing puts both the tiles and the selection back.
//
// The copies the history keeps, for undo and redo together, take at most
// history_byte_limit bytes: the oldest changes go first, and a change whose
// copy alone would take more, or whose copy the memory cannot hold, is made
// but cannot be undone, nor can the changes before it (standard error says
// so once). At the default limit, with layers of up to 1,600 one-frame
// tiles, that is at least 1,000 changes. A save does not clear it. Each state of the level has a revision number,
// so that the editor can tell whether what is on screen is what was saved
// last.
#pragma once

#include <cstddef>
#include <cstdint>

const size_t default_history_byte_limit = size_t(128) << 20;
// Set once at start (--undo-memory).
extern size_t history_byte_limit;

// Copies the active layer before a change to it; a new change drops the
// changes that were undone.
void record_change();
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

// Forgets every change, releasing its copies, and counts the level as saved:
// at exit, so that a leak checker sees no copy left, and in tests that start
// from a level of their own.
void clear_history();
