// The busy waits behind every one-shot action: the frame stops until the key
// or button is let go, so one press acts exactly once however long it is held.
// Nothing is drawn meanwhile and Escape is not looked at. The library fills
// key[] and mouse_b from its own input thread, which is what ends the loop.
// A key let go where the window cannot hear it counts as let go once the
// window has lost the keyboard, and a request to end the editor ends the
// wait, so that the loop can end and save. A click may just have edited the
// level, so the rescue copy is brought up to date before the wait: a display
// lost while the button is held still rescues that edit.
#include <allegro.h>

#include "desktop/desktop.h"
#include "frame/editor.h"
#include "level/rescue_copy.h"
#include "twin/keyboard_focus.h"

static void do_nothing() {}

void (*release_wait_turn)() = do_nothing;

void wait_key_release(int key_code)
{
    while (key[key_code] && !exit_requested()) {
        release_wait_turn();
        release_keys_if_keyboard_lost();
    }
}

void wait_button_release(int button_bit)
{
    keep_rescue_copy_current();
    while ((mouse_b & button_bit) && !exit_requested())
        release_wait_turn();
}
