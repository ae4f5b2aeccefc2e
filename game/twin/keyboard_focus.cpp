// Keys let go where the program cannot hear it. When another window takes
// the focus, the library sees it and releases every key itself. But while
// the X server's focus follows the pointer (PointerRoot, as without a window
// manager), a key let go with the pointer outside the window goes to the
// window under the pointer, and no event tells the library: the key stays
// held, so the editor's busy wait for its release never ends and the game's
// player runs on after Right was let go. So the program watches its window
// on an X connection of its own (the library's belongs to its input
// thread): while the pointer is outside the window and the focus follows
// the pointer, the window has lost the keyboard, and every key counts as
// released. That holds for as long as the pointer stays out, not only at the
// moment it leaves: a key held past the server's autorepeat delay has a
// repeated press on its way to the library as the pointer leaves, which
// would hold the key again after the release.
//
// The editor and the game each hold this file, word for word the same
// (twins_test.sh compares them).
#include <allegro.h>
#include <xalleg.h>

#include "twin/keyboard_focus.h"

static Display *watcher = nullptr;
static bool pointer_outside = false;  // since the last crossing of the window's edge

void watch_keyboard_focus()
{
    watcher = XOpenDisplay(nullptr);
    if (!watcher)
        return;  // keys then behave as the library alone has them
    Window window = _xwin.wm_window ? _xwin.wm_window : _xwin.window;
    XSelectInput(watcher, window, EnterWindowMask | LeaveWindowMask);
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

// Follows the pointer across the window's edge; moving into or out of the
// window's own child is no crossing.
static void follow_pointer_crossings()
{
    while (XPending(watcher)) {
        XEvent event;
        XNextEvent(watcher, &event);
        if (event.xcrossing.detail == NotifyInferior)
            continue;
        if (event.type == LeaveNotify)
            pointer_outside = true;
        else if (event.type == EnterNotify)
            pointer_outside = false;
    }
}

static bool any_key_held()
{
    for (int i = 0; i < KEY_MAX; i++)
        if (key[i])
            return true;
    return false;
}

void release_keys_if_keyboard_lost()
{
    if (!watcher)
        return;
    follow_pointer_crossings();
    if (!pointer_outside || !any_key_held() || !focus_follows_pointer())
        return;
    // Under the library's X lock, as its input thread changes the key state.
    XLOCK();
    for (int i = 0; i < KEY_MAX; i++)
        if (key[i])
            _handle_key_release(i);
    XUNLOCK();
}
