// What the desktop does to the game besides the keyboard: requests to end
// it, the loss of its X connection, and the loss of the keyboard.
#pragma once

// allegro_init with the game's own handlers for SIGTERM, SIGINT and SIGHUP
// in place before, while and after the library starts (it installs its own
// for two of them). Until start_up_finished such a signal ends the game at
// once with status 1; from then on it asks the game to end as Escape does.
// Call first thing; returns what allegro_init returned.
int start_allegro();
// Start-up is over: the loop is about to run.
void start_up_finished();
// From here on the window's close button and an X protocol error (the
// window destroyed under the game) ask the game to end as Escape does. A
// lost connection to the X server ends the game at once with status 1. Call
// once the window is open.
void install_exit_requests();
// Whether one of those has asked the game to end.
bool exit_requested();

// Starts watching the window for the loss of the keyboard. Call once the
// window is open; without it, release_keys_if_keyboard_lost does nothing.
void watch_keyboard_focus();
// Releases every key held while the window has lost the keyboard (the
// pointer outside it, the focus following the pointer), so that the player
// does not run on after Right was let go.
void release_keys_if_keyboard_lost();
