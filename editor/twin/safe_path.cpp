// The environment's search paths without the entries that name the working
// folder: an empty entry means it, and a relative one is taken from it.
//
// The dynamic loader has read its own lists (LD_LIBRARY_PATH and the rest)
// before main; they are cleaned here for the helper programs the library
// starts, and by the launchers for the program itself.
//
// The editor and the game each hold this file, word for word the same
// (twins_test.sh compares them).
#include <cstdlib>
#include <string>

#include "twin/safe_path.h"

// Where the system's own programs live; the C library searches the same
// folders when PATH is unset.
static const char *const fallback_path = "/usr/bin:/bin";

// A list and the characters its reader separates entries with.
struct SearchList {
    const char *name;
    const char *separators;
};

static const SearchList search_lists[] = {
    {"PATH", ":"},
    {"LD_LIBRARY_PATH", ":;"},
    {"LD_PRELOAD", " :"},
    {"LD_AUDIT", ":"},
    {"XLOCALEDIR", ":"},           // Xlib's locale files, which name modules to load
    {"XLOCALELIBDIR", ":"},        // Xlib's locale modules
    {"XCURSOR_PATH", ":"},         // pointer themes
    {"XFILESEARCHPATH", ":"},      // xmessage's resource files
    {"XUSERFILESEARCHPATH", ":"},
    {"GCONV_PATH", ":"},           // the C library's character set modules
    {"LOCPATH", ":"},              // its locales
};

// Variables that each name one file or folder.
static const char *const single_paths[] = {
    "HOME",             // allegro.cfg, .allegrorc, .Xauthority, .XCompose
    "ALLEGRO",          // the folder of allegro.cfg
    "ALLEGRO_MODULES",  // the folder of modules.lst, whose modules are loaded
    "XAPPLRESDIR", "XAUTHORITY", "XCOMPOSEFILE", "XENVIRONMENT", "XKEYSYMDB",
};

// The absolute entries of entries, split at any of separators, joined by colons.
static std::string absolute_entries(const std::string &entries, const char *separators)
{
    std::string kept;
    std::string::size_type start = 0;
    while (start <= entries.size()) {
        std::string::size_type end = entries.find_first_of(separators, start);
        if (end == std::string::npos)
            end = entries.size();
        if (end > start && entries[start] == '/')
            kept += (kept.empty() ? "" : ":") + entries.substr(start, end - start);
        start = end + 1;
    }
    return kept;
}

void keep_absolute_path_entries()
{
    for (const SearchList &list : search_lists) {
        const char *value = getenv(list.name);
        std::string kept = absolute_entries(value ? value : "", list.separators);
        if (std::string(list.name) == "PATH")
            setenv("PATH", kept.empty() ? fallback_path : kept.c_str(), 1);
        else if (kept.empty())
            unsetenv(list.name);
        else
            setenv(list.name, kept.c_str(), 1);
    }
    for (const char *name : single_paths) {
        const char *value = getenv(name);
        if (value && value[0] != '/')
            unsetenv(name);
    }
}
