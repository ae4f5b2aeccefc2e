// The ten fields of the selected tile that the keyboard edits, as data: edit
// mode m (1..10) edits fields[m - 1], and Up and Down step through them in
// this order. The panel draws their rows from here, the edit-field marker
// underlines a cell of their digits, and field entry reads the entry's digits
// as the field says and stores the value where the field says.
#pragma once

#include <cstdint>

#include "level/map.h"

// What the entry's eight digits mean for a field.
enum class Digits {
    thousandths,  // all eight, the last three after the point: 0.000 to 99999.999
    first_three,  // only the first three, a whole number: 0 to 999
    all_eight,    // all eight, a whole number: 0 to 99999999
};

// Where a field's value is kept.
enum class Store {
    parameter,        // the tile's d value that `parameter` names
    frame_count,      // the tile's frames; the four frame arrays follow it
    active_frame,     // the editor's active_frame, kept below the tile's frames
    frame_rectangle,  // the tile's frame array that `rectangle` names, at active_frame
};

struct Field {
    const char *label;          // the panel row's label
    int y;                      // the panel row
    Digits digits;
    Store store;
    float Tile::*parameter;     // with Store::parameter
    int32_t *Tile::*rectangle;  // with Store::frame_rectangle
};

const int32_t field_count = 10;
extern const Field fields[field_count];

// The field edit mode `mode` (1..10) edits.
const Field &field_of_mode(int32_t mode);
// How many of the entry's digits the field reads: the panel gives them as
// many cells, and the cursor stops on the last of them.
int digits_read(const Field &field);
// The entry read as the field's digits say: whole numbers come back exact,
// thousandths divided in double precision.
double entry_value(const Field &field, const char *entry);
// Writes value into the digits of the entry that the field reads, as
// entry_value would read it back: rounded to whole thousandths or whole
// numbers, and kept within what those digits can hold (a negative value
// gives zeros). The other digits stay as they are.
void put_entry_value(const Field &field, double value, char *entry);
