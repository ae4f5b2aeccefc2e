// The run file is read line by line into a buffer of fixed size, and every
// count it gives is checked against a bound before anything is kept, so a
// file from anywhere can only be refused, never crash the game. Numbers are
// written and read with to_chars and from_chars, which ignore the locale
// (the library switches the C library to the user's, whose decimal
// separator may be a comma).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cerrno>
#include <cstring>

#include "additions/runs/run_file.h"
#include "frame/frame.h"
#include "twin/map_tokens.h"

// Writes and reads the recorded run as text: a header of magic and version, the level checksum and
// the start, then one "pass" line per pass, then "end N" followed by N "at" lines. The recorder
// calls write_run_header, then write_run_pass for each pass, then write_run_end, so the file comes
// out in the order read_lines expects it. Reading opens only a regular file, then read_lines takes
// the lines in that same order. read_line bounds each line, words_of splits it, and read_pass or
// read_end checks it. Any mismatch stops the read with refuse's "line N: ..." text. Steps and
// positions go through exact_text and read_exact in hexadecimal, so a replay gets back the very
// floats that were recorded.
static const char *const run_magic = "tarrow-run";
static const int run_version = 1;
static const char *const checksum_name = "fnv1a64";
// read_line's buffer is this plus one, for the terminating zero byte.
const size_t longest_run_line = 255;

// key_names gives the order in which key words are written; a pass holding Space and Left is
// written "... Left Space".
struct KeyName {
    uint8_t bit;
    const char *name;
};

static const KeyName key_names[] = {
    {run_key_left, "Left"}, {run_key_right, "Right"}, {run_key_space, "Space"},
    {run_key_r, "R"},       {run_key_p, "P"},         {run_key_escape, "Escape"},
};

// 64-bit FNV-1a over the bytes read_tokens returns, in order; each byte is xored in and then
// multiplied by the prime, wrapping modulo 2^64 through unsigned overflow.
bool level_checksum(uint64_t &checksum, std::string &reason)
{
    const uint64_t offset_basis = 14695981039346656037ull;
    const uint64_t prime = 1099511628211ull;
    MapTokens tokens;
    int error = read_tokens(tokens, "map.txt");
    if (error) {
        reason = read_error_text(error);
        return false;
    }
    checksum = offset_basis;
    for (size_t i = 0; i < tokens.size; i++) {
        // The cast keeps a byte above 127 from being sign-extended into the hash's upper bits.
        checksum ^= static_cast<unsigned char>(tokens.bytes[i]);
        checksum *= prime;
    }
    return true;
}

std::string exact_text(float value)
{
    char text[64];
    // Hexadecimal round-trips exactly, e.g. 0.1f becomes "1.99999ap-4", which read_exact turns
    // back into the same float.
    char *end = std::to_chars(text, text + sizeof text, value, std::chars_format::hex).ptr;
    return std::string(text, end);
}

std::string short_text(float value)
{
    char text[64];
    // The shortest decimal, e.g. "0.1" for 0.1f; it is used only in messages to people, never in
    // the file.
    char *end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

void write_run_header(FILE *file, const RecordedRun &run)
{
    fprintf(file, "%s %d\n", run_magic, run_version);
    fprintf(file, "level %s %016llx\n", checksum_name,
            static_cast<unsigned long long>(run.level_checksum));
    // The reader accepts exactly these two forms of the start line.
    if (run.has_start)
        fprintf(file, "start %d %d\n", run.start_x, run.start_y);
    else
        fputs("start none\n", file);
}

void write_run_pass(FILE *file, const RunPass &pass)
{
    fprintf(file, "pass %s", exact_text(pass.step).c_str());
    for (const KeyName &k : key_names)
        if (pass.keys & k.bit)
            fprintf(file, " %s", k.name);
    fputc('\n', file);
}

std::vector<RunEnd> movers_of(const Map &map)
{
    std::vector<RunEnd> movers;
    for (int32_t l = 0; l < layer_count; l++)
        for (int32_t i = 0; i < map.layers[l].entity_count; i++) {
            const Entity &e = map.layers[l].entities[i];
            // Only entities that update are written; the index is their place in the layer's
            // array, which the comparison matches on.
            if (e.update != update_none)
                movers.push_back(RunEnd{l, i, e.x, e.y});
        }
    return movers;
}

void write_run_end(FILE *file, const Map &map)
{
    std::vector<RunEnd> movers = movers_of(map);
    // The count comes first so the reader knows how many "at" lines follow and can refuse more
    // than max_run_ends before reading them.
    fprintf(file, "end %zu\n", movers.size());
    for (const RunEnd &m : movers)
        fprintf(file, "at %d %d %s %s\n", m.layer, m.index, exact_text(m.x).c_str(),
                exact_text(m.y).c_str());
}

// The words of one line, split at single spaces.
static std::vector<std::string> words_of(const char *line)
{
    std::vector<std::string> words;
    std::string word;
    // Each single space ends a word, so "a  b" gives "a", "" and "b", and a trailing space gives
    // an empty last word; every caller refuses an empty word.
    for (const char *c = line; *c; c++) {
        if (*c == ' ') {
            words.push_back(word);
            word.clear();
        } else {
            word += *c;
        }
    }
    words.push_back(word);
    return words;
}

template <typename Number>
static bool read_whole(const std::string &word, Number &value)
{
    const char *end = word.data() + word.size();
    auto result = std::from_chars(word.data(), end, value);
    // The ptr check refuses a word with trailing characters, e.g. "12x".
    return !word.empty() && result.ec == std::errc() && result.ptr == end;
}

static bool read_exact(const std::string &word, float &value)
{
    const char *end = word.data() + word.size();
    auto result = std::from_chars(word.data(), end, value, std::chars_format::hex);
    // NaN fails value == value; an infinity fails because inf - inf is NaN.
    return !word.empty() && result.ec == std::errc() && result.ptr == end &&
           value == value && value - value == 0;  // finite
}

// Reads one line without its newline into line; false at the end of the
// file. A line longer than longest_run_line or holding a zero byte is bad,
// the last one (which may lack its newline) as any other; reading stops at
// the first byte that makes it so.
static bool read_line(FILE *file, char (&line)[longest_run_line + 1], bool &bad)
{
    bad = false;
    size_t length = 0;
    for (;;) {
        int c = getc_unlocked(file);
        if (c == EOF || c == '\n') {
            line[length] = '\0';
            // At end of file with nothing read, this returns false, so a final newline does not
            // yield an extra empty line; "abc" with no newline still counts as a line.
            return c == '\n' || length > 0;
        }
        if (c == '\0' || length == longest_run_line) {
            bad = true;
            return true;
        }
        line[length++] = static_cast<char>(c);
    }
}

static bool refuse(std::string &error, int line, const std::string &what)
{
    error = "line " + std::to_string(line) + ": " + what;
    return false;
}

static bool read_pass(const std::vector<std::string> &words, RunPass &pass)
{
    // The step must be finite and between 0 and world_step(1).
    if (words.size() < 2 || !read_exact(words[1], pass.step) || pass.step < 0 ||
        pass.step > world_step(1))  // 1 s: more than the longest step
        return false;
    pass.keys = 0;
    for (size_t w = 2; w < words.size(); w++) {
        uint8_t bit = 0;
        for (const KeyName &k : key_names)
            if (words[w] == k.name)
                bit = k.bit;
        // An unknown word or a repeated key is refused, e.g. "pass 0x0p+0 Left Left".
        if (!bit || (pass.keys & bit))
            return false;
        pass.keys |= bit;
    }
    return true;
}

static bool read_end(const std::vector<std::string> &words, RunEnd &end)
{
    return words.size() == 5 && words[0] == "at" && read_whole(words[1], end.layer) &&
           end.layer >= 0 && end.layer < layer_count && read_whole(words[2], end.index) &&
           end.index >= 0 && read_exact(words[3], end.x) && read_exact(words[4], end.y);
}

static bool read_lines(FILE *file, RecordedRun &run, std::string &error)
{
    char line[longest_run_line + 1];
    int number = 0;
    bool bad = false;
    auto next = [&](std::vector<std::string> &words) {
        if (!read_line(file, line, bad))
            return false;
        number++;
        words = words_of(line);
        return true;
    };
    std::vector<std::string> words;
    auto too_long = [&] {
        return refuse(error, number, "longer than " + std::to_string(longest_run_line) +
                                         " characters, or holds a zero byte");
    };

    // The version is checked on its own so that a run of another version gets its own message.
    if (!next(words) || bad || words.size() != 2 || words[0] != run_magic)
        return refuse(error, 1, "not a recorded run (it begins with \"tarrow-run 1\")");
    if (words[1] != std::to_string(run_version))
        return refuse(error, 1, "a recorded run of version " + words[1].substr(0, 20) +
                                    ", this game reads version " + std::to_string(run_version));
    // from_chars in base 16 accepts no "0x" and no sign, so the ptr check requires all 16
    // characters to be hex digits.
    if (!next(words) || bad || words.size() != 3 || words[0] != "level" ||
        words[1] != checksum_name || words[2].size() != 16 ||
        std::from_chars(words[2].data(), words[2].data() + 16, run.level_checksum, 16).ptr !=
            words[2].data() + 16)
        return refuse(error, number, "expected \"level fnv1a64\" and 16 hexadecimal digits");
    if (!next(words) || bad)
        return refuse(error, number, "expected the start");
    if (words.size() == 2 && words[0] == "start" && words[1] == "none") {
        run.has_start = false;
    } else if (words.size() == 3 && words[0] == "start" && read_whole(words[1], run.start_x) &&
               read_whole(words[2], run.start_y)) {
        run.has_start = true;
    } else {
        return refuse(error, number, "expected \"start none\" or \"start X Y\"");
    }
    for (;;) {
        // The missing line would have been the next one, hence number + 1.
        if (!next(words))
            return refuse(error, number + 1, "the file ends before its \"end\" line");
        if (bad)
            return too_long();
        // The first line that is not a pass ends the loop and must be the "end" line.
        if (words[0] != "pass")
            break;
        RunPass pass;
        if (!read_pass(words, pass))
            return refuse(error, number,
                          "expected \"pass\", a step in hexadecimal of at most the longest "
                          "step, and keys among Left Right Space R P Escape");
        // The check runs before the push, so a file with exactly max_run_passes passes is
        // accepted, matching where the recorder stops.
        if (run.passes.size() == max_run_passes)
            return refuse(error, number, "more than " + std::to_string(max_run_passes) + " passes");
        run.passes.push_back(pass);
    }
    size_t count = 0;
    if (words.size() != 2 || words[0] != "end" || !read_whole(words[1], count) ||
        count > max_run_ends)
        return refuse(error, number, "expected \"pass\" or \"end\" and the number of movers");
    for (size_t i = 0; i < count; i++) {
        if (!next(words))
            return refuse(error, number + 1, "the file ends before its last \"at\" line");
        RunEnd end;
        if (bad)
            return too_long();
        if (!read_end(words, end))
            return refuse(error, number, "expected \"at\", layer, index, x and y");
        run.ends.push_back(end);
    }
    // Any further line is refused, including an empty one.
    if (next(words))
        return refuse(error, number, "more lines after the last \"at\" line");
    // read_line returns false both at end of file and on a read error; ferror tells the two apart.
    if (ferror(file))
        return refuse(error, number, "cannot be read to its end");
    return true;
}

bool read_run_file(const char *path, RecordedRun &run, std::string &error)
{
    // Never waits on a FIFO or a device: only a regular file is read.
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = strerror(errno);
        return false;
    }
    struct stat status;
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(fd);
        error = "not a regular file";
        return false;
    }
    FILE *file = fdopen(fd, "r");
    if (!file) {
        error = strerror(errno);
        close(fd);
        return false;
    }
    // The run starts out empty, so passes and ends from an earlier read are not appended to.
    run = RecordedRun();
    bool read = read_lines(file, run, error);
    fclose(file);
    return read;
}
