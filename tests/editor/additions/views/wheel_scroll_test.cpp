// The wheel scrolls 32 pixels a notch: up and down, with Shift left and
// right, in any mode, by every notch turned since the last frame.
#include "additions/views/wheel_scroll.h"
#include "frame_step_fixture.h"

using WheelScrollTest = FrameStepTest;

TEST_F(WheelScrollTest, EachNotchScrollsThirtyTwoPixels)
{
    struct Case { int notches; bool shift; int32_t scroll_x, scroll_y; };
    const Case cases[] = {
        {-1, false, 0, 32},  {-3, false, 0, 96},  {1, false, 0, -32},
        {-2, true, 64, 0},   {1, true, -32, 0},   {0, true, 0, 0},
    };
    for (const Case &c : cases) {
        forget_wheel_turns();
        scroll_x = scroll_y = 0;
        edit_mode = c.shift ? 6 : 0;
        key_shifts = c.shift ? KB_SHIFT_FLAG : 0;
        mouse_z += c.notches;
        scroll_with_wheel();
        EXPECT_EQ(scroll_x, c.scroll_x) << c.notches << " notches, Shift " << c.shift;
        EXPECT_EQ(scroll_y, c.scroll_y) << c.notches << " notches, Shift " << c.shift;
        scroll_with_wheel();
        EXPECT_EQ(scroll_y, c.scroll_y) << "the same notches scrolled twice";
    }
}

TEST_F(WheelScrollTest, NotchesForgottenDoNotScroll)
{
    forget_wheel_turns();
    mouse_z += 4;
    forget_wheel_turns();
    scroll_with_wheel();
    EXPECT_EQ(scroll_y, 0);
}
