// Each tile is drawn into a scratch bitmap over a marker value that no
// drawing produces (a pixel with its top byte set), then every pixel the
// tile drew is copied into the back buffer at a third of its brightness.
// Tiles are dimmed one by one, so where they overlap the upper one shows.
// The origin overlay, when shown, is drawn after them, so that the dimmed
// layers never hide it.
#include "additions/views/other_layers_view.h"

#include <allegro.h>

#include <algorithm>
#include <cstdint>

#include "frame/editor.h"

bool other_layers_shown = false;

const uint32_t untouched = 0xff000000u;
const int dimming = 3;

static BITMAP *scratch = nullptr;

static uint32_t dimmed(uint32_t pixel)
{
    uint32_t r = ((pixel >> 16) & 0xff) / dimming;
    uint32_t g = ((pixel >> 8) & 0xff) / dimming;
    uint32_t b = (pixel & 0xff) / dimming;
    return (r << 16) | (g << 8) | b;
}

static void draw_dimmed(const Tile &tile)
{
    int64_t left = std::max(int64_t(tile.x) - scroll_x, int64_t(0));
    int64_t top = std::max(int64_t(tile.y) - scroll_y, int64_t(0));
    int64_t right = std::min(int64_t(tile.x) - scroll_x + tile.sizex[0], int64_t(buffer->w));
    int64_t bottom = std::min(int64_t(tile.y) - scroll_y + tile.sizey[0], int64_t(buffer->h));
    if (left >= right || top >= bottom)
        return;
    for (int64_t y = top; y < bottom; y++) {
        uint32_t *row = reinterpret_cast<uint32_t *>(scratch->line[y]);
        std::fill(row + left, row + right, untouched);
    }
    draw_tile(tile, scratch, level.tileset, scroll_x, scroll_y, 0);
    for (int64_t y = top; y < bottom; y++) {
        const uint32_t *from = reinterpret_cast<uint32_t *>(scratch->line[y]);
        uint32_t *to = reinterpret_cast<uint32_t *>(buffer->line[y]);
        for (int64_t x = left; x < right; x++)
            if (from[x] != untouched)
                to[x] = dimmed(from[x]);
    }
}

void draw_other_layers()
{
    if (!other_layers_shown)
        return;
    if (!scratch)
        scratch = create_bitmap(buffer->w, buffer->h);
    if (!scratch)
        return;
    for (int layer = layer_count - 1; layer >= 0; layer--) {
        if (layer == active_layer)
            continue;
        const Layer &tiles = level.layers[layer];
        for (int32_t i = 0; i < tiles.tile_count; i++)
            draw_dimmed(tiles.tiles[i]);
    }
}
