// Drawing a run's path: each piece a thin yellow line through its places,
// a green square on the first place of the first piece and a red cross on
// the last place of the last.
#pragma once

#include <cstdint>

#include "additions/playtest/path_file.h"

struct BITMAP;

// Draws pieces onto dest, the view's top-left at world (scroll_x, scroll_y).
void draw_path(BITMAP *dest, const PathPieces &pieces, int32_t scroll_x, int32_t scroll_y);
