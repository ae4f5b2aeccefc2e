// Play-testing from the editor:
//
//   F5   save the level as Ctrl+S does and, when it reached the level file,
//        play it in Tarrow; the editor waits and comes back as it was
//   F6   the same with the player starting at the pointer
//
// A save that did not reach the level file plays nothing (its message says
// where the level went); neither does F6 with the pointer where the game
// cannot start a player (a message says so, and nothing is saved). The game
// runs at the display's refresh rate (display_rate.h). When it fails, a
// message says how it ended and the first line it wrote on standard error.
// The run is recorded into the editor's cache folder and its path drawn over
// the level (run_path.h).
#pragma once

#include <cstdint>

// The frame step for F5 and F6; saves to level_file.
void play_test_keys(const char *level_file);

// The farthest from the world's origin on each axis that tarrow --start
// puts the player.
const int64_t farthest_game_start = 10000000;

// Whether tarrow --start takes world position (x, y).
bool game_takes_start(int64_t x, int64_t y);
