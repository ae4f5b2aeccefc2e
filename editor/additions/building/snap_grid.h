// A grid to place tiles on. G (navigation mode) turns snapping on and off,
// H (navigation mode) steps the grid through 8, 16, 32 and 64 pixels. While
// snapping is on, the grid is drawn as faint lines behind the active
// layer's tiles, and a new block, a stamp, a painted cell or a moved tile
// goes with its top-left on the grid point nearest where it is aimed
// (building/placement.h), and a nudge moves one grid step. Off at start:
// then every position is the pointer's.
#pragma once

#include <cstdint>

extern bool snap_grid_on;
extern int32_t snap_grid_step;  // 8, 16, 32 or 64 pixels; 32 at start

// The grid line nearest world (a tie goes right, or down) while snapping is
// on, within the 32-bit range; world itself while it is off. Whatever puts a
// tile's top-left at a position the user points at passes it through here.
int32_t snap_to_grid(int32_t world);
// The next step after 8, 16, 32, 64, wrapping to 8.
int32_t next_grid_step(int32_t step);

// The frame step for G and H.
void snap_grid_keys();
// Draws the grid lines into the back buffer while snapping is on. Call
// before the active layer's tiles are drawn.
void draw_snap_grid();
