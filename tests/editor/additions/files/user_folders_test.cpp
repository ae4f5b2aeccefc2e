// Where the editor keeps things for the user (play-test recordings and the
// clipboard in the cache, the picker's grids in the config):
// $XDG_CACHE_HOME (or $XDG_CONFIG_HOME) when absolute, else ~/.cache (or
// ~/.config), then plotwright, made as needed; nowhere when neither names
// an absolute folder, or when root would make it in another user's home.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "additions/files/user_folders.h"

struct CacheCase {
    const char *xdg_cache_home;  // null: unset; "@" stands for the test's folder
    const char *home;
    const char *expected;        // under the test's folder; null: none
};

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

struct FolderKind {
    const char *variable;
    const char *under_home;
    std::string (*folder)();
};

TEST(UserFolders, FolderFollowsXdgThenHome)
{
    char pattern[] = "/tmp/cache_test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string root = pattern;
    std::string saved_home = getenv("HOME") ? getenv("HOME") : "";
    const FolderKind kinds[] = {
        {"XDG_CACHE_HOME", ".cache", editor_cache_folder},
        {"XDG_CONFIG_HOME", ".config", editor_config_folder},
    };
    mkdir((root + "/home").c_str(), 0700);
    for (const FolderKind &kind : kinds) {
        std::string saved_xdg = getenv(kind.variable) ? getenv(kind.variable) : "";
        std::string in_home = std::string("@/home/") + kind.under_home + "/plotwright";
        const CacheCase cases[] = {
            {"@/xdg", "@/home", "@/xdg/plotwright"},
            {"relative", "@/home", in_home.c_str()},
            {nullptr, "@/home", in_home.c_str()},
            {"", "@/home", in_home.c_str()},
            {"relative", "also_relative", nullptr},
            {nullptr, nullptr, nullptr},
        };
        for (const CacheCase &c : cases) {
            set_or_unset(kind.variable, c.xdg_cache_home, root);
            set_or_unset("HOME", c.home, root);
            std::string expected = c.expected ? with_root(c.expected, root) : "";
            EXPECT_EQ(kind.folder(), expected)
                << kind.variable << " " << (c.xdg_cache_home ? c.xdg_cache_home : "unset")
                << ", HOME " << (c.home ? c.home : "unset");
            struct stat status;
            if (c.expected) {
                EXPECT_TRUE(stat(expected.c_str(), &status) == 0 && S_ISDIR(status.st_mode));
            }
        }
        // Root with another user's home makes nothing in it, not even the
        // missing ~/.cache or ~/.config.
        if (geteuid() == 0) {
            std::string other = root + "/other";
            mkdir(other.c_str(), 0755);
            ASSERT_EQ(chown(other.c_str(), 1000, 1000), 0);
            unsetenv(kind.variable);
            setenv("HOME", other.c_str(), 1);
            EXPECT_EQ(kind.folder(), "") << kind.variable;
            struct stat status;
            EXPECT_NE(stat((other + "/" + kind.under_home).c_str(), &status), 0) << kind.variable;
        }
        set_or_unset(kind.variable, saved_xdg.empty() ? nullptr : saved_xdg.c_str(), "");
    }
    set_or_unset("HOME", saved_home.empty() ? nullptr : saved_home.c_str(), "");
    std::string remove = "rm -rf '" + root + "'";
    ASSERT_EQ(system(remove.c_str()), 0);
}
