// Ending the editor other than by Escape. Once the level is loaded, a
// signal, the close button or an X protocol error only sets a flag; the
// frame loop ends at its next test and the level is saved on the same path
// as after Escape. The flag is a lock-free atomic, so the signal handler,
// the library's input thread (which runs the close button callback and most
// X error handlers) and the main thread may all touch it. Before the level
// is loaded there is nothing to save, and start-up may be waiting on a slow
// display, so a signal ends the editor at once.
//
// The library's own handlers for SIGTERM and SIGINT shut it down from inside
// the handler, which can hang and loses the level, or abort the program
// while it connects to the display; ours replace them from before the
// library starts. Xlib's default error handlers end the process from
// whichever thread met the error, which deadlocks the library's exit against
// its input thread.
//
// A lost connection cannot wait for the loop: Xlib ends the process as soon
// as its handler returns, so the handler writes the rescue copy of the level
// to a recovery file and ends the process itself, without running exit
// handlers that would talk to the X server again. It writes nothing before
// the level is loaded or once it is saved.
#include <allegro.h>
#include <X11/Xlib.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "desktop/desktop.h"
#include "level/file_safety.h"
#include "level/rescue_copy.h"
#include "twin/display_connection.h"

static std::atomic<bool> asked_to_end{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler needs a lock-free flag");

static const char *rescued_file = nullptr;
static std::atomic_flag rescuing = ATOMIC_FLAG_INIT;
const int lost_display_status = 1;
const int ended_in_start_up_status = 1;
const int ending_signals[] = {SIGTERM, SIGINT, SIGHUP};

static void ask_to_end()
{
    asked_to_end.store(true, std::memory_order_relaxed);
}

static void on_signal(int)
{
    if (level_loaded()) {
        ask_to_end();
        return;
    }
    static const char said[] =
        "plotwright: asked to end before the level was loaded; nothing was saved\n";
    ssize_t written = write(STDERR_FILENO, said, sizeof said - 1);
    (void)written;  // without standard error the status still tells
    _exit(ended_in_start_up_status);
}

static void install_signal_handlers()
{
    struct sigaction action = {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal_number : ending_signals)
        sigaction(signal_number, &action, nullptr);
}

// allegro_init puts its handlers for SIGTERM and SIGINT in place of ours
// (and ours back at allegro_exit), so the three signals are held back while
// it runs and ours put back before they are let through: one that came
// meanwhile then reaches ours. Held back, a signal could not end a start-up
// stuck on a display that never answers; so the display is first met with
// our handlers live. That first connection stays open until the library
// has its own, so that the server cannot reset in between.
int start_allegro()
{
    install_signal_handlers();
    Display *held = open_display_patiently();
    sigset_t ending, before;
    sigemptyset(&ending);
    for (int signal_number : ending_signals)
        sigaddset(&ending, signal_number);
    pthread_sigmask(SIG_BLOCK, &ending, &before);
    int result = allegro_init();
    install_signal_handlers();
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (held)
        XCloseDisplay(held);
    return result;
}

static int on_x_error(Display *display, XErrorEvent *error)
{
    if (!asked_to_end.load(std::memory_order_relaxed)) {
        char text[256];
        XGetErrorText(display, error->error_code, text, sizeof text);
        fprintf(stderr,
                "plotwright: the X server reported an error (%s); the editor saves the level "
                "and ends\n",
                text);
    }
    ask_to_end();
    return 0;
}

// Writes the rescue copy, when there is one, and says where it went.
static int rescue_level()
{
    RescueCopy copy = take_rescue_copy();
    if (copy.state == Rescue::nothing_loaded) {
        fprintf(stderr,
                "plotwright: the connection to the X display was lost before the level was "
                "loaded; nothing was written and %s is as it was\n",
                rescued_file);
        return lost_display_status;
    }
    if (copy.state == Rescue::saved) {
        fprintf(stderr,
                "plotwright: the connection to the X display was lost after the level was "
                "saved to %s; nothing is lost\n",
                rescued_file);
        return 0;
    }
    if (copy.state == Rescue::no_memory) {
        fprintf(stderr,
                "plotwright: the connection to the X display was lost, and there was not enough "
                "memory to keep a copy of the level's last changes: they are lost, and %s is as "
                "it was\n",
                rescued_file);
        return lost_display_status;
    }
    std::string reason;
    std::string recovery = write_numbered_copy(rescued_file, "recovered", copy.text, reason);
    if (!recovery.empty())
        fprintf(stderr,
                "plotwright: the connection to the X display was lost; the level was written "
                "to %s\n",
                recovery.c_str());
    else
        fprintf(stderr,
                "plotwright: the connection to the X display was lost and the level could not "
                "be written anywhere (%s): the changes are lost\n",
                reason.c_str());
    return lost_display_status;
}

// Runs on the thread that found the connection gone; a second thread that
// finds it too waits here until the first one has ended the process.
static int on_lost_display(Display *)
{
    if (rescuing.test_and_set()) {
        for (;;)
            pause();
    }
    _exit(rescue_level());
}

void install_exit_requests(const char *level_file)
{
    rescued_file = level_file;
    set_close_button_callback(ask_to_end);
    XSetErrorHandler(on_x_error);
    XSetIOErrorHandler(on_lost_display);
}

bool exit_requested()
{
    return asked_to_end.load(std::memory_order_relaxed);
}
