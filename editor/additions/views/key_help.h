// The list of the editor's keys, shown over the view while F1 has it on.
#pragma once

extern bool key_help_shown;

// Draws the list into the back buffer while it is on; call after the
// frame's other drawing.
void draw_key_help();
