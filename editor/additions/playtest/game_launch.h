// Running Tarrow from the editor: the one installed beside it, in the
// editor's working folder (the level's), while the editor waits.
#pragma once

#include <string>
#include <vector>

// The Tarrow beside the running editor: the same folder in the package,
// the game's build output in the build tree. Empty when there is none;
// looked then names the places looked at.
std::string tarrow_beside_editor(std::string &looked);

// Runs program with arguments (no shell) and waits for it to end. A request
// to end the editor meanwhile is passed on to it as SIGTERM. quiet sends its
// standard output nowhere. Returns its exit status, 128 and the signal's
// number when a signal ended it, or not_started.
const int not_started = 127;  // as a shell says of a program it could not run
int run_and_wait(const std::string &program, const std::vector<std::string> &arguments,
                 bool quiet);
