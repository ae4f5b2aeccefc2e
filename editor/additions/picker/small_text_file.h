// Reading a small text file that may come from anywhere (a level folder).
#pragma once

#include <cstddef>
#include <string>

// Reads the regular file that file_name leads to, whole, when it holds at
// most max_size bytes; never blocks on a FIFO and never opens a device.
// False with why not in reason ("" when there is no such file).
bool read_small_text_file(const char *file_name, size_t max_size, std::string &text,
                          std::string &reason);
