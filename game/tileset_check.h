// Whether a tileset file is safe to hand to the library's picture readers.
#pragma once

// True when file_name names a regular file (after links) of one of the kinds
// the library reads (bmp, pcx, tga, lbm, by the name's extension) whose
// header describes a picture of sane size and a known depth, and whose pixel
// data lie inside the file. Never blocks, whatever the name names.
bool tileset_file_is_sane(const char *file_name);
