// Loaded into the editor with LD_PRELOAD, makes its disk slow to sync: each
// fsync and fdatasync waits slow_sync_ms first, as a busy or spinning disk
// may. A save then spends a span long enough for a test's kill to land
// inside it, between its temporary file's appearing and the rename, however
// busy the machine that runs the test is.
#include <dlfcn.h>
#include <unistd.h>

const useconds_t slow_sync_ms = 300;

extern "C" int fsync(int fd)
{
    static auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    usleep(slow_sync_ms * 1000);
    return real(fd);
}

extern "C" int fdatasync(int fd)
{
    static auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fdatasync"));
    usleep(slow_sync_ms * 1000);
    return real(fd);
}
