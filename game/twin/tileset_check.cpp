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
//   max_file_size bytes, opened without waiting, so a FIFO never blocks,
//   and read once: the bytes checked are the bytes the library is given;
// - the header is well formed for its kind, the picture is between 1 x 1 and
//   max_side x max_side pixels and has at most max_pixels of them, in a
//   depth the library reads, with a colour table of at most 256 colours;
// - uncompressed pixel data lie inside the file, and compressed data decode
//   within the picture, row by row, before the file ends.
// The check follows each format's published layout and refuses what is
// unusual even where the library would cope, so that what passes is read
// by the library exactly as it was checked. A refusal says why, in words.
#include "twin/tileset_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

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

// The file's bytes, where the check reads next, and why it refused them.
struct Source {
    const std::vector<unsigned char> &bytes;
    int64_t size;
    int64_t at = 0;
    std::string refusal;
};

// Notes why the bytes are refused; false, for the check to return.
bool refuse(Source &source, const std::string &why)
{
    source.refusal = why;
    return false;
}

// The next byte, or EOF at the end of the file.
int next_byte(Source &source)
{
    return source.at < source.size ? source.bytes[source.at++] : EOF;
}

bool read_at(Source &source, int64_t at, unsigned char *into, int64_t count)
{
    if (at < 0 || count < 0 || at + count > source.size)
        return false;
    memcpy(into, source.bytes.data() + at, static_cast<size_t>(count));
    source.at = at + count;
    return true;
}

bool seek(Source &source, int64_t at)
{
    if (at < 0 || at > source.size)
        return false;
    source.at = at;
    return true;
}

// Steps over count bytes; false when the file ends first.
bool skip(Source &source, int64_t count)
{
    if (source.size - source.at < count)
        return false;
    source.at += count;
    return true;
}

bool sane_size(Source &source, int64_t width, int64_t height)
{
    if (width >= 1 && height >= 1 && width <= max_side && height <= max_side &&
        width * height <= max_pixels)
        return true;
    return refuse(source, "its header claims " + std::to_string(width) + " x " +
                              std::to_string(height) + " pixels, outside 1 x 1 to " +
                              std::to_string(max_side) + " a side and " +
                              std::to_string(max_pixels) + " in all");
}

// The run-length codes of a 4- or 8-bit bmp: every run and every jump stays
// inside the picture, and the codes end with the end-of-picture code. The
// rows are counted from the first one stored.
bool bmp_runs_fit(Source &source, int64_t width, int64_t height, int bits)
{
    const int end_of_row = 0, end_of_picture = 1, jump = 2;
    const char *const outside = "a run of its pixels reaches past its row or the picture";
    const char *const cut_short = "its pixels end before their end-of-picture code";
    int64_t x = 0, y = 0;
    for (;;) {
        int count = next_byte(source);
        int code = next_byte(source);
        if (code == EOF)
            return refuse(source, cut_short);
        if (count > 0) {
            if (y >= height || x + count > width)
                return refuse(source, outside);
            x += count;
        } else if (code == end_of_row) {
            x = 0;
            y++;
        } else if (code == end_of_picture) {
            return true;
        } else if (code == jump) {
            int right = next_byte(source);
            int up = next_byte(source);
            if (up == EOF)
                return refuse(source, cut_short);
            x += right;
            y += up;
            if (x > width || y >= height)
                return refuse(source, outside);
        } else {
            // code pixels stored as they are, padded to a whole 16-bit word
            if (y >= height || x + code > width)
                return refuse(source, outside);
            x += code;
            int64_t bytes = bits == 8 ? code : (code + 1) / 2;
            if (!skip(source, bytes + (bytes & 1)))
                return refuse(source, cut_short);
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
        return refuse(source, "it is no bmp picture");
    const uint32_t info_size = le32(h + 14);
    int64_t width, height, colours, entry_size, masks_size = 0;
    int bits;
    uint32_t compression = 0;
    if (info_size == 12) {
        width = le16(h + 18);
        height = le16(h + 20);
        bits = le16(h + 24);
        if (bits != 1 && bits != 4 && bits != 8 && bits != 24)
            return refuse(source, "a depth of " + std::to_string(bits) +
                                      " bits, which the library does not read");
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
            return refuse(source, "a depth of " + std::to_string(bits) + " bits with compression " +
                                      std::to_string(compression) +
                                      ", which the library does not read");
        uint32_t used = le32(h + 46);
        colours = used != 0 ? used : bits <= 8 ? 1 << bits : 0;
        if (colours > 256)
            return refuse(source, "a colour table of " + std::to_string(colours) +
                                      " colours, more than 256");
        entry_size = 4;
        if (info_size == 40 && compression == bit_fields)
            masks_size = 12;  // red, green and blue masks follow the short header
    } else {
        return refuse(source, "an info header of " + std::to_string(info_size) +
                                  " bytes, which the library does not read");
    }
    const int64_t table_end = file_header_size + info_size + masks_size + colours * entry_size;
    const int64_t pixels_at = le32(h + 10);
    if (!sane_size(source, width, height))
        return false;
    if (pixels_at < table_end || pixels_at > source.size)
        return refuse(source, "its pixels start at byte " + std::to_string(pixels_at) +
                                  ", not between the end of its colour table (" +
                                  std::to_string(table_end) + ") and the end of the file (" +
                                  std::to_string(source.size) + ")");
    if (compression == 1 || compression == 2)
        return seek(source, pixels_at) && bmp_runs_fit(source, width, height, bits);
    const int64_t row_size = (width * bits + 31) / 32 * 4;
    if (pixels_at + row_size * height > source.size)
        return refuse(source, "its pixels reach past the end of the file");
    return true;
}

// A pcx picture is always run-length coded, with plane after plane of each
// row; its data must hold every byte of every row.
bool pcx_is_sane(Source &source)
{
    unsigned char h[128];
    if (!read_at(source, 0, h, sizeof h))
        return refuse(source, "the file ends inside its header");
    const int manufacturer = 10, run_length = 1;
    const int bits = h[3], planes = h[65];
    const int64_t width = int64_t(le16(h + 8)) - le16(h + 4) + 1;
    const int64_t height = int64_t(le16(h + 10)) - le16(h + 6) + 1;
    const int64_t line_size = le16(h + 66);
    // 256 colours, or 24 bits as three planes; rows padded to at most 4 bytes
    if (h[0] != manufacturer || h[2] != run_length || bits != 8 || (planes != 1 && planes != 3))
        return refuse(source, "it is no run-length coded pcx picture of 256 colours or 24 bits");
    if (!sane_size(source, width, height))
        return false;
    if (line_size < width || line_size > width + 3)
        return refuse(source, "rows of " + std::to_string(line_size) + " bytes for " +
                                  std::to_string(width) + " pixels");
    const int run = 0xc0;
    for (int64_t left = line_size * planes * height; left > 0;) {
        int c = next_byte(source);
        if (c == EOF)
            return refuse(source, "the file ends before its last row");
        if (c >= run) {
            if (next_byte(source) == EOF)
                return refuse(source, "the file ends before its last row");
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
        return refuse(source, "the file ends inside its header");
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
    if (!known)
        return refuse(source, "a kind of tga picture the library does not read (type " +
                                  std::to_string(type) + ", " + std::to_string(bits) +
                                  " bits, a colour map of " + std::to_string(map_length) +
                                  " colours)");
    if (!sane_size(source, width, height))
        return false;
    const int64_t pixel_size = (bits + 7) / 8;
    const int64_t pixels_at =
        sizeof h + id_size + (mapped ? map_length * ((map_entry_bits + 7) / 8) : 0);
    const char *const cut_short = "its pixels reach past the end of the file";
    if (!runs && pixels_at + width * height * pixel_size > source.size)
        return refuse(source, cut_short);
    if (!runs)
        return true;
    if (!seek(source, pixels_at))
        return refuse(source, cut_short);
    // packets of one repeated pixel or of pixels as they are, none past its row's end
    const int repeated = 0x80;
    for (int64_t y = 0; y < height; y++) {
        for (int64_t x = 0; x < width;) {
            int c = next_byte(source);
            if (c == EOF)
                return refuse(source, cut_short);
            int64_t count = (c & ~repeated) + 1;
            if (x + count > width)
                return refuse(source, "a packet of its pixels reaches past the end of its row");
            x += count;
            if (!skip(source, (c & repeated ? 1 : count) * pixel_size))
                return refuse(source, cut_short);
        }
    }
    return true;
}

// The rows of an lbm body: planar (ILBM), one row per bit plane, or chunky
// (PBM), one byte per pixel; stored as they are or packed (ByteRun1), where
// no run may go past the end of its row and the body must hold every row.
bool lbm_body_fits(Source &source, int64_t length, int64_t row_size, int64_t rows, bool packed)
{
    const char *const cut_short = "its body ends before its last row";
    if (!packed && row_size * rows > length)
        return refuse(source, cut_short);
    if (!packed)
        return true;
    const int no_op = 128;
    int64_t used = 0;
    for (int64_t row = 0; row < rows; row++) {
        for (int64_t x = 0; x < row_size;) {
            int c = next_byte(source);
            if (c == EOF)
                return refuse(source, cut_short);
            if (c == no_op)
                return refuse(source, "its body holds an empty run, which the library misreads");
            int64_t count = c < no_op ? c + 1 : 257 - c;
            if (x + count > row_size)
                return refuse(source, "a run of its pixels reaches past the end of its row");
            x += count;
            int64_t stored = c < no_op ? count : 1;
            used += 1 + stored;
            if (used > length || !skip(source, stored))
                return refuse(source, cut_short);
        }
    }
    return true;
}

bool lbm_is_sane(Source &source)
{
    unsigned char form[12];
    const char *const no_picture = "it is no lbm picture (an IFF form of ILBM or PBM)";
    if (!read_at(source, 0, form, sizeof form) || memcmp(form, "FORM", 4) != 0)
        return refuse(source, no_picture);
    const bool chunky = memcmp(form + 8, "PBM ", 4) == 0;
    if (!chunky && memcmp(form + 8, "ILBM", 4) != 0)
        return refuse(source, no_picture);
    bool have_header = false, have_colours = false;
    int64_t width = 0, height = 0, planes = 0;
    bool packed = false;
    // chunks, each padded to an even length, up to the body
    for (int64_t at = sizeof form; at + 8 <= source.size;) {
        unsigned char chunk[8];
        if (!read_at(source, at, chunk, sizeof chunk))
            return refuse(source, "the file ends inside a chunk's header");
        const int64_t length = be32(chunk + 4);
        at += sizeof chunk;
        if (at + length > source.size)
            return refuse(source, "a chunk reaches past the end of the file");
        if (memcmp(chunk, "BMHD", 4) == 0) {
            // the library reads the rows by the first header, so a second
            // one might describe rows other than those it reads
            unsigned char b[20];
            if (have_header)
                return refuse(source, "a second picture header");
            if (length != sizeof b || !read_at(source, at, b, sizeof b))
                return refuse(source, "a picture header of " + std::to_string(length) +
                                          " bytes, not 20");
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
            if (!known || masking == has_mask_plane || compression > 1)
                return refuse(source, "a picture of " + std::to_string(width) +
                                          " pixels a row in " + std::to_string(planes) +
                                          " planes, masking " +
                                          std::to_string(masking) + " and compression " +
                                          std::to_string(compression) +
                                          ", which the library does not read whole");
            if (!sane_size(source, width, height))
                return false;
            have_header = true;
        } else if (memcmp(chunk, "CMAP", 4) == 0) {
            if (length > 256 * 3)
                return refuse(source, "a colour table of " + std::to_string(length / 3) +
                                          " colours, more than 256");
            have_colours = true;
        } else if (memcmp(chunk, "BODY", 4) == 0) {
            // without a colour table the library reads on past the rows it
            // needs, takes pixels for a chunk's length and spends seconds
            // reading that many bytes past the end of the file
            if (!have_header || !have_colours)
                return refuse(source, "its body comes before its picture header or colour table");
            seek(source, at);
            const int64_t row_size = chunky ? width : width / 8;
            const int64_t rows = chunky ? height : height * planes;
            return lbm_body_fits(source, length, row_size, rows, packed);
        }
        at += length + (length & 1);
    }
    return refuse(source, "it holds no body");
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

// Why a file of this kind and size is no tileset to read, or "".
std::string file_refusal(const struct stat &status)
{
    if (!S_ISREG(status.st_mode))
        return "not a regular file";
    if (status.st_size > max_file_size)
        return "larger than " + std::to_string(max_file_size >> 20) + " MiB";
    return "";
}

// Reads the open file whole, at most max_file_size bytes; "" or why not.
// The size the file had when it was looked at is only a first guess.
std::string read_whole(int descriptor, int64_t size_seen, std::vector<unsigned char> &bytes)
{
    unsigned char chunk[1 << 16];
    try {
        bytes.reserve(static_cast<size_t>(size_seen));
        for (;;) {
            ssize_t n = read(descriptor, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return strerror(errno);
            if (n == 0)
                return "";
            bytes.insert(bytes.end(), chunk, chunk + n);
            if (bytes.size() > static_cast<size_t>(max_file_size))
                return "larger than " + std::to_string(max_file_size >> 20) + " MiB";
        }
    } catch (const std::bad_alloc &) {
        return "not enough memory to read it";
    }
}

}  // namespace

CheckedTileset read_checked_tileset(const char *file_name)
{
    CheckedTileset checked;
    if (strchr(file_name, '#')) {
        checked.refusal = "its name holds '#', which the library takes for a datafile object";
        return checked;
    }
    bool (*check)(Source &) = nullptr;
    const struct { const char *extension; TilesetKind kind; bool (*check)(Source &); } kinds[] = {
        {"bmp", TilesetKind::bmp, bmp_is_sane},
        {"pcx", TilesetKind::pcx, pcx_is_sane},
        {"tga", TilesetKind::tga, tga_is_sane},
        {"lbm", TilesetKind::lbm, lbm_is_sane},
    };
    for (const auto &kind : kinds) {
        if (has_extension(file_name, kind.extension)) {
            checked.kind = kind.kind;
            check = kind.check;
        }
    }
    if (!check) {
        checked.refusal = "its name ends in none of .bmp, .pcx, .tga and .lbm";
        return checked;
    }

    // stat first, so that no device is ever opened; the file is looked at
    // again once open, in case the name was pointed elsewhere in between
    struct stat status;
    if (stat(file_name, &status) != 0) {
        checked.refusal = strerror(errno);
        return checked;
    }
    checked.refusal = file_refusal(status);
    if (!checked.refusal.empty())
        return checked;
    int descriptor = open(file_name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        checked.refusal = strerror(errno);
        return checked;
    }
    if (fstat(descriptor, &status) != 0)
        checked.refusal = strerror(errno);
    else
        checked.refusal = file_refusal(status);
    if (checked.refusal.empty())
        checked.refusal = read_whole(descriptor, status.st_size, checked.bytes);
    close(descriptor);

    if (checked.refusal.empty()) {
        Source source{checked.bytes, static_cast<int64_t>(checked.bytes.size()), 0, ""};
        if (!check(source))
            checked.refusal = source.refusal;
    }
    if (!checked.refusal.empty())
        checked.bytes.clear();
    return checked;
}
