// make_icons TILESET.bmp OUTPUT_FOLDER: draws the menu icons of both
// programs from the demo tileset and writes them as PNG files in the icon
// theme's layout, OUTPUT_FOLDER/NxN/apps/tarrow.png and plotwright.png.
//
// Tarrow's icon is the standing player; Plotwright's is a piece of level,
// three blocks with a beetle on one. Each is composed once at the tileset's
// own scale, with the mask colour (magenta) transparent, then resampled to
// every size by averaging the source area each icon pixel covers: whole
// multiples stay sharp pixel art, other sizes blend only at pixel edges.
//
// Allegro writes no PNG, so the files are written here: one IDAT chunk
// holding a zlib stream of stored (uncompressed) blocks. The package's own
// compression packs them well, and the tool needs nothing but Allegro.
#include <allegro.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tileset_layout.h"

const int icon_sizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// One straight (not premultiplied) RGBA picture, row by row.
struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
};

static void fail(const std::string &what)
{
    fprintf(stderr, "make_icons: %s\n", what.c_str());
    exit(1);
}

// Copies the tileset rectangle `from` into `to` at (x, y); magenta stays transparent.
static void paste(Picture &to, BITMAP *tileset, const Rect &from, int x, int y)
{
    const int mask = makecol(255, 0, 255);
    for (int row = 0; row < from.h; row++)
        for (int col = 0; col < from.w; col++) {
            int c = getpixel(tileset, from.x + col, from.y + row);
            if (c == mask)
                continue;
            uint8_t *p = &to.rgba[4 * ((y + row) * to.w + x + col)];
            p[0] = getr(c);
            p[1] = getg(c);
            p[2] = getb(c);
            p[3] = 255;
        }
}

static Picture blank(int w, int h)
{
    Picture p;
    p.w = w;
    p.h = h;
    p.rgba.assign(4 * w * h, 0);
    return p;
}

static Picture tarrow_icon(BITMAP *tileset)
{
    const Rect &standing = player_frames[3];
    Picture p = blank(32, 32);
    paste(p, tileset, standing, (32 - standing.w) / 2, 0);
    return p;
}

static Picture plotwright_icon(BITMAP *tileset)
{
    Picture p = blank(64, 64);
    paste(p, tileset, grass_middle, 0, 0);
    paste(p, tileset, brick, 0, 32);
    paste(p, tileset, stone, 32, 32);
    paste(p, tileset, beetle_frames[0], 32, 32 - beetle_frames[0].h);
    return p;
}

// Resamples to size x size. Colours are averaged weighted by their alpha, so
// transparent pixels lend no colour to the edges.
static Picture resample(const Picture &from, int size)
{
    Picture to = blank(size, size);
    const double sx = static_cast<double>(from.w) / size, sy = static_cast<double>(from.h) / size;
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) {
            double sum[4] = {0, 0, 0, 0}, area = 0;
            for (int row = static_cast<int>(y * sy); row < from.h && row < (y + 1) * sy; row++)
                for (int col = static_cast<int>(x * sx); col < from.w && col < (x + 1) * sx; col++) {
                    double wy = std::min<double>(row + 1, (y + 1) * sy) - std::max<double>(row, y * sy);
                    double wx = std::min<double>(col + 1, (x + 1) * sx) - std::max<double>(col, x * sx);
                    const uint8_t *p = &from.rgba[4 * (row * from.w + col)];
                    double weight = wx * wy, alpha = weight * p[3] / 255.0;
                    for (int i = 0; i < 3; i++)
                        sum[i] += alpha * p[i];
                    sum[3] += alpha;
                    area += weight;
                }
            uint8_t *q = &to.rgba[4 * (y * size + x)];
            for (int i = 0; i < 3; i++)
                q[i] = sum[3] > 0 ? static_cast<uint8_t>(sum[i] / sum[3] + 0.5) : 0;
            q[3] = static_cast<uint8_t>(255 * sum[3] / area + 0.5);
        }
    return to;
}

static uint32_t crc32(const uint8_t *data, size_t size, uint32_t crc = 0)
{
    crc = ~crc;
    for (size_t i = 0; i < size; i++) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; bit++)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

static void put_u32(std::vector<uint8_t> &out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(v >> shift));
}

static void put_chunk(std::vector<uint8_t> &out, const char *type, const std::vector<uint8_t> &data)
{
    put_u32(out, static_cast<uint32_t>(data.size()));
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    put_u32(out, crc32(body.data(), body.size()));
}

// A zlib stream of stored blocks, each at most 65535 bytes.
static std::vector<uint8_t> zlib_stored(const std::vector<uint8_t> &raw)
{
    std::vector<uint8_t> out = {0x78, 0x01};
    size_t at = 0;
    do {
        size_t n = std::min<size_t>(raw.size() - at, 65535);
        out.push_back(at + n == raw.size() ? 1 : 0);
        out.push_back(n & 0xff);
        out.push_back(n >> 8);
        out.push_back(~n & 0xff);
        out.push_back((~n >> 8) & 0xff);
        out.insert(out.end(), raw.begin() + at, raw.begin() + at + n);
        at += n;
    } while (at < raw.size());
    uint32_t a = 1, b = 0;
    for (uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    put_u32(out, (b << 16) | a);
    return out;
}

static void write_png(const Picture &p, const std::filesystem::path &path)
{
    std::vector<uint8_t> header;
    put_u32(header, p.w);
    put_u32(header, p.h);
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, no interlace
    std::vector<uint8_t> rows;
    for (int y = 0; y < p.h; y++) {
        rows.push_back(0);  // no filter
        rows.insert(rows.end(), p.rgba.begin() + 4 * y * p.w, p.rgba.begin() + 4 * (y + 1) * p.w);
    }
    std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    put_chunk(file, "IHDR", header);
    put_chunk(file, "IDAT", zlib_stored(rows));
    put_chunk(file, "IEND", {});

    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    FILE *out = fopen(path.c_str(), "wb");
    if (!out || fwrite(file.data(), 1, file.size(), out) != file.size() || fclose(out) != 0)
        fail("cannot write " + path.string());
}

int main(int argc, char **argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: make_icons TILESET.bmp OUTPUT_FOLDER\n");
        return 2;
    }
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0)
        fail(std::string("cannot start Allegro: ") + allegro_error);
    set_color_depth(32);
    set_color_conversion(COLORCONV_TOTAL);
    BITMAP *tileset = load_bitmap(argv[1], nullptr);
    if (!tileset)
        fail(std::string("cannot read the tileset ") + argv[1]);
    if (tileset->w != tileset_width || tileset->h != tileset_height)
        fail(std::string("the tileset is not the demo tileset's size: ") + argv[1]);

    const Picture tarrow = tarrow_icon(tileset), plotwright = plotwright_icon(tileset);
    destroy_bitmap(tileset);
    for (int size : icon_sizes) {
        std::filesystem::path folder = std::filesystem::path(argv[2]) /
                                       (std::to_string(size) + "x" + std::to_string(size)) / "apps";
        write_png(resample(tarrow, size), folder / "tarrow.png");
        write_png(resample(plotwright, size), folder / "plotwright.png");
    }
    return 0;
}
END_OF_MAIN()
