// Presses of Escape, R and P kept for the loop under --fps. The loop looks
// at these keys once a pass; with a cap it sleeps most of each pass, and a
// short press can begin and end between two looks without ever being seen
// held. So under a cap every press of these keys is kept until the loop
// next looks at the key. Without --fps nothing is kept: the keys count
// only when the loop sees them held.
#pragma once

// Starts keeping presses; call once install_keyboard has run, and only
// with a frame cap.
void keep_presses();
// Whether the key (KEY_ESC, KEY_R or KEY_P) went down since the last call
// for it; the press is then forgotten.
bool take_kept_press(int scancode);
