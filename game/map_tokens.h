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

// Reads the file whole. Returns 0, or the error that kept it from being read
// whole (a file that cannot be opened, a folder, a failing disk, no memory);
// the tokens are then those of the bytes read before the error.
int read_tokens(MapTokens &tokens, const char *file_name);

// Reads the next token; false at the end of the input.
bool next_token(MapTokens &tokens);

enum class NumberCheck { ok, missing, malformed, out_of_range };

// Reads the next token as a number; missing at the end of the input. The
// token is read whole either way.
// Optional sign and decimal digits, within 32 bits.
NumberCheck next_int(MapTokens &tokens, int32_t &value);
// Decimal with optional sign, fraction and exponent; finite as a float.
NumberCheck next_float(MapTokens &tokens, float &value);
