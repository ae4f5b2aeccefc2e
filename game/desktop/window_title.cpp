// Setting the title takes a round trip to the X server, so it is done once.
#include "desktop/window_title.h"

#include "twin/utf8_window_title.h"

static const char *const window_title = "Tarrow";
static bool title_shown = false;

void show_window_title()
{
    if (title_shown)
        return;
    set_utf8_window_title(window_title);
    title_shown = true;
}
