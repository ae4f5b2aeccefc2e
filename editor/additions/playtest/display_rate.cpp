// Allegro's windowed X driver sets no mode and so knows no rate; the X
// server's video mode extension, when it has one, tells the mode of the
// screen. Xvfb has none, and the usual 60 Hz stands in.
#include "additions/playtest/display_rate.h"

#include <allegro.h>
#include <X11/Xlib.h>
#include <X11/extensions/xf86vmode.h>

#include <cmath>

// Below this, or above the other, a reported rate is taken for a mistake.
const double slowest_display = 23.5;
const double fastest_display = 500.5;

double mode_refresh_rate(int dot_clock_khz, int htotal, int vtotal)
{
    if (dot_clock_khz <= 0 || htotal <= 0 || vtotal <= 0)
        return 0;
    return dot_clock_khz * 1000.0 / (double(htotal) * vtotal);
}

int fps_for_rate(double reported)
{
    if (!(reported >= slowest_display && reported <= fastest_display))
        return usual_refresh_rate;
    return int(std::lround(reported));
}

// The rate of the screen's current mode, from a connection of the editor's
// own (the library's belongs to its input thread); 0 when unknown.
static double x_server_rate()
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return 0;
    double rate = 0;
    int event_base, error_base, dot_clock;
    XF86VidModeModeLine mode;
    if (XF86VidModeQueryExtension(display, &event_base, &error_base) &&
        XF86VidModeGetModeLine(display, DefaultScreen(display), &dot_clock, &mode)) {
        rate = mode_refresh_rate(dot_clock, mode.htotal, mode.vtotal);
        if (mode.privsize > 0)
            XFree(mode.c_private);
    }
    XCloseDisplay(display);
    return rate;
}

int play_test_fps()
{
    int rate = get_refresh_rate();
    return fps_for_rate(rate > 0 ? rate : x_server_rate());
}
