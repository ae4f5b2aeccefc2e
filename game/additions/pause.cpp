// Pausing keeps a copy of the scene as the pass that paused drew it, before
// the frame rate went over it; every paused pass shows that copy and draws
// the frame rate anew, so nothing of the level runs, animation included,
// while the loop and its timing go on. A paused pass measures only itself,
// so the first pass after the pause steps by one short pass, not by the
// time spent paused.
#include <allegro.h>

#include "additions/pause.h"
#include "frame/frame.h"
#include "frame/game.h"

static bool pause_asked = false;
static BITMAP *kept_scene = nullptr;  // the picture shown while paused; none in play

void toggle_pause()
{
    if (kept_scene)
        end_pause();
    else
        pause_asked = !pause_asked;
}

void end_pause()
{
    pause_asked = false;
    if (kept_scene)
        destroy_bitmap(kept_scene);
    kept_scene = nullptr;
}

static void draw_paused(BITMAP *dest)
{
    const int margin = 4;
    const char *text = "Paused";
    int w = text_length(font, text), h = text_height(font);
    int x = dest->w / 2 - w / 2, y = dest->h / 2 - h / 2;
    // A dark box, so that the word reads over any scene.
    rectfill(dest, x - margin, y - margin, x + w + margin - 1, y + h + margin - 1,
             makecol(0, 0, 0));
    textout_ex(dest, font, text, x, y, makecol(255, 255, 255), -1);
}

void play_or_hold(Map &map, BITMAP *dest, float step)
{
    if (kept_scene) {
        blit(kept_scene, dest, 0, 0, 0, 0, dest->w, dest->h);
        draw_paused(dest);
        return;
    }
    update_pass(map, step);
    draw_pass(map, dest, camera_x, camera_y, step);
    if (!pause_asked)
        return;
    pause_asked = false;
    kept_scene = create_bitmap(dest->w, dest->h);
    if (!kept_scene)
        return;  // no memory for the picture: play goes on
    blit(dest, kept_scene, 0, 0, 0, 0, dest->w, dest->h);
    draw_paused(dest);
}
