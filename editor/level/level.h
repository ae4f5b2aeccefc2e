// The level being edited: the one Map the editor holds, and the count of the
// edits made to it, which tells whoever keeps a copy of the level (the
// rescue copy) when that copy has fallen behind, and the undo history that
// the level is no longer what was saved: a step counts here each change it
// makes to the level, and only those.
#pragma once

#include <cstdint>

#include "level/map.h"

extern Map level;               // filled once at start-up
extern uint32_t level_changes;  // edits made to the level, counted by the steps that make them
