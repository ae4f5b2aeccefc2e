// Fuzzes the loading of one kind of tileset picture (TILESET_EXTENSION: bmp,
// pcx, tga or lbm): the bytes become a tileset file of that kind, which the
// game's load_tileset loads and which is then released. The library's
// readers are not built with the sanitizers, so what they would do wrong
// shows as a crash, an allocation above the fuzzer's malloc limit, or a
// broken promise below; the check in front of them is built with the
// sanitizers.
#include <allegro.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "twin/tileset.h"

static char folder[] = "/tmp/tileset_fuzz.XXXXXX";
static const char file_name[] = "tileset." TILESET_EXTENSION;

static void remove_folder()
{
    remove(file_name);
    rmdir(folder);
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (!mkdtemp(folder) || chdir(folder) != 0)
        abort();
    atexit(remove_folder);
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0)
        abort();
    set_color_depth(32);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FILE *file = fopen(file_name, "wb");
    if (!file)
        abort();
    fwrite(data, 1, size, file);
    fclose(file);

    BITMAP *tileset = load_tileset(file_name);
    if (tileset) {
        if (tileset->w < 1 || tileset->h < 1 || bitmap_color_depth(tileset) != 32) {
            fprintf(stderr, "broken promise: a loaded tileset is a 32-bit picture\n");
            abort();
        }
        // touches the last pixel, which a wrong size would put outside the picture
        putpixel(tileset, tileset->w - 1, tileset->h - 1, getpixel(tileset, 0, 0));
        destroy_bitmap(tileset);
    }
    return 0;
}
