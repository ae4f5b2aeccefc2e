// The exit status of a program run and waited for.
#include <gtest/gtest.h>

#include <csignal>

#include "additions/playtest/game_launch.h"

TEST(GameLaunchTest, StatusOfTheProgramRun)
{
    EXPECT_EQ(run_and_wait("/bin/sh", {"-c", "exit 3"}, true), 3);
    EXPECT_EQ(run_and_wait("/bin/sh", {"-c", "kill -TERM $$"}, true), 128 + SIGTERM);
    EXPECT_EQ(run_and_wait("/nonexistent/tarrow", {}, true), not_started);
}
