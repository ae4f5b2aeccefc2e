// Backups, atomic replacement, recovery and conflict files for level files,
// and the record of what the editor read, to tell whether a file changed.
//
// New files are created with O_EXCL, so an existing backup, recovery or
// conflict file is never overwritten; the name search is bounded so that a
// folder full of old backups cannot hold the editor in a loop. Every write is
// checked and every file is flushed to the disk with fsync before it counts
// as written.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "level/file_safety.h"

const int max_numbered_names = 1000;

// Files that replace_file must not touch, named as the caller named them.
static std::vector<std::string> untouched_files;

// What the editor read from a file, to tell later whether it changed on disk.
struct ReadRecord {
    std::string file_name;  // as the editor was asked to read it: the level file's name
    std::string place;      // the file that name led to (place_of)
    bool existed;
    std::string bytes;
};
static std::vector<ReadRecord> read_records;

int write_all(int fd, const std::string &bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        done += n;
    }
    return 0;
}

// Reads an open file from where it stands to its end; returns 0 or the error.
static int read_all(int fd, std::string &bytes)
{
    char chunk[1 << 16];
    for (;;) {
        ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return 0;
        bytes.append(chunk, n);
    }
}

// Makes an open file hold exactly bytes, written from its start and flushed
// to the disk; returns 0 or the first error.
static int write_from_start(int fd, const std::string &bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = pwrite(fd, bytes.data() + done, bytes.size() - done, done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        done += n;
    }
    if (ftruncate(fd, bytes.size()) != 0 || fsync(fd) != 0)
        return errno;
    return 0;
}

// Writes, flushes and closes an open file; returns 0 or the first error.
static int finish_file(int fd, const std::string &bytes, mode_t mode)
{
    int error = 0;
    if (fchmod(fd, mode) != 0)
        error = errno;
    if (!error)
        error = write_all(fd, bytes);
    if (!error && fsync(fd) != 0)
        error = errno;
    if (close(fd) != 0 && !error)
        error = errno;
    return error;
}

// Creates path, which must not exist yet, with bytes in it; returns 0 or the
// error (EEXIST when the name is taken). A file left half-written is removed.
static int write_new_file(const std::string &path, const std::string &bytes, mode_t mode)
{
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    int error = finish_file(fd, bytes, mode);
    if (error)
        unlink(path.c_str());
    return error;
}

// The mode a new file gets from the process's umask. The mask is read from
// /proc, since umask() reads it only by changing it, and a file that another
// thread (the rescue of a lost display) created meanwhile would get the
// changed mask, or keep it for the whole process. Without /proc new files
// are kept to their owner.
static mode_t new_file_mode()
{
    mode_t mask = 077;
    FILE *status = fopen("/proc/self/status", "re");
    if (status) {
        char line[256];
        unsigned int value;
        while (fgets(line, sizeof line, status)) {
            if (sscanf(line, "Umask: %o", &value) == 1) {
                mask = value & 0777;
                break;
            }
        }
        fclose(status);
    }
    return 0666 & ~mask;
}

static std::string folder_of(const std::string &path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

static std::string base_name_of(const std::string &path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string keep_backup(const char *file_name, const std::string &bytes, std::string &reason)
{
    struct stat original;
    mode_t mode = stat(file_name, &original) == 0 ? (original.st_mode & 07777) : new_file_mode();
    for (int n = 0; n < max_numbered_names; n++) {
        std::string name = file_name;
        name += n == 0 ? ".bak" : "." + std::to_string(n) + ".bak";
        int error = write_new_file(name, bytes, mode);
        if (!error)
            return name;
        if (error != EEXIST) {
            reason = strerror(error);
            return "";
        }
    }
    reason = "too many backups are there already";
    return "";
}

void keep_untouched(const char *file_name)
{
    untouched_files.push_back(file_name);
}

std::string file_behind(const char *file_name)
{
    // As many links as the system itself follows in one path.
    const int most_links = 40;
    std::string path = file_name;
    for (int n = 0; n < most_links; n++) {
        char target[PATH_MAX];
        ssize_t length = readlink(path.c_str(), target, sizeof target);
        if (length < 0 || static_cast<size_t>(length) == sizeof target)
            return path;
        // A relative target is relative to the link's folder.
        std::string link(target, length);
        size_t slash = path.rfind('/');
        bool from_here = link[0] == '/' || slash == std::string::npos;
        path = from_here ? link : path.substr(0, slash + 1) + link;
    }
    return file_name;
}

// Makes a finished rename durable; a folder that cannot be synced is no fault
// of the level's.
static void sync_folder(const std::string &folder)
{
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}

// Gives a file that replaces another the owner and group of the one it
// replaces, so that a save by another user (root, say) leaves the file to
// its owner. Only root may give a file away, and a user only to a group of
// their own: what the system refuses stays with the saving user. Returns
// false when neither could be kept.
static bool keep_owner(int fd, const struct stat &old_file)
{
    return fchown(fd, old_file.st_uid, old_file.st_gid) == 0 ||
           fchown(fd, -1, old_file.st_gid) == 0;
}

// Whether an error says that a file system cannot reserve room ahead.
static bool cannot_reserve(int error)
{
    return error == EOPNOTSUPP || error == ENOSYS || error == EINVAL;
}

// Writes old_bytes back into a file whose in-place write could not be
// finished; returns 0 or the error.
static int put_back(const std::string &target, const std::string &old_bytes)
{
    int fd = open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int error = write_from_start(fd, old_bytes);
    if (close(fd) != 0 && !error)
        error = errno;
    return error;
}

// A folder that takes no new file can still hold a level its user may write:
// the only way to save there is in place, which a crash could leave cut short.
// The room for the new bytes is reserved first, without changing the file, so
// a full disk leaves it as it was; a write that fails all the same is undone
// by writing the old bytes back. A close that fails after the write leaves
// the new bytes in doubt, so the old ones are put back then too.
static bool overwrite_in_place(const std::string &target, const std::string &bytes,
                               ReplaceFailure &failure)
{
    int fd = open(target.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        failure.reason = strerror(errno);
        return false;
    }
    std::string old_bytes;
    int error = read_all(fd, old_bytes);
    if (!error && fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, bytes.size()) != 0 &&
        !cannot_reserve(errno))
        error = errno;
    if (!error) {
        error = write_from_start(fd, bytes);
        failure.touched = error != 0;
        if (error) {
            int restore_error = write_from_start(fd, old_bytes);
            if (restore_error)
                failure.restore_reason = strerror(restore_error);
        }
    }
    if (close(fd) != 0 && !error) {
        error = errno;
        failure.touched = true;
        int restore_error = put_back(target, old_bytes);
        if (restore_error)
            failure.restore_reason = strerror(restore_error);
    }
    if (error)
        failure.reason = strerror(error);
    return error == 0;
}

bool replace_file(const char *file_name, const std::string &bytes, ReplaceFailure &failure)
{
    for (const std::string &name : untouched_files) {
        if (name == file_name) {
            failure.reason =
                "it holds data the editor could not read or back up, so it is left as it was";
            return false;
        }
    }
    std::string target = file_behind(file_name);
    // Links that lead round in a circle end at no file, and a rename would
    // put a file in place of the link.
    struct stat link;
    if (lstat(target.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        failure.reason = "it is a symbolic link that leads round in a circle of links, so it is "
                         "left as it was";
        return false;
    }
    struct stat old_file;
    bool exists = stat(target.c_str(), &old_file) == 0;
    // A rename would replace a file its user may not write; writing it in
    // place would be refused, and so is this.
    if (exists && access(target.c_str(), W_OK) != 0) {
        failure.reason = strerror(errno);
        return false;
    }
    bool regular = exists && S_ISREG(old_file.st_mode);
    mode_t mode = regular ? (old_file.st_mode & 07777) : new_file_mode();

    std::string temporary = target + ".XXXXXX";
    int fd = mkostemp(&temporary[0], O_CLOEXEC);
    if (fd < 0 && (errno == EACCES || errno == EPERM) && regular)
        return overwrite_in_place(target, bytes, failure);
    if (fd < 0) {
        failure.reason = strerror(errno);
        return false;
    }
    if (regular)
        keep_owner(fd, old_file);
    int error = finish_file(fd, bytes, mode);
    if (!error && rename(temporary.c_str(), target.c_str()) != 0)
        error = errno;
    if (error) {
        unlink(temporary.c_str());
        failure.reason = strerror(error);
        return false;
    }
    sync_folder(folder_of(target));
    return true;
}

// Where a name leads: the file behind it, with its folder resolved, so that
// a link to a folder on the way counts too; the file behind it as it is when
// the folder cannot be resolved.
static std::string place_of(const char *file_name)
{
    std::string target = file_behind(file_name);
    char *folder = realpath(folder_of(target).c_str(), nullptr);
    if (!folder)
        return target;
    std::string place = folder;
    free(folder);
    return (place == "/" ? place : place + "/") + base_name_of(target);
}

void remember_read(const char *file_name, bool existed, const char *bytes, size_t size)
{
    std::string place = place_of(file_name);
    for (ReadRecord &record : read_records) {
        if (record.file_name == file_name) {
            record.place = place;
            record.existed = existed;
            record.bytes.assign(bytes, size);
            return;
        }
    }
    read_records.push_back({file_name, place, existed, std::string(bytes, size)});
}

void remember_saved(const char *file_name, std::string bytes)
{
    for (ReadRecord &record : read_records) {
        if (record.file_name == file_name) {
            record.place = place_of(file_name);
            record.existed = true;
            record.bytes = std::move(bytes);
            return;
        }
    }
}

// Whether an open file holds other bytes than expected. No more than
// expected and one byte more is read, a chunk at a time: a file grown to any
// size, or a device without end, costs no memory and little time.
static bool holds_other_bytes(int fd, const std::string &expected, int &error)
{
    struct stat about;
    if (fstat(fd, &about) == 0 && S_ISREG(about.st_mode) &&
        static_cast<uint64_t>(about.st_size) != expected.size())
        return true;
    char chunk[1 << 16];
    size_t done = 0;
    for (;;) {
        ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = errno;
            return true;
        }
        if (n == 0)
            return done != expected.size();
        if (size_t(n) > expected.size() - done ||
            memcmp(chunk, expected.data() + done, size_t(n)) != 0)
            return true;
        done += size_t(n);
    }
}

bool changed_since_read(const char *file_name, std::string &unreadable, std::string &file_read)
{
    for (const ReadRecord &record : read_records) {
        if (record.file_name != file_name)
            continue;
        if (place_of(file_name) != record.place) {
            file_read = record.place;
            return true;
        }
        // Something that is no file, a pipe say, must not hold the save up.
        std::string file = file_behind(file_name);
        int fd = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT)
            return record.existed;
        if (fd < 0) {
            unreadable = strerror(errno);
            return true;
        }
        int error = 0;
        bool changed = !record.existed || holds_other_bytes(fd, record.bytes, error);
        close(fd);
        if (error)
            unreadable = strerror(error);
        return changed;
    }
    return false;
}

std::string write_numbered_copy(const char *file_name, const char *kind, const std::string &bytes,
                                std::string &reason)
{
    std::string base = base_name_of(file_name);
    const char *temporary_folder = getenv("TMPDIR");
    if (!temporary_folder || !*temporary_folder)
        temporary_folder = "/tmp";
    std::vector<std::string> stems = {file_name, std::string(temporary_folder) + "/" + base};
    const char *home = getenv("HOME");
    if (home && *home)
        stems.push_back(std::string(home) + "/" + base);

    mode_t mode = new_file_mode();
    for (const std::string &stem : stems) {
        reason = std::string("too many ") + kind + " files are there already";
        for (int n = 0; n < max_numbered_names; n++) {
            std::string name = stem + "." + kind;
            if (n > 0)
                name += "." + std::to_string(n);
            int error = write_new_file(name, bytes, mode);
            if (!error)
                return name;
            if (error != EEXIST) {
                reason = strerror(error);
                break;
            }
        }
    }
    return "";
}
