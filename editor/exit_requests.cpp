// Ending the editor other than by Escape. A signal, the close button or an X
// protocol error only sets a flag; the frame loop ends at its next test and
// the level is saved on the same path as after Escape. The flag is a
// lock-free atomic, so the signal handler, the library's input thread (which
// runs the close button callback and most X error handlers) and the main
// thread may all touch it.
//
// The library's own handlers for SIGTERM and SIGINT shut it down from inside
// the handler, which can hang and loses the level; these replace them. Xlib's
// default error handlers end the process from whichever thread met the
// error, which deadlocks the library's exit against its input thread.
//
// A lost connection cannot wait for the loop: Xlib ends the process as soon
// as its handler returns, so the handler writes the level to a recovery file
// and ends the process itself, without running exit handlers that would
// talk to the X server again.
#include <allegro.h>
#include <X11/Xlib.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <unistd.h>

#include "desktop.h"
#include "editor.h"
#include "file_safety.h"

static std::atomic<bool> asked_to_end{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler needs a lock-free flag");

static const char *rescued_file = nullptr;
static std::atomic_flag rescuing = ATOMIC_FLAG_INIT;
const int lost_display_status = 1;

static void ask_to_end()
{
    asked_to_end.store(true, std::memory_order_relaxed);
}

static void on_signal(int)
{
    ask_to_end();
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

// Runs on the thread that found the connection gone; a second thread that
// finds it too waits here until the first one has ended the process.
static int on_lost_display(Display *)
{
    if (rescuing.test_and_set()) {
        for (;;)
            pause();
    }
    std::string reason;
    std::string recovery = write_numbered_copy(rescued_file, "recovered", level_text(level), reason);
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
    _exit(lost_display_status);
}

void install_exit_requests(const char *level_file)
{
    rescued_file = level_file;
    struct sigaction action = {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal_number : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal_number, &action, nullptr);
    set_close_button_callback(ask_to_end);
    XSetErrorHandler(on_x_error);
    XSetIOErrorHandler(on_lost_display);
}

bool exit_requested()
{
    return asked_to_end.load(std::memory_order_relaxed);
}
