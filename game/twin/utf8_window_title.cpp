// The properties are set on the library's own X connection, under its lock,
// as its input thread uses that connection too.
#include "twin/utf8_window_title.h"

#include <allegro.h>
#include <X11/Xatom.h>
#include <xalleg.h>

#include <cstring>

// Sets the title through the library, then, under an X connection, also writes its bytes as
// UTF8_STRING to _NET_WM_NAME, and to WM_NAME when a byte is 0x80 or above.
static bool ascii_only(const char *text)
{
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p; p++)
        if (*p >= 0x80)
            return false;
    return true;
}

void set_utf8_window_title(const char *title)
{
    set_window_title(title);
    // Without an X connection, the library's call alone applies.
    if (!_xwin.display)
        return;
    XLOCK();
    Window window = _xwin.wm_window ? _xwin.wm_window : _xwin.window;
    Atom utf8_string = XInternAtom(_xwin.display, "UTF8_STRING", False);
    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(title);
    int length = static_cast<int>(strlen(title));
    XChangeProperty(_xwin.display, window, XInternAtom(_xwin.display, "_NET_WM_NAME", False),
                    utf8_string, 8, PropModeReplace, bytes, length);
    // ASCII reads the same as WM_NAME's Latin-1 STRING, so WM_NAME is only rewritten for other
    // bytes.
    if (!ascii_only(title))
        XChangeProperty(_xwin.display, window, XA_WM_NAME, utf8_string, 8, PropModeReplace,
                        bytes, length);
    // Sends the requests now rather than on the next buffered flush.
    XFlush(_xwin.display);
    XUNLOCK();
}
