// A recorded run as a file: text, one line per pass. docs/recorded_runs.md
// describes the format; this file reads and writes it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "level/entity.h"

// The keys a pass read, one bit each.
const uint8_t run_key_left = 1;
const uint8_t run_key_right = 2;
const uint8_t run_key_space = 4;
const uint8_t run_key_r = 8;
const uint8_t run_key_p = 16;
const uint8_t run_key_escape = 32;

struct RunPass {
    float step = 0;    // the time the world advanced by, seconds
    uint8_t keys = 0;  // run_key_* bits
};

// Where a moving entity (a player or a walker) stood when the run ended.
struct RunEnd {
    int32_t layer = 0, index = 0;
    float x = 0, y = 0;
};

struct RecordedRun {
    uint64_t level_checksum = 0;  // FNV-1a of map.txt's bytes
    bool has_start = false;       // tarrow --start X,Y was given
    int32_t start_x = 0, start_y = 0;
    std::vector<RunPass> passes;
    std::vector<RunEnd> ends;
};

// The most passes and end positions a file may hold: hours of play even
// uncapped, and far more movers than a level can hold in memory. The reader
// keeps every pass, so this bounds what a hostile file can make it take;
// the recorder finishes a run at max_run_passes, so that every run the game
// writes is one it reads.
const size_t max_run_passes = 20000000;
const size_t max_run_ends = 10000000;

// FNV-1a (64 bits) of map.txt in the working folder. False, with the reason,
// when it cannot be read whole.
bool level_checksum(uint64_t &checksum, std::string &reason);

// The header: version, level checksum, start.
void write_run_header(FILE *file, const RecordedRun &run);
void write_run_pass(FILE *file, const RunPass &pass);
// The end: every mover of the level, where it stands.
void write_run_end(FILE *file, const Map &map);
// Every mover of the level where it stands, in layer and array order.
std::vector<RunEnd> movers_of(const Map &map);

// Reads a run file whole. False, with what is wrong and on which line, for
// a file that cannot be read or is not a run of this version.
bool read_run_file(const char *path, RecordedRun &run, std::string &error);

// A float as the file writes it: hexadecimal, exact, in any locale.
std::string exact_text(float value);
// A float in the shortest decimal that reads back as the same float.
std::string short_text(float value);
