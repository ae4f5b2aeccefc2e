#include "additions/building/building_keys.h"

#include <allegro.h>

#include "additions/building/group_edits.h"
#include "additions/building/selection.h"
#include "additions/change_history.h"
#include "additions/snap_grid.h"
#include "frame/editor.h"
#include "level/rescue_copy.h"

// A nudge moves one pixel, or one grid step while snapping is on.
static int64_t nudge_distance()
{
    return snap_grid_on ? snap_grid_step : 1;
}

static void delete_targets()
{
    std::vector<int32_t> targets = building_targets();
    if (targets.empty())
        return;
    record_tiles_removal(targets);
    remove_tiles(level.layers[active_layer], targets);
    clear_selection();
    selection_follows_layer();
    fit_selection_to_layer();
    level_changes++;
}

static void nudge_targets(int64_t dx, int64_t dy)
{
    std::vector<int32_t> targets = building_targets();
    if (targets.empty())
        return;
    Layer &layer = level.layers[active_layer];
    record_tiles_change(targets);
    place_tiles(layer, targets, positions_of(layer, targets), WorldPoint{dx, dy});
    level_changes++;
}

// A letter that went down with Ctrl (Ctrl+S saves) is no nudge, also once
// Ctrl is let go before it.
struct Nudge {
    int key_code;
    int64_t dx, dy;
    bool held_with_ctrl;
};

static Nudge nudges[] = {
    {KEY_W, 0, -1, false},
    {KEY_A, -1, 0, false},
    {KEY_S, 0, 1, false},
    {KEY_D, 1, 0, false},
};

// The change is in the rescue copy before the frame waits for the key, as
// a click's is before the wait for its button.
static void wait_after_change(int key_code)
{
    keep_rescue_copy_current();
    wait_key_release(key_code);
}

void building_keys()
{
    keep_selection_valid();
    if (key[KEY_DEL]) {
        delete_targets();
        wait_after_change(KEY_DEL);
    }
    for (Nudge &nudge : nudges) {
        bool ctrl = key_shifts & KB_CTRL_FLAG;
        if (!key[nudge.key_code])
            nudge.held_with_ctrl = false;
        else if (ctrl)
            nudge.held_with_ctrl = true;
        else if (edit_mode == 0 && !nudge.held_with_ctrl) {
            nudge_targets(nudge.dx * nudge_distance(), nudge.dy * nudge_distance());
            wait_after_change(nudge.key_code);
        }
    }
}
