// Keys let go where the program cannot hear it. When another window takes
// the focus, the library sees it and releases every key itself. But while
// the X server's focus follows the pointer (PointerRoot, as without a window
// manager), a key let go with the pointer outside the window goes to the
// window under the pointer, and no event tells the library: the key stays
// held, so the editor's busy wait for its release never ends and the game's
// player runs on after Right was let go. So the program watches its window
// on an X connection of its own (the library's belongs to its input
// thread): when the pointer leaves the window while the focus follows the
// pointer, the window has lost the keyboard, and every key counts as
// released.
//
// The editor and the game each hold this file, word for word the same
// (twins_test.sh compares them).
#include <allegro.h>
#include <xalleg.h>

#include "desktop.h"

static Display *watcher = nullptr;

void watch_keyboard_focus()
{
    watcher = XOpenDisplay(nullptr);
    if (!watcher)
        return;  // keys then behave as the library alone has them
    Window window = _xwin.wm_window ? _xwin.wm_window : _xwin.window;
    XSelectInput(watcher, window, LeaveWindowMask);
    XFlush(watcher);
}

// Whether keys go to the window under the pointer rather than to one window.
static bool focus_follows_pointer()
{
    Window focus;
    int revert_to;
    XGetInputFocus(watcher, &focus, &revert_to);
    return focus == PointerRoot || focus == DefaultRootWindow(watcher);
}

// Moving into the window's own child is no leaving.
static bool pointer_left_since_last_call()
{
    bool left = false;
    while (XPending(watcher)) {
        XEvent event;
        XNextEvent(watcher, &event);
        if (event.type == LeaveNotify && event.xcrossing.detail != NotifyInferior)
            left = true;
    }
    return left;
}

void release_keys_if_keyboard_lost()
{
    if (!watcher || !pointer_left_since_last_call() || !focus_follows_pointer())
        return;
    // Under the library's X lock, as its input thread changes the key state.
    XLOCK();
    for (int i = 0; i < KEY_MAX; i++)
        if (key[i])
            _handle_key_release(i);
    XUNLOCK();
}
