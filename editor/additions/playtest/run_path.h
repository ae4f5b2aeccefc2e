// The path of the last play-test's run, drawn over the level: the player's
// top-left pass by pass as a thin line, the start and the end marked, on the
// layer that held the player, while that layer is the active one. F7 shows
// or hides it; nothing is drawn until a play-test has run, and each
// play-test replaces the path of the one before.
#pragma once

#include <string>

struct BITMAP;

// Replays the run recorded in run_file with tarrow (--check --replay, which
// writes the player's place at each pass with --path) and keeps its path;
// shows it. A run that cannot be replayed leaves no path.
void trace_run_path(const std::string &tarrow, const std::string &run_file);

// The frame step for F7.
void toggle_run_path();

// Draws the path onto dest, when shown and its layer is the active one.
void draw_run_path(BITMAP *dest);
