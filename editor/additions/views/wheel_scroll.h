// The mouse wheel scrolls the view: a notch moves it 32 pixels, down and up,
// or right and left with Shift held. In both modes, since the wheel types
// nothing into a field.
#pragma once

#include <cstdint>

const int32_t wheel_notch_pixels = 32;

// The frame step: scrolls by the notches turned since the last call.
void scroll_with_wheel();
// Drops the notches turned while the view was not the level's (the tile
// picker), so that they do not scroll the level later.
void forget_wheel_turns();
