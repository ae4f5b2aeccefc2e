// Writing the level file.
//
// One token per line, in the order the readers take them: "001", the
// tileset name, then per layer the tile count and per tile its type, x, y,
// frame count, four values per frame and d1 to d4, these with six
// significant digits. Numbers are converted without the C locale, so a
// decimal comma setting never changes the file. The file is replaced
// atomically; a level that cannot be saved there goes to a recovery file.
#include <charconv>
#include <string>

#include "file_safety.h"
#include "map.h"
#include "message.h"

const char *const default_tileset_name = "tileset.bmp";

static void put_int(std::string &out, int32_t value)
{
    char digits[16];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
    out += '\n';
}

// Six significant digits, in the shortest of fixed or exponent form.
static void put_float(std::string &out, float value)
{
    const int significant_digits = 6;
    char digits[32];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, static_cast<double>(value),
                                     std::chars_format::general, significant_digits)
                           .ptr);
    out += '\n';
}

// The level as the file holds it. A map without a tileset name gets the
// default one: an empty line would make readers take the next token as the name.
static std::string level_text(const Map &map)
{
    std::string out = "001\n";
    out += map.tileset_name[0] ? map.tileset_name : default_tileset_name;
    out += '\n';
    for (const Layer &layer : map.layers) {
        put_int(out, layer.tile_count);
        for (int32_t j = 0; j < layer.tile_count; j++) {
            const Tile &tile = layer.tiles[j];
            put_int(out, tile.type);
            put_int(out, tile.x);
            put_int(out, tile.y);
            put_int(out, tile.frames);
            for (int32_t k = 0; k < tile.frames; k++) {
                put_int(out, tile.setx[k]);
                put_int(out, tile.sety[k]);
                put_int(out, tile.sizex[k]);
                put_int(out, tile.sizey[k]);
            }
            put_float(out, tile.d1);
            put_float(out, tile.d2);
            put_float(out, tile.d3);
            put_float(out, tile.d4);
        }
    }
    return out;
}

// Replaces the file whole, or, when that fails, writes the level to a
// recovery file and says where.
void save_map(Map &map, const char *file_name)
{
    std::string text = level_text(map);
    std::string reason;
    if (replace_file(file_name, text, reason))
        return;
    std::string recovery_reason;
    std::string recovery = write_recovery_file(file_name, text, recovery_reason);
    std::string message =
        "The level could not be saved to " + std::string(file_name) + " (" + reason + ").";
    if (!recovery.empty()) {
        message += " It was written to " + recovery + " instead.";
    } else {
        message += " No recovery file could be written either, beside it, in the temporary folder "
                   "or in the home folder (" +
                   recovery_reason + "): the changes are lost.";
    }
    show_message(message.c_str());
}
