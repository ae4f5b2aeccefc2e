// The player's update and the camera: expectations come from the movement
// rules with chosen step times. The steps 1/8, 1/32 and 1/64 s are exact in
// binary, so most positions and speeds compare exactly.
#include <allegro.h>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "frame/game.h"
#include "movement_scene.h"
#include "screen_size.h"

namespace {

enum Keys { none = 0, left = 1, right = 2, jump = 4 };

class PlayerTest : public testing::Test {
  protected:
    ScreenSize screen{800, 600};
    Scene scene;

    void SetUp() override
    {
        player_controls = PlayerControls(3, KeyBindings(KEY_LEFT, KEY_RIGHT, KEY_SPACE, KEY_RCONTROL));
        hold(none);
        camera_x = camera_y = -100;
    }
    void TearDown() override
    {
        hold(none);
        player_controls = PlayerControls();
        camera_x = camera_y = -100;
    }

    static void hold(int keys)
    {
        key[KEY_LEFT] = (keys & left) != 0;
        key[KEY_RIGHT] = (keys & right) != 0;
        key[KEY_SPACE] = (keys & jump) != 0;
    }

    void update(int i, float dt) { update_player(scene[i], scene.layer, dt); }
};

TEST_F(PlayerTest, KeysAccelerateFrictionSlowsAndSpeedIsLimited)
{
    const float dt = 0.125f;  // run 900 dt = 112.5, friction 650 dt = 81.25
    struct Case {
        int keys;
        float vx, expected_vx;
    } cases[] = {
        {right, 0, 112.5f},
        {left, 0, -112.5f},
        {right, -100, 12.5f},           // no friction while a key is held
        {left | right, 100, 100},       // both cancel, no friction
        {left | right, 0, 0},
        {none, 100, 100 - 81.25f},
        {none, -100, -100 + 81.25f},
        {none, 81.25f, 0},              // not above 650 dt: stops
        {none, -81.25f, 0},
        {none, 30, 0},
        {right, 200, 250},              // limit
        {left, -200, -250},
        {right, 137.5f, 250},           // exactly at the limit
        {right, 138, 250},
        {left, -138, -250},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "keys " << c.keys << ", vx " << c.vx);
        Scene s;
        int p = s.place(0, 0, 0);
        s[p].vx = c.vx;
        hold(c.keys);
        update_player(s[p], s.layer, dt);
        EXPECT_FLOAT_EQ(s[p].vx, c.expected_vx);
    }
}

TEST_F(PlayerTest, HorizontalMoveUsesAccelerationTermOf250)
{
    const float dt = 0.125f;  // vx dt, less 250 dt^2 / 2 = 1.953125 in the direction of vx
    struct Case {
        int keys;
        float vx, expected_vx, expected_x;
    } cases[] = {
        {right, 0, 112.5f, 52.109375f},   // 40 + 14.0625 - 1.953125
        {left, 0, -112.5f, 27.890625f},   // 40 - 14.0625 + 1.953125
        {none, 100, 18.75f, 40.390625f},  // 40 + 2.34375 - 1.953125
        {none, -100, -18.75f, 39.609375f},
        {none, 0, 0, 40},                 // no speed, no term
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "keys " << c.keys << ", vx " << c.vx);
        Scene s;
        int p = s.place(0, 40, 0);
        s[p].vx = c.vx;
        hold(c.keys);
        update_player(s[p], s.layer, dt);
        EXPECT_FLOAT_EQ(s[p].vx, c.expected_vx);
        EXPECT_FLOAT_EQ(s[p].x, c.expected_x);
        EXPECT_FLOAT_EQ(s[p].old_x, 40);
    }
}

TEST_F(PlayerTest, JumpsOnlyWhenVerticalSpeedIsExactlyZero)
{
    // Gravity 981 dt = 122.625; y moves by vy dt - 981 dt^2 / 2, that is
    // vy / 8 - 7.6640625.
    const float dt = 0.125f;
    struct Case {
        int keys;
        float vy, expected_vy, expected_y;
    } cases[] = {
        {jump, 0, -400 + 122.625f, 257.6640625f},  // 300 - 34.671875 - 7.6640625
        {none, 0, 122.625f, 307.6640625f},         // 300 + 15.328125 - 7.6640625
        {jump, 50, 50 + 122.625f, 313.9140625f},
        {jump, -10, -10 + 122.625f, 306.4140625f},
        {jump, 0.001f, 0.001f + 122.625f, 307.6641875f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "keys " << c.keys << ", vy " << c.vy);
        Scene s;
        int p = s.place(0, 0, 300);
        s[p].vy = c.vy;
        hold(c.keys);
        update_player(s[p], s.layer, dt);
        EXPECT_FLOAT_EQ(s[p].vy, c.expected_vy);
        EXPECT_FLOAT_EQ(s[p].y, c.expected_y);
        EXPECT_FLOAT_EQ(s[p].old_y, 300);
    }
}

TEST_F(PlayerTest, StandingOnBlockAlternatesLandingFrames)
{
    const float dt = 1.0f / 64;
    const float sunk = 68.1197509765625f;  // 68 + 490.5 dt^2 = 68 + 490.5 / 4096
    int p = scene.place(0, 0, 68);
    scene.place(1, 0, 100, 64, 32);
    struct Step {
        float y, vy;
    } steps[] = {
        {sunk, 15.328125f},  // falls into the block; 981 dt
        {68, 0},             // put back on it
        {sunk, 15.328125f},
        {68, 0},
    };
    for (const Step &step : steps) {
        update(p, dt);
        EXPECT_FLOAT_EQ(scene[p].y, step.y);
        EXPECT_FLOAT_EQ(scene[p].vy, step.vy);
        EXPECT_FLOAT_EQ(scene[p].old_y, 68);
    }
}

TEST_F(PlayerTest, HeldJumpOnBlockTakesEffectWithinTwoFrames)
{
    const float dt = 1.0f / 64;
    struct Case {
        float y, vy;
        int frames_to_jump;
    } cases[] = {
        {68, 0, 1},                            // frame begins at rest
        {68 + 490.5f * dt * dt, 981 * dt, 2},  // frame begins sunk in the block
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "vy " << c.vy);
        Scene s;
        int p = s.place(0, 0, c.y);
        s[p].old_y = 68;
        s[p].vy = c.vy;
        s.place(1, 0, 100, 64, 32);
        hold(jump);
        for (int frame = 1; frame < c.frames_to_jump; ++frame) {
            update_player(s[p], s.layer, dt);
            EXPECT_FLOAT_EQ(s[p].vy, 0);
        }
        update_player(s[p], s.layer, dt);
        EXPECT_FLOAT_EQ(s[p].vy, -384.671875f);  // -400 + 981 dt
        EXPECT_LT(s[p].y, 68);
    }
}

TEST_F(PlayerTest, RunningIntoWallStopsFlushAndSpeedNeverBuildsUp)
{
    const float dt = 1.0f / 64;
    scene.place(1, -64, 100, 256, 32);  // floor
    scene.place(1, 64, 36, 32, 64);     // wall standing on it, left edge 64
    int p = scene.place(0, 30, 68);
    scene[p].vx = 250;
    hold(right);

    update(p, dt);
    // 30 + 250 dt - 250 dt^2 / 2 = 30 + 3.90625 - 0.030517578125: past 64 - 32.
    EXPECT_FLOAT_EQ(scene[p].x, 33.875732421875f);

    struct Step {
        float x, vx;
    } steps[] = {
        {32, 0},                        // flush: 64 - 32
        {32.189208984375f, 14.0625f},   // 900 dt, which pushes 775 dt^2 into the wall
        {32, 0},
        {32.189208984375f, 14.0625f},
        {32, 0},
    };
    for (const Step &step : steps) {
        update(p, dt);
        EXPECT_FLOAT_EQ(scene[p].x, step.x);
        EXPECT_FLOAT_EQ(scene[p].vx, step.vx);
    }
}

TEST_F(PlayerTest, RunsOverFloorOfAdjacentBlocksWithoutCatchingAtSeams)
{
    const float dt = 1.0f / 64;
    for (int i = 0; i < 12; ++i)
        scene.place(1, 32.0f * i, 100);
    int p = scene.place(0, 0, 68);
    scene[p].vx = 250;
    hold(right);
    const double step = 3.875732421875;  // 250 dt - 250 dt^2 / 2
    for (int frame = 1; frame <= 80; ++frame) {  // across nine seams
        update(p, dt);
        ASSERT_FLOAT_EQ(scene[p].vx, 250) << "frame " << frame;
        ASSERT_FLOAT_EQ(scene[p].x, frame * step) << "frame " << frame;
        ASSERT_GE(scene[p].y, 68) << "frame " << frame;
        ASSERT_LE(scene[p].y, 68.1197509765625) << "frame " << frame;  // 68 + 490.5 dt^2
    }
}

TEST_F(PlayerTest, HittingCeilingPlacesTopAtBlockAndHalvesReversedSpeed)
{
    struct Case {
        float dt, expected_vy, expected_y;
    } cases[] = {
        // vy = -0.5 (-300 + 981 dt); then y = 68 + vy dt - 490.5 dt^2.
        {1.0f / 64, 142.3359375f, 70.104248046875f},  // 68 + 2.2239990234375 - 0.1197509765625
        {1.0f / 32, 134.671875f, 71.7294921875f},     // 68 + 4.20849609375 - 0.47900390625
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "dt " << c.dt);
        Scene s;
        s.place(1, 0, 36);  // bottom edge 68
        int p = s.place(0, 10, 65);
        s[p].old_y = 70;  // top edge passed 68 upwards
        s[p].vy = -300;
        update_player(s[p], s.layer, c.dt);
        EXPECT_FLOAT_EQ(s[p].vy, c.expected_vy);
        EXPECT_FLOAT_EQ(s[p].old_y, 68);
        EXPECT_FLOAT_EQ(s[p].y, c.expected_y);
    }
}

TEST_F(PlayerTest, PreviousEdgeOnObstacleEdgeCollidesButTouchingBoxesDoNot)
{
    // With dt = 1/64: gravity adds 981 dt = 15.328125 to vy, and y moves by
    // vy dt - 490.5 dt^2, where 490.5 dt^2 = 0.1197509765625.
    const float dt = 1.0f / 64;
    struct Case {
        const char *name;
        int keys;
        float x, y, old_x, old_y, vx, vy;
        double expected_x, expected_y, expected_vx, expected_vy;
    } cases[] = {
        // The block spans x 0 to 32 and y 100 to 132.
        // vy = -0.5 (-100 + 15.328125); y = 132 + 0.6614990234375 - 0.1197509765625.
        {"top was on its bottom edge", none, 0, 130, 0, 132, 0, -100,
         0, 132.541748046875, 0, 42.3359375},
        {"left edge was on its right edge", none, 30, 100, 32, 100, -100, 0,
         32, 100.1197509765625, 0, 15.328125},
        // y = 70 + 65.328125 / 64 - 0.1197509765625
        {"falling past its right edge", none, 32, 70, 32, 60, 0, 50,
         32, 70.9010009765625, 0, 65.328125},
        {"falling past its left edge", none, -32, 70, -32, 60, 0, 50,
         -32, 70.9010009765625, 0, 65.328125},
        // y = 130 - 84.671875 / 64 - 0.1197509765625
        {"rising past its left edge", none, -32, 130, -32, 140, 0, -100,
         -32, 128.5572509765625, 0, -84.671875},
        // x = -20 + 250 dt - 250 dt^2 / 2 = -20 + 3.875732421875
        {"running along under it", right, -20, 132, -40, 132, 250, 0,
         -16.124267578125, 132.1197509765625, 250, 15.328125},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        s.place(1, 0, 100);
        int p = s.place_moving(0, c.x, c.y, c.old_x, c.old_y, c.vx, c.vy);
        hold(c.keys);
        update_player(s[p], s.layer, dt);
        EXPECT_FLOAT_EQ(s[p].x, c.expected_x);
        EXPECT_FLOAT_EQ(s[p].y, c.expected_y);
        EXPECT_FLOAT_EQ(s[p].vx, c.expected_vx);
        EXPECT_FLOAT_EQ(s[p].vy, c.expected_vy);
    }
}

TEST_F(PlayerTest, ZeroStepKeepsMotionRefreshesOldPositionAndStillCollides)
{
    struct Case {
        const char *name;
        int keys;
        float vx, vy;
        float expected_vx, expected_vy, expected_old_y;
    } cases[] = {
        {"moving", none, 100, 50, 100, 50, 20},
        {"running", right, 100, 50, 100, 50, 20},
        {"jumping from rest", jump, 0, 0, 0, -400, 20},
        {"at rest", none, 0, 0, 0, 0, 15},  // vy stays 0: old_y is not refreshed
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        int p = s.place_moving(0, 10, 20, 5, 15, c.vx, c.vy);  // was at (5, 15)
        hold(c.keys);
        update_player(s[p], s.layer, 0);
        EXPECT_FLOAT_EQ(s[p].vx, c.expected_vx);
        EXPECT_FLOAT_EQ(s[p].vy, c.expected_vy);
        EXPECT_FLOAT_EQ(s[p].x, 10);
        EXPECT_FLOAT_EQ(s[p].y, 20);
        EXPECT_FLOAT_EQ(s[p].old_x, 10);
        EXPECT_FLOAT_EQ(s[p].old_y, c.expected_old_y);
    }

    // A bottom edge that passed a block's top still lands.
    int p = scene.place(0, 0, 70);
    scene[p].old_y = 60;
    scene[p].vy = 50;
    scene.place(1, 0, 100);
    update(p, 0);
    EXPECT_FLOAT_EQ(scene[p].y, 68);
    EXPECT_FLOAT_EQ(scene[p].vy, 0);
    EXPECT_FLOAT_EQ(scene[p].old_y, 60);
}

TEST_F(PlayerTest, StepOfItsOwnSizeCollidesWithItself)
{
    // With dt = 1/64: gravity adds 981 dt = 15.328125 to vy, and y moves by
    // vy dt - 490.5 dt^2, where 490.5 dt^2 = 0.1197509765625.
    const float dt = 1.0f / 64;
    struct Case {
        const char *name;
        int keys;
        float old_x, old_y, vx, vy;
        float expected_x, expected_y, expected_vx, expected_vy;
    } cases[] = {
        // Fell 40 px in the last step: lands on itself, one height up, at rest.
        {"falling", none, 100, 60, 0, 2000, 100, 100 - 32, 0, 0},
        // Rose 40 px: its top meets its own bottom edge, one height down, and
        // vy = -0.5 (-2000 + 15.328125); y = 132 + 15.5052490234375 - 0.1197509765625.
        {"rising", none, 100, 140, 0, -2000, 100, 147.385498046875f, 0, 992.3359375f},
        // Moved 40 px sideways: back by its width, stopped.
        {"running right", right, 60, 100, 250, 0, 100 - 32, 100.1197509765625f, 0, 15.328125f},
        {"running left", left, 140, 100, -250, 0, 100 + 32, 100.1197509765625f, 0, 15.328125f},
        // Moved 31 px: less than its size, nothing happens;
        // y = 100 + 115.328125 / 64 - 0.1197509765625.
        {"short fall", none, 100, 69, 0, 100, 100, 101.6822509765625f, 0, 115.328125f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        int p = s.place_moving(0, 100, 100, c.old_x, c.old_y, c.vx, c.vy);
        hold(c.keys);
        update_player(s[p], s.layer, dt);
        EXPECT_FLOAT_EQ(s[p].x, c.expected_x);
        EXPECT_FLOAT_EQ(s[p].y, c.expected_y);
        EXPECT_FLOAT_EQ(s[p].vx, c.expected_vx);
        EXPECT_FLOAT_EQ(s[p].vy, c.expected_vy);
    }
}

TEST_F(PlayerTest, TwoPlayersObeyTheSameKeysAndAreSolidToEachOther)
{
    const float dt = 1.0f / 64;
    int a = scene.place(0, 70, 0);  // right edge 102, past b's left edge
    scene[a].old_x = 60;
    scene[a].vx = 250;
    int b = scene.place(0, 100, 0);
    hold(right);
    scene.update(dt);
    EXPECT_FLOAT_EQ(scene[a].x, 100 - 32);
    EXPECT_FLOAT_EQ(scene[a].vx, 0);
    EXPECT_FLOAT_EQ(scene[b].vx, 14.0625f);  // 900 dt
    // 100 + 14.0625 dt - 250 dt^2 / 2 = 100 + 0.2197265625 - 0.030517578125
    EXPECT_FLOAT_EQ(scene[b].x, 100.189208984375f);
}

TEST_F(PlayerTest, EachPlayerMovesTheCameraInItsOwnUpdate)
{
    scene.place(0, 0, 0);
    scene.place(0, 0, 0);
    scene.update(0);
    // First: 100 from the left edge, sqrt(100) = 10; 100 from the top, sqrt(50) = 7.07.
    // Second: sx = 110, sqrt(90) = 9.49; sy = 107, sqrt(43) = 6.56.
    EXPECT_EQ(camera_x, -100 - 10 - 9);
    EXPECT_EQ(camera_y, -100 - 7 - 6);
}

TEST_F(PlayerTest, EntitiesOfOtherLayersAreNoObstacles)
{
    add(level.layers[0], Scene::boxed_entity(0, 0, 68, 32, 32));
    add(level.layers[1], Scene::boxed_entity(1, 0, 100, 64, 32));
    Entity &p = level.layers[0].entities[0];
    const float dt = 1.0f / 64;
    update_player(p, level.layers[0], dt);
    update_player(p, level.layers[0], dt);
    EXPECT_FLOAT_EQ(p.vy, 30.65625f);  // 2 x 981 dt: nothing stopped the fall
    EXPECT_GT(p.y, 68.1197509765625);  // below the first frame's 68 + 490.5 dt^2
    for (Layer &layer : level.layers)
        Scene::release_frames(layer);
    free_map(level);
}

TEST_F(PlayerTest, CameraClosesInByIntegerSquareRootOfExcess)
{
    struct Case {
        float x, y;
        int camera_x, camera_y;
        int expected_x, expected_y;
    } cases[] = {
        {0, 0, -100, -100, -110, -107},   // sqrt(100) = 10, sqrt(50) = 7.07
        {300, 200, 0, 0, 0, 0},           // inside the middle half
        {200, 150, 0, 0, 0, 0},           // on its edges: the tests are strict
        {600, 450, 0, 0, 0, 0},
        {199.5f, 149.5f, 0, 0, 0, 0},     // below one pixel: no step
        {700, 500, 0, 0, 10, 7},          // sqrt(100) = 10, sqrt(50) = 7.07
        {601, 451, 0, 0, 1, 1},
        {-1000, -1000, 0, 0, -34, -33},   // sqrt(1200) = 34.6, sqrt(1150) = 33.9
        {5000, 3000, 1000, 1000, 1058, 1039},  // sqrt(3400) = 58.3, sqrt(1550) = 39.4
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "player at " << c.x << ", " << c.y);
        Scene s;
        int p = s.place(0, c.x, c.y);
        camera_x = c.camera_x;
        camera_y = c.camera_y;
        update_player(s[p], s.layer, 0);  // the camera steps even when time stands still
        EXPECT_EQ(camera_x, c.expected_x);
        EXPECT_EQ(camera_y, c.expected_y);
    }
}

TEST_F(PlayerTest, CameraStopsAtTheEndsOfItsRangeForFarAwayPlayer)
{
    int p = scene.place(0, 1e30f, -1e30f);
    camera_x = INT_MAX - 5;
    camera_y = INT_MIN + 5;
    update(p, 0);
    EXPECT_EQ(camera_x, INT_MAX);
    EXPECT_EQ(camera_y, INT_MIN);
}

TEST_F(PlayerTest, EntitiesWithoutBoxAreNoObstaclesAndCollideWithNothing)
{
    const float dt = 1.0f / 64;
    for (bool mover_lacks_box : {false, true}) {
        for (Scene::BoxLoss missing : Scene::box_losses) {
            SCOPED_TRACE(testing::Message() << "mover lacks box " << mover_lacks_box << ", case "
                                            << missing);
            Scene s;
            int block = s.place(1, 0, 100);
            int p = s.place(0, 0, 70);  // bottom edge passed the block's top
            s[p].old_y = 60;
            s[p].vy = 50;
            int without = mover_lacks_box ? p : block;
            s.lose_box(without, missing);
            update_player(s[p], s.layer, dt);
            EXPECT_FLOAT_EQ(s[p].vy, 65.328125f);  // 50 + 981 dt
            // 70 + 65.328125 dt - 490.5 dt^2 = 70 + 1.020751953125 - 0.1197509765625
            EXPECT_FLOAT_EQ(s[p].y, 70.9010009765625f);
        }
    }
}

}  // namespace
