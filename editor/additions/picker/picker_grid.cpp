// The config file is small and the user's own, but is still read with a
// bound and line by line, so that a damaged file costs only its bad lines.
#include "additions/picker/picker_grid.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "additions/files/user_folders.h"
#include "additions/picker/small_text_file.h"

// No '\r' is dropped here, so the header must match byte for byte.
static const char first_line[] = "plotwright-picker 1";
const size_t config_max_size = 1 << 20;

// A number from 0 to picker_grid_max at text[at], followed by one space.
static bool read_setting(const std::string &text, size_t &at, int32_t &value)
{
    size_t start = at;
    int64_t number = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - start < 5)
        number = number * 10 + (text[at++] - '0');
    // Five digits are read at most, so 99999 is refused by the bound rather than overflowing. A
    // missing space, or a number above picker_grid_max, rejects the whole line; "12 " gives 12.
    if (at == start || at >= text.size() || text[at] != ' ' || number > picker_grid_max)
        return false;
    at++;
    value = int32_t(number);
    return true;
}

std::map<std::string, PickerGrid> parse_picker_grids(const std::string &text)
{
    std::map<std::string, PickerGrid> grids;
    size_t at = 0;
    bool first = true;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        // A text with a wrong header, or an empty one, gives an empty map. save_picker_grid would
        // then write a file holding only the new grid.
        if (first) {
            if (line != first_line)
                return grids;
            first = false;
            continue;
        }
        size_t in = 0;
        PickerGrid grid;
        // The key is the rest of the line after the third number and its single space, spaces
        // included. It must start with '/'. A later line with the same path replaces an earlier
        // one.
        if (read_setting(line, in, grid.offset_x) && read_setting(line, in, grid.offset_y) &&
            read_setting(line, in, grid.spacing) && in < line.size() && line[in] == '/')
            grids[line.substr(in)] = grid;
    }
    return grids;
}

std::string picker_grids_text(const std::map<std::string, PickerGrid> &grids)
{
    std::string text = std::string(first_line) + "\n";
    // The map's order makes the lines come out sorted by path.
    for (const auto &[path, grid] : grids) {
        // A path with a line break cannot be told from the next line.
        if (path.empty() || path[0] != '/' || path.find('\n') != std::string::npos)
            continue;
        text += std::to_string(grid.offset_x) + " " + std::to_string(grid.offset_y) + " " +
                std::to_string(grid.spacing) + " " + path + "\n";
    }
    return text;
}

std::string picker_config_file()
{
    const char *config = getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is passed over for HOME.
    if (config && config[0] == '/')
        return std::string(config) + "/plotwright/picker.txt";
    const char *home = getenv("HOME");
    if (home && home[0] == '/')
        return std::string(home) + "/.config/plotwright/picker.txt";
    return "";
}

static std::map<std::string, PickerGrid> read_grids(const std::string &file_name)
{
    std::string text, reason;
    // A missing file is silent. On any failure text is left empty, so the result is an empty map.
    if (!read_small_text_file(file_name.c_str(), config_max_size, text, reason) &&
        !reason.empty())
        fprintf(stderr, "plotwright: cannot read the picker's settings %s: %s\n",
                file_name.c_str(), reason.c_str());
    return parse_picker_grids(text);
}

PickerGrid load_picker_grid(const std::string &real_path)
{
    std::string file_name = picker_config_file();
    if (file_name.empty() || real_path.empty())
        return PickerGrid();
    std::map<std::string, PickerGrid> grids = read_grids(file_name);
    auto found = grids.find(real_path);
    return found == grids.end() ? PickerGrid() : found->second;
}

void save_picker_grid(const std::string &real_path, const PickerGrid &grid)
{
    if (real_path.empty())
        return;
    std::string folder = editor_config_folder();
    if (folder.empty())
        return;
    std::string file_name = folder + "/picker.txt";
    // The file is read again just before the write, so the grids of other tilesets are kept.
    std::map<std::string, PickerGrid> grids = read_grids(file_name);
    grids[real_path] = grid;
    // A nonzero result is an errno value, given to strerror.
    int error = replace_file_whole(file_name, picker_grids_text(grids));
    if (error)
        fprintf(stderr, "plotwright: cannot keep the picker's grid in %s: %s\n", file_name.c_str(),
                strerror(error));
}

// The cells begin at offset + k * (size + spacing) for k = 0, 1, ...
static bool cell_along(int64_t offset, int64_t size, int64_t spacing, int64_t position,
                       int64_t &start)
{
    if (position < offset)
        return false;
    // grid_cell_at passes only a size above 0, so step is positive while spacing is not negative.
    int64_t step = size + spacing;
    // With offset 2, size 16, spacing 1, step is 17. Position 20 gives start 19, inside the cell.
    // Position 18 gives start 2 and 18 < 18 fails, so it lies in the spacing gap.
    start = offset + (position - offset) / step * step;
    return position < start + size;
}

bool grid_cell_at(const PickerGrid &grid, int64_t width, int64_t height, int64_t x, int64_t y,
                  int64_t &cell_x, int64_t &cell_y)
{
    // cell_x may already be set when the y test fails.
    return width > 0 && height > 0 && cell_along(grid.offset_x, width, grid.spacing, x, cell_x) &&
           cell_along(grid.offset_y, height, grid.spacing, y, cell_y);
}
