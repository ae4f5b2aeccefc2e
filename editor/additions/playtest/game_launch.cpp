// Tarrow is looked for only beside the editor's own executable, never
// through PATH or the level folder: a level folder must not be able to
// choose the program that plays it. Between fork and exec the child calls
// only what is safe in a copy of a program with threads.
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

#include "desktop/desktop.h"

const int wait_turn_ms = 20;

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

int run_and_wait(const std::string &program, const std::vector<std::string> &arguments,
                 bool quiet)
{
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(program.c_str()));
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    long open_max = sysconf(_SC_OPEN_MAX);
    int last_fd = open_max > 0 && open_max < 65536 ? int(open_max) : 65536;
    int nowhere = quiet ? open("/dev/null", O_WRONLY | O_CLOEXEC) : -1;

    pid_t child = fork();
    if (child == 0) {
        if (nowhere >= 0)
            dup2(nowhere, STDOUT_FILENO);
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
    if (child < 0)
        return not_started;
    bool passed_on = false;
    int status = 0;
    for (;;) {
        pid_t ended = waitpid(child, &status, WNOHANG);
        if (ended == child)
            break;
        if (ended < 0 && errno != EINTR)
            return not_started;
        if (exit_requested() && !passed_on) {
            kill(child, SIGTERM);
            passed_on = true;
        }
        rest(wait_turn_ms);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
