// PATH and the other search paths keep only their absolute entries, so
// that no search for a program, a library, a module or a configuration file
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

struct SearchPathCase {
    const char *name;
    const char *given;  // nullptr: unset
    const char *kept;   // nullptr: unset
};

// Each list is split as its reader splits it (the loader takes ';' in
// LD_LIBRARY_PATH and ' ' in LD_PRELOAD as separators too); a list with no
// absolute entry, and a single path that is relative, are unset.
TEST(SafePath, OtherSearchPathsKeepOnlyAbsoluteEntries)
{
    const SearchPathCase cases[] = {
        {"LD_LIBRARY_PATH", ":/opt/lib", "/opt/lib"},
        {"LD_LIBRARY_PATH", "/opt/lib;;/usr/lib", "/opt/lib:/usr/lib"},
        {"LD_LIBRARY_PATH", "lib:.", nullptr},
        {"LD_LIBRARY_PATH", "", nullptr},
        {"LD_PRELOAD", "./evil.so /opt/a b.so:/opt/c.so", "/opt/a:/opt/c.so"},
        {"LD_AUDIT", "/opt/audit lib.so:audit.so", "/opt/audit lib.so"},
        {"XLOCALEDIR", "locale:/usr/share/X11/locale", "/usr/share/X11/locale"},
        {"XLOCALELIBDIR", ".", nullptr},
        {"XCURSOR_PATH", "~/.icons:/usr/share/icons", "/usr/share/icons"},
        {"XFILESEARCHPATH", "%N%S:/usr/lib/X11/%T/%N%S", "/usr/lib/X11/%T/%N%S"},
        {"XUSERFILESEARCHPATH", "app-defaults/%N", nullptr},
        {"GCONV_PATH", ":", nullptr},
        {"LOCPATH", "/usr/lib/locale", "/usr/lib/locale"},
        {"HOME", "home", nullptr},
        {"HOME", "", nullptr},
        {"HOME", "/home/player:x", "/home/player:x"},
        {"ALLEGRO", ".", nullptr},
        {"ALLEGRO_MODULES", "modules", nullptr},
        {"ALLEGRO_MODULES", "/usr/lib/allegro", "/usr/lib/allegro"},
        {"XAUTHORITY", ".Xauthority", nullptr},
        {"XCOMPOSEFILE", "Compose", nullptr},
        {"XENVIRONMENT", "Xdefaults", nullptr},
        {"XKEYSYMDB", "XKeysymDB", nullptr},
        {"XAPPLRESDIR", "", nullptr},
        {"XAPPLRESDIR", nullptr, nullptr},
    };
    for (const SearchPathCase &c : cases) {
        const char *own = getenv(c.name);
        const bool was_set = own;
        const std::string saved = own ? own : "";
        if (c.given)
            setenv(c.name, c.given, 1);
        else
            unsetenv(c.name);
        keep_absolute_path_entries();
        const char *value = getenv(c.name);
        EXPECT_STREQ(value, c.kept) << c.name << " was " << (c.given ? c.given : "unset");
        if (was_set)
            setenv(c.name, saved.c_str(), 1);
        else
            unsetenv(c.name);
    }
}
