// Only the characters the level format calls whitespace separate tokens.
// A number's form must make up its whole token, so "12abc", "inf", "0x10"
// or a number followed by a NUL byte are malformed rather than partly read.
//
// The tokens are counted exactly while the file is read, chunk by chunk
// while each chunk is still in the processor's cache, so that a reader can
// size its arrays for no more than the rest of the file can fill.
//
// Numbers are converted with from_chars, which ignores the locale: Allegro's
// keyboard set-up switches the C library to the user's locale, whose decimal
// separator may be a comma, and the level file always uses a point.
#include "twin/map_tokens.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

static inline bool is_separator(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// For each of the eight bytes of word, the high bit set when the byte is a
// separator: a space, or a control byte from tab (9) to CR (13). Each
// byte's test stays within the byte: no sum carries into the next one.
static uint64_t separator_bytes(uint64_t word)
{
    const uint64_t ones = 0x0101010101010101u;
    const uint64_t high = 0x8080808080808080u;
    const uint64_t low = 0x7f7f7f7f7f7f7f7fu;
    uint64_t spaces = word ^ (ones * ' ');
    uint64_t is_blank = ~(((spaces & low) + low) | spaces | low);
    uint64_t from_tab = ((word & low) + ones * (0x80 - '\t')) & high;
    uint64_t from_after_cr = ((word & low) + ones * (0x80 - '\r' - 1)) & high;
    uint64_t is_control = from_tab & ~from_after_cr & ~word & high;
    return is_blank | is_control;
}

// Counts the tokens that start in [p, end); after_separator tells whether
// the byte before p was a separator, and is left telling it of the last
// byte. The bytes are counted eight at a time, the bytes of a word in memory
// order from the lowest (the build checks for a little-endian machine).
static size_t count_token_starts(const char *p, const char *end, bool &after_separator)
{
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "words hold bytes lowest first");
    const uint64_t ones = 0x0101010101010101u;
    const uint64_t high = 0x8080808080808080u;
    size_t count = 0;
    uint64_t separator_before = after_separator ? 0x80 : 0;
    for (; end - p >= 8; p += 8) {
        uint64_t word;
        memcpy(&word, p, sizeof word);
        uint64_t separators = separator_bytes(word);
        uint64_t starts = ~separators & high & (separators << 8 | separator_before);
        count += ((starts >> 7) * ones) >> 56;
        separator_before = separators >> 56;
    }
    bool previous = separator_before != 0;
    for (; p < end; p++) {
        bool separator = is_separator(*p);
        count += previous && !separator;
        previous = separator;
    }
    after_separator = previous;
    return count;
}

// Why a file of this kind and size is no level to read, or 0.
static int refusal_of(const struct stat &about)
{
    if (S_ISDIR(about.st_mode))
        return EISDIR;
    if (!S_ISREG(about.st_mode))
        return not_a_regular_file;
    return about.st_size > max_level_file_size ? larger_than_a_level : 0;
}

// Opens a level file for reading, never waiting: a FIFO or a device named
// as the level would hold the open, or the reading, forever. The name is
// looked at first, so that no device is opened, and the open file again, in
// case the name was pointed elsewhere in between. Returns the open file, or
// null with the error in error.
static FILE *open_level_file(const char *file_name, int &error)
{
    struct stat about;
    error = stat(file_name, &about) != 0 ? errno : refusal_of(about);
    if (error)
        return nullptr;
    int descriptor = open(file_name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        error = errno;
        return nullptr;
    }
    error = fstat(descriptor, &about) != 0 ? errno : refusal_of(about);
    FILE *file = error ? nullptr : fdopen(descriptor, "rb");
    if (!file) {
        if (!error)
            error = errno;
        close(descriptor);
    }
    return file;
}

int read_tokens(MapTokens &tokens, const char *file_name)
{
    const size_t chunk_size = 1 << 18;
    tokens = MapTokens();
    int error = 0;
    FILE *file = open_level_file(file_name, error);
    if (!file)
        return error;
    // The size is only a first guess: the file may change while it is read.
    struct stat about;
    size_t capacity = chunk_size;
    if (fstat(fileno(file), &about) == 0)
        capacity += static_cast<size_t>(about.st_size);
    tokens.bytes.reset(new (std::nothrow) char[capacity]);
    bool after_separator = true;
    error = tokens.bytes ? 0 : ENOMEM;
    while (!error) {
        if (tokens.size > static_cast<size_t>(max_level_file_size)) {
            error = larger_than_a_level;
            break;
        }
        if (tokens.size == capacity) {
            std::unique_ptr<char[]> grown(new (std::nothrow) char[capacity * 2]);
            if (!grown) {
                error = ENOMEM;
                break;
            }
            memcpy(grown.get(), tokens.bytes.get(), tokens.size);
            tokens.bytes = std::move(grown);
            capacity *= 2;
        }
        char *chunk = tokens.bytes.get() + tokens.size;
        size_t n = fread(chunk, 1, std::min(chunk_size, capacity - tokens.size), file);
        if (n == 0) {
            error = ferror(file) ? errno : 0;
            break;
        }
        tokens.tokens_left += count_token_starts(chunk, chunk + n, after_separator);
        tokens.size += n;
    }
    fclose(file);
    tokens.next = tokens.bytes.get();
    tokens.end = tokens.next ? tokens.next + tokens.size : nullptr;
    return error;
}

std::string read_error_text(int error)
{
    if (error == not_a_regular_file)
        return "it is not a regular file but a FIFO, a device or a socket";
    if (error == larger_than_a_level)
        return "it is larger than " + std::to_string(max_level_file_size >> 20) +
               " MiB, more than any level";
    return strerror(error);
}

// Skips the separators before the next token, counting lines; false at the
// end of the input.
static inline bool skip_separators(MapTokens &tokens)
{
    const char *p = tokens.next;
    int line = tokens.line;
    while (p < tokens.end && is_separator(*p)) {
        line += *p == '\n';
        p++;
    }
    tokens.next = p;
    tokens.line = line;
    if (p < tokens.end)
        return true;
    tokens.token = std::string_view();
    return false;
}

// Takes the token that starts at tokens.next; the bytes before p are
// already known to be part of it.
static inline void take_token(MapTokens &tokens, const char *p)
{
    while (p < tokens.end && !is_separator(*p))
        p++;
    tokens.token = std::string_view(tokens.next, static_cast<size_t>(p - tokens.next));
    tokens.token_line = tokens.line;
    tokens.next = p;
    tokens.tokens_left--;
}

bool next_token(MapTokens &tokens)
{
    if (!skip_separators(tokens))
        return false;
    take_token(tokens, tokens.next);
    return true;
}

// Whether the form read up to p is the whole token.
static inline bool ends_token(const MapTokens &tokens, const char *p)
{
    return p == tokens.end || is_separator(*p);
}

// from_chars takes a minus sign but no plus sign.
NumberCheck next_int(MapTokens &tokens, int32_t &value)
{
    if (!skip_separators(tokens))
        return NumberCheck::missing;
    const char *first = tokens.next;
    bool plus = *first == '+';
    const char *digits = plus ? first + 1 : first;
    std::from_chars_result parsed = {digits, std::errc::invalid_argument};
    if (!(plus && digits < tokens.end && *digits == '-'))
        parsed = std::from_chars(digits, tokens.end, value);
    bool whole = parsed.ptr != digits && ends_token(tokens, parsed.ptr);
    take_token(tokens, parsed.ptr);
    if (!whole)
        return NumberCheck::malformed;
    return parsed.ec == std::errc() ? NumberCheck::ok : NumberCheck::out_of_range;
}

static inline const char *skip_digits(const char *p, const char *end)
{
    while (p < end && *p >= '0' && *p <= '9')
        p++;
    return p;
}

// Where the decimal form that starts at first ends: an optional sign,
// digits with an optional fraction, an optional exponent. first itself when
// the form has no digits, or an exponent mark without digits. Hexadecimal,
// inf and nan are not numbers of the format.
static const char *decimal_end(const char *first, const char *end)
{
    const char *p = first;
    if (p < end && (*p == '+' || *p == '-'))
        p++;
    const char *whole_part = p;
    p = skip_digits(p, end);
    bool has_digits = p > whole_part;
    if (p < end && *p == '.') {
        const char *fraction = ++p;
        p = skip_digits(p, end);
        has_digits = has_digits || p > fraction;
    }
    if (!has_digits)
        return first;
    if (p < end && (*p == 'e' || *p == 'E')) {
        const char *exponent = p + 1;
        if (exponent < end && (*exponent == '+' || *exponent == '-'))
            exponent++;
        p = skip_digits(exponent, end);
        if (p == exponent)
            return first;
    }
    return p;
}

// Whole numbers of up to seven digits are below 2^24, so each of them is a
// float exactly and needs no rounding. first to last is a decimal form.
static bool small_whole_number(const char *first, const char *last, float &value)
{
    const ptrdiff_t exact_digits = 7;
    bool negative = *first == '-';
    const char *p = negative || *first == '+' ? first + 1 : first;
    if (last - p > exact_digits)
        return false;
    int32_t magnitude = 0;
    for (; p < last; p++) {
        if (*p < '0' || *p > '9')
            return false;
        magnitude = magnitude * 10 + (*p - '0');
    }
    value = negative ? -static_cast<float>(magnitude) : static_cast<float>(magnitude);
    return true;
}

// A value too small for a float becomes 0 or a denormal, which is fine;
// only one too large for it fails. from_chars rounds correctly as strtof_l
// does but refuses both alike, so the values it refuses go to strtof_l in
// the C locale, which tells an overflow (infinity) apart.
NumberCheck next_float(MapTokens &tokens, float &value)
{
    if (!skip_separators(tokens))
        return NumberCheck::missing;
    const char *first = tokens.next;
    const char *last = decimal_end(first, tokens.end);
    bool whole = last != first && ends_token(tokens, last);
    take_token(tokens, last);
    if (!whole)
        return NumberCheck::malformed;
    if (small_whole_number(first, last, value))
        return NumberCheck::ok;
    std::from_chars_result parsed = std::from_chars(*first == '+' ? first + 1 : first, last, value);
    if (parsed.ec == std::errc() && parsed.ptr == last)
        return NumberCheck::ok;
    static locale_t c_locale = newlocale(LC_ALL_MASK, "C", nullptr);
    float checked = strtof_l(std::string(tokens.token).c_str(), nullptr, c_locale);
    if (std::isinf(checked))
        return NumberCheck::out_of_range;
    value = checked;
    return NumberCheck::ok;
}
