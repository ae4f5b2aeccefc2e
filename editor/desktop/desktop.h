// What the desktop does to the editor besides keys and the mouse: requests
// to end it, and the loss of its X connection.
#pragma once

// allegro_init with the editor's own handlers for SIGTERM, SIGINT and SIGHUP
// in place before, while and after the library starts (it installs its own
// for two of them). Until the level is loaded such a signal ends the editor
// at once with status 1, saving nothing; from then on it asks the editor to
// end as Escape does. Call first thing; returns what allegro_init returned.
int start_allegro();
// From here on the window's close button and an X protocol error (the
// window destroyed under the editor) ask the editor to end as Escape does. A
// lost connection to the X server writes the rescue copy of the level
// (rescue_copy.h) to a recovery file beside level_file and ends the editor
// with status 1. Before the level is loaded it writes nothing and ends with
// status 1, once the level is saved it writes nothing and ends with status
// 0, and says so either way. Call once the window is open.
void install_exit_requests(const char *level_file);
// Whether one of those has asked the editor to end.
bool exit_requested();
