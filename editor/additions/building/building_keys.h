// Keys that change the selection, or without one the selected tile:
//   Delete                    takes the tiles out (both modes)
//   W, A, S, D (navigation)   nudge them one pixel up, left, down, right
//   Ctrl+C, Ctrl+X            copy them to the clipboard (clipboard.h), or cut
//                             them (both modes)
//   Ctrl+V                    pastes the clipboard with its top-left at the
//                             pointer (on the grid while snapping is on),
//                             appended to the active layer; the pasted tiles
//                             become the selection (both modes)
// Each press is one undo step, copying none, and acts once, however long it
// is held. The clipboard's keys do not hold the frame: C held with Ctrl still
// shows the origin overlay.
#pragma once

// The frame step for the keys above.
void building_keys();

// Tells the step whether a press of a nudge letter came with Ctrl held.
// Called for each press as the library takes it: a Ctrl+S whose Ctrl is let
// go before its S, all between two frames, leaves the frame only an S held.
void note_nudge_letter_press(int scancode, bool with_ctrl);
