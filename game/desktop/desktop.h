// What the desktop does to the game besides the keyboard: requests to end
// it, and the loss of its X connection.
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
