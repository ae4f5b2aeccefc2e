// Collects the messages the game would show, instead of showing them, for
// as long as a MessageRecorder lives. show_message takes a plain function,
// so every recorder fills the one list below.
#pragma once

#include <string>
#include <vector>

#include "level/message.h"

// The messages shown since the latest recorder started, in order; they stay
// after it ends, for the test to check.
inline std::vector<std::string> messages;

inline void record_message(const char *text)
{
    messages.push_back(text);
}

// Starts an empty list and routes show_message into it; puts the previous
// seam back at the end.
struct MessageRecorder {
    void (*saved)(const char *) = show_message;

    MessageRecorder()
    {
        messages.clear();
        show_message = record_message;
    }
    MessageRecorder(const MessageRecorder &) = delete;
    MessageRecorder &operator=(const MessageRecorder &) = delete;
    ~MessageRecorder() { show_message = saved; }
};
