// Reading Tarrow's options. The version comes from the project's one
// version, handed to the code by the build as TARROW_VERSION.
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "desktop/options.h"

// The help text and the refusal messages below spell out 1 to 4, 10 to 1000 and -10000000 to
// 10000000 by hand, so changing any of these bounds means changing those texts too.
const int largest_scale = 4;
// A pass advances the level by a tenth of a second at most, and a capped
// pass lasts its period plus however late the sleep wakes: below ten a
// second every pass would be cut short and play would slow down. At ten a
// wake that comes late is lost, which only a very busy machine notices.
const int smallest_fps_cap = 10;
// read_count refuses more than four digits, so a cap above 9999 would also need that limit raised.
const int largest_fps_cap = 1000;
// The exit status for every refused command line; --help and --version leave exit_status at 0.
const int usage_error = 2;
const int32_t farthest_start = 10000000;  // every whole number to here is exact as a float

// Writes to standard output; read_game_options then returns exit with exit_status still 0.
static void print_help()
{
    fputs("Usage: tarrow [OPTION]...\n"
          "Plays the level in map.txt in the working folder.\n"
          "\n"
          "  --scale N         show the 800x600 picture N times as large (N from 1 to 4);\n"
          "                    on a smaller desktop the largest N that fits\n"
          "  --fps N           run at most N frames a second (10 to 1000), sleeping\n"
          "                    between them, at the usual speed of play; without it\n"
          "                    the game runs uncapped\n"
          "  --check [FOLDER]  read the level in FOLDER (default: the working folder)\n"
          "                    as the game does, print its messages, open no window;\n"
          "                    then warn, each with its line, of no player or more\n"
          "                    than one, frames of no size or outside the tileset,\n"
          "                    types outside 0 to 3, alike tiles on one spot,\n"
          "                    message boards whose frame is smaller than their\n"
          "                    panel, players and walkers that start inside a\n"
          "                    solid tile;\n"
          "                    exit 0 if it loads cleanly, 1 if with messages or\n"
          "                    warnings, 2 if it cannot be read\n"
          "  --start X,Y       start the level's first player with its top-left at\n"
          "                    world (X, Y), also after R; map.txt is not changed\n"
          "  --record FILE     write the run into FILE: each frame's time step and\n"
          "                    keys, the start, and where everything moving ended\n"
          "  --replay FILE     play the run recorded in FILE back in the window;\n"
          "                    Escape leaves it\n"
          "  --check --replay FILE [FOLDER]\n"
          "                    replay the run with no window on the level in FOLDER\n"
          "                    and print where the player ended; exit 0 if everything\n"
          "                    ends where the recording did, 1 if not, 2 if the run\n"
          "                    or the level cannot be read\n"
          "  --path FILE       with --check --replay: write into FILE the first\n"
          "                    player's top-left, \"X Y\", at the start and after\n"
          "                    each frame; at each restart an empty line, then a\n"
          "                    new piece from where the player starts again\n"
          "  --help            show this help and exit\n"
          "  --version         show the version and exit\n"
          "\n"
          "Keys: Left and Right run, Space jumps, R restarts the level, P pauses,\n"
          "Escape quits.\n",
          stdout);
}

// Prints text, then word, as one line: refuse(s, "unknown option ", "--foo") gives "tarrow:
// unknown option --foo (see tarrow --help)". The --path, --record and --replay calls pass the
// option as text and the rest of the message as word.
static OptionsOutcome refuse(int &exit_status, const char *text, const char *word)
{
    fprintf(stderr, "tarrow: %s%s (see tarrow --help)\n", text, word);
    exit_status = usage_error;
    return OptionsOutcome::exit;
}

// A whole number from smallest to largest, written in decimal digits alone.
static bool read_count(const char *text, int smallest, int largest, int &value)
{
    // Only digits are allowed, so signs, spaces and the empty string fail. Allowing four digits at
    // most keeps atoi far from int overflow. Leading zeros pass, so "0010" reads as 10.
    if (!text || !*text || strspn(text, "0123456789") != strlen(text) || strlen(text) > 4)
        return false;
    value = atoi(text);
    return value >= smallest && value <= largest;
}

// "X,Y": two whole numbers in decimal, each within farthest_start.
static bool read_start(const char *text, int32_t &x, int32_t &y)
{
    if (!text)
        return false;
    char *end = nullptr;
    // errno is cleared first, so that only an overflow in these two strtol calls (ERANGE) refuses
    // the text.
    errno = 0;
    long a = strtol(text, &end, 10);
    if (end == text || *end != ',' || errno)
        return false;
    const char *second = end + 1;
    long b = strtol(second, &end, 10);
    // strtol would skip leading spaces and take a '+'. These checks demand a digit, or a '-' then
    // a digit, at the start of each number. So " 5,3" and "+5,3" fail, while "-12,40" gives x =
    // -12 and y = 40.
    if (end == second || *end != '\0' || errno || !isdigit(static_cast<unsigned char>(text[text[0] == '-'])) ||
        !isdigit(static_cast<unsigned char>(second[second[0] == '-'])))
        return false;
    // The range is checked on the long values before narrowing, so no value beyond int32_t reaches
    // the casts.
    if (a < -farthest_start || a > farthest_start || b < -farthest_start || b > farthest_start)
        return false;
    x = static_cast<int32_t>(a);
    y = static_cast<int32_t>(b);
    return true;
}

// Walks argv once, and an option that takes a value consumes the next word by i++. A repeated
// option overwrites the earlier one, so --scale 2 --scale 3 gives 3. The checks that join options
// wait until every word is read, so the order of the options does not matter to them.
OptionsOutcome read_game_options(int argc, char **argv, GameOptions &options, int &exit_status)
{
    exit_status = 0;
    bool folder_given = false;
    for (int i = 1; i < argc; i++) {
        const char *word = argv[i];
        // Null past the last word; the refusals show that case as "nothing".
        const char *value = i + 1 < argc ? argv[i + 1] : nullptr;
        // Returns at once, so words after --help are never read; a bad word before it has already
        // been refused.
        if (strcmp(word, "--help") == 0) {
            print_help();
            return OptionsOutcome::exit;
        }
        if (strcmp(word, "--version") == 0) {
            printf("tarrow %s\n", TARROW_VERSION);
            return OptionsOutcome::exit;
        }
        if (strcmp(word, "--scale") == 0) {
            if (!read_count(value, 1, largest_scale, options.scale))
                return refuse(exit_status, "--scale takes a whole number from 1 to 4, not ",
                              value ? value : "nothing");
            i++;
        } else if (strcmp(word, "--fps") == 0) {
            if (!read_count(value, smallest_fps_cap, largest_fps_cap, options.fps_cap))
                return refuse(exit_status, "--fps takes a whole number from 10 to 1000, not ",
                              value ? value : "nothing");
            i++;
        } else if (strcmp(word, "--check") == 0) {
            options.check = true;
            // The folder is optional: a following word that is no option is it.
            if (value && value[0] != '-') {
                options.check_folder = value;
                folder_given = true;
                i++;
            }
        } else if (strcmp(word, "--start") == 0) {
            if (!read_start(value, options.start_x, options.start_y))
                return refuse(exit_status, "--start takes X,Y, two whole numbers from -10000000 to 10000000, not ",
                              value ? value : "nothing");
            options.has_start = true;
            i++;
        } else if (strcmp(word, "--path") == 0) {
            if (!value || !*value)
                return refuse(exit_status, word, " takes the name of a file");
            options.path_file = value;
            i++;
        } else if (strcmp(word, "--record") == 0 || strcmp(word, "--replay") == 0) {
            // The fifth character tells the two apart: "--record" has 'c' there and "--replay" has
            // 'p'.
            if (!value || !*value)
                return refuse(exit_status, word, " takes the name of a file");
            (word[4] == 'c' ? options.record_file : options.replay_file) = value;
            i++;
        } else if (word[0] == '-') {
            return refuse(exit_status, "unknown option ", word);
        } else if (options.check && options.replay_file && !folder_given) {
            // --check --replay FILE FOLDER: the folder after the file.
            options.check_folder = word;
            folder_given = true;
        } else {
            return refuse(exit_status, "unexpected argument ", word);
        }
    }
    // A run holds its own start; a check neither records nor moves the player.
    if (options.replay_file && (options.record_file || options.has_start))
        return refuse(exit_status, "--replay plays the run as recorded, with its own start; ",
                      "leave out --record and --start");
    // When both are given, the message names --start.
    if (options.check && (options.record_file || options.has_start))
        return refuse(exit_status, "--check takes no ", options.has_start ? "--start" : "--record");
    // --path also needs both --check and --replay, given in any order.
    if (options.path_file && !(options.check && options.replay_file))
        return refuse(exit_status, "--path goes only with --check --replay", "");
    // --check with --replay also gives check, with replay_file set.
    return options.check ? OptionsOutcome::check : OptionsOutcome::play;
}
