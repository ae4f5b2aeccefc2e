// The atlas comes from a level folder, so it is read as untrusted text: at
// most atlas_max_size bytes and atlas_max_pictures pictures, numbers in
// plain decimal that fit the tileset, and every fault reported once.
#include "additions/picker/atlas.h"

#include <cstdio>

#include "additions/picker/small_text_file.h"

static const char first_line[] = "plotwright-atlas 1";

static bool blank(char c)
{
    return c == ' ' || c == '\t';
}

// Reads a decimal number of at most nine digits at line[at], ended by a
// blank or the line's end, then skips the blanks after it; false when there
// is none.
static bool read_number(const std::string &line, size_t &at, int64_t &number)
{
    // at stays where the number began only when no digit is there, which is the case that returns
    // false.
    size_t start = at;
    number = 0;
    // The loop may take a tenth digit only so that the check below can refuse it. Nine digits keep
    // every value below 10^9, so x + width in read_picture cannot overflow.
    while (at < line.size() && line[at] >= '0' && line[at] <= '9' && at - start < 10)
        number = number * 10 + (line[at++] - '0');
    // A digit run followed by anything but a blank or the line's end, such as "12a", is refused
    // rather than read as 12.
    if (at == start || at - start > 9 || (at < line.size() && !blank(line[at])))
        return false;
    while (at < line.size() && blank(line[at]))
        at++;
    return true;
}

// One picture line; false when it does not read as "x y width height name"
// with a rectangle inside the tileset.
static bool read_picture(const std::string &line, int32_t tileset_width, int32_t tileset_height,
                         AtlasPicture &picture)
{
    size_t at = 0;
    int64_t x, y, width, height;
    if (!read_number(line, at, x) || !read_number(line, at, y) || !read_number(line, at, width) ||
        !read_number(line, at, height))
        return false;
    // No value can be negative, since no minus sign is read, so these checks cover every way out
    // of the tileset. In a 64-pixel-wide tileset, x 60 width 4 fits while x 60 width 5 is refused.
    if (width < 1 || height < 1 || x + width > tileset_width || y + height > tileset_height)
        return false;
    // The casts are exact because every value is below 10^9. The name is all that follows the
    // blanks after height, with its own blanks kept, and may be empty.
    picture = {int32_t(x), int32_t(y), int32_t(width), int32_t(height), line.substr(at)};
    return true;
}

Atlas parse_atlas(const std::string &text, int32_t tileset_width, int32_t tileset_height,
                  std::string &complaint)
{
    Atlas atlas;
    complaint.clear();
    size_t skipped = 0, first_skipped = 0, line_number = 0;
    bool too_many = false;
    // A last line without '\n' is still read, and a text ending in '\n' yields no empty line after
    // it.
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        line_number++;
        // Only one trailing '\r' is dropped, so files with CRLF line ends read the same as files
        // with LF.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line_number == 1) {
            if (line != first_line) {
                complaint = "its first line is not \"" + std::string(first_line) + "\"";
                // A wrong first line discards everything, returning an atlas whose found is false.
                return Atlas();
            }
            atlas.found = true;
            continue;
        }
        size_t first = line.find_first_not_of(" \t");
        // Blank lines and comment lines count toward line_number but never as skipped, and never
        // against the picture limit.
        if (first == std::string::npos || line[first] == '#')
            continue;
        AtlasPicture picture;
        // The limit is checked only when one more picture line arrives, so exactly
        // atlas_max_pictures pictures followed by comments does not set too_many.
        if (atlas.pictures.size() >= atlas_max_pictures) {
            too_many = true;
            break;
        }
        if (read_picture(line.substr(first), tileset_width, tileset_height, picture)) {
            atlas.pictures.push_back(picture);
        } else if (skipped++ == 0) {
            first_skipped = line_number;
        }
    }
    // found is still false here only when text is empty, since a wrong first line has already
    // returned.
    if (!atlas.found) {
        complaint = "it is empty";
        return atlas;
    }
    if (skipped > 0)
        complaint = "skipped " + std::to_string(skipped) +
                    " lines that are not \"x y width height name\" inside the tileset (the first is line " +
                    std::to_string(first_skipped) + ")";
    if (too_many)
        complaint += std::string(complaint.empty() ? "" : "; ") + "read only its first " +
                     std::to_string(atlas_max_pictures) + " pictures";
    return atlas;
}

Atlas read_atlas(const char *tileset_name, int32_t tileset_width, int32_t tileset_height)
{
    std::string file_name = std::string(tileset_name) + ".atlas";
    std::string text, reason;
    // An empty reason means there is no atlas file, so its absence is silent.
    if (!read_small_text_file(file_name.c_str(), atlas_max_size, text, reason)) {
        if (!reason.empty())
            fprintf(stderr, "plotwright: ignoring the atlas %s: %s; the picker uses a grid\n",
                    file_name.c_str(), reason.c_str());
        return Atlas();
    }
    std::string complaint;
    Atlas atlas = parse_atlas(text, tileset_width, tileset_height, complaint);
    if (!atlas.found)
        fprintf(stderr, "plotwright: ignoring the atlas %s: %s; the picker uses a grid\n",
                file_name.c_str(), complaint.c_str());
    else if (!complaint.empty())
        fprintf(stderr, "plotwright: atlas %s: %s\n", file_name.c_str(), complaint.c_str());
    return atlas;
}

int picture_at(const Atlas &atlas, int64_t x, int64_t y)
{
    for (size_t i = 0; i < atlas.pictures.size(); i++) {
        const AtlasPicture &p = atlas.pictures[i];
        // The edges are half-open, with the sums in int64. Where pictures overlap, the earliest
        // listed one wins.
        if (x >= p.x && y >= p.y && x < int64_t(p.x) + p.width && y < int64_t(p.y) + p.height)
            return int(i);
    }
    return -1;
}
