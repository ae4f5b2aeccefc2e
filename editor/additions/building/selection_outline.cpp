#include "additions/building/selection_outline.h"

#include <allegro.h>

#include <algorithm>

#include "additions/building/middle_button.h"
#include "frame/editor.h"

static int outline_colour()
{
    return makecol(255, 200, 0);
}

// A coordinate off the bitmap kept just off it, so that it fits an int.
static int on_or_beside(int64_t value, int extent)
{
    return int(std::clamp(value, int64_t(-1), int64_t(extent)));
}

// Outlines world pixels left..right x top..bottom, all included.
static void outline(BITMAP *dest, int64_t left, int64_t top, int64_t right, int64_t bottom)
{
    rect(dest, on_or_beside(left - scroll_x, dest->w), on_or_beside(top - scroll_y, dest->h),
         on_or_beside(right - scroll_x, dest->w), on_or_beside(bottom - scroll_y, dest->h),
         outline_colour());
}

// Around the frame the tile is drawn with.
static void outline_tile(BITMAP *dest, const Tile &tile, int32_t frame)
{
    int64_t width = std::max(tile.sizex[frame], 1);
    int64_t height = std::max(tile.sizey[frame], 1);
    outline(dest, tile.x, tile.y, int64_t(tile.x) + width - 1, int64_t(tile.y) + height - 1);
}

void draw_selection(BITMAP *dest)
{
    const Layer &layer = level.layers[active_layer];
    for (int32_t index : selection)
        if (index < layer.tile_count)
            outline_tile(dest, layer.tiles[index], index == selected_tile ? active_frame : 0);
    if (band_shown()) {
        Band band = shown_band();
        outline(dest, std::min(band.from.x, band.to.x), std::min(band.from.y, band.to.y),
                std::max(band.from.x, band.to.x), std::max(band.from.y, band.to.y));
    }
}
