/*
 * Picks the window's scale and shows the back buffer through it. fitting_scale shrinks the asked
 * scale to fit the desktop. view_width, view_height and present read window_scale to divide or
 * stretch the screen.
 */
#include <allegro.h>

#include <algorithm>
#include <cstdio>

#include "desktop/window_scale.h"

int window_scale = 1;

int fitting_scale(int asked, int width, int height)
{
    int desktop_width = 0, desktop_height = 0;
    if (asked == 1 || get_desktop_resolution(&desktop_width, &desktop_height) != 0)
        return asked;
    // For example, scale 4 of an 800x600 picture on a 1920x1080 desktop gives min(4, 2, 1) = 1;
    // the result is never below 1.
    int fits = std::max(1, std::min({asked, desktop_width / width, desktop_height / height}));
    if (fits < asked)
        fprintf(stderr,
                "tarrow: a %dx%d window does not fit the %dx%d desktop; scale %d is used\n",
                asked * width, asked * height, desktop_width, desktop_height, fits);
    return fits;
}

int view_width()
{
    return SCREEN_W / window_scale;
}

int view_height()
{
    return SCREEN_H / window_scale;
}

void present(BITMAP *back)
{
    if (window_scale == 1)
        blit(back, screen, 0, 0, 0, 0, SCREEN_W, SCREEN_H);
    else
        stretch_blit(back, screen, 0, 0, back->w, back->h, 0, 0, SCREEN_W, SCREEN_H);
}
