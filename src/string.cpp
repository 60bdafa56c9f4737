#include "duver/string.h"

#include <cstdlib>
#include <cstring>

namespace {
inline int lower(char c) { return static_cast<unsigned char>(c_tolower(c)); }
}  // namespace

bool str_copy_n(char *dst, size_t size, const char *src, size_t len) {
  size_t n = src == nullptr ? 0 : strnlen(src, len);
  if (dst == nullptr || size == 0) return n > 0;
  const bool cut = n > size - 1;
  if (cut) n = size - 1;
  if (n > 0) memcpy(dst, src, n);
  dst[n] = '\0';
  return cut;
}

bool str_copy(char *dst, size_t size, const char *src) {
  /* looking one byte past the room tells whether src goes on */
  return str_copy_n(dst, size, src, size == 0 ? 1 : size);
}

bool str_starts_nocase(const char *s, const char *prefix) {
  if (s == nullptr || prefix == nullptr) return false;
  for (; *prefix != '\0'; s++, prefix++)
    if (*s == '\0' || lower(*s) != lower(*prefix)) return false;
  return true;
}

int stricmp(const char *s1, const char *s2) {
  if (s1 == nullptr || s2 == nullptr) return 1;
  while (*s1 != '\0' && *s2 != '\0' && lower(*s1) == lower(*s2)) {
    s1++;
    s2++;
  }
  return lower(*s1) - lower(*s2);
}

/* Walks positions 0 .. n-2; the byte where the walk stops decides, so n of
 * 0 or 1 still compares the first character. */
int strnicmp(const char *s1, const char *s2, int n) {
  if (s1 == nullptr || s2 == nullptr) return 1;
  int i = 0;
  while (i < n - 1 && s1[i] != '\0' && s2[i] != '\0' && lower(s1[i]) == lower(s2[i])) i++;
  return lower(s1[i]) - lower(s2[i]);
}

int strmcat(char *s1, const char *s2, int m) {
  if (s1 == nullptr || s2 == nullptr || m <= 0) return 0;
  size_t have = strnlen(s1, static_cast<size_t>(m));
  if (have >= static_cast<size_t>(m)) return 0;
  size_t room = static_cast<size_t>(m) - have;
  size_t add = strnlen(s2, room);
  memcpy(s1 + have, s2, add);
  s1[have + add] = '\0';
  return 1;
}

int fill_string(char *str, char tar, char fill) {
  if (str == nullptr || tar == '\0') return 0;
  for (; *str != '\0'; str++)
    if (*str == tar) *str = fill;
  return 0;
}

int strip_string(char *str, char tar) {
  if (str == nullptr || tar == '\0') return 0;
  char *out = str;
  for (; *str != '\0'; str++)
    if (*str != tar) *out++ = *str;
  *out = '\0';
  return 0;
}

namespace {
/* Cuts trailing bytes equal to c. */
void trim_trailing(char *str, char c) {
  size_t n = strlen(str);
  while (n > 0 && str[n - 1] == c) n--;
  str[n] = '\0';
}
}  // namespace

int trim_string(char *str) {
  if (str != nullptr) trim_trailing(str, ' ');
  return 0;
}

int trim_cr_string(char *str) {
  if (str != nullptr) trim_trailing(str, '\r');
  return 0;
}

int wstrim_string(char *str) {
  if (str == nullptr) return 1;
  char *out = str;
  for (char *p = str; *p != '\0'; p++)
    if (*p != '\n' && *p != '\r') *out++ = *p;
  *out = '\0';
  trim_trailing(str, ' ');
  return 1;
}

int strip_escape(char *str) {
  if (str == nullptr) return 0;
  char *out = str;
  for (char *p = str; *p != '\0'; p++) {
    if (*p == '\\') {
      p++;
      if (*p == '\0') break; /* a backslash at the end is simply dropped */
    }
    *out++ = *p;
  }
  *out = '\0';
  return 0;
}

int low_string(char *str) {
  if (str == nullptr || *str == '\0') return 0;
  for (; *str != '\0'; str++)
    if (*str >= 'A' && *str <= 'Z') *str = static_cast<char>(*str - 'A' + 'a');
  return 1;
}

/* Trailing control bytes (below 0x20) are cut; from the last printable byte
 * back to the start, control and high-bit bytes become blanks, so the text
 * keeps its length and columns. */
int clean_line(char *line) {
  if (line == nullptr || *line == '\0') return 0;
  size_t n = strlen(line);
  while (n > 0 && static_cast<unsigned char>(line[n - 1]) < 0x20) n--;
  line[n] = '\0';
  for (size_t i = 0; i < n; i++) {
    unsigned char c = static_cast<unsigned char>(line[i]);
    if (c < 0x20 || c >= 0x80) line[i] = ' ';
  }
  return 1;
}

/* One buffer holds every item; item 0 points at its start, which is what
 * free_parsed_array relies on. */
int parse_string(const char *str, char delim, int *argc, char ***argv) {
  if (argc != nullptr) *argc = 0;
  if (argv != nullptr) *argv = nullptr;
  if (str == nullptr || *str == '\0' || argc == nullptr || argv == nullptr) return -1;

  size_t len = strlen(str);
  char *buf = static_cast<char *>(malloc(len + 1));
  if (buf == nullptr) return -1;
  memcpy(buf, str, len + 1);
  if (delim != '\0')
    while (len > 0 && buf[len - 1] == delim) buf[--len] = '\0';

  int count = 1;
  if (delim != '\0')
    for (size_t i = 0; i < len; i++)
      if (buf[i] == delim) count++;

  char **list = static_cast<char **>(malloc(sizeof(char *) * static_cast<size_t>(count)));
  if (list == nullptr) {
    free(buf);
    return -1;
  }
  int k = 0;
  list[k++] = buf;
  if (delim != '\0')
    for (size_t i = 0; i < len; i++)
      if (buf[i] == delim) {
        buf[i] = '\0';
        list[k++] = buf + i + 1;
      }
  *argc = count;
  *argv = list;
  return 0;
}

int free_parsed_array(int argc, char **argv) {
  if (argc == 0 || argv == nullptr) return 0;
  free(argv[0]);
  free(argv);
  return 0;
}
