// Outlines over the active layer's tiles: each selected tile, and the band
// while Shift and the middle button draw one. With neither, nothing is drawn.
#pragma once

struct BITMAP;

// Draws into dest; call after the tiles and before the text.
void draw_selection(BITMAP *dest);
