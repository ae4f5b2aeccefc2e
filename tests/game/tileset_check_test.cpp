// A tileset reaches the library's picture readers only as a regular file
// whose header describes a sane picture that fits the file. The files are
// built byte by byte. Each one is loaded in a child process with a deadline,
// so that a crash or a wait in the library shows as a failed case instead of
// ending or stopping the tests.
#include <gtest/gtest.h>

#include <allegro.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tileset.h"

static std::string le(uint32_t value, int bytes)
{
    std::string text;
    for (int i = 0; i < bytes; i++)
        text += static_cast<char>(value >> (8 * i));
    return text;
}

static std::string be(uint32_t value, int bytes)
{
    std::string text;
    for (int i = bytes - 1; i >= 0; i--)
        text += static_cast<char>(value >> (8 * i));
    return text;
}

static std::string bytes(std::initializer_list<int> values)
{
    std::string text;
    for (int v : values)
        text += static_cast<char>(v);
    return text;
}

// A bmp file with the 40-byte info header, a grey colour table for depths up
// to 8 bits, and pixels: every row of a plain picture when none are given.
static std::string bmp(int32_t width, int32_t height, int bits, uint32_t compression = 0,
                       std::string pixels = "")
{
    if (pixels.empty())
        pixels.assign((int64_t(width) * bits + 31) / 32 * 4 * height, '\x5a');
    std::string table;
    for (int i = 0; bits <= 8 && i < 1 << bits; i++)
        table += std::string(3, static_cast<char>(i)) + '\0';
    const uint32_t pixels_at = 14 + 40 + table.size();
    return "BM" + le(pixels_at + pixels.size(), 4) + le(0, 4) + le(pixels_at, 4) + le(40, 4) +
           le(width, 4) + le(height, 4) + le(1, 2) + le(bits, 2) + le(compression, 4) +
           le(pixels.size(), 4) + le(2835, 4) + le(2835, 4) + le(0, 4) + le(0, 4) + table + pixels;
}

// The 128-byte pcx header, 8 bits per plane, run-length coded.
static std::string pcx_header(int x_max, int y_max, int planes, int line_size)
{
    std::string h = bytes({10, 5, 1, 8}) + le(0, 2) + le(0, 2) + le(x_max, 2) + le(y_max, 2) +
                    le(72, 2) + le(72, 2) + std::string(49, '\0') + bytes({planes}) +
                    le(line_size, 2) + le(1, 2);
    return h + std::string(128 - h.size(), '\0');
}

// A pcx picture of 256 colours (one plane, the palette at the end) or 24
// bits (three planes); every byte stored as itself, as values below 0xc0 are.
static std::string pcx(int width, int height, int planes)
{
    const int line_size = width + width % 2;
    std::string file = pcx_header(width - 1, height - 1, planes, line_size) +
                       std::string(line_size * planes * height, '\x21');
    if (planes == 1)
        file += '\x0c' + std::string(768, '\x40');
    return file;
}

// A tga file: types 1 and 9 carry a colour map of map_length 24-bit
// entries; pixels are every pixel of an uncompressed picture when none are given.
static std::string tga(int width, int height, int type, int bits, std::string pixels = "",
                       int map_length = 256)
{
    const bool mapped = type == 1 || type == 9;
    if (pixels.empty())
        pixels.assign(width * height * ((bits + 7) / 8), '\x07');
    return bytes({0, mapped, type}) + le(0, 2) + le(mapped ? map_length : 0, 2) +
           bytes({mapped ? 24 : 0}) + le(0, 2) + le(0, 2) + le(width, 2) + le(height, 2) +
           bytes({bits, 0}) + std::string(mapped ? map_length * 3 : 0, '\x33') + pixels;
}

static std::string iff_chunk(const std::string &id, const std::string &data)
{
    return id + be(data.size(), 4) + data + (data.size() % 2 ? "\0" : "");
}

// The header chunk of an lbm picture: planar (ILBM, rows of width / 8 bytes
// per plane) or chunky (PBM, a byte per pixel), packed (ByteRun1) or not.
static std::string lbm_header(int width, int height, int planes, int packed)
{
    return iff_chunk("BMHD", be(width, 2) + be(height, 2) + be(0, 2) + be(0, 2) +
                                 bytes({planes, 0, packed, 0}) + be(0, 2) + bytes({10, 11}) +
                                 be(width, 2) + be(height, 2));
}

static std::string lbm_form(bool chunky, const std::string &chunks)
{
    std::string form = std::string(chunky ? "PBM " : "ILBM") + chunks;
    return "FORM" + be(form.size(), 4) + form;
}

// An lbm file with a colour table of colours entries (none when 0) and a
// body of rows stored as they are when none is given.
static std::string lbm(int width, int height, int planes, bool chunky, int packed,
                       std::string body = "", int colours = 256)
{
    if (body.empty())
        body.assign(chunky ? width * height : width / 8 * planes * height, '\x0f');
    return lbm_form(chunky, lbm_header(width, height, planes, packed) +
                                (colours ? iff_chunk("CMAP", std::string(colours * 3, '\x44')) : "") +
                                iff_chunk("BODY", body));
}

// Packed rows (ByteRun1) of row_size bytes: a run of two bytes, then the
// rest of the row as it is.
static std::string packed_rows(int row_size, int rows)
{
    std::string body;
    for (int r = 0; r < rows; r++) {
        body += bytes({256 - 1, 0x0f});
        if (row_size > 2)
            body += bytes({row_size - 3}) + std::string(row_size - 2, '\x0f');
    }
    return body;
}

struct TilesetFolder : testing::Test {
    std::string folder;

    void SetUp() override
    {
        char name[] = "/tmp/tileset_check.XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder = name;
    }

    void TearDown() override
    {
        std::filesystem::remove_all(folder);
    }

    std::string write(const std::string &name, const std::string &content)
    {
        std::string path = folder + "/" + name;
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
};

// What load_tileset makes of file_name in a child process: "no tileset",
// the picture's size as "WxH", or how the child ended.
static std::string load_in_child(const std::string &file_name)
{
    int result[2];
    if (pipe(result) != 0)
        return "no pipe";
    pid_t child = fork();
    if (child == 0) {
        BITMAP *tileset = load_tileset(file_name.c_str());
        std::string seen = tileset ? std::to_string(tileset->w) + "x" + std::to_string(tileset->h)
                                   : "no tileset";
        ssize_t written = ::write(result[1], seen.data(), seen.size());
        _exit(written == static_cast<ssize_t>(seen.size()) ? 0 : 1);
    }
    close(result[1]);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            close(result[0]);
            return "still loading after 5 s";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    char text[64];
    ssize_t n = read(result[0], text, sizeof text);
    close(result[0]);
    if (WIFSIGNALED(status))
        return "crashed with signal " + std::to_string(WTERMSIG(status));
    return std::string(text, n > 0 ? n : 0);
}

TEST_F(TilesetFolder, SmallPictureOfEachKindLoads)
{
    struct Case { const char *what, *name; std::string content; const char *size; };
    const Case cases[] = {
        {"bmp, 24 bits", "tiles.bmp", bmp(4, 2, 24), "4x2"},
        {"bmp, 8 bits run-length coded", "tiles.bmp",
         bmp(4, 2, 8, 1, bytes({4, 1, 0, 0, 1, 3, 0, 3, 1, 2, 3, 0, 0, 1})), "4x2"},
        {"pcx, 256 colours", "tiles.pcx", pcx(5, 3, 1), "5x3"},
        {"pcx, 24 bits", "TILES.PCX", pcx(4, 2, 3), "4x2"},
        {"tga, 24 bits", "tiles.tga", tga(4, 2, 2, 24), "4x2"},
        {"tga, colour-mapped, run-length coded", "tiles.tga",
         tga(4, 2, 9, 8, bytes({0x83, 1, 0x01, 2, 3, 0x81, 4})), "4x2"},
        {"lbm, planar, packed", "tiles.lbm", lbm(32, 2, 8, false, 1, packed_rows(4, 16)), "32x2"},
        {"lbm, chunky", "tiles.lbm", lbm(6, 2, 8, true, 0), "6x2"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(load_in_child(write(c.name, c.content)), c.size) << c.what;
}

TEST_F(TilesetFolder, HeaderThatLiesOrOverreachesLoadsNoTileset)
{
    const std::string zeros(64, '\0');
    struct Case { const char *what, *name; std::string content; };
    const Case cases[] = {
        {"bmp of 2^30 x 1 pixels at 32 bits in 118 bytes", "tiles.bmp", bmp(1 << 30, 1, 32, 0, zeros)},
        {"bmp of 32768 x 32768 pixels at 32 bits in 118 bytes", "tiles.bmp",
         bmp(32768, 32768, 32, 0, zeros)},
        {"bmp 16385 pixels wide, whole", "tiles.bmp", bmp(16385, 1, 8)},
        {"bmp of 8192 x 2049 pixels (over 16 million), whole", "tiles.bmp", bmp(8192, 2049, 1)},
        {"bmp cut one byte short", "tiles.bmp", bmp(4, 2, 24).substr(0, 14 + 40 + 2 * 12 - 1)},
        {"bmp of 7 bits per pixel", "tiles.bmp", bmp(4, 2, 7)},
        {"bmp run past the end of its row", "tiles.bmp",
         bmp(4, 2, 8, 1, bytes({8, 1, 0, 0, 4, 2, 0, 1}))},
        {"bmp runs without the end-of-picture code", "tiles.bmp",
         bmp(4, 2, 8, 1, bytes({4, 1, 0, 0, 4, 2}))},
        {"pcx with x and y max 65535", "tiles.pcx", pcx_header(65535, 65535, 1, 65535) + zeros},
        {"pcx cut short", "tiles.pcx", pcx(4, 2, 3).substr(0, 128 + 20)},
        {"tga of 32768 x 32768 pixels at 32 bits", "tiles.tga", tga(32768, 32768, 2, 32, zeros)},
        {"tga cut one byte short", "tiles.tga", tga(4, 2, 2, 24).substr(0, 18 + 4 * 2 * 3 - 1)},
        {"tga packet past the end of its row", "tiles.tga", tga(4, 2, 10, 24, bytes({0x87, 1, 2, 3}))},
        {"tga colour map of 1000 colours", "tiles.tga", tga(4, 2, 1, 8, "", 1000)},
        {"lbm 24 pixels wide, planar", "tiles.lbm", lbm(24, 2, 8, false, 0)},
        {"lbm colour table of 1000 colours", "tiles.lbm", lbm(16, 2, 8, false, 0, "", 1000)},
        {"lbm run past the end of its row", "tiles.lbm",
         lbm(16, 2, 8, false, 1, bytes({256 - 3, 5}) + packed_rows(2, 15))},
        {"lbm body cut short", "tiles.lbm", lbm(16, 2, 8, false, 0, std::string(31, '\x0f'))},
        // found by fuzzing: the library read the rows by the first header
        {"lbm with a second header", "tiles.lbm",
         lbm_form(false, lbm_header(16, 2, 8, 1) + lbm_header(16, 2, 8, 0) +
                             iff_chunk("CMAP", std::string(768, '\x44')) +
                             iff_chunk("BODY", std::string(16, '\x81') + std::string(16, '\x05')))},
        // found by fuzzing: the library took the rest of the body for a
        // chunk of 4 GB and spent 11 s reading it past the end of the file
        {"lbm without a colour table, its body longer than its rows", "tiles.lbm",
         lbm(32, 4, 1, false, 0, std::string(160, '\xff'), 0)},
        {"sane bmp whose name holds '#'", "tiles#1.bmp", bmp(4, 2, 24)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(load_in_child(write(c.name, c.content)), "no tileset") << c.what;
}

TEST_F(TilesetFolder, OnlyRegularFilesLoadAndNoneIsWaitedFor)
{
    const std::string picture = write("picture.bmp", bmp(4, 2, 24));
    const std::string fifo = folder + "/fifo.bmp", zero = folder + "/zero.bmp",
                      inner = folder + "/folder.bmp", link = folder + "/link.bmp";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", zero.c_str()), 0);
    ASSERT_EQ(mkdir(inner.c_str(), 0700), 0);
    ASSERT_EQ(symlink(picture.c_str(), link.c_str()), 0);
    EXPECT_EQ(load_in_child(fifo), "no tileset") << "a FIFO";
    EXPECT_EQ(load_in_child(zero), "no tileset") << "a link to /dev/zero";
    EXPECT_EQ(load_in_child(inner), "no tileset") << "a folder";
    EXPECT_EQ(load_in_child(link), "4x2") << "a link to a picture";
}
