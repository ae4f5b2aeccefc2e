// The middle button builds; it has no other meaning in the editor. Each
// press is one gesture, chosen when the button goes down:
//   - with Shift: a band from the press to the pointer, drawn while held;
//     let go, the tiles it touches become the selection. Let go where it was
//     pressed, it is a click: on a tile it adds that tile to the selection or
//     takes it out, on empty space it clears the selection.
//   - over a tile (the topmost under the pointer): a move of that tile, or of
//     the whole selection when the tile is in it, by the pointer's travel.
//   - over empty space: the brush stamped with its top-left at the pointer,
//     and, while the button stays down, one more stamp in each new cell of
//     the brush's size the pointer enters (brush.h).
// A gesture is one undo step, made when it first changes the level. It ends
// when the button is let go, or early, changing nothing more, when anything
// else changes the level or the active layer meanwhile (a click, a key, an
// undo). Nothing here waits: the gesture goes on frame by frame.
#pragma once

#include "additions/building/selection.h"

// The frame step; runs in both modes.
void middle_button_step();

// The band being drawn, if any, for the outline.
bool band_shown();
Band shown_band();
