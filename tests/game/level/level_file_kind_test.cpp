// Only a regular file of at most max_level_file_size bytes is read as a
// level. A FIFO named map.txt, a link to /dev/zero, a folder or a file larger
// than any level is an unreadable level: the wrong format, then why, and an
// empty level to play. Nothing is waited for. Each load runs in a child
// process with a deadline and a memory limit, so that a load that waits or
// fills the memory shows as a failed case.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "frame/game.h"
#include "message_recorder.h"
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

namespace {

// What work returns in a child process, or how the child ended when it did
// not return within the deadline.
std::string in_child(const std::function<std::string()> &work)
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

// The messages shown while file loads, one a line, then the entity count of
// each layer.
std::string load_outcome(const std::string &file)
{
    MessageRecorder recorder;
    Map map;
    load_map(map, file.c_str());
    std::string text;
    for (const std::string &message : messages)
        text += message + "\n";
    for (const Layer &layer : map.layers)
        text += std::to_string(layer.entity_count) + " ";
    free_map(map);
    return text;
}

std::string unreadable(const std::string &file, const std::string &reason)
{
    return "Error! Wrong file format!\n" + file + " could not be read (" + reason +
           "). The game runs with an empty level.\n0 0 0 0 0 ";
}

// A level of one entity, padded with spaces to size bytes.
void write_level_of_size(const std::string &file, int64_t size)
{
    std::string text = "001 tiles.bmp 1 1 100 200 1 0 0 32 32 0 0 0 0 0 0 0 0\n";
    text.resize(static_cast<size_t>(size), ' ');
    std::ofstream(file, std::ios::binary) << text;
}

}  // namespace

TEST(LevelFileKind, OnlyARegularFileWithinTheSizeBoundIsReadAndNoneIsWaitedFor)
{
    char pattern[] = "/tmp/tarrow_kindXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path folder = pattern;
    const std::string file = (folder / "map.txt").string();
    const std::string not_regular = "it is not a regular file but a FIFO, a device or a socket";
    struct Case {
        const char *what;
        std::function<void()> make;
        std::string expected;
    };
    const Case cases[] = {
        {"a FIFO", [&] { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); },
         unreadable(file, not_regular)},
        {"a link to /dev/zero", [&] { ASSERT_EQ(symlink("/dev/zero", file.c_str()), 0); },
         unreadable(file, not_regular)},
        {"a folder", [&] { ASSERT_EQ(mkdir(file.c_str(), 0700), 0); },
         unreadable(file, "Is a directory")},
        {"a file one byte over the bound",
         [&] {
             write_level_of_size(file, 1000);
             ASSERT_EQ(truncate(file.c_str(), max_level_file_size + 1), 0);
         },
         unreadable(file, "it is larger than 128 MiB, more than any level")},
        {"a level of exactly the bound", [&] { write_level_of_size(file, max_level_file_size); },
         "1 0 0 0 0 "},
    };
    for (const Case &c : cases) {
        c.make();
        EXPECT_EQ(in_child([&] { return load_outcome(file); }), c.expected) << c.what;
        std::filesystem::remove(file);
    }
    std::filesystem::remove_all(folder);
}
