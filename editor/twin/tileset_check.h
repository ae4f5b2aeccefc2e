// Whether a tileset file is safe to hand to the library's picture readers.
#pragma once

#include <string>
#include <vector>

enum class TilesetKind { bmp, pcx, tga, lbm };

// A tileset file read once, and what the check made of its bytes.
struct CheckedTileset {
    TilesetKind kind = TilesetKind::bmp;  // by the name's extension
    std::vector<unsigned char> bytes;     // the whole file, when it passed
    std::string refusal;                  // why it did not pass; empty when it did
};

// Reads file_name once and checks what was read. It passes when the name
// leads (after links) to a regular file of one of the kinds the library reads
// (bmp, pcx, tga, lbm, by the name's extension) whose header describes a
// picture of sane size and a known depth, and whose pixel data lie inside the
// file. Never blocks, whatever the name names.
CheckedTileset read_checked_tileset(const char *file_name);
