#include "additions/building/building_keys.h"

#include <allegro.h>

#include <atomic>

#include "additions/building/clipboard.h"
#include "additions/building/group_edits.h"
#include "additions/building/selection.h"
#include "additions/building/snap_grid.h"
#include "additions/history/change_history.h"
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
    clear_selection();
    record_tiles_removal(targets);
    remove_tiles(level.layers[active_layer], targets);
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
// Ctrl is let go before it: the press says so, or the frame saw it.
struct Nudge {
    int key_code;
    int64_t dx, dy;
    bool held_with_ctrl;
    std::atomic<bool> pressed_with_ctrl;
};

static Nudge nudges[] = {
    {KEY_W, 0, -1, false, {false}},
    {KEY_A, -1, 0, false, {false}},
    {KEY_S, 0, 1, false, {false}},
    {KEY_D, 1, 0, false, {false}},
};

void note_nudge_letter_press(int scancode, bool with_ctrl)
{
    for (Nudge &nudge : nudges)
        if (nudge.key_code == scancode)
            nudge.pressed_with_ctrl = with_ctrl;
}

// The change is in the rescue copy before the frame waits for the key, as
// a click's is before the wait for its button.
static void wait_after_change(int key_code)
{
    keep_rescue_copy_current();
    wait_key_release(key_code);
}

static void copy_targets()
{
    std::vector<int32_t> targets = building_targets();
    if (targets.empty())
        return;
    Layer group;
    copy_group(level.layers[active_layer], targets, group);
    keep_on_clipboard(group);
    for (int32_t i = 0; i < group.tile_count; i++)
        free_frames(group.tiles[i]);
}

static void paste_clipboard()
{
    Layer group;
    if (!take_from_clipboard(group) || group.tile_count == 0)
        return;
    record_splice(level.layers[active_layer].tile_count, 0, group.tile_count);
    selection = paste_group(level.layers[active_layer], group, placement_of(pointer_in_world()));
    level_changes++;
    for (int32_t i = 0; i < group.tile_count; i++)
        free_frames(group.tiles[i]);
}

// A clipboard key acts when it goes down while Ctrl is held.
struct ClipboardKey {
    int key_code;
    void (*act)();
    bool down;
};

static void cut_targets()
{
    copy_targets();
    delete_targets();
}

static ClipboardKey clipboard_keys[] = {
    {KEY_C, copy_targets, false},
    {KEY_X, cut_targets, false},
    {KEY_V, paste_clipboard, false},
};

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
        else if (ctrl || nudge.pressed_with_ctrl)
            nudge.held_with_ctrl = true;
        else if (edit_mode == 0 && !nudge.held_with_ctrl) {
            nudge_targets(nudge.dx * nudge_distance(), nudge.dy * nudge_distance());
            wait_after_change(nudge.key_code);
        }
    }
    for (ClipboardKey &clipboard_key : clipboard_keys) {
        bool down = key[clipboard_key.key_code];
        if (down && !clipboard_key.down && (key_shifts & KB_CTRL_FLAG))
            clipboard_key.act();
        clipboard_key.down = down;
    }
}
