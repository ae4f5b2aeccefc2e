// Loaded into the editor with LD_PRELOAD, holds it between a good save and
// its exit, so that a test can take the display away right then. The first
// destroy_bitmap called once map.txt in the working folder differs from the
// file there at start (the release of the tileset, after the save) creates
// the file named by $PAUSE_MARK and waits until that file is gone, at most
// paused_at_most_s seconds, before it goes on.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

struct BITMAP;

const int paused_at_most_s = 20;
const useconds_t poll_us = 10000;

static struct stat at_start;
static bool paused = false;

__attribute__((constructor)) static void note_level_file()
{
    stat("map.txt", &at_start);
}

static bool level_file_replaced()
{
    struct stat now;
    if (stat("map.txt", &now) != 0)
        return false;
    return now.st_ino != at_start.st_ino || now.st_mtim.tv_sec != at_start.st_mtim.tv_sec ||
           now.st_mtim.tv_nsec != at_start.st_mtim.tv_nsec;
}

extern "C" void destroy_bitmap(BITMAP *bitmap)
{
    auto real = reinterpret_cast<void (*)(BITMAP *)>(dlsym(RTLD_NEXT, "destroy_bitmap"));
    const char *mark = getenv("PAUSE_MARK");
    if (mark && !paused && level_file_replaced()) {
        paused = true;
        close(open(mark, O_CREAT | O_WRONLY, 0644));
        for (long waited = 0; access(mark, F_OK) == 0 && waited < paused_at_most_s * 1000000L;
             waited += poll_us)
            usleep(poll_us);
    }
    real(bitmap);
}
