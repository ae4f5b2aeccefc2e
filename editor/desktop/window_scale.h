// plotwright --scale N: the window is N times 800x600 and shows the 800x600
// back buffer with every pixel an N x N square. The pointer is read in
// back-buffer pixels, so that it names the same world point at any scale.
#pragma once

struct BITMAP;

extern int window_scale;  // window pixels per back-buffer pixel; 1 unless asked

// The asked scale, or the largest that fits the desktop when the window
// would not (said on standard error); 1 at least. Call after allegro_init.
int fitting_scale(int asked, int width, int height);
// The view in back-buffer pixels: the window's size divided by the scale.
int view_width();
int view_height();
// The pointer in back-buffer pixels.
int pointer_x();
int pointer_y();
// Copies the back buffer to the window: a plain blit at scale 1.
void present(BITMAP *back);
