// Reading the level file into the editor's map.
//
// The file is a run of whitespace-separated tokens (map_tokens.h): "001",
// the tileset name, then five layer blocks: a tile count, then per tile its
// type, x, y, frame count, four values per frame (setx, sety, sizex, sizey)
// and d1 to d4. All of them are whole numbers but d1 to d4, which are
// decimals. Line breaks carry no meaning.
//
// Reading never gives up as a whole. A wrong header, a type outside 0..3 and
// a frame count below 1 are reported and corrected (the original file is
// first copied beside it, since the save will differ), and reading goes on.
// Anything else the reader cannot take (a missing or malformed token, a
// negative count, a frame count that the rest of the file cannot hold, data
// after the last layer, a tileset name too long to keep) is reported in one
// message; reading stops there except for the name. Tiles read whole are
// kept, also those before the end of a file cut short, and the original file
// is first copied beside it, so the save at exit loses nothing that was not
// understood. Arrays are sized for no more than the tokens left could fill,
// so a file cannot make the editor allocate more than it describes.
//
// A file of one layer block alone (the editor's clipboard) is read with the
// same checks, quietly: its first fault is handed back and nothing is kept.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "level/file_safety.h"
#include "level/level_folder.h"
#include "level/level_saving.h"
#include "level/map.h"
#include "level/message.h"
#include "twin/map_tokens.h"
#include "twin/tileset.h"

const int32_t lowest_type = 0;
const int32_t highest_type = 3;
const size_t values_per_frame = 4;
const size_t least_values_per_tile = 12;  // type, x, y, frames, one frame, d1..d4

// Where the reader stands in the file, and what it has reported so far.
struct MapReader {
    const char *file_name = nullptr;
    std::string backup_beside;  // the name a backup goes beside, inside the level's folder
    MapTokens tokens;
    bool stopped = false;       // a fault ended the reading
    std::string original_note;  // what became of the original file, once decided
    std::string *fault = nullptr;  // set for a block of tiles alone: a fault goes here, unshown
};

// Which value a token should hold, for messages: layer, tile and frame
// numbers count from 0; a tile or frame of -1 is not part of the place.
struct Place {
    const char *value;
    int layer;
    int tile = -1;
    int frame = -1;
};

// A token as it can be quoted in a message: control bytes become '?', and a
// long token is cut short.
static std::string quoted(std::string_view token)
{
    const size_t longest_shown = 40;
    std::string shown = "\"";
    for (size_t i = 0; i < token.size() && i < longest_shown; i++) {
        unsigned char c = token[i];
        shown += (c < 0x20 || c == 0x7f) ? '?' : token[i];
    }
    if (token.size() > longest_shown)
        shown += "...";
    return shown + "\"";
}

static std::string describe(const Place &place)
{
    std::string text = place.value;
    if (place.frame >= 0)
        text += " of frame #" + std::to_string(place.frame);
    if (place.tile >= 0)
        text += " of tile #" + std::to_string(place.tile);
    if (place.layer >= 0)
        text += " of layer #" + std::to_string(place.layer);
    return text;
}

// Copies the original file beside it the first time something in it cannot
// be kept, and says where; a file that cannot be copied is not replaced later.
static const std::string &note_on_original(MapReader &r)
{
    if (!r.original_note.empty())
        return r.original_note;
    std::string reason;
    std::string bytes(r.tokens.bytes.get(), r.tokens.size);
    std::string backup = keep_backup(r.backup_beside.c_str(), bytes, reason);
    if (!backup.empty()) {
        r.original_note = " The original file is kept as " + backup + ".";
    } else {
        keep_untouched(r.file_name);
        r.original_note = " The original file could not be copied beside it (" + reason +
                          "), so saving will not replace it.";
    }
    return r.original_note;
}

// Reports what the reader expected and what it found instead (found is null
// at the end of the file), and stops the reading.
static void stop_reading(MapReader &r, const Place &place, const std::string &kind,
                         const std::string_view *found)
{
    std::string text = std::string(r.file_name) + ", line " +
                       std::to_string(r.tokens.token_line) + ": expected " + describe(place) +
                       " (" + kind + ") but ";
    text += found ? "found " + quoted(*found) : std::string("the file ends after this line");
    r.stopped = true;
    if (r.fault) {
        *r.fault = text;
        return;
    }
    text += ". Reading stops here; the level keeps what was read before.";
    text += note_on_original(r);
    show_message(text.c_str());
}

// Whether reading goes on with the next token, of the kind named; at the end
// of the file that is reported.
static bool read_token(MapReader &r, const Place &place, const char *kind)
{
    if (r.stopped)
        return false;
    if (next_token(r.tokens))
        return true;
    stop_reading(r, place, kind, nullptr);
    return false;
}

// Reports a number that cannot be used: kind is what was expected, in_range
// what was expected of a number out of range.
static bool refuse_number(MapReader &r, const Place &place, NumberCheck check, const char *kind,
                          const char *in_range)
{
    if (check == NumberCheck::missing)
        stop_reading(r, place, kind, nullptr);
    else
        stop_reading(r, place, check == NumberCheck::malformed ? kind : in_range, &r.tokens.token);
    return false;
}

static bool read_int(MapReader &r, int32_t &value, const Place &place)
{
    if (r.stopped)
        return false;
    NumberCheck check = next_int(r.tokens, value);
    return check == NumberCheck::ok ||
           refuse_number(r, place, check, "a whole number",
                         "a whole number from -2147483648 to 2147483647");
}

static bool read_float(MapReader &r, float &value, const Place &place)
{
    if (r.stopped)
        return false;
    NumberCheck check = next_float(r.tokens, value);
    return check == NumberCheck::ok ||
           refuse_number(r, place, check, "a decimal number",
                         "a decimal number within the range of a 32-bit float");
}

// The count is the last token read; a refused count is quoted as the file
// holds it, also when the load has corrected it since.
static bool count_not_negative(MapReader &r, int32_t count, const Place &place)
{
    if (count >= 0)
        return true;
    stop_reading(r, place, "a whole number, 0 or more", &r.tokens.token);
    return false;
}

// A count of items that take per_item tokens each, followed by reserved
// tokens more, must fit the tokens left in the file; why is the rule in words.
static bool count_fits(MapReader &r, int32_t count, size_t per_item, size_t reserved,
                       const Place &place, const char *why)
{
    if (!count_not_negative(r, count, place))
        return false;
    size_t left = r.tokens.tokens_left;
    size_t most = left >= reserved ? (left - reserved) / per_item : 0;
    if (static_cast<size_t>(count) <= most)
        return true;
    std::string kind = "at most " + std::to_string(most) + ", since " +
                       std::to_string(left) + " values follow and " + why;
    stop_reading(r, place, kind, &r.tokens.token);
    return false;
}

// A correction changes the level at the next save, so the original is first
// kept beside it as for any other fault, quietly: the correction's own
// message says enough, and a save that then may not replace the file says why.
static void show_correction(MapReader &r, const char *format, int tile, int layer)
{
    note_on_original(r);
    char text[128];
    snprintf(text, sizeof text, format, tile, layer);
    show_message(text);
}

// Reads one tile into the next free place of the layer's array. A tile that
// is not read whole is dropped.
static bool read_tile(MapReader &r, Layer &layer, int layer_index)
{
    int j = layer.tile_count;
    int32_t type, x, y, frames;
    if (!read_int(r, type, {"the type", layer_index, j}))
        return false;
    if ((type < lowest_type || type > highest_type) && !r.fault) {
        show_correction(
            r, "Tile #%d of layer #%d uses a not existing type. Its type will be set to 0.", j,
            layer_index);
        type = 0;
    }
    if (!read_int(r, x, {"the x position", layer_index, j}) ||
        !read_int(r, y, {"the y position", layer_index, j}) ||
        !read_int(r, frames, {"the frame count", layer_index, j}))
        return false;
    if (frames < 1 && r.fault) {
        stop_reading(r, {"the frame count", layer_index, j}, "a whole number, 1 or more",
                     &r.tokens.token);
        return false;
    }
    if (frames < 1) {
        show_correction(r,
                        "Tile #%d of layer #%d uses a not existing frame number. Its frame number "
                        "will be set to 1.",
                        j, layer_index);
        frames = 1;
    }
    const size_t d_values = 4;
    if (!count_fits(r, frames, values_per_frame, d_values, {"the frame count", layer_index, j},
                    "a tile takes 4 per frame and 4 more"))
        return false;

    Tile tile(x, y, type, 0, 0, 0, 0, frames);
    bool whole = true;
    for (int k = 0; k < frames && whole; k++) {
        whole = read_int(r, tile.setx[k], {"the setx value", layer_index, j, k}) &&
                read_int(r, tile.sety[k], {"the sety value", layer_index, j, k}) &&
                read_int(r, tile.sizex[k], {"the sizex value", layer_index, j, k}) &&
                read_int(r, tile.sizey[k], {"the sizey value", layer_index, j, k});
    }
    whole = whole && read_float(r, tile.d1, {"the d1 value", layer_index, j}) &&
            read_float(r, tile.d2, {"the d2 value", layer_index, j}) &&
            read_float(r, tile.d3, {"the d3 value", layer_index, j}) &&
            read_float(r, tile.d4, {"the d4 value", layer_index, j});
    if (!whole) {
        free_frames(tile);
        return false;
    }
    layer.tiles[j] = tile;
    layer.tile_count++;
    return true;
}

// Gives the layer its array, of exactly the tiles read whole. A count larger
// than the rest of the file can hold only sizes the array to what it can
// hold (tokens are counted exactly, so no whole tile finds it full): the
// tiles there are kept, and reading stops where they run out.
static void read_layer(MapReader &r, Layer &layer, int layer_index)
{
    int32_t count = 0;
    Place place = {"the tile count", layer_index};
    if (!read_int(r, count, place) || !count_not_negative(r, count, place)) {
        count = 0;
    }
    size_t room =
        std::min(static_cast<size_t>(count), r.tokens.tokens_left / least_values_per_tile);
    layer.tiles = static_cast<Tile *>(resize_array(nullptr, sizeof(Tile) * room));
    while (layer.tile_count < count && read_tile(r, layer, layer_index)) {
    }
    if (static_cast<size_t>(layer.tile_count) == room)
        return;
    if (layer.tile_count > 0) {
        layer.tiles =
            static_cast<Tile *>(resize_array(layer.tiles, sizeof(Tile) * layer.tile_count));
    } else {
        free(layer.tiles);
        layer.tiles = static_cast<Tile *>(resize_array(nullptr, 0));
    }
}

// Keeps as much of the name as the field holds; a name cut short is reported,
// and the original file is kept, since the save would write the shorter name.
static void read_tileset_name(MapReader &r, Map &map)
{
    if (!read_token(r, {"the tileset name", -1}, "a file name"))
        return;
    std::string_view name = r.tokens.token;
    size_t kept = std::min(name.size(), static_cast<size_t>(tileset_name_size - 1));
    kept = std::min(kept, name.find('\0'));
    memcpy(map.tileset_name, name.data(), kept);
    map.tileset_name[kept] = '\0';
    if (kept < name.size()) {
        std::string why = name.find('\0') < name.size()
                              ? std::string("holds a zero byte")
                              : "is " + std::to_string(name.size()) +
                                    " characters long, more than the " +
                                    std::to_string(tileset_name_size - 1) + " the editor can hold";
        std::string text = std::string(r.file_name) + ", line " +
                           std::to_string(r.tokens.token_line) + ": the tileset name " +
                           quoted(name) + " " + why +
                           ". The editor keeps " + quoted(map.tileset_name) +
                           " and loads the tileset from that name." + note_on_original(r);
        show_message(text.c_str());
    }
    if (map.tileset_name[0])
        map.tileset = load_tileset(map.tileset_name);
}

// Nothing may follow the last layer: data there would be lost by the save.
static void expect_end(MapReader &r)
{
    if (!r.stopped && next_token(r.tokens))
        stop_reading(r, {"the end of the file", -1}, "the five layers are complete",
                     &r.tokens.token);
}

bool load_map(Map &map, const char *file_name)
{
    // Behind a link, messages name the file really read.
    const char *level_file_name = file_name;
    std::string real_name = file_behind(file_name);
    free_map(map);
    MapReader r;
    r.backup_beside = name_to_write_beside(file_name, real_name);
    file_name = real_name.c_str();
    r.file_name = file_name;
    int read_error = read_tokens(r.tokens, file_name);
    if (read_error)
        r.tokens = MapTokens();
    if (!read_error || read_error == ENOENT)
        remember_read(level_file_name, !read_error, r.tokens.bytes.get(), r.tokens.size);
    // A file without a single token holds no level to lose: it is read like
    // a missing one.
    r.stopped = r.tokens.tokens_left == 0;

    bool had_tokens = r.tokens.tokens_left > 0;
    bool wrong_header = !next_token(r.tokens) || r.tokens.token != "001";
    if (wrong_header)
        show_message("Error! Wrong file format!");
    if (read_error && read_error != ENOENT) {
        keep_untouched(file_name);
        std::string message = std::string(file_name) + " could not be read (" +
                              read_error_text(read_error) +
                              "). The editor starts with an empty level and will not replace "
                              "the file when saving.";
        show_message(message.c_str());
    }
    read_tileset_name(r, map);
    for (int i = 0; i < layer_count; i++)
        read_layer(r, map.layers[i], i);
    expect_end(r);
    // Every correction and every stop keeps the original beside it first; a
    // wrong header is written as "001"; a file that could not be read holds
    // what the empty level lacks.
    return !r.original_note.empty() || (had_tokens && wrong_header) ||
           (read_error && read_error != ENOENT);
}

// Every tile was made by the editor, which holds any type, so a type is kept
// as it is; anything else the level's reader would correct is a fault here.
bool load_layer_block(Layer &layer, const char *file_name, std::string &fault)
{
    MapReader r;
    r.file_name = file_name;
    r.fault = &fault;
    int read_error = read_tokens(r.tokens, file_name);
    if (read_error) {
        fault = std::string(file_name) + " could not be read (" + read_error_text(read_error) + ")";
        return false;
    }
    read_layer(r, layer, -1);
    expect_end(r);
    if (!r.stopped)
        return true;
    for (int32_t j = 0; j < layer.tile_count; j++)
        free_frames(layer.tiles[j]);
    free(layer.tiles);
    layer.tiles = nullptr;
    layer.tile_count = 0;
    return false;
}
