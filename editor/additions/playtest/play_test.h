// Play-testing from the editor:
//
//   F5   save the level as Ctrl+S does and, when it reached the level file,
//        play it in Tarrow; the editor waits and comes back as it was
//   F6   the same with the player starting at the pointer
//
// A save that did not reach the level file plays nothing (its message says
// where the level went). The run is recorded into the editor's cache folder
// and its path drawn over the level (run_path.h).
#pragma once

// The frame step for F5 and F6; saves to level_file.
void play_test_keys(const char *level_file);
