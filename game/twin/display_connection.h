// Meeting the X server at start-up. A server left without a client resets
// itself, and a connection made in that moment is refused: a script that
// looked at the display just before, a display manager starting again, or
// the program that ran before leave the server in it. So the first
// connection is tried again for a short while, and held open while the
// library makes its own: a server that has a client does not reset.
//
// The editor and the game each hold this file and display_connection.cpp,
// word for word the same (twins_test.sh compares them).
#pragma once

#include <X11/Xlib.h>

// The display DISPLAY names, tried again for up to two seconds while it
// refuses; nullptr when DISPLAY is unset or the server never took the
// connection.
Display *open_display_patiently();
