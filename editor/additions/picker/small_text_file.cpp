// The name is looked at before it is opened, so that no device is ever
// opened, and the open file again, in case the name was pointed elsewhere
// in between.
#include "additions/picker/small_text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

static std::string refusal(const struct stat &status, size_t max_size)
{
    // This refuses devices, FIFOs and folders before anything is opened.
    if (!S_ISREG(status.st_mode))
        return "not a regular file";
    if (status.st_size < 0 || size_t(status.st_size) > max_size)
        return "larger than " + std::to_string(max_size) + " bytes";
    return "";
}

bool read_small_text_file(const char *file_name, size_t max_size, std::string &text,
                          std::string &reason)
{
    text.clear();
    struct stat status;
    if (stat(file_name, &status) != 0) {
        // A missing file leaves reason empty, so callers can stay quiet about it.
        reason = errno == ENOENT ? "" : strerror(errno);
        return false;
    }
    reason = refusal(status, max_size);
    if (!reason.empty())
        return false;
    // O_NONBLOCK keeps the open from waiting on a FIFO that replaced the file after stat, and
    // O_NOCTTY keeps a terminal from becoming the controlling one.
    int descriptor = open(file_name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        reason = strerror(errno);
        return false;
    }
    // The opened file is checked again, in case the name now leads somewhere else.
    reason = fstat(descriptor, &status) != 0 ? strerror(errno) : refusal(status, max_size);
    char chunk[1 << 14];
    while (reason.empty()) {
        ssize_t n = read(descriptor, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            reason = strerror(errno);
        // A read of 0 ends the file; an interrupted read is tried again.
        if (n <= 0)
            break;
        text.append(chunk, size_t(n));
        // A file that grew past max_size after fstat is refused as well.
        if (text.size() > max_size)
            reason = "larger than " + std::to_string(max_size) + " bytes";
    }
    close(descriptor);
    // Failure never leaves part of the text behind.
    if (!reason.empty())
        text.clear();
    return reason.empty();
}
