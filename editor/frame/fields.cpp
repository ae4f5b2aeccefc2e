// The table of fields, and how a field reads the entry.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frame/fields.h"

// Rows run in the order Up and Down step through them; each row sets only the member pointer its
// Store reads, and leaves the other null.
const Field fields[field_count] = {
    {"Tile d1:", 40, Digits::thousandths, Store::parameter, &Tile::d1, nullptr},
    {"Tile d2:", 50, Digits::thousandths, Store::parameter, &Tile::d2, nullptr},
    {"Tile d3:", 60, Digits::thousandths, Store::parameter, &Tile::d3, nullptr},
    {"Tile d4:", 70, Digits::thousandths, Store::parameter, &Tile::d4, nullptr},
    {"Tile frames:", 90, Digits::first_three, Store::frame_count, nullptr, nullptr},
    {"Active frame:", 100, Digits::first_three, Store::active_frame, nullptr, nullptr},
    {"Tile setx:", 110, Digits::all_eight, Store::frame_rectangle, nullptr, &Tile::setx},
    {"Tile sety:", 120, Digits::all_eight, Store::frame_rectangle, nullptr, &Tile::sety},
    {"Frame size x:", 130, Digits::all_eight, Store::frame_rectangle, nullptr, &Tile::sizex},
    {"Frame size y:", 140, Digits::all_eight, Store::frame_rectangle, nullptr, &Tile::sizey},
};

const Field &field_of_mode(int32_t mode)
{
    return fields[mode - 1];
}

int digits_read(const Field &field)
{
    const int entry_digits = 8;
    return field.digits == Digits::first_three ? 3 : entry_digits;
}

double entry_value(const Field &field, const char *entry)
{
    const double thousandths = 1000;
    // Integer division by 100000 drops the last five of the eight digits: an entry of 12345678
    // reads as 123.
    const int32_t first_three_digits = 100000;
    int32_t v = atoi(entry);
    switch (field.digits) {
    // An entry of 00012500 reads as 12500 / 1000 = 12.5.
    case Digits::thousandths: return v / thousandths;
    case Digits::first_three: return v / first_three_digits;
    case Digits::all_eight: return v;
    }
    return v;
}

void put_entry_value(const Field &field, double value, char *entry)
{
    const double thousandths = 1000;
    if (field.digits == Digits::thousandths)
        value *= thousandths;
    double largest = field.digits == Digits::first_three ? 999 : 99999999;
    // For first_three, 1234.4 rounds to 1234 and is then held to 999, while -2 becomes 0.
    double kept = std::isnan(value) ? 0 : std::clamp(std::round(value), 0.0, largest);
    int digits = digits_read(field);
    char text[16];
    // The zero padding fills the field's width, so 7 in three digits gives 007; memcpy leaves out
    // the terminator, so the digits after them and the entry's end stay as they were.
    snprintf(text, sizeof text, "%0*d", digits, static_cast<int>(kept));
    memcpy(entry, text, size_t(digits));
}
