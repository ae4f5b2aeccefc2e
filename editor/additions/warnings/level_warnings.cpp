// The game moves every type-0 tile under the player's keys and its camera
// follows the last one it moves, layer 0 first; it keeps a tile of any other
// unknown type still and solid. A frame the game cannot draw whole, or a tile
// hidden under its twin, is legal in the file, so only these warnings say so.
// A message board is no picture from the tileset: the game draws a panel of
// its own for it, so its frames are never drawn, and frame 0, the one it
// keeps, is only its box, which decides whether it is in view to be drawn.
#include "additions/warnings/level_warnings.h"

#include <allegro.h>

#include <map>
#include <tuple>
#include <utility>

#include "additions/warnings/start_inside.h"

// The panel the game draws for every message board.
const int32_t board_panel_width = 611;
const int32_t board_panel_height = 111;

static std::string name(int32_t layer, int32_t tile)
{
    return "layer " + std::to_string(layer + 1) + ", tile " + std::to_string(tile);
}

static void warn_about_players(const Map &map, std::vector<LevelWarning> &warnings)
{
    std::vector<std::pair<int32_t, int32_t>> players;
    for (int32_t l = 0; l < layer_count; l++)
        for (int32_t i = 0; i < map.layers[l].tile_count; i++)
            if (map.layers[l].tiles[i].type == 0)
                players.push_back({l, i});
    if (players.empty()) {
        warnings.push_back({0, -1,
                            "the level has no player (type 0): nothing moves under the keys and "
                            "the camera stays where it starts"});
        return;
    }
    auto [last_layer, last_tile] = players.back();
    for (size_t p = 1; p < players.size(); p++) {
        auto [l, i] = players[p];
        warnings.push_back({l, i,
                            name(l, i) + " is a player too (the first is " +
                                name(players[0].first, players[0].second) +
                                "): every player moves under the same keys, and the camera "
                                "follows the last one, " + name(last_layer, last_tile)});
    }
}

static void warn_about_frames(const Map &map, int32_t l, int32_t i,
                              std::vector<LevelWarning> &warnings)
{
    const Tile &tile = map.layers[l].tiles[i];
    for (int32_t k = 0; k < tile.frames; k++) {
        std::string frame = "frame " + std::to_string(k) + " of " + name(l, i);
        if (tile.sizex[k] <= 0 || tile.sizey[k] <= 0) {
            warnings.push_back({l, i,
                                frame + " is " + std::to_string(tile.sizex[k]) + " x " +
                                    std::to_string(tile.sizey[k]) +
                                    " pixels: nothing of it is drawn or clicked"});
            continue;
        }
        if (!map.tileset)
            continue;
        int64_t right = int64_t(tile.setx[k]) + tile.sizex[k];
        int64_t bottom = int64_t(tile.sety[k]) + tile.sizey[k];
        if (tile.setx[k] < 0 || tile.sety[k] < 0 || right > map.tileset->w ||
            bottom > map.tileset->h)
            warnings.push_back({l, i,
                                frame + " takes (" + std::to_string(tile.setx[k]) + ", " +
                                    std::to_string(tile.sety[k]) + ") to (" +
                                    std::to_string(right) + ", " + std::to_string(bottom) +
                                    ") of the tileset, which is " +
                                    std::to_string(map.tileset->w) + " x " +
                                    std::to_string(map.tileset->h) +
                                    ": the part outside is not drawn"});
    }
}

// A board whose box is narrower or lower than its panel goes from view while
// part of the panel would still show.
static void warn_about_board(const Map &map, int32_t l, int32_t i,
                             std::vector<LevelWarning> &warnings)
{
    const Tile &tile = map.layers[l].tiles[i];
    if (tile.sizex[0] >= board_panel_width && tile.sizey[0] >= board_panel_height)
        return;
    warnings.push_back({l, i,
                        name(l, i) + " is a message board whose frame 0 is " +
                            std::to_string(tile.sizex[0]) + " x " +
                            std::to_string(tile.sizey[0]) + " pixels, smaller than the " +
                            std::to_string(board_panel_width) + " x " +
                            std::to_string(board_panel_height) +
                            " panel the game draws: the board vanishes while part of its "
                            "panel is still in view"});
}

static const char *mover_name(const Tile &tile)
{
    return tile.type == 0 ? "a player" : "a walker";
}

// Where a tile stands and what it shows, to find two alike on one spot.
using Look = std::tuple<int32_t, int32_t, int32_t, std::vector<int32_t>>;

static Look look_of(const Tile &tile)
{
    std::vector<int32_t> frames;
    for (int32_t k = 0; k < tile.frames; k++)
        frames.insert(frames.end(), {tile.setx[k], tile.sety[k], tile.sizex[k], tile.sizey[k]});
    return Look{tile.x, tile.y, tile.type, frames};
}

static void warn_about_layer(const Map &map, int32_t l, std::vector<LevelWarning> &warnings)
{
    std::map<Look, int32_t> seen;
    std::vector<int32_t> inside = tile_each_mover_starts_inside(map.layers[l]);
    for (int32_t i = 0; i < map.layers[l].tile_count; i++) {
        const Tile &tile = map.layers[l].tiles[i];
        if (tile.type < 0 || tile.type > 3)
            warnings.push_back({l, i,
                                name(l, i) + " has type " + std::to_string(tile.type) +
                                    ", outside 0 to 3: the game keeps it still and solid, "
                                    "unanimated, drawn like a sprite"});
        if (tile.type == 3)
            warn_about_board(map, l, i, warnings);
        else
            warn_about_frames(map, l, i, warnings);
        auto [where, fresh] = seen.insert({look_of(tile), i});
        if (!fresh)
            warnings.push_back({l, i,
                                name(l, i) + " lies exactly on " + name(l, where->second) +
                                    " with the same picture: only one can be seen"});
        if (inside[i] >= 0)
            warnings.push_back({l, i,
                                name(l, i) + " (" + mover_name(tile) + ") starts inside " +
                                    name(l, inside[i]) +
                                    ": the game holds it back only at edges it crosses from "
                                    "outside, so it falls or walks out through that tile"});
    }
}

std::vector<LevelWarning> level_warnings(const Map &map)
{
    std::vector<LevelWarning> warnings;
    warn_about_players(map, warnings);
    for (int32_t l = 0; l < layer_count; l++)
        warn_about_layer(map, l, warnings);
    return warnings;
}
