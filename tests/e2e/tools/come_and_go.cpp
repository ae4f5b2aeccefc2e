// An X client that connects and leaves, again and again, until it is ended.
// A server started without -noreset resets each time it is left without a
// client, and a program that connects in that moment is refused, so this
// keeps the server in and out of its resets while a test starts programs.
#include <X11/Xlib.h>

int main()
{
    for (;;) {
        if (Display *display = XOpenDisplay(nullptr))
            XCloseDisplay(display);
    }
}
