// The picker keeps a view position of its own, so that the level's view is
// where it was when the picker closes. The level's frame steps do not run
// while it is open: the pointer selects no tile and a click places none.
#include "additions/tile_picker.h"

#include <allegro.h>

#include <algorithm>
#include <cstdint>
#include <utility>

#include "additions/change_history.h"
#include "additions/designer_keys.h"
#include "additions/key_help.h"
#include "additions/window_title.h"
#include "desktop/window_scale.h"
#include "frame/editor.h"

bool tile_picker_open = false;

static int32_t picker_x = 0;  // tileset position of the window's top-left pixel
static int32_t picker_y = 0;

const int left_button = 1;

static Tile *selected()
{
    Layer &layer = level.layers[active_layer];
    return layer.tile_count > 0 ? &layer.tiles[selected_tile] : nullptr;
}

void toggle_tile_picker()
{
    if (edit_mode != 0 || (key_shifts & KB_CTRL_FLAG) || !key[KEY_T])
        return;
    if (tile_picker_open) {
        tile_picker_open = false;
    } else if (selected() && level.tileset) {
        tile_picker_open = true;
        picker_x = 0;
        picker_y = 0;
    }
    wait_key_release(KEY_T);
}

// The level's scrolling, speeds and all, applied to the picker's position.
static void scroll_picker()
{
    std::swap(scroll_x, picker_x);
    std::swap(scroll_y, picker_y);
    scroll_view();
    std::swap(scroll_x, picker_x);
    std::swap(scroll_y, picker_y);
}

// Floor division, for cells left of or above the tileset's top-left.
static int64_t cell_of(int64_t position, int64_t size)
{
    return position >= 0 ? position / size : -((-position + size - 1) / size);
}

// Stores the cell under the pointer as the active frame's source, when the
// cell lies on the tileset.
static void pick_cell()
{
    Tile *tile = selected();
    if (tile) {
        int64_t width = tile->sizex[active_frame];
        int64_t height = tile->sizey[active_frame];
        int64_t x = int64_t(pointer_x()) + picker_x;
        int64_t y = int64_t(pointer_y()) + picker_y;
        bool on_tileset = x >= 0 && y >= 0 && x < level.tileset->w && y < level.tileset->h;
        if (width > 0 && height > 0 && on_tileset) {
            int32_t setx = int32_t(cell_of(x, width) * width);
            int32_t sety = int32_t(cell_of(y, height) * height);
            if (tile->setx[active_frame] != setx || tile->sety[active_frame] != sety) {
                record_splice(selected_tile, 1, 1);
                tile->setx[active_frame] = setx;
                tile->sety[active_frame] = sety;
                level_changes++;
            }
        }
    }
    wait_button_release(left_button);
}

// First cell edge at or after the window's first pixel: edges lie at
// origin + k * size for k >= 0.
static int64_t first_edge(int64_t origin, int64_t size)
{
    return origin >= 0 ? origin : origin + (-origin + size - 1) / size * size;
}

// Grid lines over the tileset where cells begin, and the frame's present
// source outlined in white.
static void draw_grid(const Tile &tile)
{
    const int grid = makecol(96, 96, 96);
    int64_t width = tile.sizex[active_frame];
    int64_t height = tile.sizey[active_frame];
    if (width <= 0 || height <= 0)
        return;
    int64_t left = -int64_t(picker_x);
    int64_t top = -int64_t(picker_y);
    int64_t right = std::min<int64_t>(left + level.tileset->w, buffer->w);
    int64_t bottom = std::min<int64_t>(top + level.tileset->h, buffer->h);
    int top_row = int(std::max<int64_t>(top, 0));
    int left_column = int(std::max<int64_t>(left, 0));
    for (int64_t x = first_edge(left, width); x < right; x += width)
        vline(buffer, int(x), top_row, int(bottom - 1), grid);
    for (int64_t y = first_edge(top, height); y < bottom; y += height)
        hline(buffer, left_column, int(y), int(right - 1), grid);
    // Edges far outside the window are kept just outside it, so they fit an int.
    int64_t frame_left = left + tile.setx[active_frame];
    int64_t frame_top = top + tile.sety[active_frame];
    rect(buffer, int(std::clamp<int64_t>(frame_left, -1, buffer->w)),
         int(std::clamp<int64_t>(frame_top, -1, buffer->h)),
         int(std::clamp<int64_t>(frame_left + width - 1, -1, buffer->w)),
         int(std::clamp<int64_t>(frame_top + height - 1, -1, buffer->h)), makecol(255, 255, 255));
}

static void draw_picker()
{
    const int white = makecol(255, 255, 255);
    const Tile *tile = selected();
    blit(level.tileset, buffer, 0, 0, -picker_x, -picker_y, level.tileset->w, level.tileset->h);
    if (tile) {
        draw_grid(*tile);
        textprintf_ex(buffer, font, 0, 0, white, 0, "Tile picker: frame %d of tile %d, layer %d",
                      active_frame, selected_tile, active_layer + 1);
        textprintf_ex(buffer, font, 0, 10, white, 0, "setx %d  sety %d  cell %dx%d",
                      tile->setx[active_frame], tile->sety[active_frame],
                      tile->sizex[active_frame], tile->sizey[active_frame]);
    }
    textprintf_ex(buffer, font, 0, 20, white, 0, "Click a cell to use it; T returns");
}

void tile_picker_frame(const char *level_file)
{
    if (mouse_b & left_button)
        pick_cell();
    scroll_picker();
    toggle_tile_picker();
    designer_keys(level_file);
    if (tile_picker_open)
        draw_picker();
    draw_key_help();
    present_frame();
    show_window_title();
}
