// PATH keeps only its absolute entries, so that no search for a program
// ever looks in the level folder the program runs in. The editor and the
// game each hold this test, word for word the same, for their own copy.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "twin/safe_path.h"

struct PathCase {
    const char *given;  // nullptr: PATH unset
    const char *kept;
};

TEST(SafePath, KeepsOnlyAbsoluteEntriesInTheirOrder)
{
    const PathCase cases[] = {
        {"/usr/local/bin:/usr/bin:/bin", "/usr/local/bin:/usr/bin:/bin"},
        {":/usr/bin:/bin", "/usr/bin:/bin"},
        {"/usr/bin:/bin:", "/usr/bin:/bin"},
        {"/usr/bin::/bin", "/usr/bin:/bin"},
        {".:/usr/bin", "/usr/bin"},
        {"bin:/opt/tools/bin:../bin:~/bin", "/opt/tools/bin"},
        {".", "/usr/bin:/bin"},
        {"", "/usr/bin:/bin"},
        {nullptr, "/usr/bin:/bin"},
    };
    const char *own = getenv("PATH");
    const std::string saved = own ? own : "";
    for (const PathCase &c : cases) {
        if (c.given)
            setenv("PATH", c.given, 1);
        else
            unsetenv("PATH");
        keep_absolute_path_entries();
        const char *path = getenv("PATH");
        EXPECT_STREQ(path, c.kept) << "PATH was " << (c.given ? c.given : "unset");
    }
    setenv("PATH", saved.c_str(), 1);
}
