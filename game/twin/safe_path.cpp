// PATH without the entries that name the working folder: an empty entry
// means it, and a relative one is taken from it.
//
// The editor and the game each hold this file, word for word the same
// (twins_test.sh compares them).
#include <cstdlib>
#include <string>

#include "twin/safe_path.h"

// Where the system's own programs live; the C library searches the same
// folders when PATH is unset.
static const char *const fallback_path = "/usr/bin:/bin";

void keep_absolute_path_entries()
{
    const char *path = getenv("PATH");
    std::string entries = path ? path : "";
    std::string kept;
    std::string::size_type start = 0;
    while (start <= entries.size()) {
        std::string::size_type end = entries.find(':', start);
        if (end == std::string::npos)
            end = entries.size();
        if (end > start && entries[start] == '/')
            kept += (kept.empty() ? "" : ":") + entries.substr(start, end - start);
        start = end + 1;
    }
    setenv("PATH", kept.empty() ? fallback_path : kept.c_str(), 1);
}
