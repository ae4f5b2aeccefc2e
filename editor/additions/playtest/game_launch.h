// Running Tarrow from the editor: the one installed beside it, in the
// editor's working folder (the level's), either waited for (the game) or
// followed frame by frame while the editor goes on (the replay that draws
// the run's path).
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// The Tarrow beside the running editor: the same folder in the package,
// the game's build output in the build tree. Empty when there is none;
// looked then names the places looked at.
std::string tarrow_beside_editor(std::string &looked);

const int not_started = 127;  // as a shell says of a program it could not run

// A program the editor started. What it writes on standard error is passed
// on to the editor's own, and its first line kept for a message.
struct RunningProgram {
    pid_t pid = -1;                // -1 once it has ended and been reaped, or before
    int error_pipe = -1;           // the read end of its standard error
    std::string first_error_line;  // without its newline
    bool first_line_whole = false;
    bool asked_to_end = false;     // SIGTERM was sent
};

// Starts program with arguments (no shell, none of the editor's files
// open). quiet sends its standard output nowhere. False when it could not
// be started; a program that cannot be executed ends with not_started.
bool start_program(RunningProgram &running, const std::string &program,
                   const std::vector<std::string> &arguments, bool quiet);

// Whether the program has ended, without waiting; status then holds its
// exit status, or 128 and the signal's number when a signal ended it. A
// request to end the editor is passed on to it as SIGTERM.
bool program_ended(RunningProgram &running, int &status);

// Ends a program still running with SIGTERM and waits for it; does nothing
// when none runs.
void end_program(RunningProgram &running);

// Runs program and waits for it to end, as start_program and program_ended
// do; returns its status, or not_started.
int run_and_wait(RunningProgram &running, const std::string &program,
                 const std::vector<std::string> &arguments, bool quiet);

// What went wrong, for a message: name ("Tarrow"), how it ended (status)
// and the first line it wrote on standard error.
std::string failure_text(const std::string &name, int status, const RunningProgram &running);
