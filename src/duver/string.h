#ifndef DUVER_STRING_H
#define DUVER_STRING_H
/*
 * Text routines on NUL-terminated byte strings in buffers owned by the
 * caller. Everything works in place and never lengthens a string, except
 * strmcat and str_copy (bounded by the size they are given). Only
 * parse_string allocates; its list is released with free_parsed_array.
 * The character classes are those of the C locale whatever the locale,
 * and take any char (negative ones too) or unsigned char value.
 */
#include <cstddef>

/* Copies src into dst, a buffer of size bytes: at most size - 1 bytes, and
 * the terminator always (size 0 writes nothing; a null src copies as "").
 * true when src did not fit and was cut. */
bool str_copy(char *dst, size_t size, const char *src);
/* The same for the first len bytes of src (a word inside a longer text);
 * the copy also ends at a NUL within them. true when it was cut. */
bool str_copy_n(char *dst, size_t size, const char *src, size_t len);

/* s begins with prefix, byte for byte (every s begins with ""); false
 * for a null argument. */
inline bool str_starts(const char *s, const char *prefix) {
  if (s == nullptr || prefix == nullptr) return false;
  for (; *prefix != '\0'; s++, prefix++)
    if (*s != *prefix) return false;
  return true;
}
/* The same with case ignored. */
bool str_starts_nocase(const char *s, const char *prefix);

/* Character classes of the C locale: blank, tab, LF, VT, FF and CR are
 * space; only ASCII letters and digits count. */
inline bool c_isspace(int c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return u == ' ' || (u >= '\t' && u <= '\r');
}
inline bool c_isdigit(int c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return u >= '0' && u <= '9';
}
inline bool c_isupper(int c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return u >= 'A' && u <= 'Z';
}
inline bool c_islower(int c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return u >= 'a' && u <= 'z';
}
inline bool c_isalpha(int c) { return c_isupper(c) || c_islower(c); }
inline bool c_isalnum(int c) { return c_isalpha(c) || c_isdigit(c); }
/* An ASCII letter in upper (lower) case; any other byte comes back as it was. */
inline char c_toupper(int c) { return static_cast<char>(c_islower(c) ? c - 'a' + 'A' : c); }
inline char c_tolower(int c) { return static_cast<char>(c_isupper(c) ? c - 'A' + 'a' : c); }

/* Case-blind comparison up to the first difference or the end of either
 * string: the difference of the lower-cased bytes there, 0 when equal, 1 when
 * either string is null. */
int stricmp(const char *s1, const char *s2);
/* The same over at most n characters (n 0 or 1 compares the first). */
int strnicmp(const char *s1, const char *s2, int n);
/* Appends s2 so that s1 holds at most m characters (s1 needs m + 1 bytes).
 * 1, or 0 when nothing could be done (null argument, s1 already full). */
int strmcat(char *s1, const char *s2, int m);

/* Each returns 0 (null-safe). */
int fill_string(char *str, char tar, char fill); /* every tar byte -> fill */
int strip_string(char *str, char tar);           /* removes every tar byte */
int trim_string(char *str);                      /* removes trailing blanks */
int trim_cr_string(char *str);                   /* removes trailing CRs */
/* Removes each backslash; the byte after it is kept and not examined. */
int strip_escape(char *str);
/* Removes every LF and CR, then trailing blanks. 1. */
int wstrim_string(char *str);
/* "A".."Z" to lower case. 1; 0 for a null or empty string. */
int low_string(char *str);
/* Cuts trailing control bytes, turns the other control and high-bit bytes
 * into blanks. 1; 0 for a null or empty line. */
int clean_line(char *line);

/* Splits str at delim into *argc items *argv (trailing delimiters dropped,
 * empty items kept). 0, or -1 (argc 0, argv null) for a null or empty
 * string or when memory runs out. The list belongs to the caller. */
int parse_string(const char *str, char delim, int *argc, char ***argv);
int free_parsed_array(int argc, char **argv);

#endif
