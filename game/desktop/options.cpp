// Reading Tarrow's options. The version comes from the project's one
// version, handed to the code by the build as TARROW_VERSION.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "desktop/options.h"

const int largest_scale = 4;
// A pass advances the level by a tenth of a second at most, and a capped
// pass lasts its period plus however late the sleep wakes: below ten a
// second every pass would be cut short and play would slow down. At ten a
// wake that comes late is lost, which only a very busy machine notices.
const int smallest_fps_cap = 10;
const int largest_fps_cap = 1000;
const int usage_error = 2;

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
          "                    exit 0 if it loads cleanly, 1 if with messages,\n"
          "                    2 if it cannot be read\n"
          "  --help            show this help and exit\n"
          "  --version         show the version and exit\n"
          "\n"
          "Keys: Left and Right run, Space jumps, R restarts the level, P pauses,\n"
          "Escape quits.\n",
          stdout);
}

static OptionsOutcome refuse(int &exit_status, const char *text, const char *word)
{
    fprintf(stderr, "tarrow: %s%s (see tarrow --help)\n", text, word);
    exit_status = usage_error;
    return OptionsOutcome::exit;
}

// A whole number from smallest to largest, written in decimal digits alone.
static bool read_count(const char *text, int smallest, int largest, int &value)
{
    if (!text || !*text || strspn(text, "0123456789") != strlen(text) || strlen(text) > 4)
        return false;
    value = atoi(text);
    return value >= smallest && value <= largest;
}

OptionsOutcome read_game_options(int argc, char **argv, GameOptions &options, int &exit_status)
{
    exit_status = 0;
    for (int i = 1; i < argc; i++) {
        const char *word = argv[i];
        const char *value = i + 1 < argc ? argv[i + 1] : nullptr;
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
                i++;
            }
        } else if (word[0] == '-') {
            return refuse(exit_status, "unknown option ", word);
        } else {
            return refuse(exit_status, "unexpected argument ", word);
        }
    }
    return options.check ? OptionsOutcome::check : OptionsOutcome::play;
}
