// Keyboard field entry in edit mode: one buffered key per frame. Up and Down
// choose the field, Left and Right move the cursor, and every digit overwrites
// one place of the shared eight-digit entry, whose whole value then goes into
// the field at once. The entry and its cursor are never reset, so earlier
// digits come along into the next field. Undo and redo are the exception:
// they refill the digits the edited field reads with the value they brought
// back, so that the next digit edits that value.
//
// Which field each mode edits, and how it reads the entry, is the table of
// fields. On an empty layer the keys still move the mode, the cursor and the
// entry, but nothing is stored, since there is no tile.
#include <allegro.h>

#include <algorithm>

#include "frame/editor.h"
#include "frame/fields.h"

// Stores the entry's value where the field keeps it.
static void store_entry(const Field &field)
{
    Layer &layer = level.layers[active_layer];
    if (layer.tile_count == 0)
        return;
    Tile &tile = layer.tiles[selected_tile];
    double value = entry_value(field, entry_buffer);
    // Only a value that differs is a change, to undo and to count: a counted
    // change makes the level unsaved. The active frame is not part of the
    // level.
    switch (field.store) {
    case Store::parameter:
        if (tile.*field.parameter != static_cast<float>(value)) {
            before_level_change(selected_tile, 1, 1);
            tile.*field.parameter = static_cast<float>(value);
            level_changes++;
        }
        break;
    case Store::frame_count: {
        // An entry starting with 000 keeps one frame: a tile never has none.
        int32_t frames = std::max(1, static_cast<int32_t>(value));
        if (tile.frames != frames) {
            before_level_change(selected_tile, 1, 1);
            resize_frames(tile, frames);
            fit_selection_to_layer();
            level_changes++;
        }
        break;
    }
    case Store::active_frame:
        active_frame = std::min(static_cast<int32_t>(value), tile.frames - 1);
        break;
    case Store::frame_rectangle:
        if ((tile.*field.rectangle)[active_frame] != static_cast<int32_t>(value)) {
            before_level_change(selected_tile, 1, 1);
            (tile.*field.rectangle)[active_frame] = static_cast<int32_t>(value);
            level_changes++;
        }
        break;
    }
}

// The value the field has now: the selected tile's, or the active frame.
static double field_value(const Field &field, const Tile &tile)
{
    switch (field.store) {
    case Store::parameter: return tile.*field.parameter;
    case Store::frame_count: return tile.frames;
    case Store::active_frame: return active_frame;
    case Store::frame_rectangle: return (tile.*field.rectangle)[active_frame];
    }
    return 0;
}

void fill_entry_from_field()
{
    const Layer &layer = level.layers[active_layer];
    if (edit_mode == 0 || layer.tile_count == 0)
        return;
    const Field &field = field_of_mode(edit_mode);
    put_entry_value(field, field_value(field, layer.tiles[selected_tile]), entry_buffer);
}

void enter_field()
{
    if (!keypressed())
        return;
    int c = readkey() & 0xff;
    if (key[KEY_UP]) {
        if (edit_mode > 0)
            edit_mode--;
        wait_key_release(KEY_UP);
        return;
    }
    if (key[KEY_DOWN]) {
        if (edit_mode < field_count)
            edit_mode++;
        wait_key_release(KEY_DOWN);
        return;
    }
    const Field &field = field_of_mode(edit_mode);
    int32_t last = digits_read(field) - 1;
    if (uisdigit(c)) {
        entry_buffer[entry_cursor] = static_cast<char>(c);
        store_entry(field);
        if (entry_cursor < last)
            entry_cursor++;
    } else if (key[KEY_LEFT]) {
        if (entry_cursor > 0)
            entry_cursor--;
    } else if (key[KEY_RIGHT]) {
        if (entry_cursor < last)
            entry_cursor++;
    }
}
