// A tileset reaches the library's picture readers only as a regular file
// whose header describes a sane picture that fits the file, and it is read
// once: the bytes checked are the bytes loaded. The files are built byte by
// byte. Each one is loaded in a child process with a deadline, so that a
// crash or a wait in the library shows as a failed case instead of ending or
// stopping the tests; what the child printed on standard error says why a
// file was refused. Every limit of the check has a case just inside it that
// loads and one just outside that the check refuses, for its reason.
//
// The editor and the game each hold this file, word for word the same.
#include <gtest/gtest.h>

#include <allegro.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "twin/tileset.h"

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

// The bmp file with its 40-byte info header grown to info_size bytes, as
// image tools write it.
static std::string with_longer_header(std::string file, uint32_t info_size)
{
    const uint32_t grown = info_size - 40;
    file.insert(14 + 40, std::string(grown, '\0'));
    file.replace(2, 4, le(file.size(), 4));
    file.replace(10, 4, le(14 + info_size, 4));
    file.replace(14, 4, le(info_size, 4));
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

// What load_tileset made of a file in a child process, and why.
struct Loaded {
    std::string seen;  // "no tileset", the picture's size as "WxH", or how the child ended
    std::string said;  // what the child printed on standard error
};

static Loaded load_in_child(const std::string &file_name)
{
    int result[2], said[2];
    if (pipe(result) != 0 || pipe(said) != 0)
        return {"no pipe", ""};
    pid_t child = fork();
    if (child == 0) {
        dup2(said[1], STDERR_FILENO);
        BITMAP *tileset = load_tileset(file_name.c_str());
        std::string seen = tileset ? std::to_string(tileset->w) + "x" + std::to_string(tileset->h)
                                   : "no tileset";
        ssize_t written = ::write(result[1], seen.data(), seen.size());
        _exit(written == static_cast<ssize_t>(seen.size()) ? 0 : 1);
    }
    close(result[1]);
    close(said[1]);
    // A deadline for a loader that hangs, generous enough for a busy machine
    // reading a file of the size bound.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            close(result[0]);
            close(said[0]);
            return {"still loading after 60 s", ""};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Loaded loaded;
    char text[4096];
    ssize_t n = read(result[0], text, sizeof text);
    loaded.seen.assign(text, n > 0 ? n : 0);
    n = read(said[0], text, sizeof text);
    loaded.said.assign(text, n > 0 ? n : 0);
    close(result[0]);
    close(said[0]);
    if (WIFSIGNALED(status))
        loaded.seen = "crashed with signal " + std::to_string(WTERMSIG(status));
    return loaded;
}

// Whether what the child said is the one line naming file_name as not
// loaded, for reason.
static testing::AssertionResult refused_for(const Loaded &loaded, const std::string &file_name,
                                            const std::string &reason)
{
    if (loaded.seen != "no tileset")
        return testing::AssertionFailure() << "loaded as " << loaded.seen;
    const std::string line = ": tileset " + file_name + " not loaded: " + reason + "\n";
    const size_t at = loaded.said.find(line);
    if (at == std::string::npos || at + line.size() != loaded.said.size() ||
        loaded.said.find('\n') != loaded.said.size() - 1)
        return testing::AssertionFailure() << "said \"" << loaded.said << "\", not \"..." << line
                                           << "\"";
    return testing::AssertionSuccess();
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
        EXPECT_EQ(load_in_child(write(c.name, c.content)).seen, c.size) << c.what;
}

// Each case just inside a limit that a case of HeaderThatLiesOrOverreaches
// is just outside of.
TEST_F(TilesetFolder, PictureJustInsideEachLimitLoads)
{
    struct Case { const char *what, *name; std::string content; const char *size; };
    const Case cases[] = {
        {"bmp 16384 pixels wide", "tiles.bmp", bmp(16384, 1, 8), "16384x1"},
        {"bmp of 8192 x 2048 pixels (16 million)", "tiles.bmp", bmp(8192, 2048, 1), "8192x2048"},
        {"bmp whose pixels end with the file", "tiles.bmp", bmp(4, 2, 24), "4x2"},
        {"bmp runs to the end of their rows", "tiles.bmp",
         bmp(4, 2, 8, 1, bytes({4, 1, 0, 0, 4, 2, 0, 1})), "4x2"},
        {"pcx 16384 pixels wide", "tiles.pcx", pcx(16384, 1, 1), "16384x1"},
        {"pcx whose rows end with the file", "tiles.pcx", pcx(4, 2, 3), "4x2"},
        {"tga of 16384 x 1 pixels", "tiles.tga", tga(16384, 1, 2, 32), "16384x1"},
        {"tga whose pixels end with the file", "tiles.tga", tga(4, 2, 2, 24), "4x2"},
        {"tga packets to the end of their rows", "tiles.tga",
         tga(4, 2, 10, 24, bytes({0x83, 1, 2, 3, 0x83, 4, 5, 6})), "4x2"},
        {"tga colour map of 256 colours", "tiles.tga", tga(4, 2, 1, 8, "", 256), "4x2"},
        {"lbm 32 pixels wide, planar", "tiles.lbm", lbm(32, 2, 8, false, 0), "32x2"},
        {"lbm colour table of 256 colours", "tiles.lbm", lbm(16, 2, 8, false, 0, "", 256), "16x2"},
        {"lbm run to the end of its row", "tiles.lbm",
         lbm(16, 2, 8, false, 1, bytes({256 - 1, 5}) + packed_rows(2, 15)), "16x2"},
        {"lbm body of exactly its rows", "tiles.lbm",
         lbm(16, 2, 8, false, 0, std::string(32, '\x0f')), "16x2"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(load_in_child(write(c.name, c.content)).seen, c.size) << c.what;
}

TEST_F(TilesetFolder, HeaderThatLiesOrOverreachesLoadsNoTileset)
{
    const std::string zeros(64, '\0');
    const std::string too_many = " pixels, outside 1 x 1 to 16384 a side and 16777216 in all";
    struct Case { const char *what, *name; std::string content, reason; };
    const Case cases[] = {
        {"bmp of 2^30 x 1 pixels at 32 bits in 118 bytes", "tiles.bmp",
         bmp(1 << 30, 1, 32, 0, zeros), "its header claims 1073741824 x 1" + too_many},
        {"bmp of 32768 x 32768 pixels at 32 bits in 118 bytes", "tiles.bmp",
         bmp(32768, 32768, 32, 0, zeros), "its header claims 32768 x 32768" + too_many},
        {"bmp 16385 pixels wide, whole", "tiles.bmp", bmp(16385, 1, 8),
         "its header claims 16385 x 1" + too_many},
        {"bmp of 8192 x 2049 pixels (over 16 million), whole", "tiles.bmp", bmp(8192, 2049, 1),
         "its header claims 8192 x 2049" + too_many},
        {"bmp cut one byte short", "tiles.bmp", bmp(4, 2, 24).substr(0, 14 + 40 + 2 * 12 - 1),
         "its pixels reach past the end of the file"},
        {"bmp of 7 bits per pixel", "tiles.bmp", bmp(4, 2, 7),
         "a depth of 7 bits with compression 0, which the library does not read"},
        {"bmp run past the end of its row", "tiles.bmp",
         bmp(4, 2, 8, 1, bytes({8, 1, 0, 0, 4, 2, 0, 1})),
         "a run of its pixels reaches past its row or the picture"},
        {"bmp runs without the end-of-picture code", "tiles.bmp",
         bmp(4, 2, 8, 1, bytes({4, 1, 0, 0, 4, 2})),
         "its pixels end before their end-of-picture code"},
        {"pcx with x and y max 65535", "tiles.pcx", pcx_header(65535, 65535, 1, 65535) + zeros,
         "its header claims 65536 x 65536" + too_many},
        {"pcx cut short", "tiles.pcx", pcx(4, 2, 3).substr(0, 128 + 20),
         "the file ends before its last row"},
        {"tga of 32768 x 32768 pixels at 32 bits", "tiles.tga", tga(32768, 32768, 2, 32, zeros),
         "its header claims 32768 x 32768" + too_many},
        {"tga cut one byte short", "tiles.tga", tga(4, 2, 2, 24).substr(0, 18 + 4 * 2 * 3 - 1),
         "its pixels reach past the end of the file"},
        {"tga packet past the end of its row", "tiles.tga",
         tga(4, 2, 10, 24, bytes({0x87, 1, 2, 3})),
         "a packet of its pixels reaches past the end of its row"},
        {"tga colour map of 1000 colours", "tiles.tga", tga(4, 2, 1, 8, "", 1000),
         "a kind of tga picture the library does not read (type 1, 8 bits, a colour map of 1000 "
         "colours)"},
        {"lbm 24 pixels wide, planar", "tiles.lbm", lbm(24, 2, 8, false, 0),
         "a picture of 24 pixels a row in 8 planes, masking 0 and compression 0, which the "
         "library does not read whole"},
        {"lbm colour table of 1000 colours", "tiles.lbm", lbm(16, 2, 8, false, 0, "", 1000),
         "a colour table of 1000 colours, more than 256"},
        {"lbm run past the end of its row", "tiles.lbm",
         lbm(16, 2, 8, false, 1, bytes({256 - 3, 5}) + packed_rows(2, 15)),
         "a run of its pixels reaches past the end of its row"},
        {"lbm body cut short", "tiles.lbm", lbm(16, 2, 8, false, 0, std::string(31, '\x0f')),
         "its body ends before its last row"},
        // found by fuzzing: the library read the rows by the first header
        {"lbm with a second header", "tiles.lbm",
         lbm_form(false, lbm_header(16, 2, 8, 1) + lbm_header(16, 2, 8, 0) +
                             iff_chunk("CMAP", std::string(768, '\x44')) +
                             iff_chunk("BODY", std::string(16, '\x81') + std::string(16, '\x05'))),
         "a second picture header"},
        // found by fuzzing: the library took the rest of the body for a
        // chunk of 4 GB and spent 11 s reading it past the end of the file
        {"lbm without a colour table, its body longer than its rows", "tiles.lbm",
         lbm(32, 4, 1, false, 0, std::string(160, '\xff'), 0),
         "its body comes before its picture header or colour table"},
        {"sane bmp whose name holds '#'", "tiles#1.bmp", bmp(4, 2, 24),
         "its name holds '#', which the library takes for a datafile object"},
        {"sane bmp named as a gif", "tiles.gif", bmp(4, 2, 24),
         "its name ends in none of .bmp, .pcx, .tga and .lbm"},
    };
    for (const Case &c : cases) {
        const std::string file = write(c.name, c.content);
        EXPECT_TRUE(refused_for(load_in_child(file), file, c.reason)) << c.what;
    }
}

// An lbm file of size bytes, a sane picture of 16 x 2 pixels whose colour
// table and body lie around a chunk the library skips. The skipped bytes are
// a hole in the file, so that it takes no room on the disk.
static void write_lbm_of_size(const std::string &path, int64_t size)
{
    const std::string head = "ILBM" + lbm_header(16, 2, 8, 0) +
                             iff_chunk("CMAP", std::string(768, '\x44'));
    const std::string body = iff_chunk("BODY", std::string(32, '\x0f'));
    const int64_t skipped = size - 8 - int64_t(head.size()) - 8 - int64_t(body.size());
    std::ofstream file(path, std::ios::binary);
    file << "FORM" << be(size - 8, 4) << head << "ANNO" << be(skipped, 4);
    file.seekp(size - body.size());
    file << body;
}

TEST_F(TilesetFolder, FileOfTheSizeBoundLoadsAndALargerOneIsRefused)
{
    const int64_t bound = int64_t(128) << 20;
    const std::string file = folder + "/tiles.lbm";
    write_lbm_of_size(file, bound);
    ASSERT_EQ(std::filesystem::file_size(file), static_cast<uintmax_t>(bound));
    EXPECT_EQ(load_in_child(file).seen, "16x2");
    write_lbm_of_size(file, bound + 2);
    EXPECT_TRUE(refused_for(load_in_child(file), file, "larger than 128 MiB"));
}

TEST_F(TilesetFolder, OnlyRegularFilesLoadAndNoneIsWaitedFor)
{
    const std::string picture = write("picture.bmp", bmp(4, 2, 24));
    const std::string fifo = folder + "/fifo.bmp", zero = folder + "/zero.bmp",
                      inner = folder + "/folder.bmp", link = folder + "/link.bmp",
                      missing = folder + "/missing.bmp";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", zero.c_str()), 0);
    ASSERT_EQ(mkdir(inner.c_str(), 0700), 0);
    ASSERT_EQ(symlink(picture.c_str(), link.c_str()), 0);
    EXPECT_TRUE(refused_for(load_in_child(fifo), fifo, "not a regular file")) << "a FIFO";
    EXPECT_TRUE(refused_for(load_in_child(zero), zero, "not a regular file"))
        << "a link to /dev/zero";
    EXPECT_TRUE(refused_for(load_in_child(inner), inner, "not a regular file")) << "a folder";
    EXPECT_TRUE(refused_for(load_in_child(missing), missing, "No such file or directory"))
        << "no file";
    EXPECT_EQ(load_in_child(link).seen, "4x2") << "a link to a picture";
}

// How many times the file was opened while work ran, as the kernel saw it.
// Each open is followed by its close, so no two opens in a row are merged
// into one event.
static int opens_during(const std::string &file, const std::function<void()> &work)
{
    int watcher = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watcher < 0 || inotify_add_watch(watcher, file.c_str(), IN_OPEN | IN_CLOSE_NOWRITE) < 0)
        return -1;
    work();
    int opens = 0;
    alignas(inotify_event) char events[4096];
    for (ssize_t n; (n = read(watcher, events, sizeof events)) > 0;) {
        for (char *p = events; p < events + n;) {
            const inotify_event *event = reinterpret_cast<const inotify_event *>(p);
            opens += (event->mask & IN_OPEN) != 0;
            p += sizeof(inotify_event) + event->len;
        }
    }
    close(watcher);
    return opens;
}

// A file renamed into place between two opens would be loaded unchecked;
// with one open, the bytes loaded are the bytes checked. (The library reads
// lbm files only by name, so they are opened again.)
TEST_F(TilesetFolder, TilesetIsOpenedOnceSoTheBytesLoadedAreTheBytesChecked)
{
    struct Case { const char *what, *name; std::string content; };
    const Case cases[] = {
        {"bmp", "tiles.bmp", bmp(4, 2, 24)},
        {"bmp with the 124-byte header of image tools", "tiles.bmp",
         with_longer_header(bmp(4, 2, 24), 124)},
        {"pcx", "tiles.pcx", pcx(4, 2, 3)},
        {"tga", "tiles.tga", tga(4, 2, 2, 24)},
    };
    for (const Case &c : cases) {
        const std::string file = write(c.name, c.content);
        BITMAP *tileset = nullptr;
        EXPECT_EQ(opens_during(file, [&] { tileset = load_tileset(file.c_str()); }), 1) << c.what;
        ASSERT_NE(tileset, nullptr) << c.what;
        EXPECT_EQ(tileset->w, 4) << c.what;
        destroy_bitmap(tileset);
    }
}
