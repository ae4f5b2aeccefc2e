// The library's picture readers trust what a file says about itself: they
// allocate the picture its header announces, read colour tables of any length
// into a 256-colour palette on the stack, and write every run of compressed
// pixels wherever it points, past the end of a row or of the picture. A
// crafted tileset therefore crashed both programs, and a FIFO or a device
// named as the tileset blocked them or filled their memory. So a tileset
// reaches the library only when this check passes:
// - the name holds no '#', with which the library would read a datafile
//   object or the program file itself, and ends in .bmp, .pcx, .tga or .lbm;
// - the name leads, through any links, to a regular file of at most
//   max_file_size bytes, opened without waiting, so a FIFO never blocks;
// - the header is well formed for its kind, the picture is between 1 x 1 and
//   max_side x max_side pixels and has at most max_pixels of them, in a
//   depth the library reads, with a colour table of at most 256 colours;
// - uncompressed pixel data lie inside the file, and compressed data decode
//   within the picture, row by row, before the file ends.
// The check follows each format's published layout and refuses what is
// unusual even where the library would cope, so that what passes is read
// by the library exactly as it was checked.
#include "tileset_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// The largest picture: 16 million pixels (4096 x 4096, or 16384 x 1024),
// 64 MiB at 32 bits; room for 16,384 tiles of 32 x 32.
const int64_t max_side = 16384;
const int64_t max_pixels = 4096 * 4096;
// Larger than any picture within those bounds, in any kind and compression.
const int64_t max_file_size = int64_t(128) << 20;

uint32_t le16(const unsigned char *p)
{
    return p[0] | p[1] << 8;
}

uint32_t le32(const unsigned char *p)
{
    return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
}

uint32_t be16(const unsigned char *p)
{
    return p[0] << 8 | p[1];
}

uint32_t be32(const unsigned char *p)
{
    return uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

// The open file and its size.
struct Source {
    FILE *file;
    int64_t size;
};

bool read_at(Source &source, int64_t at, unsigned char *into, int64_t count)
{
    return at >= 0 && at + count <= source.size && fseeko(source.file, at, SEEK_SET) == 0 &&
           fread(into, 1, count, source.file) == static_cast<size_t>(count);
}

bool seek(Source &source, int64_t at)
{
    return at >= 0 && at <= source.size && fseeko(source.file, at, SEEK_SET) == 0;
}

// Steps over count bytes; false when the file ends first.
bool skip(Source &source, int64_t count)
{
    for (int64_t i = 0; i < count; i++) {
        if (getc(source.file) == EOF)
            return false;
    }
    return true;
}

bool sane_size(int64_t width, int64_t height)
{
    return width >= 1 && height >= 1 && width <= max_side && height <= max_side &&
           width * height <= max_pixels;
}

// The run-length codes of a 4- or 8-bit bmp: every run and every jump stays
// inside the picture, and the codes end with the end-of-picture code. The
// rows are counted from the first one stored.
bool bmp_runs_fit(Source &source, int64_t width, int64_t height, int bits)
{
    const int end_of_row = 0, end_of_picture = 1, jump = 2;
    int64_t x = 0, y = 0;
    for (;;) {
        int count = getc(source.file);
        int code = getc(source.file);
        if (code == EOF)
            return false;
        if (count > 0) {
            if (y >= height || x + count > width)
                return false;
            x += count;
        } else if (code == end_of_row) {
            x = 0;
            y++;
        } else if (code == end_of_picture) {
            return true;
        } else if (code == jump) {
            int right = getc(source.file);
            int up = getc(source.file);
            if (up == EOF)
                return false;
            x += right;
            y += up;
            if (x > width || y >= height)
                return false;
        } else {
            // code pixels stored as they are, padded to a whole 16-bit word
            if (y >= height || x + code > width)
                return false;
            x += code;
            int64_t bytes = bits == 8 ? code : (code + 1) / 2;
            if (!skip(source, bytes + (bytes & 1)))
                return false;
        }
    }
}

bool bmp_is_sane(Source &source)
{
    const int64_t file_header_size = 14;
    // the file header and the longest part of an info header read here; the
    // rules below keep every field used inside the file
    unsigned char h[14 + 40] = {};
    const int64_t header_size = source.size < int64_t(sizeof h) ? source.size : sizeof h;
    if (header_size < file_header_size + 4 || !read_at(source, 0, h, header_size) ||
        h[0] != 'B' || h[1] != 'M')
        return false;
    const uint32_t info_size = le32(h + 14);
    int64_t width, height, colours, entry_size, masks_size = 0;
    int bits;
    uint32_t compression = 0;
    if (info_size == 12) {
        width = le16(h + 18);
        height = le16(h + 20);
        bits = le16(h + 24);
        if (bits != 1 && bits != 4 && bits != 8 && bits != 24)
            return false;
        colours = bits <= 8 ? 1 << bits : 0;
        entry_size = 3;
    } else if (info_size == 40 || info_size == 52 || info_size == 56 || info_size == 108 ||
               info_size == 124) {
        width = static_cast<int32_t>(le32(h + 18));
        // below 0 for a picture stored top row first, which the library refuses
        height = static_cast<int32_t>(le32(h + 22));
        bits = le16(h + 28);
        compression = le32(h + 30);
        const uint32_t plain = 0, runs_of_8 = 1, runs_of_4 = 2, bit_fields = 3;
        bool known = compression == plain ||
                     (compression == runs_of_8 && bits == 8) ||
                     (compression == runs_of_4 && bits == 4) ||
                     (compression == bit_fields && (bits == 16 || bits == 32));
        if (!known || (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32))
            return false;
        uint32_t used = le32(h + 46);
        colours = used != 0 ? used : bits <= 8 ? 1 << bits : 0;
        if (colours > 256)
            return false;
        entry_size = 4;
        if (info_size == 40 && compression == bit_fields)
            masks_size = 12;  // red, green and blue masks follow the short header
    } else {
        return false;
    }
    const int64_t table_end = file_header_size + info_size + masks_size + colours * entry_size;
    const int64_t pixels_at = le32(h + 10);
    if (!sane_size(width, height) || pixels_at < table_end || pixels_at > source.size)
        return false;
    if (compression == 1 || compression == 2)
        return seek(source, pixels_at) && bmp_runs_fit(source, width, height, bits);
    const int64_t row_size = (width * bits + 31) / 32 * 4;
    return pixels_at + row_size * height <= source.size;
}

// A pcx picture is always run-length coded, with plane after plane of each
// row; its data must hold every byte of every row.
bool pcx_is_sane(Source &source)
{
    unsigned char h[128];
    if (!read_at(source, 0, h, sizeof h))
        return false;
    const int manufacturer = 10, run_length = 1;
    const int bits = h[3], planes = h[65];
    const int64_t width = int64_t(le16(h + 8)) - le16(h + 4) + 1;
    const int64_t height = int64_t(le16(h + 10)) - le16(h + 6) + 1;
    const int64_t line_size = le16(h + 66);
    // 256 colours, or 24 bits as three planes; rows padded to at most 4 bytes
    if (h[0] != manufacturer || h[2] != run_length || bits != 8 || (planes != 1 && planes != 3) ||
        !sane_size(width, height) || line_size < width || line_size > width + 3)
        return false;
    const int run = 0xc0;
    for (int64_t left = line_size * planes * height; left > 0;) {
        int c = getc(source.file);
        if (c == EOF)
            return false;
        if (c >= run) {
            if (getc(source.file) == EOF)
                return false;
            left -= c & ~run;
        } else {
            left--;
        }
    }
    return true;
}

bool tga_is_sane(Source &source)
{
    unsigned char h[18];
    if (!read_at(source, 0, h, sizeof h))
        return false;
    const int id_size = h[0], map_type = h[1], type = h[2], map_entry_bits = h[7], bits = h[16];
    const int64_t map_length = le16(h + 5), width = le16(h + 12), height = le16(h + 14);
    const bool mapped = type == 1 || type == 9, grey = type == 3 || type == 11;
    const bool truecolour = type == 2 || type == 10, runs = type >= 9;
    const bool known_entry = map_entry_bits == 15 || map_entry_bits == 16 ||
                             map_entry_bits == 24 || map_entry_bits == 32;
    bool known;
    if (mapped)
        known = map_type == 1 && bits == 8 && map_length <= 256 && known_entry;
    else if (grey)
        known = map_type == 0 && bits == 8;
    else if (truecolour)
        known = map_type == 0 && (bits == 15 || bits == 16 || bits == 24 || bits == 32);
    else
        known = false;
    if (!known || !sane_size(width, height))
        return false;
    const int64_t pixel_size = (bits + 7) / 8;
    const int64_t pixels_at =
        sizeof h + id_size + (mapped ? map_length * ((map_entry_bits + 7) / 8) : 0);
    if (!runs)
        return pixels_at + width * height * pixel_size <= source.size;
    if (!seek(source, pixels_at))
        return false;
    // packets of one repeated pixel or of pixels as they are, none past its row's end
    const int repeated = 0x80;
    for (int64_t y = 0; y < height; y++) {
        for (int64_t x = 0; x < width;) {
            int c = getc(source.file);
            if (c == EOF)
                return false;
            int64_t count = (c & ~repeated) + 1;
            if (x + count > width)
                return false;
            x += count;
            if (!skip(source, (c & repeated ? 1 : count) * pixel_size))
                return false;
        }
    }
    return true;
}

// The rows of an lbm body: planar (ILBM), one row per bit plane, or chunky
// (PBM), one byte per pixel; stored as they are or packed (ByteRun1), where
// no run may go past the end of its row and the body must hold every row.
bool lbm_body_fits(Source &source, int64_t length, int64_t row_size, int64_t rows, bool packed)
{
    if (!packed)
        return row_size * rows <= length;
    const int no_op = 128;
    int64_t used = 0;
    for (int64_t row = 0; row < rows; row++) {
        for (int64_t x = 0; x < row_size;) {
            int c = getc(source.file);
            if (c == EOF || c == no_op)
                return false;
            int64_t count = c < no_op ? c + 1 : 257 - c;
            if (x + count > row_size)
                return false;
            x += count;
            int64_t stored = c < no_op ? count : 1;
            used += 1 + stored;
            if (used > length || !skip(source, stored))
                return false;
        }
    }
    return true;
}

bool lbm_is_sane(Source &source)
{
    unsigned char form[12];
    if (!read_at(source, 0, form, sizeof form) || memcmp(form, "FORM", 4) != 0)
        return false;
    const bool chunky = memcmp(form + 8, "PBM ", 4) == 0;
    if (!chunky && memcmp(form + 8, "ILBM", 4) != 0)
        return false;
    bool have_header = false, have_colours = false;
    int64_t width = 0, height = 0, planes = 0;
    bool packed = false;
    // chunks, each padded to an even length, up to the body
    for (int64_t at = sizeof form; at + 8 <= source.size;) {
        unsigned char chunk[8];
        if (!read_at(source, at, chunk, sizeof chunk))
            return false;
        const int64_t length = be32(chunk + 4);
        at += sizeof chunk;
        if (at + length > source.size)
            return false;
        if (memcmp(chunk, "BMHD", 4) == 0) {
            // the library reads the rows by the first header, so a second
            // one might describe rows other than those it reads
            unsigned char b[20];
            if (have_header || length != sizeof b || !read_at(source, at, b, sizeof b))
                return false;
            width = be16(b);
            height = be16(b + 2);
            planes = b[8];
            const int masking = b[9], compression = b[10];
            const int has_mask_plane = 1;
            packed = compression == 1;
            // rows are stored whole: planar ones as 16-bit words, chunky ones
            // padded to an even length, and the library writes all of a
            // row's last word into the picture, so the width must fill it
            bool known = chunky ? planes == 8 && width % 2 == 0
                                : planes >= 1 && planes <= 8 && width % 16 == 0;
            if (!known || masking == has_mask_plane || compression > 1 || !sane_size(width, height))
                return false;
            have_header = true;
        } else if (memcmp(chunk, "CMAP", 4) == 0) {
            if (length > 256 * 3)
                return false;
            have_colours = true;
        } else if (memcmp(chunk, "BODY", 4) == 0) {
            // without a colour table the library reads on past the rows it
            // needs, takes pixels for a chunk's length and spends seconds
            // reading that many bytes past the end of the file
            if (!have_header || !have_colours || !seek(source, at))
                return false;
            const int64_t row_size = chunky ? width : width / 8;
            const int64_t rows = chunky ? height : height * planes;
            return lbm_body_fits(source, length, row_size, rows, packed);
        }
        at += length + (length & 1);
    }
    return false;
}

// Whether the name's extension, after the last '.' of its last part, is
// extension (given in lower case), in either case.
bool has_extension(const char *file_name, const char *extension)
{
    const char *base = strrchr(file_name, '/');
    const char *dot = strrchr(base ? base : file_name, '.');
    if (!dot || strlen(dot + 1) != strlen(extension))
        return false;
    for (size_t i = 0; extension[i]; i++) {
        if (tolower(static_cast<unsigned char>(dot[1 + i])) != extension[i])
            return false;
    }
    return true;
}

}  // namespace

bool tileset_file_is_sane(const char *file_name)
{
    if (strchr(file_name, '#'))
        return false;
    bool (*check)(Source &) = nullptr;
    if (has_extension(file_name, "bmp"))
        check = bmp_is_sane;
    else if (has_extension(file_name, "pcx"))
        check = pcx_is_sane;
    else if (has_extension(file_name, "tga"))
        check = tga_is_sane;
    else if (has_extension(file_name, "lbm"))
        check = lbm_is_sane;
    if (!check)
        return false;

    // stat first, so that no device is ever opened; the file is checked
    // again once open, in case the name was pointed elsewhere in between
    struct stat status;
    if (stat(file_name, &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    int descriptor = open(file_name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_size > max_file_size) {
        close(descriptor);
        return false;
    }
    FILE *file = fdopen(descriptor, "rb");
    if (!file) {
        close(descriptor);
        return false;
    }
    Source source{file, static_cast<int64_t>(status.st_size)};
    bool sane = check(source);
    fclose(file);
    return sane;
}
