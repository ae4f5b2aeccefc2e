// A run file gives back every float it was given, bit for bit, also the
// extremes and in a locale whose decimal separator is a comma.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "additions/runs/run_file.h"
#include "entity_fixture.h"
#include "users_locale.h"

namespace {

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

}  // namespace
