// The grid the picker uses on a tileset without an atlas: cells of the
// frame's size, the first at (offset_x, offset_y), spacing pixels apart
// across and down. Kept per tileset in $XDG_CONFIG_HOME/plotwright/picker.txt
// (else ~/.config/plotwright/picker.txt):
//
//   plotwright-picker 1
//   offset_x offset_y spacing /the/tileset's/real/path
//
// The file is written whole or not at all, and read back defensively: a line
// that does not read so is dropped.
#pragma once

#include <cstdint>
#include <map>
#include <string>

const int32_t picker_grid_max = 9999;  // the largest offset or spacing

struct PickerGrid {
    int32_t offset_x = 0, offset_y = 0, spacing = 0;
};

// The grids of the tilesets in a config text, by the tileset's real path.
std::map<std::string, PickerGrid> parse_picker_grids(const std::string &text);
std::string picker_grids_text(const std::map<std::string, PickerGrid> &grids);

// The config file's name, or "" when neither XDG_CONFIG_HOME nor HOME is an
// absolute path.
std::string picker_config_file();

// The grid kept for the tileset at real_path, or the plain grid.
PickerGrid load_picker_grid(const std::string &real_path);

// Keeps grid for the tileset at real_path beside the other tilesets' grids;
// says on standard error, in one line, when it cannot.
void save_picker_grid(const std::string &real_path, const PickerGrid &grid);

// A tile's cell under tileset pixel (x, y) in a grid of width x height cells;
// false in the offset's margin or in the spacing between cells.
bool grid_cell_at(const PickerGrid &grid, int64_t width, int64_t height, int64_t x, int64_t y,
                  int64_t &cell_x, int64_t &cell_y);
