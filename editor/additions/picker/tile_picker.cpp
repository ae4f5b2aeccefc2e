// The picker keeps a view position of its own, so that the level's view is
// where it was when the picker closes, and keeps it from one opening to the
// next. The level's frame steps do not run while it is open: the pointer
// selects no tile and a click places none.
//
// The tileset is drawn pixel for pixel below a header, so that no header
// line ever hides its first rows. A press and a release on the same tileset
// pixel are a click; on different pixels, a drag. The atlas and the grid
// kept for the tileset are read at the first opening; the grid is written
// back each time a key changes it.
#include "additions/picker/tile_picker.h"

#include <allegro.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

#include "additions/designer_keys.h"
#include "additions/history/change_history.h"
#include "additions/picker/atlas.h"
#include "additions/picker/picker_grid.h"
#include "additions/views/key_help.h"
#include "additions/views/window_title.h"
#include "desktop/window_scale.h"
#include "frame/editor.h"

bool tile_picker_open = false;

const int header_height = 40;  // four lines of text above the tileset
const int left_button = 1;

static int32_t picker_x = 0;  // tileset position of the top-left pixel under the header
static int32_t picker_y = 0;

static bool tileset_read = false;  // the atlas and the kept grid have been read
static Atlas atlas;
static PickerGrid grid;
static std::string tileset_path;  // the tileset's real path, the grid's key; "" if none

static bool button_was_down = false;
static bool pressing = false;  // a press on the tileset waits for its release
static int64_t press_x = 0, press_y = 0;

// A rectangle of tileset pixels.
struct Area {
    int64_t x, y, width, height;
};

static Tile *selected()
{
    Layer &layer = level.layers[active_layer];
    return layer.tile_count > 0 ? &layer.tiles[selected_tile] : nullptr;
}

static void read_tileset_settings()
{
    if (tileset_read)
        return;
    tileset_read = true;
    atlas = read_atlas(level.tileset_name, level.tileset->w, level.tileset->h);
    char *real = realpath(level.tileset_name, nullptr);
    if (real) {
        tileset_path = real;
        free(real);
    }
    grid = load_picker_grid(tileset_path);
}

void toggle_tile_picker()
{
    if (edit_mode != 0 || (key_shifts & KB_CTRL_FLAG) || !key[KEY_T])
        return;
    if (tile_picker_open) {
        tile_picker_open = false;
    } else if (selected() && level.tileset) {
        tile_picker_open = true;
        read_tileset_settings();
        button_was_down = true;  // a press begun before the opening is not the picker's
        pressing = false;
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

// The tileset pixel under the pointer, into x and y wherever the pointer is;
// false over the header or off the tileset.
static bool pixel_under_pointer(int64_t &x, int64_t &y)
{
    x = int64_t(pointer_x()) + picker_x;
    y = int64_t(pointer_y()) - header_height + picker_y;
    return pointer_y() >= header_height && x >= 0 && y >= 0 && x < level.tileset->w &&
           y < level.tileset->h;
}

// The atlas picture, or else the grid cell of the frame's size, at tileset
// pixel (x, y); false where there is none.
static bool picture_or_cell_at(const Tile &tile, int64_t x, int64_t y, Area &area)
{
    if (atlas.found) {
        int found = picture_at(atlas, x, y);
        if (found < 0)
            return false;
        const AtlasPicture &p = atlas.pictures[size_t(found)];
        area = {p.x, p.y, p.width, p.height};
        return true;
    }
    area.width = tile.sizex[active_frame];
    area.height = tile.sizey[active_frame];
    return grid_cell_at(grid, area.width, area.height, x, y, area.x, area.y);
}

// The rectangle from the press to pixel (x, y), both included, kept on the tileset.
static Area dragged_area(int64_t x, int64_t y)
{
    x = std::clamp<int64_t>(x, 0, level.tileset->w - 1);
    y = std::clamp<int64_t>(y, 0, level.tileset->h - 1);
    return {std::min(press_x, x), std::min(press_y, y), std::abs(x - press_x) + 1,
            std::abs(y - press_y) + 1};
}

// Makes area the active frame's source, as one change, unless it is already.
static void use_area(Tile &tile, const Area &area)
{
    int32_t *fields[] = {&tile.setx[active_frame], &tile.sety[active_frame],
                         &tile.sizex[active_frame], &tile.sizey[active_frame]};
    const int64_t values[] = {area.x, area.y, area.width, area.height};
    bool same = true;
    for (int i = 0; i < 4; i++)
        same = same && *fields[i] == values[i];
    if (same)
        return;
    record_splice(selected_tile, 1, 1);
    for (int i = 0; i < 4; i++)
        *fields[i] = int32_t(values[i]);
    level_changes++;
}

// A press on the tileset begins a click or a drag; its release ends it.
static void press_and_release()
{
    bool down = mouse_b & left_button;
    int64_t x, y;  // set also off the tileset, for a drag's release
    bool on_tileset = pixel_under_pointer(x, y);
    if (down && !button_was_down && on_tileset) {
        pressing = true;
        press_x = x;
        press_y = y;
    }
    button_was_down = down;
    if (down || !pressing)
        return;
    pressing = false;
    Tile *tile = selected();
    if (!tile)
        return;
    Area area;
    if (x != press_x || y != press_y)
        use_area(*tile, dragged_area(x, y));
    else if (picture_or_cell_at(*tile, x, y, area))
        use_area(*tile, area);
}

// X, Y and P move the grid's offset and spacing a pixel up, with Shift down,
// on a tileset without an atlas; each change is kept at once.
static void grid_keys()
{
    const int keys[] = {KEY_X, KEY_Y, KEY_P};
    int32_t *settings[] = {&grid.offset_x, &grid.offset_y, &grid.spacing};
    if (atlas.found || (key_shifts & KB_CTRL_FLAG))
        return;
    for (int i = 0; i < 3; i++) {
        if (!key[keys[i]])
            continue;
        int32_t step = (key_shifts & KB_SHIFT_FLAG) ? -1 : 1;
        int32_t value = std::clamp(*settings[i] + step, 0, picker_grid_max);
        if (value != *settings[i]) {
            *settings[i] = value;
            save_picker_grid(tileset_path, grid);
        }
        wait_key_release(keys[i]);
    }
}

// The first of the positions origin + k * step (k >= 0) at or after 0.
static int64_t first_at_or_after_zero(int64_t origin, int64_t step)
{
    return origin >= 0 ? origin : origin + (-origin + step - 1) / step * step;
}

// Outlines a tileset rectangle drawn with its top-left at (left, top): on its
// edge pixels, or with margin 1 just outside them. Edges far outside the
// window are kept just outside it, so they fit an int.
static void outline(BITMAP *dest, int64_t left, int64_t top, const Area &area, int64_t margin,
                    int colour)
{
    int64_t x = left + area.x - margin, y = top + area.y - margin;
    int64_t right = x + area.width - 1 + 2 * margin, bottom = y + area.height - 1 + 2 * margin;
    rect(dest, int(std::clamp<int64_t>(x, -1, dest->w)), int(std::clamp<int64_t>(y, -1, dest->h)),
         int(std::clamp<int64_t>(right, -1, dest->w)),
         int(std::clamp<int64_t>(bottom, -1, dest->h)), colour);
}

// Lines over the tileset where cells begin and, with spacing, where they end.
static void draw_grid(BITMAP *dest, const Tile &tile, int64_t left, int64_t top)
{
    const int colour = makecol(96, 96, 96);
    int64_t width = tile.sizex[active_frame];
    int64_t height = tile.sizey[active_frame];
    if (width <= 0 || height <= 0)
        return;
    int64_t right = std::min<int64_t>(left + level.tileset->w, dest->w);
    int64_t bottom = std::min<int64_t>(top + level.tileset->h, dest->h);
    int top_row = int(std::max<int64_t>(top, header_height));
    int left_column = int(std::max<int64_t>(left, 0));
    if (right <= left_column || bottom <= top_row)
        return;
    int64_t step_x = width + grid.spacing, step_y = height + grid.spacing;
    for (int64_t x = first_at_or_after_zero(left + grid.offset_x, step_x); x < right; x += step_x) {
        vline(dest, int(x), top_row, int(bottom - 1), colour);
        if (grid.spacing > 0 && x + width < right)
            vline(dest, int(x + width), top_row, int(bottom - 1), colour);
    }
    for (int64_t y = first_at_or_after_zero(top + grid.offset_y, step_y); y < bottom; y += step_y) {
        if (y >= top_row)
            hline(dest, left_column, int(y), int(right - 1), colour);
        if (grid.spacing > 0 && y + height < bottom && y + height >= top_row)
            hline(dest, left_column, int(y + height), int(right - 1), colour);
    }
}

// The header's lines: the frame, its source, what a click picks and the keys.
static void draw_header(BITMAP *dest, const Tile *tile)
{
    const int white = makecol(255, 255, 255);
    rectfill(dest, 0, 0, dest->w - 1, header_height - 1, makecol(0, 0, 0));
    if (tile) {
        textprintf_ex(dest, font, 0, 0, white, -1, "Tile picker: frame %d of tile %d, layer %d",
                      active_frame, selected_tile, active_layer + 1);
        textprintf_ex(dest, font, 0, 10, white, -1, "setx %d  sety %d  width %d  height %d",
                      tile->setx[active_frame], tile->sety[active_frame],
                      tile->sizex[active_frame], tile->sizey[active_frame]);
    }
    if (atlas.found)
        textprintf_ex(dest, font, 0, 20, white, -1, "Atlas %s.atlas: %d pictures",
                      level.tileset_name, int(atlas.pictures.size()));
    else
        textprintf_ex(dest, font, 0, 20, white, -1,
                      "Grid: offset x %d (X), y %d (Y), spacing %d (P); Shift+key lowers",
                      grid.offset_x, grid.offset_y, grid.spacing);
    textprintf_ex(dest, font, 0, 30, white, -1,
                  atlas.found ? "Click a picture or drag a rectangle to use it; T returns"
                              : "Click a cell or drag a rectangle to use it; T returns");
}

static void draw_picker(BITMAP *dest)
{
    const Tile *tile = selected();
    const int pointed = makecol(255, 255, 0);  // what the pointer is on; no bundled picture has it
    int64_t left = -int64_t(picker_x);
    int64_t top = header_height - int64_t(picker_y);
    blit(level.tileset, dest, 0, 0, int(std::clamp<int64_t>(left, INT_MIN / 2, INT_MAX / 2)),
         int(std::clamp<int64_t>(top, INT_MIN / 2, INT_MAX / 2)), level.tileset->w,
         level.tileset->h);
    if (tile) {
        if (!atlas.found)
            draw_grid(dest, *tile, left, top);
        Area source = {tile->setx[active_frame], tile->sety[active_frame],
                       tile->sizex[active_frame], tile->sizey[active_frame]};
        if (source.width > 0 && source.height > 0)
            outline(dest, left, top, source, 0, makecol(255, 255, 255));
        int64_t x, y;
        bool on_tileset = pixel_under_pointer(x, y);
        Area under;
        if (pressing && (x != press_x || y != press_y))
            outline(dest, left, top, dragged_area(x, y), 1, pointed);
        else if (!pressing && on_tileset && picture_or_cell_at(*tile, x, y, under))
            outline(dest, left, top, under, 1, pointed);
    }
    draw_header(dest, tile);
}

void tile_picker_frame(const char *level_file)
{
    press_and_release();
    scroll_picker();
    grid_keys();
    toggle_tile_picker();
    designer_keys(level_file);
    if (tile_picker_open)
        draw_picker(buffer);
    draw_key_help();
    present_frame();
    show_window_title();
}
