// One editor frame for the building tests, as the frame loop runs it: the
// pointer at (x, y) with the buttons and Shift as given, the hovered tile
// selected, the left and right buttons' step, then building's keys and the
// middle button's step.
#pragma once

#include <allegro.h>

#include "additions/building/building_keys.h"
#include "additions/building/middle_button.h"
#include "frame/editor.h"

// mouse_b's bit for the middle button.
const int middle = 4;

inline void frame(int x, int y, int buttons, bool shift = false)
{
    mouse_x = x;
    mouse_y = y;
    mouse_b = buttons;
    key_shifts = shift ? KB_SHIFT_FLAG : 0;
    select_hovered_tile();
    if (mouse_b)
        handle_mouse_buttons();
    building_keys();
    middle_button_step();
}
