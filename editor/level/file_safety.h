// Keeping levels safe on disk. A level file is replaced whole by a rename
// (in place only where no rename is possible, and then put back as it was
// when the write fails), a file the editor could not read whole is first copied beside
// it, and a level that cannot be saved where it belongs goes to a new file
// instead. No function here overwrites a file other than the one it was
// asked to replace.
#pragma once

#include <cstddef>
#include <string>

// Writes all of bytes to fd, going on after a signal; 0 or the errno.
int write_all(int fd, const std::string &bytes);

// Writes bytes to the first free of "<file>.bak", "<file>.1.bak",
// "<file>.2.bak", ... with the file's permissions. Returns the backup's name,
// or "" with the reason in reason.
std::string keep_backup(const char *file_name, const std::string &bytes, std::string &reason);

// From now on replace_file leaves file_name as it is: it holds data that the
// editor could neither read nor back up.
void keep_untouched(const char *file_name);

// The file a name stands for: the target of a symbolic link, followed
// through every link, also when it does not exist yet; else the name.
std::string file_behind(const char *file_name);

// What a replace_file that failed left in the file.
struct ReplaceFailure {
    std::string reason;          // why the new bytes could not be written
    bool touched = false;        // the file was written to before the failure
    std::string restore_reason;  // when touched: why the old bytes could not be put back, or ""
};

// Replaces the file with bytes atomically: a crash at any moment leaves the
// old or the new content whole. A symbolic link is followed and kept; the
// file's permissions, owner and group are kept as far as the system allows,
// and a file the user may not write is not replaced. In a folder that takes
// no new file, a file the user may write is overwritten in place: a failure
// there leaves the old bytes, put back if need be. Returns false with what
// happened in failure.
bool replace_file(const char *file_name, const std::string &bytes, ReplaceFailure &failure);

// Notes what the editor read through the name file_name (a link is followed),
// or that no file was there, so that a later save can tell whether someone
// else changed it since.
void remember_read(const char *file_name, bool existed, const char *bytes, size_t size);

// The file behind file_name, which the editor read, has now been replaced
// with bytes: a later save compares with them.
void remember_saved(const char *file_name, std::string bytes);

// Whether what file_name leads to differs from what the editor read through
// it: another file now (a link pointed elsewhere; then file_read names the
// file read), or other bytes. A file that appeared, went or cannot be read
// counts as changed; then unreadable holds why it could not be read. Only as
// many bytes as were read are compared, so a file of any size costs no more.
// A name the editor did not read through has not changed.
bool changed_since_read(const char *file_name, std::string &unreadable, std::string &file_read);

// Writes bytes to a new file, the first free of "<name>.<kind>",
// "<name>.<kind>.1", ... beside the file, then in the temporary folder
// ($TMPDIR or /tmp), then in $HOME. Returns its name, or "" with the reason
// of the last failure in reason.
std::string write_numbered_copy(const char *file_name, const char *kind, const std::string &bytes,
                                std::string &reason);
