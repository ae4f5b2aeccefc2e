// The file tarrow --check --replay --path writes: the first player's
// top-left at the start and after each pass, one line "X Y" each, with an
// empty line where the run restarted (R), so that each piece of the run
// stands apart.
#pragma once

#include <string>
#include <vector>

struct PathPoint {
    float x, y;
};

// The run's path, one piece from each start or restart to the next.
using PathPieces = std::vector<std::vector<PathPoint>>;

// Reads the file into pieces, none empty; false when it cannot be read or
// holds no place.
bool read_path_file(const std::string &path_file, PathPieces &pieces);
