// The path of the last play-test's run, drawn over the level: the player's
// top-left pass by pass as thin lines, one for each piece of the run (a
// restart begins a new piece, not joined to the one before), the start of
// the first piece and the end of the last marked, on the layer that held
// the player when the level was played, while that layer is the active one.
// F7 shows or hides it; nothing is drawn until a play-test has run, and
// each play-test replaces the path of the one before.
//
// The path is worked out by a replay of the run in the background while the
// editor goes on: the path belongs to the run, so editing meanwhile changes
// nothing of it.
#pragma once

#include <cstdint>
#include <string>

struct BITMAP;

// Starts replaying the run recorded in run_file with tarrow (--check
// --replay, which writes the player's place at each pass with --path), for
// the player on layer (-1 when the level has none: nothing to replay). The
// run file is the replay's from then on, removed once read. Call
// end_run_replay first.
void trace_run_path(const std::string &tarrow, const std::string &run_file, int32_t layer);

// The frame step that follows the replay: once it has ended, keeps its path
// and shows it, removes the run's files, and says when the replay failed.
void follow_run_replay();

// Whether a replay is under way.
bool run_being_drawn();

// Ends a replay still running, removes its files and forgets the path:
// before the next play-test, and when the editor ends.
void end_run_replay();

// The frame step for F7.
void toggle_run_path();

// Draws the path onto dest, when shown and its layer is the active one.
void draw_run_path(BITMAP *dest);
