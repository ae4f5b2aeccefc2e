// A recording never holds more passes than a run file may: one that
// reaches the most is finished there, with the movers where that last pass
// left them, so that the file reads back and replays to the same end; the
// game goes on, and says so once. The most is given small here.
#include <allegro.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "additions/runs/recorded_run.h"
#include "additions/runs/run_file.h"
#include "entity_fixture.h"
#include "frame/game.h"

namespace {

const size_t most_passes = 3;
const float pass_length = 0.015625f;

struct RecordingCase {
    int passes_played;
    size_t passes_in_file;  // also how far the player had moved when the file was finished
    bool said;              // the recording said it stopped at the most
};

class RecordedRunLimit : public testing::TestWithParam<RecordingCase> {
protected:
    char folder[32] = "/tmp/recorded_run_test.XXXXXX";
    std::string run_path;
    Map map;

    void SetUp() override
    {
        ASSERT_NE(mkdtemp(folder), nullptr);
        run_path = std::string(folder) + "/run.txt";
        Entity player = entity_with_row_frames(0, 0, 0, 1);
        player.update = update_player;
        add(map.layers[0], player);
    }

    void TearDown() override
    {
        free_map(map);
        unlink(run_path.c_str());
        rmdir(folder);
        held_keys = key;
    }
};

TEST_P(RecordedRunLimit, FinishesTheFileAtTheMostPassesAndPlaysOn)
{
    const RecordingCase c = GetParam();
    GameOptions options;
    options.record_file = run_path.c_str();
    ASSERT_EQ(begin_run(options), 0);
    Entity &player = map.layers[0].entities[0];

    testing::internal::CaptureStderr();
    for (int pass = 0; pass < c.passes_played; pass++) {
        ASSERT_TRUE(take_pass_keys(map, most_passes));
        pass_step(pass_length);
        player.x += 1;  // the pass moves the player one pixel
    }
    int status = end_run(map);
    std::string said = testing::internal::GetCapturedStderr();

    EXPECT_EQ(status, 0);
    std::string stop = "tarrow: the run has 3 frames, the most a run file holds: it is written to " +
                       run_path + " as it stands, and the game goes on unrecorded\n";
    EXPECT_EQ(said, c.said ? stop : "");
    EXPECT_EQ(held_keys, key) << "the game reads the keyboard again";
    RecordedRun run;
    std::string error;
    ASSERT_TRUE(read_run_file(run_path.c_str(), run, error)) << error;
    EXPECT_EQ(run.passes.size(), c.passes_in_file);
    ASSERT_EQ(run.ends.size(), 1u);
    EXPECT_EQ(run.ends[0].x, float(c.passes_in_file));
}

// passes played | passes in the file | said
INSTANTIATE_TEST_SUITE_P(Passes, RecordedRunLimit,
                         testing::Values(RecordingCase{2, 2, false}, RecordingCase{3, 3, false},
                                         RecordingCase{4, 3, true}, RecordingCase{9, 3, true}));

}  // namespace
