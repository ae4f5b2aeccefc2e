// Tarrow is looked for only beside the editor's own executable, never
// through PATH or the level folder: a level folder must not be able to
// choose the program that plays it. Between fork and exec the child calls
// only what is safe in a copy of a program with threads.
//
// A program's standard error goes into a pipe that the editor reads without
// waiting whenever it looks at the program, copying it to its own standard
// error: the user's terminal still sees it, and the first line is kept to
// say why a program failed.
#include "additions/playtest/game_launch.h"

#include <allegro.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "desktop/desktop.h"

const int wait_turn_ms = 20;
const int ending_grace_ms = 3000;  // after SIGTERM, before SIGKILL
const size_t longest_error_line = 300;

static bool runnable_file(const std::string &path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           access(path.c_str(), X_OK) == 0;
}

std::string tarrow_beside_editor(std::string &looked)
{
    char self[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        looked = "nowhere: /proc/self/exe does not name the editor";
        return "";
    }
    self[length] = '\0';
    std::string folder(self);
    folder.erase(folder.rfind('/') + 1);
    const std::string places[] = {folder + "tarrow", folder + "../game/tarrow"};
    for (const std::string &place : places)
        if (runnable_file(place))
            return place;
    looked = places[0] + " and " + places[1];
    return "";
}

bool start_program(RunningProgram &running, const std::string &program,
                   const std::vector<std::string> &arguments, bool quiet)
{
    running = RunningProgram();
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(program.c_str()));
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    long open_max = sysconf(_SC_OPEN_MAX);
    int last_fd = open_max > 0 && open_max < 65536 ? int(open_max) : 65536;
    int nowhere = quiet ? open("/dev/null", O_WRONLY | O_CLOEXEC) : -1;
    int error_pipe[2] = {-1, -1};
    if (pipe2(error_pipe, O_CLOEXEC) != 0)
        error_pipe[0] = error_pipe[1] = -1;  // its standard error is then the editor's

    pid_t child = fork();
    if (child == 0) {
        if (nowhere >= 0)
            dup2(nowhere, STDOUT_FILENO);
        if (error_pipe[1] >= 0)
            dup2(error_pipe[1], STDERR_FILENO);
        // The editor's X connection and files are not the game's.
        for (int fd = 3; fd < last_fd; fd++)
            close(fd);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        execv(argv[0], argv.data());
        static const char said[] = "plotwright: Tarrow could not be started\n";
        ssize_t written = write(STDERR_FILENO, said, sizeof said - 1);
        (void)written;  // the editor goes on either way
        _exit(not_started);
    }
    if (nowhere >= 0)
        close(nowhere);
    if (error_pipe[1] >= 0)
        close(error_pipe[1]);
    if (child < 0) {
        if (error_pipe[0] >= 0)
            close(error_pipe[0]);
        return false;
    }
    if (error_pipe[0] >= 0)
        fcntl(error_pipe[0], F_SETFL, O_NONBLOCK);
    running.pid = child;
    running.error_pipe = error_pipe[0];
    return true;
}

// Keeps the first line of what the program wrote, up to longest_error_line.
static void keep_first_line(RunningProgram &running, const char *bytes, size_t count)
{
    for (size_t i = 0; i < count && !running.first_line_whole; i++) {
        if (bytes[i] == '\n' || running.first_error_line.size() == longest_error_line)
            running.first_line_whole = true;
        else
            running.first_error_line += bytes[i];
    }
}

// Passes on what the program has written on standard error so far.
static void take_error_output(RunningProgram &running)
{
    if (running.error_pipe < 0)
        return;
    char bytes[4096];
    ssize_t count;
    while ((count = read(running.error_pipe, bytes, sizeof bytes)) > 0 ||
           (count < 0 && errno == EINTR)) {
        if (count <= 0)
            continue;
        keep_first_line(running, bytes, size_t(count));
        ssize_t written = write(STDERR_FILENO, bytes, size_t(count));
        (void)written;  // the terminal may be gone; the first line is kept all the same
    }
}

// Reads what is left of its standard error and forgets the program.
static void finish(RunningProgram &running)
{
    take_error_output(running);
    if (running.error_pipe >= 0)
        close(running.error_pipe);
    running.error_pipe = -1;
    running.pid = -1;
}

static int exit_status(int status)
{
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool program_ended(RunningProgram &running, int &status)
{
    if (running.pid < 0) {
        status = not_started;
        return true;
    }
    take_error_output(running);
    if (exit_requested() && !running.asked_to_end) {
        kill(running.pid, SIGTERM);
        running.asked_to_end = true;
    }
    int raw = 0;
    pid_t ended = waitpid(running.pid, &raw, WNOHANG);
    if (ended == 0 || (ended < 0 && errno == EINTR))
        return false;
    status = ended == running.pid ? exit_status(raw) : not_started;
    finish(running);
    return true;
}

void end_program(RunningProgram &running)
{
    if (running.pid < 0)
        return;
    kill(running.pid, SIGTERM);
    running.asked_to_end = true;
    int status = 0, waited_ms = 0;
    while (!program_ended(running, status)) {
        if (waited_ms >= ending_grace_ms && waited_ms - wait_turn_ms < ending_grace_ms)
            kill(running.pid, SIGKILL);
        rest(wait_turn_ms);
        waited_ms += wait_turn_ms;
    }
}

int run_and_wait(RunningProgram &running, const std::string &program,
                 const std::vector<std::string> &arguments, bool quiet)
{
    if (!start_program(running, program, arguments, quiet))
        return not_started;
    int status = 0;
    while (!program_ended(running, status))
        rest(wait_turn_ms);
    return status;
}

std::string failure_text(const std::string &name, int status, const RunningProgram &running)
{
    std::string text = name;
    if (status > 128 && status < 128 + NSIG)
        text += " was ended by signal " + std::to_string(status - 128) + " (" +
                strsignal(status - 128) + ")";
    else
        text += " ended with status " + std::to_string(status);
    if (!running.first_error_line.empty())
        text += ": " + running.first_error_line;
    return text;
}
