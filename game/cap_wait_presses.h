// Presses of Escape, R and P made while the frame cap sleeps. The loop looks
// at these keys once a pass; at a low cap a short press can begin and end
// inside the sleep, and the loop would never see it held. So a press that
// begins while the cap waits is kept until the loop asks for it. Without
// --fps nothing waits and nothing is kept: the keys count only when the
// loop sees them held.
#pragma once

// Starts following the keyboard; call once install_keyboard has run.
void follow_presses_while_waiting();
// The frame cap's sleep begins, and ends.
void cap_wait_begins();
void cap_wait_ends();
// Whether the key (KEY_ESC, KEY_R or KEY_P) went down while the cap waited
// since the last call for it; the press is then forgotten.
bool take_press_made_while_waiting(int scancode);
