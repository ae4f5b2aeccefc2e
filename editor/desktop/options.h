// Plotwright's command line. Every option sits beside the editor: with none
// given it starts, edits and saves as it always has.
#pragma once

#include <string>

struct EditorOptions {
    int scale = 1;          // window pixels per back-buffer pixel, 1 to 4
    int undo_memory = 128;  // MiB the undo history may keep, 1 to 1024
    std::string new_folder;   // --new: the folder of a level to make, or ""
    std::string new_tileset;  // --tileset: the picture the new level names
};

// Reads argv into options. Returns -1 when the editor is to start; otherwise
// the status to exit with at once: 0 after --help or --version printed their
// text, 2 after one line on standard error about a word it does not know.
int read_editor_options(int argc, char **argv, EditorOptions &options);
