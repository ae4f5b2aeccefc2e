// Keys that change the selection, or without one the selected tile:
//   Delete                    takes the tiles out (both modes)
//   W, A, S, D (navigation)   nudge them one pixel up, left, down, right
// Each press is one undo step and acts once, however long it is held.
#pragma once

// The frame step for the keys above.
void building_keys();
