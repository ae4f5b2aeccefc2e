#include "additions/building/middle_button.h"

#include <allegro.h>

#include <set>

#include "additions/building/brush.h"
#include "additions/building/group_edits.h"
#include "additions/history/change_history.h"
#include "frame/editor.h"

const int middle_button = 4;

enum class Gesture { none, band, move, paint, spent };

namespace {

struct Press {
    Gesture gesture = Gesture::none;
    WorldPoint start{0, 0};       // the pointer's world position at the press
    WorldPoint last{0, 0};        // and at the frame before
    int32_t layer = 0;
    uint32_t changes_seen = 0;    // level_changes as this gesture left it
    bool recorded = false;        // the undo step is taken
    int32_t tile_hit = -1;        // band: the tile under a click
    std::vector<int32_t> moved;   // move: the tiles, and where they started
    std::vector<WorldPoint> starts;
    WorldPoint grabbed{0, 0};     // move: where the tile held started
    WorldPoint offset{0, 0};      // move: how far the tiles are now
    Brush brush;                  // paint
    WorldPoint origin{0, 0};      // paint: the first stamp's top-left
    WorldPoint cells_from{0, 0};  // paint: where the cells are counted from
    std::set<Cell> painted;
};

Press press;

}  // namespace

// A stroke's stamps are one undo step, each appended to it before it is made.
static void about_to_stamp(int32_t count)
{
    int32_t end = level.layers[active_layer].tile_count;
    if (press.recorded)
        record_further_splice(end, 0, count);
    else
        record_splice(end, 0, count);
    press.recorded = true;
}

// A move is one undo step, taken before it first moves the tiles: they stay
// the same tiles for the whole move.
static void about_to_move()
{
    if (!press.recorded)
        record_tiles_change(press.moved);
    press.recorded = true;
}

static void changed()
{
    level_changes++;
    press.changes_seen = level_changes;
}

static void stamp_cell(const Cell &cell)
{
    if (!press.painted.insert(cell).second)
        return;
    WorldPoint aim{press.origin.x + cell.column * press.brush.width,
                   press.origin.y + cell.row * press.brush.height};
    about_to_stamp(int32_t(press.brush.tiles.size()));
    stamp(level.layers[active_layer], press.brush, placement_of(aim));
    changed();
}

// The cells are counted from the press, so that the pointer starts in the
// first stamp's cell also when the grid put that stamp beside the pointer.
static void start_painting(WorldPoint at)
{
    std::vector<int32_t> targets = building_targets();
    if (targets.empty()) {
        press.gesture = Gesture::spent;
        return;
    }
    // A tile is drawn, and so measured, with the active frame only while selected.
    int32_t frame = targets.size() == 1 && targets[0] == selected_tile ? active_frame : 0;
    press.gesture = Gesture::paint;
    press.brush = brush_of(level.layers[active_layer], targets, frame);
    press.origin = placement_of(at);
    press.cells_from = at;
    press.painted.clear();
    stamp_cell(Cell{0, 0});
}

static void paint_to(WorldPoint at)
{
    for (const Cell &cell : cells_on_path(press.last, at, press.cells_from, press.brush.width,
                                          press.brush.height))
        stamp_cell(cell);
}

static void start_moving(int32_t hit)
{
    const Layer &layer = level.layers[active_layer];
    press.gesture = Gesture::move;
    press.moved = is_selected(hit) ? selection : std::vector<int32_t>{hit};
    press.starts = positions_of(layer, press.moved);
    press.grabbed = WorldPoint{layer.tiles[hit].x, layer.tiles[hit].y};
    press.offset = WorldPoint{0, 0};
}

// The tile held goes where the pointer's travel takes it, placed as a stamp
// would be; the others keep their places around it.
static void move_to(WorldPoint at)
{
    WorldPoint aim{press.grabbed.x + at.x - press.start.x, press.grabbed.y + at.y - press.start.y};
    WorldPoint placed = placement_of(aim);
    WorldPoint offset{placed.x - press.grabbed.x, placed.y - press.grabbed.y};
    if (offset.x == press.offset.x && offset.y == press.offset.y)
        return;
    about_to_move();
    place_tiles(level.layers[active_layer], press.moved, press.starts, offset);
    press.offset = offset;
    changed();
}

static void start_press(WorldPoint at)
{
    press.start = press.last = at;
    press.layer = active_layer;
    press.changes_seen = level_changes;
    press.recorded = false;
    int32_t hit = topmost_under_pointer(level.layers[active_layer]);
    if (key_shifts & KB_SHIFT_FLAG) {
        press.gesture = Gesture::band;
        press.tile_hit = hit;
    } else if (hit >= 0) {
        start_moving(hit);
    } else {
        start_painting(at);
    }
}

// The band ends where the last frame with the button down saw the pointer.
static void finish_band(WorldPoint at)
{
    if (at.x != press.start.x || at.y != press.start.y)
        select_band(Band{press.start, at});
    else if (press.tile_hit >= 0)
        toggle_selected(press.tile_hit);
    else
        clear_selection();
}

void middle_button_step()
{
    keep_selection_valid();
    WorldPoint at = pointer_in_world();
    if (!(mouse_b & middle_button)) {
        if (press.gesture == Gesture::band)
            finish_band(press.last);
        press.gesture = Gesture::none;
        return;
    }
    if (press.gesture == Gesture::none) {
        start_press(at);
        return;
    }
    if (level_changes != press.changes_seen || active_layer != press.layer)
        press.gesture = Gesture::spent;
    if (press.gesture == Gesture::paint)
        paint_to(at);
    else if (press.gesture == Gesture::move)
        move_to(at);
    press.last = at;
}

bool band_shown()
{
    return press.gesture == Gesture::band;
}

Band shown_band()
{
    return Band{press.start, pointer_in_world()};
}
