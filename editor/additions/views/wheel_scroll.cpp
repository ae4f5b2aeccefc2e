// The library counts wheel notches in mouse_z, up positive; the step keeps
// the count it last saw and scrolls by the difference, so a fast turn
// between two frames scrolls by every notch.
#include "additions/views/wheel_scroll.h"

#include <allegro.h>

#include "frame/editor.h"

static int last_wheel_position = 0;

void scroll_with_wheel()
{
    int position = mouse_z;
    int32_t notches = position - last_wheel_position;
    last_wheel_position = position;
    if (notches == 0)
        return;
    // Up turns the view up (or left): the view's position goes down.
    int32_t pixels = -notches * wheel_notch_pixels;
    if (key_shifts & KB_SHIFT_FLAG)
        scroll_x += pixels;
    else
        scroll_y += pixels;
}

void forget_wheel_turns()
{
    last_wheel_position = mouse_z;
}
