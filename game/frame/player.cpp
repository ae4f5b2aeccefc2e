// The player: runs and jumps under the keys of player_controls, falls under
// gravity, collides with the entities of its own layer, and drags the camera.
//
// Every entity of the layer that has a box is solid, whatever its type, and
// that includes the player itself: a single step of at least its own width
// or height makes it collide with where it now stands. Each collision
// response moves the player at once, so later tests see the new position.
// A player without a box still moves but collides with nothing. The physics
// is computed in double from the float fields and stored back as floats.
#include <allegro.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "desktop/window_scale.h"
#include "frame/collision.h"
#include "frame/game.h"
#include "level/layer_index.h"

namespace {

bool held(int32_t code)
{
    return held_keys[code] != 0;
}

// The player's responses to the collision rules, against every entity of
// the layer in array order; the layer's index leaves out those that cannot
// fire. Both positions are read afresh for each rule, so that each sees
// where the responses before it put the player, also when o is the player
// itself; the player's size is read once, as the pass never changes it.
void collide_player(Entity &p, const Layer &layer)
{
    const double ceiling_bounce = -0.5;
    if (!has_box(p))
        return;
    const double pw = p.sizex[p.current_frame], ph = p.sizey[p.current_frame];
    const double pox = p.old_x, poy = p.old_y;
    ColliderWalk walk = start_collider_walk(layer, p);
    while (const Entity *o = next_obstacle(walk, p)) {
        if (hits_ceiling(box_at(p, pw, ph), poy, box_of(*o))) {
            p.vy = ceiling_bounce * p.vy;
            p.y = below(box_of(*o));
        }
        if (lands_on(box_at(p, pw, ph), poy, box_of(*o))) {
            p.vy = 0;
            p.y = on_top(box_at(p, pw, ph), box_of(*o));
        }
        if (hits_right_side(box_at(p, pw, ph), pox, box_of(*o))) {
            p.vx = 0;
            p.x = left_of(box_at(p, pw, ph), box_of(*o));
        }
        if (hits_left_side(box_at(p, pw, ph), pox, box_of(*o))) {
            p.vx = 0;
            p.x = right_of(box_of(*o));
        }
    }
}

// Moves a camera coordinate by the integer part of the root of the excess.
// A player far outside the int range (a level can place one there) pins the
// camera at the end of the range instead of overflowing it.
int32_t camera_moved(int32_t camera, double excess, int direction)
{
    const double moved = camera + direction * std::trunc(std::sqrt(excess));
    const double lowest = std::numeric_limits<int32_t>::min();
    const double highest = std::numeric_limits<int32_t>::max();
    if (moved < lowest)
        return std::numeric_limits<int32_t>::min();
    if (moved > highest)
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(moved);
}

// One coordinate of the camera, moved so that the player's coordinate
// position lies within the middle half of the screen's extent on that axis,
// closing in by the square root of the excess every frame.
int32_t camera_following(int32_t camera, double position, int extent)
{
    const int quarter = extent / 4, three_quarters = (3 * extent) / 4;
    double on_screen = position - static_cast<double>(camera);
    if (on_screen < quarter)
        camera = camera_moved(camera, quarter - on_screen, -1);
    on_screen = position - static_cast<double>(camera);
    if (on_screen > three_quarters)
        camera = camera_moved(camera, on_screen - three_quarters, +1);
    return camera;
}

// Keeps the player's top-left corner within the middle half of the screen.
void follow_with_camera(const Entity &p)
{
    camera_x = camera_following(camera_x, p.x, view_width());
    camera_y = camera_following(camera_y, p.y, view_height());
}

}  // namespace

void update_player(Entity &e, Layer &layer, float dt)
{
    const double run_acceleration = 900;
    const double friction = 650;
    const double speed_limit = 250;
    const double jump_velocity = -400;
    const double gravity = 981;
    const double move_acceleration = 250;  // the horizontal move's own term
    const KeyBindings &keys = player_controls.bindings;

    if (held(keys.left))
        e.vx -= run_acceleration * dt;
    if (held(keys.right))
        e.vx += run_acceleration * dt;

    if (held(keys.jump) && e.vy == 0)
        e.vy = jump_velocity;

    if (!held(keys.left) && !held(keys.right)) {
        if (e.vx > friction * dt)
            e.vx -= friction * dt;
        else if (e.vx < -friction * dt)
            e.vx += friction * dt;
        else
            e.vx = 0;
    }

    if (e.vx > speed_limit)
        e.vx = speed_limit;
    else if (e.vx < -speed_limit)
        e.vx = -speed_limit;

    e.vy += gravity * dt;

    collide_player(e, layer);

    e.old_x = e.x;
    if (e.vy != 0)
        e.old_y = e.y;

    const double a = e.vx > 0 ? move_acceleration : e.vx < 0 ? -move_acceleration : 0;
    e.x += static_cast<double>(e.vx) * dt - 0.5 * a * dt * dt;
    if (e.vy != 0)
        e.y += static_cast<double>(e.vy) * dt - 0.5 * gravity * dt * dt;

    follow_with_camera(e);
}
