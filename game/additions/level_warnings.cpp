// The level is the one the check loaded, and the tokens of the check's own
// read of map.txt are walked once more only to learn the line each entity
// and each frame stands on. Only entities the game keeps are looked at.
//
// A message board draws its panel from its position alone, never from the
// tileset: only the size of its frame 0 matters, to the test of whether it
// is in view. A mover that starts overlapping a solid entity of its layer
// is found through the layer's index, as the passes find their obstacles,
// so that a level of a million tiles is checked in time that grows with
// its size, not with its square.
#include <allegro.h>

#include <cstdio>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "additions/level_warnings.h"
#include "frame/board_panel.h"
#include "frame/collision.h"
#include "level/entity.h"
#include "level/layer_index.h"
#include "twin/map_tokens.h"

struct EntityLines {
    int entity = 0;            // the line of its type
    std::vector<int> frames;   // the line of each frame's size
};

struct LevelLines {
    int layer_count_line[layer_count] = {};  // the line of each layer's entity count
    std::vector<EntityLines> entities[layer_count];
};

// Walks the tokens as the reader does, to the first one it cannot use.
static LevelLines lines_of(MapTokens &tokens)
{
    LevelLines lines;
    if (!next_token(tokens) || !next_token(tokens))  // the header and the tileset name
        return lines;
    for (int l = 0; l < layer_count; l++) {
        int32_t count = 0;
        if (next_int(tokens, count) != NumberCheck::ok)
            return lines;
        lines.layer_count_line[l] = tokens.token_line;
        for (int32_t i = 0; i < count; i++) {
            EntityLines entity;
            int32_t type = 0, frames = 0;
            float x = 0, y = 0;
            if (next_int(tokens, type) != NumberCheck::ok)
                return lines;
            entity.entity = tokens.token_line;
            if (next_float(tokens, x) != NumberCheck::ok || next_float(tokens, y) != NumberCheck::ok ||
                next_int(tokens, frames) != NumberCheck::ok)
                return lines;
            for (int32_t k = 0; k < frames; k++) {
                int32_t value = 0;
                for (int t = 0; t < 4; t++) {
                    if (next_int(tokens, value) != NumberCheck::ok)
                        return lines;
                    if (t == 2)
                        entity.frames.push_back(tokens.token_line);
                }
            }
            for (int t = 0; t < 4; t++)
                if (next_float(tokens, x) != NumberCheck::ok)
                    return lines;
            lines.entities[l].push_back(entity);
        }
    }
    return lines;
}

static int warnings = 0;

static void warn(int line, const std::string &text)
{
    fprintf(stderr, "warning: map.txt, line %d: %s\n", line, text.c_str());
    warnings++;
}

static std::string name(int layer, int index)
{
    return "entity #" + std::to_string(index) + " of layer #" + std::to_string(layer);
}

static int line_of(const LevelLines &lines, int layer, int index)
{
    return index < static_cast<int>(lines.entities[layer].size()) ? lines.entities[layer][index].entity
                                                                   : lines.layer_count_line[layer];
}

static int frame_line(const LevelLines &lines, int layer, int index, int frame)
{
    if (index >= static_cast<int>(lines.entities[layer].size()))
        return line_of(lines, layer, index);
    const std::vector<int> &frames = lines.entities[layer][index].frames;
    return frame < static_cast<int>(frames.size()) ? frames[frame] : line_of(lines, layer, index);
}

static void warn_about_players(const Map &map, const LevelLines &lines)
{
    std::vector<std::pair<int, int>> players;
    for (int l = 0; l < layer_count; l++)
        for (int32_t i = 0; i < map.layers[l].entity_count; i++)
            if (map.layers[l].entities[i].type == 0)
                players.push_back({l, i});
    if (players.empty()) {
        warn(lines.layer_count_line[0] ? lines.layer_count_line[0] : 1,
             "the level has no player (type 0): nothing moves under the keys and the "
             "camera stays where it starts");
        return;
    }
    if (players.size() < 2)
        return;
    auto [last_layer, last_index] = players.back();
    for (size_t p = 1; p < players.size(); p++) {
        auto [l, i] = players[p];
        warn(line_of(lines, l, i),
             name(l, i) + " is a player too (the first is " + name(players[0].first, players[0].second) +
                 "): every player moves under the same keys, and the camera follows the "
                 "last one, " + name(last_layer, last_index));
    }
}

// A board is drawn only while its frame 0 is in view: a frame smaller than
// the panel lets the board vanish while the panel would still show.
static void warn_about_board(const Map &map, const LevelLines &lines, int l, int32_t i)
{
    const Entity &e = map.layers[l].entities[i];
    if (e.frames < 1 || (e.sizex[0] >= board_width && e.sizey[0] >= board_height))
        return;
    warn(frame_line(lines, l, i, 0),
         "frame #0 of " + name(l, i) + ", a message board, is " + std::to_string(e.sizex[0]) +
             " x " + std::to_string(e.sizey[0]) + " pixels, smaller than the " +
             std::to_string(board_width) + " x " + std::to_string(board_height) +
             " panel it draws: the board is drawn only while that frame is in view, so it "
             "vanishes while part of its panel is still in view");
}

static void warn_about_frames(const Map &map, const LevelLines &lines, int l, int32_t i)
{
    const Entity &e = map.layers[l].entities[i];
    if (e.type == 3) {
        warn_about_board(map, lines, l, i);
        return;
    }
    for (int32_t k = 0; k < e.frames; k++) {
        int line = frame_line(lines, l, i, k);
        std::string frame = "frame #" + std::to_string(k) + " of " + name(l, i);
        if (e.sizex[k] <= 0 || e.sizey[k] <= 0) {
            warn(line, frame + " is " + std::to_string(e.sizex[k]) + " x " +
                           std::to_string(e.sizey[k]) +
                           " pixels: nothing of it is drawn or clicked");
            continue;
        }
        if (!map.tileset)
            continue;
        int64_t right = int64_t(e.setx[k]) + e.sizex[k], bottom = int64_t(e.sety[k]) + e.sizey[k];
        if (e.setx[k] < 0 || e.sety[k] < 0 || right > map.tileset->w || bottom > map.tileset->h)
            warn(line, frame + " takes (" + std::to_string(e.setx[k]) + ", " +
                           std::to_string(e.sety[k]) + ") to (" + std::to_string(right) + ", " +
                           std::to_string(bottom) + ") of the tileset, which is " +
                           std::to_string(map.tileset->w) + " x " +
                           std::to_string(map.tileset->h) + ": the part outside is not drawn");
    }
}

// Where an entity stands and what it shows, to find two alike on one spot.
using Look = std::tuple<float, float, int32_t, std::vector<int32_t>>;

static Look look_of(const Entity &e)
{
    std::vector<int32_t> frames;
    for (int32_t k = 0; k < e.frames; k++)
        frames.insert(frames.end(), {e.setx[k], e.sety[k], e.sizex[k], e.sizey[k]});
    return Look{e.x, e.y, e.type, frames};
}

static void warn_about_layer(const Map &map, const LevelLines &lines, int l)
{
    std::map<Look, int32_t> seen;
    for (int32_t i = 0; i < map.layers[l].entity_count; i++) {
        const Entity &e = map.layers[l].entities[i];
        if (e.type < 0 || e.type > 3)
            warn(line_of(lines, l, i),
                 name(l, i) + " has type " + std::to_string(e.type) +
                     ", outside 0 to 3: the game keeps it still and solid, unanimated, "
                     "drawn like a sprite");
        warn_about_frames(map, lines, l, i);
        auto [where, fresh] = seen.insert({look_of(e), i});
        if (!fresh && e.frames > 0)
            warn(line_of(lines, l, i),
                 name(l, i) + " lies exactly on " + name(l, where->second) + " (line " +
                     std::to_string(line_of(lines, l, where->second)) +
                     ") with the same picture: only one can be seen");
    }
}

// Whether two boxes overlap as the collision rules see it: strictly, so
// that boxes that only touch do not.
static bool overlap(const Box &a, const Box &b)
{
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The rules stop a mover only when one of its edges passes an obstacle's
// since its previous position: one that starts overlapping an obstacle
// meets nothing of it until it is clear of it. A mover of no size is said
// already, with its frame.
static void warn_about_starts_inside(const Layer &layer, const LevelLines &lines, int l)
{
    for (int32_t m : layer.index->movers) {
        const Entity &mover = layer.entities[m];
        if (!has_box(mover) || mover.sizex[mover.current_frame] <= 0 ||
            mover.sizey[mover.current_frame] <= 0)
            continue;
        int32_t first = -1, more = 0;
        ColliderWalk walk = start_collider_walk(layer, mover);
        while (const Entity *o = next_obstacle(walk, mover)) {
            if (o == &mover || !overlap(box_of(mover), box_of(*o)))
                continue;
            if (first < 0)
                first = static_cast<int32_t>(o - layer.entities);
            else
                more++;
        }
        if (first < 0)
            continue;
        warn(line_of(lines, l, m),
             name(l, m) + (mover.type == 0 ? " (a player)" : " (a walker)") + " starts inside " +
                 name(l, first) + " (line " + std::to_string(line_of(lines, l, first)) + ")" +
                 (more ? " and " + std::to_string(more) + " more" : "") +
                 ": the game stops a mover only at an edge it runs into, so this one moves "
                 "and falls straight through until it is clear");
    }
}

void warn_about_level(Map &map, MapTokens &tokens)
{
    LevelLines lines = lines_of(tokens);
    warn_about_players(map, lines);
    for (int l = 0; l < layer_count; l++)
        warn_about_layer(map, lines, l);
    index_map(map);
    for (int l = 0; l < layer_count; l++)
        warn_about_starts_inside(map.layers[l], lines, l);
    unindex_map(map);
}

int status_with_warnings(int check_status)
{
    if (check_status != 0 && check_status != 1)
        return check_status;
    return warnings > 0 ? 1 : check_status;
}
