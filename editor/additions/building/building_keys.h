// Keys that change the selection, or without one the selected tile:
//   Delete                    takes the tiles out (both modes)
//   W, A, S, D (navigation)   nudge them one pixel up, left, down, right
// Each press is one undo step and acts once, however long it is held.
#pragma once

// The frame step for the keys above.
void building_keys();

// Tells the step whether a press of a nudge letter came with Ctrl held.
// Called for each press as the library takes it: a Ctrl+S whose Ctrl is let
// go before its S, all between two frames, leaves the frame only an S held.
void note_nudge_letter_press(int scancode, bool with_ctrl);
