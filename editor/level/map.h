// The editor's level in memory: five layers, each an array of tiles held by
// value, each tile with its own frames (source rectangles in the tileset).
//
// Arrays come from malloc/realloc and are resized to the exact element count
// on every change; without the memory for that the editor stops. A tile
// copied by value takes its frame arrays over; the source is not used again.
#pragma once

#include <cstdint>
#include <string>

struct BITMAP;

struct Tile {
    int32_t x;
    int32_t y;
    int32_t type;    // 0 player, 1 block, 2 walker, 3 message board; unbounded here
    float d1, d2, d3, d4;
    int32_t frames;  // at least 1
    int32_t *setx;
    int32_t *sety;
    int32_t *sizex;
    int32_t *sizey;

    // Every frame starts as (0, 0, 32, 32).
    Tile(int32_t x, int32_t y, int32_t type, float d1, float d2, float d3, float d4,
         int32_t frames);
};

struct Layer {
    int32_t tile_count = 0;
    Tile *tiles = nullptr;  // drawing order and file order

    Layer() = default;
    Layer(const Layer &) = delete;
    Layer &operator=(const Layer &) = delete;
    // Releases the tile array, not the tiles' frame arrays.
    ~Layer();
};

const int layer_count = 5;
const int tileset_name_size = 64;  // 63 characters and the terminator

struct Map {
    Layer layers[layer_count];
    char tileset_name[tileset_name_size] = "";
    BITMAP *tileset = nullptr;
};

// A block as the user places it: type 1, d1 to d4 0, one frame of (0, 0, 32, 32).
Tile new_block(int32_t x, int32_t y);

// Appends a copy of tile as the last element.
void add(Layer &layer, const Tile &tile);
// Takes the tile at index out, releasing its frames; later tiles move down.
void remove(Layer &layer, int index);
// Reallocates the four frame arrays to count (at least 1) elements, keeping
// the frames both sizes share; frames that are new start as (0, 0, 32, 32).
void resize_frames(Tile &tile, int32_t count);
// Releases the four frame arrays of a tile.
void free_frames(Tile &tile);
// Sizes a level array, as realloc does; without the memory the editor first
// lets go of what it keeps beside the level (release_memory_for_level), then
// says "plotwright: out of memory" on standard error and stops.
void *resize_array(void *array, size_t bytes);
// Gives up memory the editor holds beside the level, so that the level and
// its saving get it; null while there is none to give.
extern void (*release_memory_for_level)();
// Releases the tileset and every array the map holds, leaving it empty.
void free_map(Map &map);

// Reading and writing "map.txt". load_map returns whether the level it
// leaves differs from what the file holds (it corrected or left out
// something); save_map returns whether the level reached the file.
bool load_map(Map &map, const char *file_name);
bool save_map(Map &map, const char *file_name);
// The level as save_map writes it.
std::string level_text(const Map &map);
// The same in parts, for a copy of the level kept in pieces: the level text
// is level_head_text, then for each layer tile_count_text of its tile count
// and tiles_text of all its tiles, which is the text of any split of them
// into runs, one after another.
std::string level_head_text(const Map &map);
std::string tile_count_text(int32_t count);
std::string tiles_text(const Layer &layer, int32_t first, int32_t count);

// One layer block of the level file on its own (the tile count, then the
// tiles), as the editor keeps a group of tiles outside any level.
std::string layer_text(const Layer &layer);
// Reads a file that holds exactly one layer block into layer, which must be
// empty, with the level reader's checks; a tile may keep any type, as the
// editor holds it. Nothing is shown: at the first fault the layer is left
// empty and false returned, with the fault in words in fault.
bool load_layer_block(Layer &layer, const char *file_name, std::string &fault);
