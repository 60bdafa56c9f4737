#ifndef DUVER_FUZZ_UTIL_H
#define DUVER_FUZZ_UTIL_H
/*
 * Shared set-up of the fuzz targets.
 *
 * Every target calls fuzz_init() first. Once per process it points the
 * standard input at /dev/null (an empty file name means the standard input
 * to the file module), sends every message level but the scanner trace to
 * /dev/null, so that message formatting runs but prints nothing, and makes
 * a fresh temporary directory the "file_path" directory, with small
 * station, region and variable-table files in it. The directory is removed
 * at exit. The working directory stays as it is, so that relative corpus
 * paths keep working.
 *
 * Targets that hand input text to code which opens files by name refuse
 * texts naming a pipe ('|'), another directory ('/') or a home directory
 * ('~'): those would run commands or read arbitrary files, which is no
 * fault of the parser under test.
 */
#include <cstddef>
#include <cstdint>
#include <string>

/* Sets the process up once; later calls do nothing. */
void fuzz_init();
/* The full name of name in the temporary directory. */
std::string fuzz_path(const char *name);
/* Writes size bytes of data to name in the temporary directory. */
void fuzz_write_file(const char *name, const void *data, size_t size);
/* True when the text may name a file outside the working directory or a
 * command. */
bool fuzz_unsafe_name(const std::string &text);
/* Reports a broken invariant and aborts, so that the fuzzer keeps the input. */
[[noreturn]] void fuzz_fail(const char *what, const std::string &input);

/* Reader over the fuzzer's bytes: a leading control byte, then text. */
struct FuzzInput {
  const uint8_t *data;
  size_t size;
  size_t pos = 0;
  /* The next byte, 0 once the input is used up. */
  uint8_t byte() { return pos < size ? data[pos++] : 0; }
  /* Everything up to the next NUL (or the end), without it. */
  std::string until_nul() {
    std::string s;
    while (pos < size && data[pos] != 0) s += static_cast<char>(data[pos++]);
    if (pos < size) pos++;
    return s;
  }
  /* All that is left. */
  std::string rest() {
    std::string s(reinterpret_cast<const char *>(data) + pos, size - pos);
    pos = size;
    return s;
  }
};

/* A decoder's input: the format code picked from formats by the first
 * byte, the bulletin class by the low two bits of the second (kept whole in
 * *ctl for further switches), then the report text up to a NUL. False when
 * the text is longer than the reader ever hands out. */
bool fuzz_report(FuzzInput &in, const int (&formats)[8], int *format, int *bulletin, uint8_t *ctl,
                 std::string *text);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

#endif
