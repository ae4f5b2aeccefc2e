// Reading Plotwright's options. The version comes from the project's one
// version, handed to the code by the build as TARROW_VERSION.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "desktop/options.h"

const int largest_scale = 4;
const int largest_undo_memory = 1024;
const int start_editor = -1;
// Matches the status the header promises for a word that is not understood; start_editor's -1
// cannot be mistaken for an exit status of 0 or 2.
const int usage_error = 2;

static void print_help()
{
    fputs("Usage: plotwright [OPTION]...\n"
          "Edits the level in map.txt in the working folder; Escape saves it, Ctrl+S\n"
          "saves it and goes on, F5 saves it and plays it in the tarrow installed\n"
          "beside the editor (F6 from the pointer), F1 lists the keys.\n"
          "\n"
          "  --scale N        show the 800x600 picture N times as large (N from 1 to 4);\n"
          "                   on a smaller desktop the largest N that fits\n"
          "  --undo-memory N  keep at most N MiB of copies for undo and redo (N from 1\n"
          "                   to 1024, 128 by default); the oldest changes go first, and\n"
          "                   a change whose copy of the tiles it changes alone takes\n"
          "                   more cannot be undone, nor can the changes before it\n"
          "  --new FOLDER --tileset PICTURE\n"
          "                   make FOLDER (not its parents) with a copy of PICTURE (and\n"
          "                   of PICTURE.atlas, when there is one) and an empty level\n"
          "                   that names it, and edit that level\n"
          "  --help           show this help and exit\n"
          "  --version        show the version and exit\n",
          stdout);
}

// The word is appended with nothing in between, so each text ends with its own space where it
// needs one. Checks that have no word pass "".
static int refuse(const char *text, const char *word)
{
    fprintf(stderr, "plotwright: %s%s (see plotwright --help)\n", text, word);
    return usage_error;
}

// A whole number from 1 to largest, written in decimal digits alone.
static bool read_count(const char *text, int largest, int &value)
{
    // Digits alone rule out signs, spaces and points. The four-digit cap keeps atoi from
    // overflowing; leading zeros pass, so "0004" reads as 4. Null or empty text is refused before
    // strlen is reached.
    if (!text || !*text || strspn(text, "0123456789") != strlen(text) || strlen(text) > 4)
        return false;
    value = atoi(text);
    // On a false return the field already holds the refused number, e.g. 0 for "0". The caller
    // then exits at once, so nothing reads it.
    return value >= 1 && value <= largest;
}

int read_editor_options(int argc, char **argv, EditorOptions &options)
{
    for (int i = 1; i < argc; i++) {
        const char *word = argv[i];
        // Null after the last word. An option that takes a value consumes the next word whatever
        // it is, so "--new --help" makes a folder named "--help" and shows no help.
        const char *value = i + 1 < argc ? argv[i + 1] : nullptr;
        // --help and --version act as soon as they are met, so words after them go unchecked:
        // "--help --bogus" exits 0, while "--bogus --help" exits 2.
        if (strcmp(word, "--help") == 0) {
            print_help();
            return 0;
        }
        if (strcmp(word, "--version") == 0) {
            printf("plotwright %s\n", TARROW_VERSION);
            return 0;
        }
        // A repeated option overwrites the earlier value, so the last one given wins.
        if (strcmp(word, "--scale") == 0) {
            if (!read_count(value, largest_scale, options.scale))
                return refuse("--scale takes a whole number from 1 to 4, not ",
                              value ? value : "nothing");
            i++;
        } else if (strcmp(word, "--undo-memory") == 0) {
            if (!read_count(value, largest_undo_memory, options.undo_memory))
                return refuse("--undo-memory takes a whole number from 1 to 1024, not ",
                              value ? value : "nothing");
            i++;
        } else if (strcmp(word, "--new") == 0) {
            if (!value || !*value)
                return refuse("--new takes the folder to make, not ",
                              value ? "an empty word" : "nothing");
            options.new_folder = value;
            i++;
        } else if (strcmp(word, "--tileset") == 0) {
            if (!value || !*value)
                return refuse("--tileset takes a picture, not ", value ? "an empty word" : "nothing");
            options.new_tileset = value;
            i++;
        } else if (word[0] == '-') {
            return refuse("unknown option ", word);
        } else {
            return refuse("unexpected argument ", word);
        }
    }
    // The pairing is checked only after every word is read, so --new and --tileset may come in
    // either order.
    if (!options.new_folder.empty() && options.new_tileset.empty())
        return refuse("--new needs --tileset PICTURE", "");
    if (options.new_folder.empty() && !options.new_tileset.empty())
        return refuse("--tileset goes with --new FOLDER", "");
    return start_editor;
}
