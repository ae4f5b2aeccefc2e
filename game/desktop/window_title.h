// The window's title, which Tarrow sets only once the level is loaded and
// its first frame is on screen: until then the window bears the name the
// library gave it at creation, so the title tells a watcher that the game is
// ready.
#pragma once

// Titles the window; call after each presented frame (only the first call
// changes anything).
void show_window_title();
