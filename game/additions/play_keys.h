// R and P, the player's keys beside the game's own: R restarts the level,
// P pauses and resumes. Each acts once per press, however long it is held.
#pragma once

// Looks at R and P; called between passes. True when R restarted the level.
bool handle_play_keys();
