// Where the editor keeps things for the user (play-test recordings, the
// clipboard): $XDG_CACHE_HOME when absolute, else ~/.cache, then plotwright,
// made as needed; nowhere when neither names an absolute folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "additions/user_folders.h"

// One environment per row: a null variable is unset rather than set to an empty string, and a null
// expected means editor_cache_folder must return "" and no folder is checked on disk.
struct CacheCase {
    const char *xdg_cache_home;  // null: unset; "@" stands for the test's folder
    const char *home;
    const char *expected;        // under the test's folder; null: none
};

// Replaces a leading "@" with the temporary root, so "@/xdg" becomes root + "/xdg"; other text
// comes back as it is. An empty value stays empty, since s[0] then reads the string's terminating
// null.
static std::string with_root(const char *text, const std::string &root)
{
    std::string s(text);
    if (s[0] == '@')
        s = root + s.substr(1);
    return s;
}

static void set_or_unset(const char *name, const char *value, const std::string &root)
{
    if (value)
        setenv(name, with_root(value, root).c_str(), 1);
    else
        unsetenv(name);
}

TEST(UserFolders, CacheFolderFollowsXdgThenHome)
{
    char pattern[] = "/tmp/cache_test.XXXXXX";
    // mkdtemp fills in the XXXXXX of pattern in place, so pattern itself becomes the root.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string root = pattern;
    // Both variables are put back after the loop; a saved empty value is restored as unset.
    std::string saved_xdg = getenv("XDG_CACHE_HOME") ? getenv("XDG_CACHE_HOME") : "";
    std::string saved_home = getenv("HOME") ? getenv("HOME") : "";
    const CacheCase cases[] = {
        {"@/xdg", "@/home", "@/xdg/plotwright"},
        {"relative", "@/home", "@/home/.cache/plotwright"},
        {nullptr, "@/home", "@/home/.cache/plotwright"},
        {"", "@/home", "@/home/.cache/plotwright"},
        {"relative", "also_relative", nullptr},
        {nullptr, nullptr, nullptr},
    };
    // Only the home folder is made beforehand; xdg, .cache and plotwright under them must be
    // created by editor_cache_folder itself, which the stat below checks.
    mkdir((root + "/home").c_str(), 0700);
    for (const CacheCase &c : cases) {
        set_or_unset("XDG_CACHE_HOME", c.xdg_cache_home, root);
        set_or_unset("HOME", c.home, root);
        std::string expected = c.expected ? with_root(c.expected, root) : "";
        EXPECT_EQ(editor_cache_folder(), expected)
            << "XDG_CACHE_HOME " << (c.xdg_cache_home ? c.xdg_cache_home : "unset") << ", HOME "
            << (c.home ? c.home : "unset");
        struct stat status;
        if (c.expected) {
            EXPECT_TRUE(stat(expected.c_str(), &status) == 0 && S_ISDIR(status.st_mode));
        }
    }
    set_or_unset("XDG_CACHE_HOME", saved_xdg.empty() ? nullptr : saved_xdg.c_str(), "");
    set_or_unset("HOME", saved_home.empty() ? nullptr : saved_home.c_str(), "");
    // Removes the whole tree, including the folders the editor made.
    std::string remove = "rm -rf '" + root + "'";
    ASSERT_EQ(system(remove.c_str()), 0);
}
