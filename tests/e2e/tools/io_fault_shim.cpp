// A stand-in for the C library's file calls, loaded into the real editor with
// LD_PRELOAD, so that a test can make each file call of a session fail in
// turn, as a failing disk would.
//
// Only calls on the level's folder count: a path inside FAULT_FOLDER (or the
// folder itself), or a descriptor or stream opened from such a path. They
// are numbered from 1 in the order made, and each is logged to FAULT_LOG as
// "number call file". Call number FAULT_CALL fails with FAULT_ERROR ("EIO"
// or "ENOSPC") as the C library reports a failure of that call, or, with
// "kill", the process kills itself with SIGKILL just before making it. A
// FAULT_CALL of 0 only counts. A failed close or fclose still closes, as the
// system's own does.
//
// The shim arms itself in the first process only: it takes LD_PRELOAD out
// of the environment, so that the programs the editor starts (the message
// box) run without it.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <string>

namespace {

const int most_descriptors = 4096;
const int glibc_error_seen = 0x20;  // _IO_ERR_SEEN: what ferror reads

bool armed = false;
pid_t armed_pid = 0;                  // children before their exec count nothing
std::string folder;                   // the level folder, as realpath gives it
int fail_at = 0;                      // the call to fail, 0 for none
int fail_errno = 0;                   // its error; 0 with kill_instead
bool kill_instead = false;
int log_fd = -1;
std::atomic<int> calls{0};
std::string tracked[most_descriptors];  // the file each level descriptor was opened from

template <typename F> F real(const char *name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

void arm()
{
    const char *wanted = getenv("FAULT_FOLDER");
    const char *log = getenv("FAULT_LOG");
    unsetenv("LD_PRELOAD");
    char resolved[PATH_MAX];
    if (!wanted || !log || !realpath(wanted, resolved))
        return;
    folder = resolved;
    const char *at = getenv("FAULT_CALL");
    fail_at = at ? atoi(at) : 0;
    const char *error = getenv("FAULT_ERROR");
    std::string kind = error ? error : "EIO";
    kill_instead = kind == "kill";
    fail_errno = kind == "ENOSPC" ? ENOSPC : EIO;
    auto real_open = real<int (*)(const char *, int, ...)>("open");
    log_fd = real_open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    armed = log_fd >= 0;
    armed_pid = getpid();
}

// The name of path relative to the level folder when it lies there ("." for
// the folder itself), else "".
std::string in_folder(int dir_fd, const char *path)
{
    if (!armed || !path)
        return "";
    std::string full = path;
    if (path[0] != '/') {
        char base[PATH_MAX];
        if (dir_fd != AT_FDCWD) {
            std::string link = "/proc/self/fd/" + std::to_string(dir_fd);
            ssize_t n = readlink(link.c_str(), base, sizeof base - 1);
            if (n < 0)
                return "";
            base[n] = '\0';
        } else if (!getcwd(base, sizeof base)) {
            return "";
        }
        full = std::string(base) + "/" + path;
    }
    char resolved[PATH_MAX];
    if (realpath(full.c_str(), resolved) && resolved == folder)
        return ".";
    size_t slash = full.rfind('/');
    std::string parent = slash == 0 ? "/" : full.substr(0, slash);
    if (!realpath(parent.c_str(), resolved))
        return "";
    std::string inside = resolved;
    if (inside != folder && inside.rfind(folder + "/", 0) != 0)
        return "";
    std::string relative = inside == folder ? "" : inside.substr(folder.size() + 1) + "/";
    return relative + full.substr(slash + 1);
}

// Armed once this file's own records exist: the calls that other libraries
// make while they start find the shim not armed, and pass through.
const bool armed_at_start = (arm(), armed);

std::string file_of(int fd)
{
    return armed && fd >= 0 && fd < most_descriptors ? tracked[fd] : "";
}

void track(int fd, const std::string &name)
{
    if (armed && fd >= 0 && fd < most_descriptors)
        tracked[fd] = name;
}

// Counts a call on a level file and logs it; true when this one must fail.
// With kill, the process ends here.
bool counted_call_fails(const char *call, const std::string &file)
{
    if (file.empty() || getpid() != armed_pid)
        return false;
    int number = ++calls;
    std::string line = std::to_string(number) + " " + call + " " + file + "\n";
    auto real_write = real<ssize_t (*)(int, const void *, size_t)>("write");
    real_write(log_fd, line.data(), line.size());
    if (number != fail_at)
        return false;
    if (kill_instead)
        kill(getpid(), SIGKILL);
    return true;
}

int open_mode(int flags, va_list modes)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(modes, int) : 0;
}

int counted_open(const char *call, int dir_fd, const char *path, int flags, int mode)
{
    std::string file = in_folder(dir_fd, path);
    if (counted_call_fails(call, file)) {
        errno = fail_errno;
        return -1;
    }
    auto real_openat = real<int (*)(int, const char *, int, ...)>("openat");
    int fd = real_openat(dir_fd, path, flags, mode);
    if (fd >= 0)
        track(fd, file);
    return fd;
}

FILE *counted_fopen(const char *call, const char *path, const char *how)
{
    std::string file = in_folder(AT_FDCWD, path);
    if (counted_call_fails(call, file)) {
        errno = fail_errno;
        return nullptr;
    }
    FILE *stream = real<FILE *(*)(const char *, const char *)>(call)(path, how);
    if (stream)
        track(fileno(stream), file);
    return stream;
}

int counted_mkostemp(const char *call, char *name, int flags)
{
    std::string file = in_folder(AT_FDCWD, name);
    if (counted_call_fails(call, file)) {
        errno = fail_errno;
        return -1;
    }
    int fd = real<int (*)(char *, int)>(call)(name, flags);
    if (fd >= 0)
        track(fd, in_folder(AT_FDCWD, name));
    return fd;
}

// Calls on a descriptor: fails it, or hands it to the C library's own.
#define ON_DESCRIPTOR(call, fd, failed, ...)                                              \
    do {                                                                                  \
        if (counted_call_fails(#call, file_of(fd))) {                                     \
            errno = fail_errno;                                                           \
            return failed;                                                                \
        }                                                                                 \
        return real<decltype(&call)>(#call)(__VA_ARGS__);                                 \
    } while (0)

} // namespace

extern "C" {

int open(const char *path, int flags, ...)
{
    va_list modes;
    va_start(modes, flags);
    int mode = open_mode(flags, modes);
    va_end(modes);
    return counted_open("open", AT_FDCWD, path, flags, mode);
}

int open64(const char *path, int flags, ...)
{
    va_list modes;
    va_start(modes, flags);
    int mode = open_mode(flags, modes);
    va_end(modes);
    return counted_open("open64", AT_FDCWD, path, flags, mode);
}

int openat(int dir_fd, const char *path, int flags, ...)
{
    va_list modes;
    va_start(modes, flags);
    int mode = open_mode(flags, modes);
    va_end(modes);
    return counted_open("openat", dir_fd, path, flags, mode);
}

int openat64(int dir_fd, const char *path, int flags, ...)
{
    va_list modes;
    va_start(modes, flags);
    int mode = open_mode(flags, modes);
    va_end(modes);
    return counted_open("openat64", dir_fd, path, flags, mode);
}

// The checked forms that _FORTIFY_SOURCE builds call.
int __open_2(const char *path, int flags)
{
    return counted_open("open", AT_FDCWD, path, flags, 0);
}

int __open64_2(const char *path, int flags)
{
    return counted_open("open64", AT_FDCWD, path, flags, 0);
}

int __openat_2(int dir_fd, const char *path, int flags)
{
    return counted_open("openat", dir_fd, path, flags, 0);
}

int __openat64_2(int dir_fd, const char *path, int flags)
{
    return counted_open("openat64", dir_fd, path, flags, 0);
}

FILE *fopen(const char *path, const char *how)
{
    return counted_fopen("fopen", path, how);
}

FILE *fopen64(const char *path, const char *how)
{
    return counted_fopen("fopen64", path, how);
}

int mkostemp(char *name, int flags)
{
    return counted_mkostemp("mkostemp", name, flags);
}

int mkostemp64(char *name, int flags)
{
    return counted_mkostemp("mkostemp64", name, flags);
}

ssize_t read(int fd, void *into, size_t size)
{
    ON_DESCRIPTOR(read, fd, -1, fd, into, size);
}

ssize_t write(int fd, const void *from, size_t size)
{
    ON_DESCRIPTOR(write, fd, -1, fd, from, size);
}

ssize_t pwrite(int fd, const void *from, size_t size, off_t at)
{
    ON_DESCRIPTOR(pwrite, fd, -1, fd, from, size, at);
}

ssize_t pwrite64(int fd, const void *from, size_t size, off64_t at)
{
    ON_DESCRIPTOR(pwrite64, fd, -1, fd, from, size, at);
}

int fallocate(int fd, int how, off_t at, off_t size)
{
    ON_DESCRIPTOR(fallocate, fd, -1, fd, how, at, size);
}

int fallocate64(int fd, int how, off64_t at, off64_t size)
{
    ON_DESCRIPTOR(fallocate64, fd, -1, fd, how, at, size);
}

int ftruncate(int fd, off_t size)
{
    ON_DESCRIPTOR(ftruncate, fd, -1, fd, size);
}

int ftruncate64(int fd, off64_t size)
{
    ON_DESCRIPTOR(ftruncate64, fd, -1, fd, size);
}

int fsync(int fd)
{
    ON_DESCRIPTOR(fsync, fd, -1, fd);
}

int fdatasync(int fd)
{
    ON_DESCRIPTOR(fdatasync, fd, -1, fd);
}

int fchmod(int fd, mode_t mode)
{
    ON_DESCRIPTOR(fchmod, fd, -1, fd, mode);
}

int fchown(int fd, uid_t owner, gid_t group)
{
    ON_DESCRIPTOR(fchown, fd, -1, fd, owner, group);
}

int close(int fd)
{
    bool fails = counted_call_fails("close", file_of(fd));
    track(fd, "");
    int result = real<decltype(&close)>("close")(fd);
    if (!fails)
        return result;
    errno = fail_errno;
    return -1;
}

// Stream reads and writes: the C library's stream code calls its own
// read and write, which no shim sees, so streams are counted here.
size_t fread(void *into, size_t size, size_t count, FILE *stream)
{
    if (counted_call_fails("fread", file_of(fileno(stream)))) {
        stream->_flags |= glibc_error_seen;
        errno = fail_errno;
        return 0;
    }
    return real<decltype(&fread)>("fread")(into, size, count, stream);
}

size_t fwrite(const void *from, size_t size, size_t count, FILE *stream)
{
    if (counted_call_fails("fwrite", file_of(fileno(stream)))) {
        stream->_flags |= glibc_error_seen;
        errno = fail_errno;
        return 0;
    }
    return real<decltype(&fwrite)>("fwrite")(from, size, count, stream);
}

int fclose(FILE *stream)
{
    int fd = fileno(stream);
    bool fails = counted_call_fails("fclose", file_of(fd));
    track(fd, "");
    int result = real<decltype(&fclose)>("fclose")(stream);
    if (!fails)
        return result;
    errno = fail_errno;
    return EOF;
}

int rename(const char *from, const char *to)
{
    if (counted_call_fails("rename", in_folder(AT_FDCWD, to))) {
        errno = fail_errno;
        return -1;
    }
    return real<decltype(&rename)>("rename")(from, to);
}

int renameat(int from_dir, const char *from, int to_dir, const char *to)
{
    if (counted_call_fails("renameat", in_folder(to_dir, to))) {
        errno = fail_errno;
        return -1;
    }
    return real<decltype(&renameat)>("renameat")(from_dir, from, to_dir, to);
}

int unlink(const char *path)
{
    if (counted_call_fails("unlink", in_folder(AT_FDCWD, path))) {
        errno = fail_errno;
        return -1;
    }
    return real<decltype(&unlink)>("unlink")(path);
}

int unlinkat(int dir_fd, const char *path, int flags)
{
    if (counted_call_fails("unlinkat", in_folder(dir_fd, path))) {
        errno = fail_errno;
        return -1;
    }
    return real<decltype(&unlinkat)>("unlinkat")(dir_fd, path, flags);
}

} // extern "C"
