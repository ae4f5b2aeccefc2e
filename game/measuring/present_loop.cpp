// tarrow_present_loop FPS: the floor under tarrow --fps FPS. It opens the
// game's window the way the game does and runs the bare loop of presenting
// a cleared 800x600 back buffer, capped by the game's own frame cap, until
// Escape; the level, its updates and its drawing are left out. The
// processor time it takes beside the game's at the same cap shows what the
// game's own work costs (docs/performance.md).
#include <allegro.h>

#include <cstdio>
#include <cstdlib>

#include "additions/frame_cap.h"
#include "frame/clock.h"
#include "frame/game.h"

int main(int argc, char *argv[])
{
    int passes_per_second = argc == 2 ? atoi(argv[1]) : 0;
    if (passes_per_second < 1) {
        fputs("usage: tarrow_present_loop FPS\n", stderr);
        return 2;
    }
    if (allegro_init() != 0 || install_keyboard() != 0 || install_timer() != 0)
        return 1;
    set_color_depth(desktop_color_depth());
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, 800, 600, 0, 0) != 0)
        return 1;
    // A title of its own, which the measuring script waits for.
    set_window_title("Tarrow present loop");
    BITMAP *back = create_bitmap(SCREEN_W, SCREEN_H);
    counter_frequency = read_counter_frequency();
    while (!key[KEY_ESC]) {
        int64_t start = read_counter();
        blit(back, screen, 0, 0, 0, 0, SCREEN_W, SCREEN_H);
        clear_bitmap(back);
        hold_to_frame_cap(start, passes_per_second);
    }
    destroy_bitmap(back);
    return 0;
}
END_OF_MAIN()
