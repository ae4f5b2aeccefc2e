// A place is drawn at its pixel, its coordinates cut toward zero as the
// game's drawing cuts them. Places far outside the view are held within
// drawing_reach of it, so that the library's clipping computes within int.
#include "additions/playtest/path_drawing.h"

#include <allegro.h>

#include <algorithm>

const double drawing_reach = 16384;
const int mark = 3;  // half a mark's side

// The view's pixel of a world coordinate.
static int view_pixel(float world, int32_t scroll)
{
    double at = double(int64_t(std::clamp(double(world), -3e9, 3e9))) - scroll;
    return int(std::clamp(at, -drawing_reach, drawing_reach));
}

void draw_path(BITMAP *dest, const PathPieces &pieces, int32_t scroll_x, int32_t scroll_y)
{
    if (pieces.empty())
        return;
    const int line_colour = makecol(255, 255, 0);
    const int start_colour = makecol(0, 255, 0);
    const int end_colour = makecol(255, 0, 0);
    for (const std::vector<PathPoint> &piece : pieces)
        for (size_t i = 1; i < piece.size(); i++)
            line(dest, view_pixel(piece[i - 1].x, scroll_x), view_pixel(piece[i - 1].y, scroll_y),
                 view_pixel(piece[i].x, scroll_x), view_pixel(piece[i].y, scroll_y), line_colour);
    const PathPoint &start = pieces.front().front(), &end = pieces.back().back();
    int x = view_pixel(start.x, scroll_x), y = view_pixel(start.y, scroll_y);
    rectfill(dest, x - mark, y - mark, x + mark, y + mark, start_colour);
    x = view_pixel(end.x, scroll_x);
    y = view_pixel(end.y, scroll_y);
    line(dest, x - mark, y - mark, x + mark, y + mark, end_colour);
    line(dest, x - mark, y + mark, x + mark, y - mark, end_colour);
}
