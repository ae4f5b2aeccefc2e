// Loading the tileset bitmap a level names.
//
// The editor and the game each hold this file and tileset.cpp, word for word
// the same (twins_test.sh compares them): a fix to one is copied to the other.
#pragma once

struct BITMAP;

// The picture load_bitmap with no palette would give, from a file read once
// and checked first, which also takes a bmp file whose info header is one of
// the longer forms today's image tools write. None when the file cannot be
// loaded, with one line on standard error naming the file and the reason.
BITMAP *load_tileset(const char *file_name);

// Whether text is well-formed UTF-8, the library's text encoding: a name
// that is not loads nothing.
bool is_utf8_text(const char *text);
