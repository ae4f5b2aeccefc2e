// A run file gives back every float it was given, bit for bit, also the
// extremes and in a locale whose decimal separator is a comma. Every line,
// the last one too (which may lack its newline), is refused when it is
// longer than 255 characters or holds a zero byte.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "additions/runs/run_file.h"
#include "entity_fixture.h"
#include "twin/users_locale.h"

namespace {

using namespace std::string_literals;  // "\0"s keeps its zero byte

bool same_bits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

const float steps[] = {0.0f, 0.0001f, 0.1f / 3, 0.1f, FLT_TRUE_MIN, 1e-30f};  // 0 to the longest step
const float places[] = {-0.0f, 0.0f, FLT_MAX, -FLT_MAX, FLT_TRUE_MIN, -123.456f, 746.49835f};

// Writes a run with every step and every place, reads it back, compares.
void expect_round_trip()
{
    char path[] = "/tmp/run_file_test.XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    FILE *file = fdopen(fd, "w");
    RecordedRun written;
    written.level_checksum = 0xfedcba9876543210ull;
    written.has_start = true;
    written.start_x = -7;
    written.start_y = 10000000;
    write_run_header(file, written);
    uint8_t keys = 0;
    for (float step : steps) {
        write_run_pass(file, RunPass{step, keys});
        keys = static_cast<uint8_t>((keys * 2 + 1) & 63);
    }
    Map map;
    for (float place : places)
        add(map.layers[2], entity_with_frames(0, place, -place, {{0, 0, 32, 32}}));
    for (Layer &layer : map.layers)
        for (int32_t i = 0; i < layer.entity_count; i++)
            layer.entities[i].update = update_player;
    write_run_end(file, map);
    fclose(file);

    RecordedRun read;
    std::string error;
    ASSERT_TRUE(read_run_file(path, read, error)) << error;
    remove(path);
    EXPECT_EQ(read.level_checksum, written.level_checksum);
    EXPECT_TRUE(read.has_start);
    EXPECT_EQ(read.start_x, -7);
    EXPECT_EQ(read.start_y, 10000000);
    ASSERT_EQ(read.passes.size(), std::size(steps));
    keys = 0;
    for (size_t i = 0; i < std::size(steps); i++) {
        EXPECT_TRUE(same_bits(read.passes[i].step, steps[i])) << exact_text(steps[i]);
        EXPECT_EQ(read.passes[i].keys, keys);
        keys = static_cast<uint8_t>((keys * 2 + 1) & 63);
    }
    ASSERT_EQ(read.ends.size(), std::size(places));
    for (size_t i = 0; i < std::size(places); i++) {
        EXPECT_EQ(read.ends[i].layer, 2);
        EXPECT_EQ(read.ends[i].index, static_cast<int32_t>(i));
        EXPECT_TRUE(same_bits(read.ends[i].x, places[i])) << exact_text(places[i]);
        EXPECT_TRUE(same_bits(read.ends[i].y, -places[i])) << exact_text(-places[i]);
    }
    free_map(map);
}

TEST(RunFile, GivesBackEveryFloatBitForBit)
{
    expect_round_trip();
}

TEST(RunFile, GivesBackEveryFloatInACommaLocale)
{
    GermanLocale german;
    if (!german.active)
        GTEST_SKIP() << "no German locale could be built here";
    expect_round_trip();
}

const std::string run_head = "tarrow-run 1\nlevel fnv1a64 0000000000000000\nstart none\n";

// Reads bytes as a run file; the error, or "" when it was read.
std::string error_reading(const std::string &bytes)
{
    char path[] = "/tmp/run_file_test.XXXXXX";
    int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    FILE *file = fdopen(fd, "w");
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
    RecordedRun run;
    std::string error;
    bool read = read_run_file(path, run, error);
    remove(path);
    return read ? "" : error;
}

TEST(RunFile, RefusesALongLineOrAZeroByteOnAnyLine)
{
    const std::string long_line = "at 0 0 0p+0 0p+0" + std::string(255 - 16, ' ');  // 255 characters
    const std::string bad_line = "longer than 255 characters, or holds a zero byte";
    struct Case {
        const char *what;
        std::string bytes;
        std::string error;  // "" when the file is read
    } cases[] = {
        {"a whole file", run_head + "pass 1p-6\nend 0\n", ""},
        {"a last line without its newline", run_head + "end 1\nat 0 0 0p+0 0p+0", ""},
        {"a zero byte in a line", run_head + "pass 1p-6\0 Left\nend 0\n"s, "line 4: " + bad_line},
        {"a zero byte in the last line", run_head + "end 1\nat 0 0 0p+0 0p+0\0 1"s, "line 5: " + bad_line},
        {"a zero byte ending the last line", run_head + "end 0\0"s,
         "line 4: " + bad_line},
        {"a line of 255 characters", run_head + "end 1\n" + long_line + "\n",
         "line 5: expected \"at\""},
        {"a line of 256", run_head + "end 1\n" + long_line + " \n", "line 5: " + bad_line},
        {"a last line of 255", run_head + "end 1\n" + long_line, "line 5: expected \"at\""},
        {"a last line of 256", run_head + "end 1\n" + long_line + " ", "line 5: " + bad_line},
    };
    for (const Case &c : cases) {
        std::string error = error_reading(c.bytes);
        if (c.error.empty())
            EXPECT_EQ(error, "") << c.what;
        else
            EXPECT_EQ(error.substr(0, c.error.size()), c.error) << c.what << ": " << error;
    }
}

}  // namespace
