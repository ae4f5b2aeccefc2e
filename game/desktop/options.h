// Tarrow's command line. Every option sits beside the game: with none given
// the game starts, plays and looks as it always has.
#pragma once

#include <cstdint>

struct GameOptions {
    int scale = 1;                     // window pixels per back-buffer pixel, 1 to 4
    int fps_cap = 0;                   // passes a second at most, 10 to 1000; 0 runs uncapped
    bool check = false;                // check the level and exit, with no window
    const char *check_folder = ".";    // the level folder --check reads
    const char *record_file = nullptr; // --record: where the run is written
    const char *replay_file = nullptr; // --replay: the run played back
    const char *path_file = nullptr;   // --path: where --check --replay writes the player's places
    bool has_start = false;            // --start X,Y: the first player starts there
    int32_t start_x = 0, start_y = 0;
};

// What main does after reading the command line.
enum class OptionsOutcome { play, check, exit };

// Reads argv into options. --help and --version print their text and give
// exit with status 0; a word the game does not know prints one line on
// standard error and gives exit with status 2.
OptionsOutcome read_game_options(int argc, char **argv, GameOptions &options, int &exit_status);
