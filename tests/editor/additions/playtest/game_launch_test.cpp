// The programs the editor starts: their exit status, what they say on
// standard error, and ending one that still runs.
#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <cstring>

#include "additions/playtest/game_launch.h"

TEST(GameLaunchTest, StatusOfTheProgramRun)
{
    RunningProgram running;
    EXPECT_EQ(run_and_wait(running, "/bin/sh", {"-c", "exit 3"}, true), 3);
    EXPECT_EQ(run_and_wait(running, "/bin/sh", {"-c", "kill -TERM $$"}, true), 128 + SIGTERM);
    EXPECT_EQ(run_and_wait(running, "/nonexistent/tarrow", {}, true), not_started);
}

// The first line is kept for a message, however the output comes: in
// pieces, long, after the program has ended, or not at all.
TEST(GameLaunchTest, FirstLineOfStandardErrorIsKept)
{
    struct Case { const char *script; std::string line; };
    const Case cases[] = {
        {"echo 'tarrow: no room' >&2; echo 'and more' >&2; exit 1", "tarrow: no room"},
        {"printf 'tar' >&2; sleep 0.1; printf 'row: late\\n' >&2; exit 1", "tarrow: late"},
        {"printf 'no newline' >&2; exit 1", "no newline"},
        {"exit 1", ""},
        {"head -c 400 /dev/zero | tr '\\0' x >&2; exit 1", std::string(300, 'x')},
    };
    for (const Case &c : cases) {
        RunningProgram running;
        EXPECT_EQ(run_and_wait(running, "/bin/sh", {"-c", c.script}, true), 1) << c.script;
        EXPECT_EQ(running.first_error_line, c.line) << c.script;
    }
}

TEST(GameLaunchTest, FailureTextSaysHowItEndedAndWhy)
{
    RunningProgram running;
    int status = run_and_wait(running, "/bin/sh", {"-c", "echo 'tarrow: bad' >&2; exit 2"}, true);
    EXPECT_EQ(failure_text("Tarrow", status, running), "Tarrow ended with status 2: tarrow: bad");
    status = run_and_wait(running, "/bin/sh", {"-c", "kill -SEGV $$"}, true);
    EXPECT_EQ(failure_text("Tarrow", status, running),
              "Tarrow was ended by signal 11 (" + std::string(strsignal(SIGSEGV)) + ")");
}

// Followed without waiting, a program still runs until it ends; one ended
// by the editor is reaped at once.
TEST(GameLaunchTest, ProgramFollowedWithoutWaitingAndEndedEarly)
{
    RunningProgram running;
    ASSERT_TRUE(start_program(running, "/bin/sh", {"-c", "exec sleep 30"}, true));
    int status = 0;
    EXPECT_FALSE(program_ended(running, status));
    pid_t pid = running.pid;
    end_program(running);
    EXPECT_EQ(running.pid, -1);
    EXPECT_EQ(kill(pid, 0), -1) << "the program was not reaped";
    EXPECT_TRUE(running.asked_to_end);

    ASSERT_TRUE(start_program(running, "/bin/sh", {"-c", "exit 4"}, true));
    while (!program_ended(running, status))
        usleep(10000);
    EXPECT_EQ(status, 4);
    EXPECT_FALSE(running.asked_to_end);
}
