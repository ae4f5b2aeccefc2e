// Only a regular file of at most max_level_file_size bytes is read as a
// level. A FIFO named map.txt, a link to /dev/zero, a folder or a file larger
// than any level is an unreadable level: the wrong format, then why, an empty
// level, and the file is never replaced by the save at exit. Nothing is waited
// for. Each load runs in a child process with a deadline and a memory limit,
// so that a load that waits or fills the memory shows as a failed case.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "level/map.h"
#include "level_file_fixture.h"
#include "twin/map_tokens.h"

// Address sanitizer reserves far more address space than any limit allows.
#if defined(__SANITIZE_ADDRESS__)
#define ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ADDRESS_SANITIZER 1
#endif
#endif
#ifdef ADDRESS_SANITIZER
const bool address_space_is_limited = false;
#else
const bool address_space_is_limited = true;
#endif

// What work returns in a child process, or how the child ended when it did
// not return within the deadline.
static std::string in_child(const std::function<std::string()> &work)
{
    const rlim_t most_memory = rlim_t(4) << 30;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int result[2];
    if (pipe(result) != 0)
        return "no pipe";
    pid_t child = fork();
    if (child == 0) {
        close(result[0]);
        rlimit limit = {most_memory, most_memory};
        if (address_space_is_limited)
            setrlimit(RLIMIT_AS, &limit);
        std::string seen = work();
        ssize_t written = write(result[1], seen.data(), seen.size());
        _exit(written == static_cast<ssize_t>(seen.size()) ? 0 : 1);
    }
    close(result[1]);
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            close(result[0]);
            return "still loading after 60 s";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::string seen;
    char chunk[4096];
    for (ssize_t n; (n = read(result[0], chunk, sizeof chunk)) > 0;)
        seen.append(chunk, n);
    close(result[0]);
    if (WIFSIGNALED(status))
        return "ended by signal " + std::to_string(WTERMSIG(status));
    return seen;
}

// The messages shown, one a line, then the tile count of each layer.
static std::string outcome(const Map &map)
{
    std::string text;
    for (const std::string &message : shown_messages)
        text += message + "\n";
    for (const Layer &layer : map.layers)
        text += std::to_string(layer.tile_count) + " ";
    return text;
}

static std::string unreadable(const std::string &file, const std::string &reason)
{
    return "Error! Wrong file format!\n" + file + " could not be read (" + reason +
           "). The editor starts with an empty level and will not replace the file when "
           "saving.\n0 0 0 0 0 ";
}

// A level of one tile, padded with spaces to size bytes.
static std::string level_of_size(int64_t size)
{
    std::string text = "001 tiles.bmp 1 1 100 200 1 0 0 32 32 0 0 0 0 0 0 0 0\n";
    text.resize(static_cast<size_t>(size), ' ');
    return text;
}

using LevelFileKind = LevelFileTest;

TEST_F(LevelFileKind, OnlyARegularFileWithinTheSizeBoundIsReadAndNoneIsWaitedFor)
{
    const std::string not_regular = "it is not a regular file but a FIFO, a device or a socket";
    struct Case {
        const char *what;
        std::function<void(const std::string &)> make;
        std::string expected;
    };
    const std::string file = path("map.txt");
    const Case cases[] = {
        {"a FIFO", [](const std::string &f) { ASSERT_EQ(mkfifo(f.c_str(), 0600), 0); },
         unreadable(file, not_regular)},
        // behind a link, messages name the file the link leads to
        {"a link to /dev/zero",
         [](const std::string &f) { ASSERT_EQ(symlink("/dev/zero", f.c_str()), 0); },
         unreadable("/dev/zero", not_regular)},
        {"a folder", [](const std::string &f) { ASSERT_EQ(mkdir(f.c_str(), 0700), 0); },
         unreadable(file, "Is a directory")},
        {"a file one byte over the bound",
         [](const std::string &f) {
             write_file(f, level_of_size(1000));
             ASSERT_EQ(truncate(f.c_str(), max_level_file_size + 1), 0);
         },
         unreadable(file, "it is larger than 128 MiB, more than any level")},
        {"a level of exactly the bound",
         [](const std::string &f) { write_file(f, level_of_size(max_level_file_size)); },
         "1 0 0 0 0 "},
    };
    for (const Case &c : cases) {
        c.make(file);
        std::string seen = in_child([&] {
            load_map(map, file.c_str());
            return outcome(map);
        });
        EXPECT_EQ(seen, c.expected) << c.what;
        std::filesystem::remove(file);
    }
}

// The file stays as it is and the level goes to a recovery file.
TEST_F(LevelFileKind, FifoOrFileOverTheBoundIsNeverReplacedBySaving)
{
    struct Case {
        const char *what;
        std::function<void(const std::string &)> make;
        std::function<bool(const struct stat &)> unchanged;
    };
    const Case cases[] = {
        {"a FIFO", [](const std::string &f) { ASSERT_EQ(mkfifo(f.c_str(), 0600), 0); },
         [](const struct stat &s) { return S_ISFIFO(s.st_mode); }},
        {"a file one byte over the bound",
         [](const std::string &f) {
             write_file(f, level_of_size(1000));
             ASSERT_EQ(truncate(f.c_str(), max_level_file_size + 1), 0);
         },
         [](const struct stat &s) {
             return S_ISREG(s.st_mode) && s.st_size == max_level_file_size + 1;
         }},
    };
    const std::string file = path("map.txt");
    for (const Case &c : cases) {
        c.make(file);
        std::string seen = in_child([&] {
            load_map(map, file.c_str());
            shown_messages.clear();
            save_map(map, file.c_str());
            return outcome(map);
        });
        EXPECT_EQ(seen, "The level could not be saved to " + file +
                            " (it holds data the editor could not read or back up, so it is "
                            "left as it was). It was written to " +
                            file + ".recovered instead.\n0 0 0 0 0 ")
            << c.what;
        struct stat now;
        ASSERT_EQ(lstat(file.c_str(), &now), 0) << c.what;
        EXPECT_TRUE(c.unchanged(now)) << c.what;
        EXPECT_EQ(read_file(file + ".recovered"), "001\ntileset.bmp\n0\n0\n0\n0\n0\n") << c.what;
        std::filesystem::remove(file);
        std::filesystem::remove(file + ".recovered");
    }
}
