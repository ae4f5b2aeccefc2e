// Reading the level file as whitespace-separated tokens: the file is read
// whole into memory, its tokens counted as it is read, and numbers are
// converted straight from its bytes. The reader knows the line each token
// stands on and how many tokens the rest of the file holds. What the tokens
// mean, and what is said about a token that does not fit, is left to the
// level's reader.
//
// The editor and the game each hold this file and map_tokens.cpp, word for
// word the same (twins_test.sh compares them): a fix to one is copied to the
// other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct MapTokens {
    std::unique_ptr<char[]> bytes;  // the whole file
    size_t size = 0;                // bytes read
    const char *next = nullptr;     // the first byte not read yet
    const char *end = nullptr;
    int line = 1;                   // line of the next byte
    int token_line = 1;             // line of the last token read
    size_t tokens_left = 0;         // tokens from next to the end, exactly
    std::string_view token;         // the last token read, empty at the end
};

// The largest level file read: 128 MiB, about a million and a half tiles,
// thousands of times any level made by hand.
const int64_t max_level_file_size = int64_t(128) << 20;

// Errors of read_tokens besides the system's own numbers, which are above 0.
// Neither file is read at all.
const int not_a_regular_file = -1;  // a FIFO, a device or a socket
const int larger_than_a_level = -2;  // more than max_level_file_size bytes

// Reads the file whole. Returns 0, or the error that kept it from being read
// whole (a file that cannot be opened, a folder, no regular file, one too
// large, a failing disk, no memory); the tokens are then those of the bytes
// read before the error. Never waits for a FIFO or a device.
int read_tokens(MapTokens &tokens, const char *file_name);

// An error of read_tokens in words, for a message.
std::string read_error_text(int error);

// Reads the next token; false at the end of the input.
bool next_token(MapTokens &tokens);

enum class NumberCheck { ok, missing, malformed, out_of_range };

// Reads the next token as a number; missing at the end of the input. The
// token is read whole either way.
// Optional sign and decimal digits, within 32 bits.
NumberCheck next_int(MapTokens &tokens, int32_t &value);
// Decimal with optional sign, fraction and exponent; finite as a float.
NumberCheck next_float(MapTokens &tokens, float &value);
