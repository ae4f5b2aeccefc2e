// Saving never loses a level: the file is replaced whole or not at all, keeps
// its permissions and symbolic link, a save that fails goes to a recovery
// file named in a message, and a file the editor could not read whole is
// kept rather than replaced.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "level/file_safety.h"
#include "level/level_saving.h"
#include "level/map.h"
#include "level_file_fixture.h"

// Sets an environment variable for the length of a test.
struct ScopedEnv {
    // The variable's name, kept so the destructor can restore or remove the same variable.
    std::string name;
    // old_value alone cannot tell an unset variable from one set to nothing, so was_set records
    // which of the two the destructor must bring back.
    std::string old_value;
    bool was_set;

    ScopedEnv(const char *name, const std::string &value) : name(name)
    {
        // The value getenv points to is copied at once, because the setenv below may overwrite or
        // free that storage.
        const char *old = getenv(name);
        was_set = old != nullptr;
        old_value = old ? old : "";
        // The third argument 1 makes setenv replace a value that is already set.
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        if (was_set)
            setenv(name.c_str(), old_value.c_str(), 1);
        else
            unsetenv(name.c_str());
    }
};

// Makes every write past the first bytes of a file fail, as on a full disk.
struct FileSizeLimit {
    // The limits in force before, which the destructor puts back.
    rlimit old_limit;
    // The SIGXFSZ handler in force before, which the destructor puts back.
    void (*old_handler)(int);

    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &old_limit);
        // SIGXFSZ is ignored so that a write past the limit fails with EFBIG, which the messages
        // show as "File too large". Under the signal's default action the write would end the
        // process instead.
        old_handler = signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit is lowered and the hard limit is kept, so the destructor can raise
        // the soft limit again without privileges.
        rlimit limit = {bytes, old_limit.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        // The old limit goes back before the old handler, so no over-limit write can raise SIGXFSZ
        // while it is handled by default.
        setrlimit(RLIMIT_FSIZE, &old_limit);
        signal(SIGXFSZ, old_handler);
    }
};

struct LevelSavingTest : LevelFileTest {
    // These are the bytes the level built in SetUp should save as, one token per line: the header,
    // the tileset name, one tile in layer 0 and four empty layers.
    const std::string level_text =
        "001\ntiles.bmp\n1\n1\n64\n320\n1\n0\n0\n32\n32\n0\n0\n0\n0\n0\n0\n0\n0\n";

    void SetUp() override
    {
        LevelFileTest::SetUp();
        strcpy(map.tileset_name, "tiles.bmp");
        // This is the single tile that level_text describes; the tests below that call load_map
        // replace it with what they read.
        add(map.layers[0], Tile(64, 320, 1, 0, 0, 0, 0, 1));
    }

    mode_t mode_of(const std::string &name)
    {
        struct stat info;
        EXPECT_EQ(stat(path(name).c_str(), &info), 0) << name;
        // The mask 07777 keeps the permission bits together with the setuid, setgid and sticky
        // bits, and drops the file-type bits.
        return info.st_mode & 07777;
    }
};

// The old map.txt differs from level_text, so a save that only overwrote its first bytes would
// leave a tail behind, and notes.txt checks that the save leaves files of other names alone.
TEST_F(LevelSavingTest, SaveReplacesTheFileWholeAndLeavesNothingElseBehind)
{
    write_file(path("map.txt"), "001\nold.bmp\n0\n0\n0\n0\n0\n0\n0\n0\n0\n");
    write_file(path("notes.txt"), "mine");
    EXPECT_EQ(saved(), level_text);
    EXPECT_EQ(files(), (std::vector<std::string>{"map.txt", "notes.txt"}));
    EXPECT_TRUE(shown_messages.empty());
}

TEST_F(LevelSavingTest, SaveKeepsTheFilesPermissionsAndGivesANewFileTheUsualOnes)
{
    // With umask 022 a new file made with 0666 gets 0666 & ~022 = 0644. The old mask is put back
    // at the end of the test.
    mode_t old_mask = umask(022);
    save_map(map, path("new.txt").c_str());
    EXPECT_EQ(mode_of("new.txt"), 0644u);

    write_file(path("map.txt"), "old");
    // 0640 is not what the umask would give a new file, so finding it after the save shows that
    // the mode came from the file being replaced.
    chmod(path("map.txt").c_str(), 0640);
    saved();
    EXPECT_EQ(mode_of("map.txt"), 0640u);
    umask(old_mask);
}

TEST_F(LevelSavingTest, SaveThroughASymbolicLinkReplacesTheFileItNames)
{
    std::filesystem::create_directory(path("shared"));
    write_file(path("shared/level.txt"), "old");
    // The link target is relative, so it is resolved against map.txt's folder and names
    // folder/shared/level.txt.
    std::filesystem::create_symlink("shared/level.txt", path("map.txt"));
    saved();
    // The save must replace the file the link names, not the link itself.
    EXPECT_TRUE(std::filesystem::is_symlink(path("map.txt")));
    EXPECT_EQ(read_file(path("shared/level.txt")), level_text);
}

TEST_F(LevelSavingTest, SaveOverAFolderWritesRecoveryFilesAndSaysWhere)
{
    // A folder stands where the level file should be, so the save cannot write map.txt at all.
    std::filesystem::create_directory(path("map.txt"));
    std::string file = path("map.txt");
    save_map(map, file.c_str());
    // The second save finds map.txt.recovered already there and takes the next free name,
    // map.txt.recovered.1, rather than overwrite it.
    save_map(map, file.c_str());
    EXPECT_EQ(shown_messages,
              (std::vector<std::string>{
                  "The level could not be saved to " + file +
                      " (Is a directory). It was written to " + file + ".recovered instead.",
                  "The level could not be saved to " + file +
                      " (Is a directory). It was written to " + file + ".recovered.1 instead.",
              }));
    EXPECT_EQ(read_file(file + ".recovered"), level_text);
    EXPECT_EQ(read_file(file + ".recovered.1"), level_text);
    // Neither save may put anything inside the folder.
    EXPECT_TRUE(std::filesystem::is_empty(file));
}

TEST_F(LevelSavingTest, RecoveryGoesToTheTemporaryFolderThenHomeWhenTheLevelsFolderFails)
{
    std::filesystem::create_directory(path("tmp"));
    std::filesystem::create_directory(path("home"));
    // The parent folder is missing, so a recovery file beside the level fails too, and recovery
    // falls back in turn to TMPDIR and then to HOME. "none" names a folder that is never made, so
    // a case with "none" makes that place fail.
    std::string file = path("gone/map.txt");  // a folder that does not exist
    std::string failed =
        "The level could not be saved to " + file + " (No such file or directory).";
    struct Case {
        const char *tmpdir;
        const char *home;
        std::string message;
    } cases[] = {
        {"tmp", "home",
         failed + " It was written to " + path("tmp") + "/map.txt.recovered instead."},
        {"none", "home",
         failed + " It was written to " + path("home") + "/map.txt.recovered instead."},
        {"none", "none",
         failed +
             " No recovery file could be written either, beside it, in the temporary folder or in "
             "the home folder (No such file or directory): the changes are lost."},
    };
    for (const Case &c : cases) {
        // Both ScopedEnv objects live for one iteration, so each case starts from the environment
        // the test began with.
        ScopedEnv tmpdir("TMPDIR", path(c.tmpdir));
        ScopedEnv home("HOME", path(c.home));
        save_map(map, file.c_str());
        EXPECT_EQ(shown_messages, std::vector<std::string>{c.message});
        // Each save must add exactly one message, so the list is emptied before the next case.
        shown_messages.clear();
    }
    // The files written by the first two cases stay behind and are checked once the loop is over.
    EXPECT_EQ(read_file(path("tmp/map.txt.recovered")), level_text);
    EXPECT_EQ(read_file(path("home/map.txt.recovered")), level_text);
}

TEST_F(LevelSavingTest, SaveThatCannotWriteItsBytesLeavesTheOldFileWhole)
{
    const std::string old_level = "001\nold.bmp\n0\n0\n0\n0\n0\n";
    write_file(path("map.txt"), old_level);
    std::filesystem::create_directory(path("tmp"));
    // TMPDIR and HOME both point at tmp, so every recovery attempt would land in the test folder
    // if the size limit let it.
    ScopedEnv tmpdir("TMPDIR", path("tmp"));
    ScopedEnv home("HOME", path("tmp"));
    {
        // level_text is longer than 16 bytes, so both the replacement and every recovery copy
        // fail; leaving the block restores the limit before the checks.
        FileSizeLimit disk_full(16);
        save_map(map, path("map.txt").c_str());
    }
    EXPECT_EQ(
        shown_messages,
        std::vector<std::string>{
            "The level could not be saved to " + path("map.txt") +
            " (File too large). No recovery file could be written either, beside it, in the "
            "temporary folder or in the home folder (File too large): the changes are lost."});
    EXPECT_EQ(read_file(path("map.txt")), old_level);
    // Only map.txt and tmp may remain, so every temporary or recovery file that was begun must
    // have been removed again.
    EXPECT_EQ(files(), (std::vector<std::string>{"map.txt", "tmp"})) << "no half-written files";
    EXPECT_TRUE(std::filesystem::is_empty(path("tmp")));
}

TEST_F(LevelSavingTest, KilledSaveLeavesTheOldOrTheNewLevelWhole)
{
    // Two large levels that differ in every tile, saved in turn until killed.
    Map levels[2];
    // Each level spreads 20000 tiles round-robin over the layers, and the value of which goes into
    // every tile, so the two texts differ throughout.
    for (int which = 0; which < 2; which++) {
        strcpy(levels[which].tileset_name, "tiles.bmp");
        for (int i = 0; i < 20000; i++)
            add(levels[which].layers[i % layer_count], Tile(i, which, 1, 0, 0, 0, 0, 2));
    }
    std::string texts[2];
    // These are the exact bytes each level saves as; after every kill the file has to equal one of
    // them.
    for (int which = 0; which < 2; which++) {
        save_map(levels[which], path("map.txt").c_str());
        texts[which] = read_file(path("map.txt"));
    }
    for (int round = 0; round < 60; round++) {
        pid_t saver = fork();
        ASSERT_GE(saver, 0);
        if (saver == 0) {
            // The child saves forever and returns only when it is killed, so it never runs the
            // rest of the test.
            for (int n = 0;; n++)
                save_map(levels[n % 2], path("map.txt").c_str());
        }
        // The delay runs from 1000 µs to 1000 + 500·19 = 10500 µs and repeats every 20 rounds, so
        // the kill lands at many different points inside a save.
        usleep(1000 + 500 * (round % 20));
        kill(saver, SIGKILL);
        // The child is reaped before the file is read, so it can no longer write while the file is
        // checked.
        waitpid(saver, nullptr, 0);
        std::string now = read_file(path("map.txt"));
        // A file cut short or mixed from both levels matches neither text.
        EXPECT_TRUE(now == texts[0] || now == texts[1])
            << "round " << round << ": " << now.size() << " bytes, neither level";
    }
    free_map(levels[0]);
    free_map(levels[1]);
}

TEST_F(LevelSavingTest, LevelFileThatCannotBeReadIsNeverReplaced)
{
    std::string file = path("map.txt");
    std::filesystem::create_directory(file);
    // Reading a folder fails, so the editor starts an empty level and marks the path as one it
    // must not replace.
    load_map(map, file.c_str());
    EXPECT_EQ(
        shown_messages,
        (std::vector<std::string>{
            "Error! Wrong file format!",
            file + " could not be read (Is a directory). The editor starts with an empty level "
                   "and will not replace the file when saving.",
        }));
    shown_messages.clear();
    // The save goes to map.txt.recovered, and the folder is left as it was.
    save_map(map, file.c_str());
    EXPECT_EQ(shown_messages,
              std::vector<std::string>{
                  "The level could not be saved to " + file +
                  " (it holds data the editor could not read or back up, so it is left as it was). "
                  "It was written to " +
                  file + ".recovered instead."});
}

TEST_F(LevelSavingTest, OriginalThatCannotBeBackedUpIsNotReplaced)
{
    // 64.5 stands where a whole number is expected, so reading stops there and the loader tries to
    // copy the original to a backup.
    const std::string faulty = "001\ntiles.bmp\n1\n1\n64.5\n320\n1\n0\n0\n32\n32\n0\n0\n0\n0\n"
                               "0\n0\n0\n0\n";
    std::string file = path("map.txt");
    write_file(file, faulty);
    {
        // The 16-byte limit makes the backup copy fail, so the file has no copy and a save must
        // not overwrite it.
        FileSizeLimit disk_full(16);
        load_map(map, file.c_str());
    }
    ASSERT_EQ(shown_messages.size(), 1u);
    EXPECT_NE(shown_messages[0].find("The original file could not be copied beside it (File too "
                                     "large), so saving will not replace it."),
              std::string::npos)
        << shown_messages[0];
    shown_messages.clear();

    save_map(map, file.c_str());
    // The faulty original must survive the save byte for byte.
    EXPECT_EQ(read_file(file), faulty);
    EXPECT_EQ(shown_messages,
              std::vector<std::string>{
                  "The level could not be saved to " + file +
                  " (it holds data the editor could not read or back up, so it is left as it was). "
                  "It was written to " +
                  file + ".recovered instead."});
    // The recovery file holds what was read before the fault: the tileset name and five empty
    // layers, since the faulty tile was not kept.
    EXPECT_EQ(read_file(file + ".recovered"), "001\ntiles.bmp\n0\n0\n0\n0\n0\n");
}

// Root may write any file, so as root the save runs in a child process as the
// user nobody, who owns the folder and the level file. The save may write no
// byte of a file past file_size_limit. The message shown, if any, is left in
// message.txt. False when nobody cannot reach the test's folder at all, as in
// a root made by mktemp, whose top folder is closed to others: the test is
// then skipped.
static bool save_as_nobody(LevelSavingTest &t, const std::string &file,
                           rlim_t file_size_limit = RLIM_INFINITY)
{
    // This is the user and group id the helper switches to; the same value is used for both.
    const uid_t nobody = 65534;
    // This exit code is reserved for a child that cannot search the test folder, which the parent
    // turns into a skip.
    const int folder_out_of_reach = 77;
    pid_t saver = fork();
    EXPECT_GE(saver, 0);
    if (saver == 0) {
        // When not root, the save runs as the current user. As root, both chowns must come first,
        // because only root may give files away, and setgid must come before setuid, because once
        // the user id is dropped the group can no longer be changed.
        bool dropped = geteuid() != 0 ||
                       (chown(t.folder.c_str(), nobody, nobody) == 0 &&
                        chown(file.c_str(), nobody, nobody) == 0 && setgid(nobody) == 0 &&
                        setuid(nobody) == 0);
        // Exit code 2 marks a failed drop of privileges; the parent's status check then fails.
        if (!dropped)
            _exit(2);
        // The X_OK test fails when the folder or any folder above it cannot be searched by nobody.
        if (access(t.folder.c_str(), X_OK) != 0)
            _exit(folder_out_of_reach);
        {
            // The limit ends with this block, so writing message.txt afterwards is not cut short
            // by it.
            FileSizeLimit disk_full(file_size_limit);
            save_map(t.map, file.c_str());
        }
        // The child's shown_messages lives only in the child's memory, so the first message, or an
        // empty string, is handed to the parent through message.txt.
        write_file(t.path("message.txt"), shown_messages.empty() ? "" : shown_messages[0]);
        // _exit skips atexit handlers and static destructors, so the child does not run
        // test-framework cleanup that belongs to the parent.
        _exit(0);
    }
    int status = 0;
    waitpid(saver, &status, 0);
    // Only the reserved exit code means the folder was out of reach; every other status is checked
    // below as a result of the save.
    if (WIFEXITED(status) && WEXITSTATUS(status) == folder_out_of_reach)
        return false;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    return true;
}

TEST_F(LevelSavingTest, WriteProtectedFileIsNotReplacedAndTheLevelGoesToARecoveryFile)
{
    const std::string old_level = "001\nold.bmp\n0\n0\n0\n0\n0\n";
    std::string file = path("map.txt");
    write_file(file, old_level);
    // Root may write a 0444 file anyway, which is why the save runs as nobody through
    // save_as_nobody.
    chmod(file.c_str(), 0444);
    if (!save_as_nobody(*this, file))
        GTEST_SKIP() << "the user nobody cannot reach " << folder << " on this machine";
    EXPECT_EQ(read_file(file), old_level);
    // The recovery path must not loosen the protected file's mode.
    EXPECT_EQ(mode_of("map.txt"), 0444u);
    EXPECT_EQ(read_file(file + ".recovered"), level_text);
    EXPECT_EQ(read_file(path("message.txt")),
              "The level could not be saved to " + file + " (Permission denied). It was written to " +
                  file + ".recovered instead.");
}

TEST_F(LevelSavingTest, WritableFileInAReadOnlyFolderIsSavedInPlace)
{
    std::string file = path("map.txt");
    write_file(file, "001\nold.bmp\n0\n0\n0\n0\n0\n");
    // The folder takes no new file, so the message goes into one made before.
    write_file(path("message.txt"), "");
    // message.txt was made by the test's user, so it is opened to everyone so that nobody can
    // write the result into it.
    chmod(path("message.txt").c_str(), 0666);
    // A folder with mode 0555 takes no new entry, so no temporary file or rename is possible and
    // only writing map.txt in place can succeed.
    chmod(folder.c_str(), 0555);
    bool saved = save_as_nobody(*this, file);
    // The folder is made writable again before a possible skip, so the folder can still be cleaned
    // up afterwards.
    chmod(folder.c_str(), 0755);
    if (!saved)
        GTEST_SKIP() << "the user nobody cannot reach " << folder << " on this machine";
    EXPECT_EQ(read_file(file), level_text);
    EXPECT_EQ(read_file(path("message.txt")), "");
    // No temporary file may be left behind, and the read-only folder would not have let one be
    // made.
    EXPECT_EQ(files(), (std::vector<std::string>{"map.txt", "message.txt"}));
}

TEST_F(LevelSavingTest, InPlaceSaveCutShortPutsTheOldLevelBackOrSaysItCouldNot)
{
    std::string file = path("map.txt");
    // Both fallback folders are missing and the level's folder is read-only, so every recovery
    // attempt fails and only the in-place write is left.
    ScopedEnv tmpdir("TMPDIR", path("none"));
    ScopedEnv home("HOME", path("none"));
    const std::string failed = "The level could not be saved to " + file + " (File too large).";
    const std::string lost = " No recovery file could be written either, beside it, in the "
                             "temporary folder or in the home folder (No such file or "
                             "directory): the changes are lost.";
    struct Case {
        std::string old_level;
        rlim_t file_size_limit;  // below the new level's 49 bytes
        std::string message;
    } cases[] = {
        {"001\nold.bmp\n0\n0\n0\n0\n0\n", 32,
         failed + lost + " " + file + " still holds the level it held before."},
        {"001\n" + std::string(80, 't') + ".bmp\n0\n0\n0\n0\n0\n", 16,
         failed + lost + " Putting back what " + file + " held before failed too (File too " +
             "large), so " + file + " may now be damaged."},
    };
    for (const Case &c : cases) {
        // The trace names the size limit, which is what tells the two cases apart when a check
        // fails.
        SCOPED_TRACE(c.file_size_limit);
        write_file(file, c.old_level);
        // message.txt is emptied for each case so that the previous case's message cannot be read
        // back.
        write_file(path("message.txt"), "");
        chmod(path("message.txt").c_str(), 0666);
        chmod(folder.c_str(), 0555);
        bool saved = save_as_nobody(*this, file, c.file_size_limit);
        chmod(folder.c_str(), 0755);
        if (!saved)
            GTEST_SKIP() << "the user nobody cannot reach " << folder << " on this machine";
        EXPECT_EQ(read_file(path("message.txt")), c.message);
        // The first old level is 22 bytes, under its limit of 32, so putting it back must succeed.
        // The second is 4 + 85 + 10 = 99 bytes, over its limit of 16, so putting it back fails and
        // the file's content is not checked.
        if (c.file_size_limit > c.old_level.size()) {
            EXPECT_EQ(read_file(file), c.old_level);
        }
    }
}

TEST_F(LevelSavingTest, FileChangedOnDiskSinceItWasReadIsNotReplaced)
{
    const std::string file = path("map.txt");
    const std::string start = "001\nstart.bmp\n0\n0\n0\n0\n0\n";
    const std::string newer = "001\nnewer.bmp\n0\n0\n0\n0\n0\n";
    const char *missing = nullptr;
    // Each case gives the state of map.txt when the level is loaded and when it is saved, with a
    // null pointer meaning there is no file. replaced says whether the save may write map.txt.
    struct Case {
        const char *at_load;
        const char *at_save;
        bool replaced;
    } cases[] = {
        {start.c_str(), newer.c_str(), false},  // another editor saved, or a checkout
        {missing, newer.c_str(), false},        // created while the editor was open
        {start.c_str(), missing, false},        // removed while the editor was open
        {start.c_str(), start.c_str(), true},   // written again with the same bytes
        {missing, missing, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.at_load ? c.at_load : "missing") + " then " +
                     (c.at_save ? c.at_save : "missing"));
        // The folder is emptied so that conflict files from an earlier case do not shift the
        // numbered names.
        for (const std::string &name : files())
            std::filesystem::remove(path(name));
        if (c.at_load)
            write_file(file, c.at_load);
        // A separate Map is used so that loading records what the editor read without touching the
        // fixture's map, which holds the level to save.
        Map loaded;
        load_map(loaded, file.c_str());
        free_map(loaded);
        // The file is removed and written again even when the bytes match, so the case with the
        // same bytes shows that a new file holding equal bytes still counts as unchanged.
        std::filesystem::remove(file);
        if (c.at_save)
            write_file(file, c.at_save);
        shown_messages.clear();

        save_map(map, file.c_str());
        // The second save still conflicts and goes to .conflict.1, so writing the first conflict
        // file does not make the changed file count as the one that was read.
        save_map(map, file.c_str());
        if (c.replaced) {
            EXPECT_EQ(read_file(file), level_text);
            EXPECT_TRUE(shown_messages.empty());
            continue;
        }
        std::string changed = file + " changed on disk while the editor was open, so it is left "
                                     "as it is. The level was written to ";
        EXPECT_EQ(shown_messages,
                  (std::vector<std::string>{changed + file + ".conflict instead.",
                                            changed + file + ".conflict.1 instead."}));
        // A file that is missing at the save must not be created by a conflict.
        EXPECT_EQ(std::filesystem::exists(file), c.at_save != missing);
        if (c.at_save) {
            EXPECT_EQ(read_file(file), c.at_save);
        }
        EXPECT_EQ(read_file(file + ".conflict"), level_text);
        EXPECT_EQ(read_file(file + ".conflict.1"), level_text);
    }
}

// The file that map.txt leads to at the save must be the file the editor
// read: a link pointed elsewhere, a link put in place of the file or the file
// in place of the link is a change, even with the same bytes there. A file
// grown far beyond any level is a change found without reading it whole.
TEST_F(LevelSavingTest, FileThatMapTxtNoLongerLeadsToOrThatGrewHugeIsNotReplaced)
{
    const std::string file = path("map.txt");
    // The messages name the file the editor read by its resolved path, so the expected text uses
    // the folder's canonical path.
    const std::string real = std::filesystem::canonical(folder).string() + "/";
    const std::string start = "001\nstart.bmp\n0\n0\n0\n0\n0\n";
    // 3 << 30 is 3221225472 bytes.
    const uint64_t three_gigabytes = uint64_t(3) << 30;
    struct Case {
        const char *what;
        const char *link_at_load;  // null: map.txt is the file
        std::function<void()> change;
        std::string kept;           // the file left as it was
        std::string message_start;
    } cases[] = {
        {"link pointed elsewhere", "a.txt",
         [&] {
             std::filesystem::remove(file);
             std::filesystem::create_symlink("b.txt", file);
         },
         path("b.txt"),
         file + " now leads to " + path("b.txt") + ", not to " + real + "a.txt that the editor "
                "read, so " + path("b.txt") + " is left as it is."},
        {"file put in place of the link", "a.txt",
         [&] {
             std::filesystem::remove(file);
             write_file(file, start);
         },
         file,
         file + " now leads to " + file + ", not to " + real + "a.txt that the editor read, so " +
             file + " is left as it is."},
        {"link put in place of the file", nullptr,
         [&] {
             std::filesystem::remove(file);
             std::filesystem::create_symlink("a.txt", file);
         },
         path("a.txt"),
         file + " now leads to " + path("a.txt") + ", not to " + real + "map.txt that the editor "
                "read, so " + path("a.txt") + " is left as it is."},
        {"file grown to 3 GB", nullptr,
         [&] { std::filesystem::resize_file(file, three_gigabytes); },
         file,
         file + " changed on disk while the editor was open, so it is left as it is."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string &name : files())
            std::filesystem::remove(path(name));
        // a.txt and b.txt hold the same bytes, so only where map.txt leads can tell the cases
        // apart.
        write_file(path("a.txt"), start);
        write_file(path("b.txt"), start);
        if (c.link_at_load)
            std::filesystem::create_symlink(c.link_at_load, file);
        else
            write_file(file, start);
        Map loaded;
        load_map(loaded, file.c_str());
        free_map(loaded);
        // The change comes after the load and before the save, as another program would make it
        // while the editor is open.
        c.change();
        struct stat before;
        // Size and modification time are taken before the save, so the kept file can be shown
        // untouched without reading 3 GB.
        ASSERT_EQ(stat(c.kept.c_str(), &before), 0);
        shown_messages.clear();

        // save_map returns false because the level did not reach the file that was read.
        EXPECT_FALSE(save_map(map, file.c_str()));
        EXPECT_EQ(shown_messages, std::vector<std::string>{c.message_start + " The level was "
                                                           "written to " + c.kept +
                                                           ".conflict instead."});
        struct stat after;
        ASSERT_EQ(stat(c.kept.c_str(), &after), 0);
        EXPECT_EQ(after.st_size, before.st_size);
        // An unchanged nanosecond part of the modification time shows that the kept file was not
        // rewritten.
        EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
        // The content is read back only for the small files; the 3 GB one is judged by its size
        // and time alone.
        if (uint64_t(after.st_size) < three_gigabytes) {
            EXPECT_EQ(read_file(c.kept), start);
        }
        EXPECT_EQ(read_file(c.kept + ".conflict"), level_text);
    }
}

TEST_F(LevelSavingTest, CorrectedLevelKeepsTheOriginalAsABackupQuietly)
{
    // The single tile has type 7 and frame count 0, so both corrections apply.
    const std::string original = "001\ntiles.bmp\n1\n7 64 320 0 0 0 32 32 0 0 0 0\n0\n0\n0\n0\n";
    load(original);
    EXPECT_EQ(shown_messages,
              (std::vector<std::string>{
                  "Tile #0 of layer #0 uses a not existing type. Its type will be set to 0.",
                  "Tile #0 of layer #0 uses a not existing frame number. Its frame number will be "
                  "set to 1."}));
    // The load writes the backup itself, because the corrected level will save differently from
    // the original.
    EXPECT_EQ(read_file(path("map.txt.bak")), original);
    save_map(map, path("map.txt").c_str());
    free_map(map);

    shown_messages.clear();
    // load_map returns false here, where the level is exactly what the file holds, and true after
    // a load that corrected something.
    EXPECT_FALSE(load_map(map, path("map.txt").c_str())) << "the level is the file's";
    EXPECT_TRUE(shown_messages.empty());
    EXPECT_EQ(map.layers[0].tiles[0].type, 0);
    // A clean load makes no second backup.
    EXPECT_EQ(files(), (std::vector<std::string>{"map.txt", "map.txt.bak"}))
        << "a level without corrections needs no backup";

    load(original);
    // map.txt.bak already exists, so the second backup of the same original takes map.txt.1.bak.
    EXPECT_EQ(read_file(path("map.txt.1.bak")), original) << "never over an earlier backup";
    free_map(map);
    EXPECT_TRUE(load_map(map, path("map.txt").c_str())) << "the corrected level is not the file's";
}

TEST_F(LevelSavingTest, LevelBehindALinkIsNamedByItsTargetAndADanglingLinkStaysALink)
{
    std::filesystem::create_directory(path("shared"));
    std::filesystem::create_directory(path("tmp"));
    ScopedEnv tmpdir("TMPDIR", path("tmp"));
    std::string file = path("map.txt");

    // 64.5 is a fault, so the backup is written beside the link's target and the message names
    // that target.
    write_file(path("shared/level.txt"), "001\ntiles.bmp\n1\n1 64.5 320 1 0 0 32 32 0 0 0 0\n");
    std::filesystem::create_symlink("shared/level.txt", file);
    Map faulty;
    load_map(faulty, file.c_str());
    free_map(faulty);
    std::string target = path("shared/level.txt");
    EXPECT_EQ(shown_messages,
              std::vector<std::string>{
                  target +
                  ", line 4: expected the x position of tile #0 of layer #0 (a whole number) but "
                  "found \"64.5\". Reading stops here; the level keeps what was read before. The "
                  "original file is kept as " +
                  target + ".bak."});
    shown_messages.clear();

    // In the first case the link leads to a missing file in an existing folder, and the save
    // creates it. In the second the link's folder does not exist, so the level goes to a recovery
    // file beside the link.
    struct Case {
        const char *link;
        std::string message;
    } cases[] = {
        {"shared/new.txt", ""},
        {"gone/level.txt", file + " is a link to " + path("gone/level.txt") +
                               ", and where that lies could not be found out (No such file or "
                               "directory). The editor writes only inside the level's folder, so "
                               "it wrote nothing there. The level was written to " +
                               file + ".recovered instead."},
    };
    for (const Case &c : cases) {
        std::filesystem::remove(file);
        // A fresh link for each case replaces the previous one.
        std::filesystem::create_symlink(c.link, file);
        Map loaded;
        load_map(loaded, file.c_str());
        free_map(loaded);
        // A link whose target is missing loads like a missing file.
        EXPECT_EQ(shown_messages, std::vector<std::string>{"Error! Wrong file format!"});
        shown_messages.clear();
        save_map(map, file.c_str());
        EXPECT_EQ(shown_messages, c.message.empty() ? std::vector<std::string>{}
                                                    : std::vector<std::string>{c.message});
        shown_messages.clear();
        EXPECT_TRUE(std::filesystem::is_symlink(file)) << c.link;
    }
    // The save in the first case created the file through the link.
    EXPECT_EQ(read_file(path("shared/new.txt")), level_text);
}

TEST_F(LevelSavingTest, SaveByAnotherUserKeepsTheFilesOwnerAndGroup)
{
    // Only root can chown the file to nobody, and a root save that replaced the file by a new one
    // would leave root as its owner.
    if (geteuid() != 0)
        GTEST_SKIP() << "only root may give a file to another user";
    const uid_t nobody = 65534;
    std::string file = path("map.txt");
    write_file(file, "old");
    ASSERT_EQ(chown(file.c_str(), nobody, nobody), 0);
    chmod(file.c_str(), 0640);
    EXPECT_EQ(saved(), level_text);
    struct stat info;
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    // The owner, the group and the mode must all survive a save made by root.
    EXPECT_EQ(info.st_uid, nobody);
    EXPECT_EQ(info.st_gid, nobody);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(LevelSavingTest, LevelReachedFileOnlyWhenTheFileHoldsTheLevel)
{
    std::filesystem::create_directory(path("tmp"));
    ScopedEnv tmpdir("TMPDIR", path("tmp"));
    std::string file = path("map.txt");
    // reached is both save_map's return value and whether no message is shown.
    struct Case {
        const char *name;
        void (*prepare)(LevelSavingTest &t);
        bool reached;
    } cases[] = {
        {"a plain save", [](LevelSavingTest &) {}, true},
        {"map.txt is a folder",
         [](LevelSavingTest &t) { std::filesystem::create_directory(t.path("map.txt")); }, false},
        {"map.txt changed since it was read",
         [](LevelSavingTest &t) {
             // map.txt was removed just before this, so the editor reads no file, and the file
             // written next counts as created while the editor was open.
             Map loaded;
             load_map(loaded, t.path("map.txt").c_str());
             free_map(loaded);
             write_file(t.path("map.txt"), "001\nnewer.bmp\n0\n0\n0\n0\n0\n");
         },
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // remove_all is needed because the folder case leaves a folder at map.txt.
        std::filesystem::remove_all(file);
        c.prepare(*this);
        EXPECT_EQ(save_map(map, file.c_str()), c.reached);
        EXPECT_EQ(shown_messages.empty(), c.reached);
        shown_messages.clear();
    }
}

TEST_F(LevelSavingTest, CircleOfLinksIsNotReplacedAndTheLevelGoesBesideIt)
{
    std::string file = path("map.txt");
    // map.txt leads to a, and a leads back to map.txt, so resolving the link never ends.
    std::filesystem::create_symlink("a", file);
    std::filesystem::create_symlink("map.txt", path("a"));
    EXPECT_FALSE(save_map(map, file.c_str()));
    EXPECT_TRUE(std::filesystem::is_symlink(file)) << "the link was replaced by a file";
    // The link must still point at a after the failed save.
    EXPECT_EQ(std::filesystem::read_symlink(file), "a");
    EXPECT_EQ(shown_messages,
              std::vector<std::string>{
                  "The level could not be saved to " + file +
                  " (it is a symbolic link that leads round in a circle of links, so it is left "
                  "as it was). It was written to " +
                  file + ".recovered instead."});
    EXPECT_EQ(read_file(file + ".recovered"), level_text);
}

TEST_F(LevelSavingTest, CorrectedLevelWhoseOriginalCannotBeBackedUpIsNotReplaced)
{
    const std::string original = "001\ntiles.bmp\n1\n7 64 320 0 0 0 32 32 0 0 0 0\n0\n0\n0\n0\n";
    std::string file = path("map.txt");
    write_file(file, original);
    {
        // The 16-byte limit keeps the backup from being written while the two corrections are
        // still applied.
        FileSizeLimit disk_full(16);
        load_map(map, file.c_str());
    }
    // No message about the failed backup is shown at load; the refusal comes only at the save.
    EXPECT_EQ(shown_messages.size(), 2u) << "the two corrections, and nothing more at load";
    EXPECT_FALSE(std::filesystem::exists(file + ".bak"));
    shown_messages.clear();

    // A corrected level with no backup of the original must not overwrite it, so save_map returns
    // false.
    EXPECT_FALSE(save_map(map, file.c_str()));
    EXPECT_EQ(read_file(file), original) << "a correction replaced the original without a backup";
    EXPECT_EQ(shown_messages,
              std::vector<std::string>{
                  "The level could not be saved to " + file +
                  " (it holds data the editor could not read or back up, so it is left as it was). "
                  "It was written to " +
                  file + ".recovered instead."});
    // The recovery file holds the corrected level: type 0 and frame count 1 for the one tile.
    EXPECT_EQ(read_file(file + ".recovered"),
              "001\ntiles.bmp\n1\n0\n64\n320\n1\n0\n0\n32\n32\n0\n0\n0\n0\n0\n0\n0\n0\n");
}

// Files made at the same time on two threads (the rescue of a lost display
// writes one on the input thread) each get the mode the process's umask
// gives, and the umask stays as it was.
TEST_F(LevelSavingTest, FilesMadeOnTwoThreadsAtOnceKeepTheUsualPermissions)
{
    const int copies_per_thread = 400;
    // The umask belongs to the whole process, so both threads make their files under 022, and each
    // file must come out as 0644.
    mode_t old_mask = umask(022);
    auto write_copies = [this](const char *kind) {
        std::string reason;
        for (int n = 0; n < copies_per_thread; n++)
            write_numbered_copy(path("map.txt").c_str(), kind, "level", reason);
    };
    // The other thread makes "recovered" copies while this one makes "conflict" copies, so files
    // are created on both threads at the same time.
    std::thread other(write_copies, "recovered");
    write_copies("conflict");
    other.join();
    // umask returns the mask that was in force, so this call both restores the old mask and shows
    // whether the 022 survived both threads.
    mode_t mask_after = umask(old_mask);
    EXPECT_EQ(mask_after, 022u);
    int wrong = 0;
    for (const std::string &name : files())
        wrong += mode_of(name) != 0644u;
    EXPECT_EQ(wrong, 0) << "of " << files().size() << " files";
}
