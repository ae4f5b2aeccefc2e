// Where the level goes at exit, and what the user is told about it.
//
// The level file is the user's, and may be shared with other editors, other
// programs and version control. So the editor replaces it only when it still
// holds what the editor read; anything newer stays, and the level goes to a
// conflict file beside it. Every message names the file that really holds
// each level: the new one, and the old one when the save touched it.
#include "level/level_saving.h"

#include <utility>

#include "level/file_safety.h"
#include "level/level_folder.h"
#include "level/message.h"

// The file holds someone else's newer work, is another file than the one
// the editor read (then file_read names that one), or cannot be read to tell
// (then unreadable says why): it stays, and the level goes beside it.
static void save_beside_changed_file(const char *file_name, const std::string &file,
                                     const std::string &text, const std::string &unreadable,
                                     const std::string &file_read)
{
    std::string message;
    if (!file_read.empty())
        message = std::string(file_name) + " now leads to " + file + ", not to " + file_read +
                  " that the editor read, so " + file + " is left as it is.";
    else if (!unreadable.empty())
        message = file + " could not be read to check that it still holds the level the editor "
                         "read (" + unreadable + "), so it is left as it is.";
    else
        message = file + " changed on disk while the editor was open, so it is left as it is.";
    std::string reason;
    std::string copy = write_numbered_copy(file.c_str(), "conflict", text, reason);
    if (!copy.empty()) {
        message += " The level was written to " + copy + " instead.";
    } else {
        message += " The level could not be written beside it, in the temporary folder or in "
                   "the home folder either (" +
                   reason + "): the changes are lost.";
    }
    show_message(message.c_str());
}

// The link leads out of the level's folder, or to a folder that cannot be
// found: nothing is written through it, and the level goes beside the link.
static void save_beside_link(const char *link, const std::string &file, const TargetPlace &place,
                             const std::string &text)
{
    std::string message = std::string(link) + " is a link to ";
    if (place.reason.empty())
        message += place.real_target + ", outside the level's folder. The editor writes only "
                   "inside the level's folder, so it left " + place.real_target + " as it is.";
    else
        message += file + ", and where that lies could not be found out (" + place.reason +
                   "). The editor writes only inside the level's folder, so it wrote nothing "
                   "there.";
    std::string reason;
    std::string copy = write_numbered_copy(link, "recovered", text, reason);
    if (!copy.empty()) {
        message += " The level was written to " + copy + " instead.";
    } else {
        message += " The level could not be written beside the link, in the temporary folder or "
                   "in the home folder either (" +
                   reason + "): the changes are lost.";
    }
    show_message(message.c_str());
}

bool save_failed_for_memory(const char *file_name)
{
    std::string message = std::string("The level could not be saved to ") + file_behind(file_name) +
                          " (there is not enough memory to write it out): the changes are lost.";
    show_message(message.c_str());
    return false;
}

bool save_level_text(const char *file_name, std::string text)
{
    std::string file = file_behind(file_name);
    TargetPlace place = place_of_target(file_name, file);
    if (!place.inside) {
        save_beside_link(file_name, file, place, text);
        return false;
    }
    std::string unreadable, file_read;
    if (changed_since_read(file_name, unreadable, file_read)) {
        save_beside_changed_file(file_name, file, text, unreadable, file_read);
        return false;
    }
    ReplaceFailure failure;
    if (replace_file(file.c_str(), text, failure)) {
        remember_saved(file_name, std::move(text));
        return true;
    }
    std::string reason;
    std::string recovery = write_numbered_copy(file.c_str(), "recovered", text, reason);
    std::string message = "The level could not be saved to " + file + " (" + failure.reason + ").";
    if (!recovery.empty()) {
        message += " It was written to " + recovery + " instead.";
    } else {
        message += " No recovery file could be written either, beside it, in the temporary folder "
                   "or in the home folder (" +
                   reason + "): the changes are lost.";
    }
    if (failure.touched && failure.restore_reason.empty())
        message += " " + file + " still holds the level it held before.";
    if (failure.touched && !failure.restore_reason.empty())
        message += " Putting back what " + file + " held before failed too (" +
                   failure.restore_reason + "), so " + file + " may now be damaged.";
    show_message(message.c_str());
    return false;
}
