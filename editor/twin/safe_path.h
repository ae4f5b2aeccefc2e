// Search paths that never name the working folder. The program runs inside
// a level folder, which may come from anywhere. The library's message box
// finds its helper program (xmessage) by a PATH search; the library reads its
// configuration (allegro.cfg) through ALLEGRO and HOME and its modules
// through ALLEGRO_MODULES; Xlib reads locale files, which name modules it
// loads, and the C library loads character set modules. An empty or
// relative entry in any of these would take a file of the level instead.
//
// The editor and the game each hold this file, word for word the same
// (twins_test.sh compares them).
#pragma once

// Drops the empty and relative entries of every search list the program,
// its libraries and its helper program read, and unsets a variable that
// names one file or folder by a relative path; a list left with no entry is
// unset, except PATH, which becomes /usr/bin:/bin. Call first thing in main,
// before anything can show a message or start the library.
void keep_absolute_path_entries();
