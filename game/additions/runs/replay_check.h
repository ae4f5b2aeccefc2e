// tarrow --check --replay FILE [FOLDER]: a recorded run played with no
// window, through the same passes, to see whether it still ends where it did.
#pragma once

const int replay_same = 0;       // every mover ends where the recording ended
const int replay_differs = 1;    // one or more do not; each is named
const int replay_unreadable = 2; // the run file or the level cannot be read

// Replays the run at run_path on the level in folder and prints where the
// player ended and every mover that ended elsewhere than recorded. Needs no
// display. Returns one of the statuses above. With a path_file (a name
// taken from the working folder, or null; never the run file itself),
// writes into it the first player's top-left as "X Y", at the start and
// after each pass, for a drawing of the run's path; at each restart an
// empty line, and the place the player starts again from, begin a new
// piece. Nothing when the level has no player.
int check_replay(const char *run_path, const char *folder, const char *path_file);
