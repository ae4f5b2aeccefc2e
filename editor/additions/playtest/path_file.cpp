// The game writes its places with to_chars, in the C locale's terms, and
// the editor reads them with from_chars, which knows no locale: Allegro's
// X driver switches the C library to the user's locale, whose decimal
// separator may be a comma, and scanf would then stop at the first point.
#include "additions/playtest/path_file.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

const size_t most_points = 4000000;  // pixels apart, far beyond any run a designer plays

// A finite number from text up to the first byte not part of it, in end.
static bool read_coordinate(const char *text, const char *line_end, float &value, const char *&end)
{
    std::from_chars_result read = std::from_chars(text, line_end, value);
    end = read.ptr;
    return read.ec == std::errc() && std::isfinite(value);
}

// "X Y", exactly, in the line's length bytes.
static bool read_place(const char *line, size_t length, PathPoint &point)
{
    const char *line_end = line + length;
    const char *end = nullptr;
    return read_coordinate(line, line_end, point.x, end) && end < line_end && *end == ' ' &&
           read_coordinate(end + 1, line_end, point.y, end) && end == line_end;
}

// Whether two places fall on the same pixel; the conversion stays within
// int32_t, as the drawing's does.
static bool same_pixel(PathPoint a, PathPoint b)
{
    auto pixel = [](float v) { return int32_t(std::fmax(std::fmin(v, 2e9f), -2e9f)); };
    return pixel(a.x) == pixel(b.x) && pixel(a.y) == pixel(b.y);
}

bool read_path_file(const std::string &path_file, PathPieces &pieces)
{
    pieces.clear();
    FILE *file = fopen(path_file.c_str(), "re");
    if (!file)
        return false;
    char *line = nullptr;
    size_t capacity = 0, points = 0;
    bool new_piece = true;
    for (ssize_t length; points < most_points && (length = getline(&line, &capacity, file)) > 0;) {
        size_t bytes = size_t(length) - (line[length - 1] == '\n');
        if (bytes == 0) {
            new_piece = true;
            continue;
        }
        PathPoint point;
        if (!read_place(line, bytes, point))
            break;
        if (new_piece)
            pieces.emplace_back();
        else if (same_pixel(point, pieces.back().back()))
            continue;
        pieces.back().push_back(point);
        new_piece = false;
        points++;
    }
    free(line);
    fclose(file);
    return !pieces.empty();
}
