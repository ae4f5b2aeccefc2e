// tarrow --record FILE and tarrow --replay FILE: a run written down pass by
// pass, and played back in the window. While either runs, every key the game
// reads (Escape, R, P and the player's keys) comes from held_keys, taken
// once before each pass, and each pass's step goes through pass_step: so a
// recording holds exactly what each pass read, and a replay feeds exactly
// that into the same passes.
#pragma once

#include <cstdint>
#include <vector>

#include "additions/runs/run_file.h"

#include "desktop/options.h"
#include "level/entity.h"

// Sets the start position and begins the recording or loads the replay the
// options name, if any. 0, or the status to end with after one line on
// standard error (1 when the recording cannot be created, 2 when the run to
// replay cannot be read).
int begin_run(const GameOptions &options);
// Before each pass, with the level as the last pass left it: the keys it
// reads. Recording, the keyboard's; replaying, the recorded pass's. False
// when a replay is over or the user pressed Escape to leave it. A
// recording that holds most_passes already is finished first, said once on
// standard error, and the game goes on unrecorded.
bool take_pass_keys(const Map &map, size_t most_passes = max_run_passes);
// The step the world takes this pass: the measured one, written down while
// recording; the recorded one while replaying.
float pass_step(float measured);
// Replaying, sleeps until the pass has lasted its recorded step, so the
// replay plays at the speed it was recorded at.
void hold_to_recorded_step(int64_t pass_start);
// Prints where the level's first player stands, on standard output.
void say_player_end(const Map &map);
// After the last pass: a replay says where the player ended; the recording
// ends with where every mover stands and takes its name. 0, or 1 after one
// line on standard error when it could not be written (also when a
// recording finished at its most passes could not).
int end_run(const Map &map);
// The replay's movers as the recording left them.
const std::vector<RunEnd> &recorded_ends();
