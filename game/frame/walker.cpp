// The walker: walks left or right at a constant speed, falls under a weak
// gravity of its own, lands on what lies below and turns when its side runs
// into an entity of its layer.
//
// d1 holds the direction: exactly 1 walks right, anything else walks left;
// a turn sets it to 1 if it was 0 and to 0 otherwise. The side rules fire by
// positions alone, whatever the direction, and every firing turns once more.
// As for the player, every entity of the layer with a box is solid, the
// walker itself included, and a walker without a box moves through all.
// The physics is computed in double and stored back as floats.
#include <cstdint>

#include "frame/collision.h"
#include "frame/game.h"
#include "level/layer_index.h"

namespace {

void turn(Entity &w, double &speed)
{
    speed = -speed;
    w.d1 = w.d1 == 0 ? 1 : 0;
}

// The walker's responses to the collision rules, against every entity of
// the layer in array order, leaving out those the layer's index finds
// cannot fire; turns reverse speed. Both positions are read afresh for
// each rule, so that each sees where the responses before it put the
// walker, also when o is the walker itself; the walker's size is read once.
void collide_walker(Entity &w, const Layer &layer, double &speed)
{
    if (!has_box(w))
        return;
    const double ww = w.sizex[w.current_frame], wh = w.sizey[w.current_frame];
    const double wox = w.old_x, woy = w.old_y;
    ColliderWalk walk = start_collider_walk(layer, w);
    while (const Entity *o = next_obstacle(walk, w)) {
        if (lands_on(box_at(w, ww, wh), woy, box_of(*o))) {
            w.vy = 0;
            w.y = on_top(box_at(w, ww, wh), box_of(*o));
        }
        if (hits_right_side(box_at(w, ww, wh), wox, box_of(*o))) {
            w.x = left_of(box_at(w, ww, wh), box_of(*o));
            turn(w, speed);
        }
        if (hits_left_side(box_at(w, ww, wh), wox, box_of(*o))) {
            w.x = right_of(box_of(*o));
            turn(w, speed);
        }
    }
}

}  // namespace

void update_walker(Entity &e, Layer &layer, float dt)
{
    const double walk_speed = 250;
    const double walker_gravity = 156.96;

    double speed = e.d1 == 1 ? walk_speed : -walk_speed;
    e.vy += walker_gravity * dt;

    collide_walker(e, layer, speed);

    e.vx = speed;
    e.old_x = e.x;
    if (e.vy != 0)
        e.old_y = e.y;

    e.x += speed * dt;
    if (e.vy != 0)
        e.y += static_cast<double>(e.vy) * dt - 0.5 * walker_gravity * dt * dt;
}
