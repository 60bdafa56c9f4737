#ifndef DUVER_DEF_READ_H
#define DUVER_DEF_READ_H
/*
 * Defaults files: site and user settings for one program, a group of
 * programs or all of them, with sections that apply under named tags.
 *
 * An entry is a pattern and a value, as in "*file_path: /data/raw/". The
 * pattern is matched against the full resource name, program "." resource
 * (with a title t: t "." resource; with "+t": program "." t "." resource);
 * "*" stands for any run of characters. Control lines DEF, UNDEF, IF,
 * ELIF, ELSE and END define tags and open conditional sections.
 *
 * State (program name, title, tags, open sections) is file-scope; one
 * file is open at a time. Returns: 0/-1, or 1/0 for match / no match.
 */
#include <cstddef>

constexpr size_t DEF_RES_LEN = 50;   /* buffer for a pattern: 49 characters */
constexpr size_t DEF_VAL_LEN = 200;  /* buffer for a value: 199 characters */
constexpr int DEF_MAX_TAGS = 10;     /* defined tags */
constexpr int DEF_MAX_LEVELS = 10;   /* open IF sections */

int DEF_prog();                    /* program name from the program's path */
int DEF_name(const char *name);    /* title from the "name" option */
int DEF_title(const char *name);   /* same as DEF_name */
int DEF_clr_tag();                 /* no tags */
int DEF_tag(const char *tag);      /* 0, -1 when DEF_MAX_TAGS are defined */
int DEF_reset();                   /* initial state, file closed (tests) */

int DEF_open(const char *filename); /* 0, -1 when it cannot be opened */
int DEF_close();                    /* 0 */
/* Next entry: pattern into resrc (DEF_RES_LEN bytes), value into value
 * (DEF_VAL_LEN bytes). 1, or -1 at the end or without an open file. */
int DEF_get(char *resrc, char *value);

int DEF_cmp(const char *resrc, const char *pattern); /* 1 when it matches */
int DEF_valid(const char *pattern); /* 1 when the pattern applies here */
/* Last component of a pattern into out (DEF_RES_LEN bytes); 1. */
int DEF_parse_name(const char *pattern, char *out);
/* Value of the first environment variable set for the resource, into
 * value (DEF_VAL_LEN bytes); 1 when found, 0 when none is set. */
int DEF_env(const char *resrc, const char *env, char *value);

#endif
