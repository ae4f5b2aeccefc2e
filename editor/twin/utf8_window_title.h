// Window titles in UTF-8. The library hands a title to the X server as
// ASCII, each other character a "^", so the window's name properties are
// also set here: _NET_WM_NAME, which window managers show, always, and
// WM_NAME too when the title has more than ASCII.
//
// The editor and the game each hold this file and utf8_window_title.cpp,
// word for word the same (twins_test.sh compares them).
#pragma once

// At most this many bytes of a title reach the library's window: a longer
// title loses its end.
const int window_title_bytes = 127;

// Titles the window with title, UTF-8 text of at most window_title_bytes.
void set_utf8_window_title(const char *title);
