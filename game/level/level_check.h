// tarrow --check: the level read as the game reads it, with no window.
#pragma once

#include "level/entity.h"
#include "twin/map_tokens.h"

const int check_clean = 0;         // the level loads with no message
const int check_with_messages = 1; // it loads, with messages
const int check_unreadable = 2;    // the folder or map.txt cannot be read

// Reads map.txt in folder as the game does and loads its tileset as the game
// would, printing every message to standard error, each with the line of
// map.txt it concerns. Needs no display. Returns one of the statuses above.
int check_level(const char *folder);
// Looks at the level check_level loaded from a readable map.txt, given the
// tokens of that one read back at their start, before the level is
// released. Null unless set: tarrow --check hands it its warnings.
extern void (*look_at_checked_level)(Map &map, MapTokens &tokens);
