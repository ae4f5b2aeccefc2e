// Keys let go where the program cannot hear it (keyboard_focus.cpp).
//
// The editor and the game each hold this file, word for word the same
// (twins_test.sh compares them).
#pragma once

// Starts watching the window for the loss of the keyboard. Call once the
// window is open; without it, release_keys_if_keyboard_lost does nothing.
void watch_keyboard_focus();
// Releases every key held while the window has lost the keyboard (the
// pointer outside it, the focus following the pointer), so that nothing
// waits for a release that will never come and the player does not run on
// after Right was let go.
void release_keys_if_keyboard_lost();
