// tarrow --start X,Y: the level's first player starts at (X, Y) for this
// run, at start-up and after every restart; map.txt is not touched.
#pragma once

#include <cstdint>

#include "level/entity.h"

struct StartPosition {
    bool given = false;  // false: every player starts where the level puts it
    int32_t x = 0, y = 0;
};

extern StartPosition start_position;

// Moves the first player (layers 0 to 4, each in array order) to the start
// position, if one was given. A level with no player is said once, on
// standard error, when say_missing is true; the level then starts as usual.
void place_at_start(Map &map, bool say_missing);
