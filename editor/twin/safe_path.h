// A PATH that never names the working folder. The program runs inside a
// level folder, which may come from anywhere, and the library's message box
// finds its helper program (xmessage) by a PATH search: an empty or relative
// entry there would run a file of the level as that helper.
//
// The editor and the game each hold this file, word for word the same
// (twins_test.sh compares them).
#pragma once

// Drops the empty and relative entries of PATH; when no entry is left (or
// PATH is unset), PATH becomes /usr/bin:/bin. Call first thing in main,
// before anything can show a message.
void keep_absolute_path_entries();
