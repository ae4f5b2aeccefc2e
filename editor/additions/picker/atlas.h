// The atlas beside a tileset: a text file named for the picture plus
// ".atlas" (tileset.bmp.atlas) that lists where each picture lies.
//
//   plotwright-atlas 1
//   # comment lines and blank lines are allowed
//   x y width height name
//
// The name is the rest of the line and may be empty. A line that does not
// read so, or whose rectangle is not inside the tileset, is skipped; a file
// whose first line is not the one above, or that is too large, is ignored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

const size_t atlas_max_size = 1 << 20;
const size_t atlas_max_pictures = 10000;

struct AtlasPicture {
    int32_t x, y, width, height;
    std::string name;
};

struct Atlas {
    bool found = false;  // a usable atlas lies beside the tileset
    std::vector<AtlasPicture> pictures;
};

// The atlas in text for a tileset of tileset_width x tileset_height pixels.
// complaint is "" or one sentence about what was skipped or why the whole
// text was ignored (then found is false).
Atlas parse_atlas(const std::string &text, int32_t tileset_width, int32_t tileset_height,
                  std::string &complaint);

// The atlas beside the tileset file tileset_name, or one not found. Says
// on standard error, in one line, what was skipped or why it was ignored.
Atlas read_atlas(const char *tileset_name, int32_t tileset_width, int32_t tileset_height);

// The first listed picture holding tileset pixel (x, y), or none (-1).
int picture_at(const Atlas &atlas, int64_t x, int64_t y);
