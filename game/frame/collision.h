// The collision rules between a mover and an obstacle, as geometry. Each
// rule asks whether one edge of the mover has passed through the facing
// edge of the obstacle since the mover's previous position, while the two
// overlap on the other axis: the ceiling and landing rules look at the
// previous y only, the side rules at the previous x only. Overlaps are
// strict, so boxes that only touch do not collide; the tests on the
// previous position admit equality. What a rule's firing does is the
// mover's own business (player.cpp, walker.cpp); where it puts the mover
// is the same for all: flush against the edge it passed.
//
// Everything is in double, from float positions and integer sizes, so the
// passes get the same sums and comparisons whoever asks.
#pragma once

#include "level/entity.h"

// A rectangle from its top-left corner (x, y), w wide and h tall.
struct Box {
    double x, y, w, h;
};

// The entity's box at its current frame; only for an entity that has_box.
inline Box box_of(const Entity &e)
{
    return {e.x, e.y, double(e.sizex[e.current_frame]), double(e.sizey[e.current_frame])};
}

// A box of the given size at the entity's position of the moment: a mover
// keeps its size through a pass while the responses move it.
inline Box box_at(const Entity &e, double w, double h)
{
    return {e.x, e.y, w, h};
}

// The mover's top edge rose through the obstacle's bottom edge.
inline bool hits_ceiling(const Box &mover, double old_y, const Box &obstacle)
{
    return obstacle.y + obstacle.h > mover.y && obstacle.y + obstacle.h <= old_y &&
           mover.x + mover.w > obstacle.x && mover.x < obstacle.x + obstacle.w;
}

// The mover's bottom edge fell through the obstacle's top edge.
inline bool lands_on(const Box &mover, double old_y, const Box &obstacle)
{
    return mover.y + mover.h > obstacle.y && old_y + mover.h <= obstacle.y &&
           mover.x + mover.w > obstacle.x && mover.x < obstacle.x + obstacle.w;
}

// The mover's right edge passed the obstacle's left edge.
inline bool hits_right_side(const Box &mover, double old_x, const Box &obstacle)
{
    return mover.y + mover.h > obstacle.y && mover.y < obstacle.y + obstacle.h &&
           mover.x + mover.w > obstacle.x && old_x + mover.w <= obstacle.x;
}

// The mover's left edge passed the obstacle's right edge.
inline bool hits_left_side(const Box &mover, double old_x, const Box &obstacle)
{
    return mover.y + mover.h > obstacle.y && mover.y < obstacle.y + obstacle.h &&
           mover.x < obstacle.x + obstacle.w && old_x >= obstacle.x + obstacle.w;
}

// Where each rule puts the mover: its new y after the ceiling rule or a
// landing, its new x after the right or the left side rule.
inline double below(const Box &obstacle)
{
    return obstacle.y + obstacle.h;
}

inline double on_top(const Box &mover, const Box &obstacle)
{
    return obstacle.y - mover.h;
}

inline double left_of(const Box &mover, const Box &obstacle)
{
    return obstacle.x - mover.w;
}

inline double right_of(const Box &obstacle)
{
    return obstacle.x + obstacle.w;
}
