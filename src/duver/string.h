#ifndef DUVER_STRING_H
#define DUVER_STRING_H
/*
 * Text routines on NUL-terminated byte strings in buffers owned by the
 * caller. Everything works in place and never lengthens a string, except
 * strmcat (bounded by its limit). Only parse_string allocates; its list is
 * released with free_parsed_array.
 */
#include <cstddef>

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
