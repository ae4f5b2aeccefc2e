// Ending the game other than by Escape. Once start-up is over, a signal,
// the close button or an X protocol error only sets a flag; the loop ends
// after the pass under way, and the game shuts down as after Escape. The
// flag is a lock-free atomic, so the signal handler, the library's input
// thread (which runs the close button callback and most X error handlers)
// and the main thread may all touch it. During start-up, which may be
// waiting on a slow display, a signal ends the game at once.
//
// The library's own handlers for SIGTERM and SIGINT shut it down from inside
// the handler, which can hang, or abort the program while it connects to the
// display; ours replace them from before the library starts. Xlib's default
// error handlers end the process from whichever thread met the error, which
// deadlocks the library's exit against its input thread. A lost connection
// cannot wait for the loop, since Xlib ends the process once its handler
// returns: the handler ends the process itself, without the exit handlers
// that would talk to the X server again.
#include <allegro.h>
#include <X11/Xlib.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <unistd.h>

#include "desktop/desktop.h"
#include "twin/display_connection.h"

static std::atomic<bool> asked_to_end{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler needs a lock-free flag");

static std::atomic<bool> started{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler reads it");

const int lost_display_status = 1;
const int ended_in_start_up_status = 1;
const int ending_signals[] = {SIGTERM, SIGINT, SIGHUP};

static void ask_to_end()
{
    asked_to_end.store(true, std::memory_order_relaxed);
}

static void on_signal(int)
{
    if (started.load(std::memory_order_relaxed)) {
        ask_to_end();
        return;
    }
    static const char said[] = "tarrow: asked to end during start-up\n";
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

void start_up_finished()
{
    started.store(true, std::memory_order_relaxed);
}

static int on_x_error(Display *display, XErrorEvent *error)
{
    if (!asked_to_end.load(std::memory_order_relaxed)) {
        char text[256];
        XGetErrorText(display, error->error_code, text, sizeof text);
        fprintf(stderr, "tarrow: the X server reported an error (%s); the game ends\n", text);
    }
    ask_to_end();
    return 0;
}

static int on_lost_display(Display *)
{
    fprintf(stderr, "tarrow: the connection to the X display was lost; the game ends\n");
    _exit(lost_display_status);
}

void install_exit_requests()
{
    set_close_button_callback(ask_to_end);
    XSetErrorHandler(on_x_error);
    XSetIOErrorHandler(on_lost_display);
}

bool exit_requested()
{
    return asked_to_end.load(std::memory_order_relaxed);
}
