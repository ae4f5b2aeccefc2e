// P pauses the game: the level stands still, the picture of its last pass
// stays with "Paused" over it, and the frame rate goes on being shown.
#pragma once

#include "level/entity.h"

struct BITMAP;

// P pressed: the next pass pauses, or play resumes.
void toggle_pause();
// Back to play, the kept picture released (a restart, the end of the game).
void end_pause();
// The level's part of a pass: its updates and its draw pass into dest, or,
// while paused, the kept picture with "Paused" over it. The pass that
// begins a pause still plays, and its picture is the one kept.
void play_or_hold(Map &map, BITMAP *dest, float step);
