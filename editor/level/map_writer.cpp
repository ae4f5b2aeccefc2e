// Writing the level file.
//
// One token per line, in the order the readers take them: "001", the
// tileset name, then per layer the tile count and per tile its type, x, y,
// frame count, four values per frame and d1 to d4, these with six
// significant digits. Numbers are converted without the C locale, so a
// decimal comma setting never changes the file. Where the text goes is
// level_saving's concern.
#include <charconv>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "level/level_saving.h"
#include "level/map.h"

const char *const default_tileset_name = "tileset.bmp";

// Appends the value and a line break to out, or only counts them in length
// when out is null.
static void put_int(std::string *out, size_t &length, int32_t value)
{
    char digits[16];
    char *end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    length += size_t(end - digits) + 1;
    if (out) {
        out->append(digits, end);
        *out += '\n';
    }
}

// Six significant digits, in the shortest of fixed or exponent form.
static void put_float(std::string *out, size_t &length, float value)
{
    const int significant_digits = 6;
    char digits[32];
    char *end = std::to_chars(digits, digits + sizeof digits, static_cast<double>(value),
                              std::chars_format::general, significant_digits)
                    .ptr;
    length += size_t(end - digits) + 1;
    if (out) {
        out->append(digits, end);
        *out += '\n';
    }
}

// Writes tiles [first, first + count) of the layer to out, or only counts
// their length when out is null.
static void put_tiles(const Layer &layer, int32_t first, int32_t count, std::string *out,
                      size_t &length)
{
    for (int32_t j = first; j < first + count; j++) {
        const Tile &tile = layer.tiles[j];
        put_int(out, length, tile.type);
        put_int(out, length, tile.x);
        put_int(out, length, tile.y);
        put_int(out, length, tile.frames);
        for (int32_t k = 0; k < tile.frames; k++) {
            put_int(out, length, tile.setx[k]);
            put_int(out, length, tile.sety[k]);
            put_int(out, length, tile.sizex[k]);
            put_int(out, length, tile.sizey[k]);
        }
        put_float(out, length, tile.d1);
        put_float(out, length, tile.d2);
        put_float(out, length, tile.d3);
        put_float(out, length, tile.d4);
    }
}

// Writes a layer block (the tile count, then the tiles) to out, or only
// counts its length when out is null.
static void put_layer(const Layer &layer, std::string *out, size_t &length)
{
    put_int(out, length, layer.tile_count);
    put_tiles(layer, 0, layer.tile_count, out, length);
}

// Writes the version and the tileset name to out, or only counts their
// length when out is null.
static void put_head(const Map &map, std::string *out, size_t &length)
{
    const char *name = map.tileset_name[0] ? map.tileset_name : default_tileset_name;
    length += 4 + strlen(name) + 1;
    if (out) {
        *out += "001\n";
        *out += name;
        *out += '\n';
    }
}

// Writes the level's text to out, or only counts its length when out is null.
static size_t put_level(const Map &map, std::string *out)
{
    size_t length = 0;
    put_head(map, out, length);
    for (const Layer &layer : map.layers)
        put_layer(layer, out, length);
    return length;
}

// The level as the file holds it. A map without a tileset name gets the
// default one: an empty line would make readers take the next token as the
// name. The text is measured first and made in one allocation of its exact
// size: a large level needs no room for a string that grows.
std::string level_text(const Map &map)
{
    std::string out;
    out.reserve(put_level(map, nullptr));
    put_level(map, &out);
    return out;
}

std::string layer_text(const Layer &layer)
{
    size_t length = 0;
    put_layer(layer, nullptr, length);
    std::string out;
    out.reserve(length);
    put_layer(layer, &out, length);
    return out;
}

std::string level_head_text(const Map &map)
{
    size_t length = 0;
    std::string out;
    put_head(map, &out, length);
    return out;
}

std::string tile_count_text(int32_t count)
{
    size_t length = 0;
    std::string out;
    put_int(&out, length, count);
    return out;
}

std::string tiles_text(const Layer &layer, int32_t first, int32_t count)
{
    size_t length = 0;
    put_tiles(layer, first, count, nullptr, length);
    std::string out;
    out.reserve(length);
    put_tiles(layer, first, count, &out, length);
    return out;
}

// The text of a large level may not find the memory it needs: what the
// editor keeps beside the level is let go, and the text made again.
bool save_map(Map &map, const char *file_name)
{
    std::string text;
    try {
        text = level_text(map);
    } catch (const std::bad_alloc &) {
        if (release_memory_for_level)
            release_memory_for_level();
        try {
            text = level_text(map);
        } catch (const std::bad_alloc &) {
            return save_failed_for_memory(file_name);
        }
    }
    return save_level_text(file_name, std::move(text));
}
