#ifndef DUVER_FILES_H
#define DUVER_FILES_H
/*
 * File names: conventions that turn a date into a file name through a
 * template, reading a date back out of a name a user typed, the latest
 * existing file, hour-by-hour iteration over input files, the overwrite
 * question. Opening files and putting paths together is in fileio.h,
 * included here.
 *
 * State: one selected convention (template, header template, extension,
 * minimum size, period), the current file name and its date, the
 * requested date from the resources "current" and "hour", 256 one-letter
 * keys, and the iteration. Every out_file/dst buffer must hold
 * FILE_NAME_LEN characters. A file name that does not fit is refused with
 * a message (FILE_set_date, FILE_set_file: -1 and an empty name); other
 * texts are cut, always terminated.
 */
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "duver/date.h"
#include "duver/fileio.h"

constexpr size_t FILE_CONV_LEN = 160;  /* templates: 159 characters */
constexpr size_t FILE_EXT_LEN = 20;    /* extension: 19 characters */
constexpr size_t FILE_KEY_LEN = 30;    /* key values: 29 characters */

/* Conventions. */
int FILE_set_name(const char *name); /* 1 when the convention was found */
int FILE_set_filename(const char *str);
int FILE_save_name_conv();
int FILE_restore_name_conv();
int FILE_set_key(int key, const char *str);
int FILE_set_min_size(long size);
int FILE_set_def_hours(int hours);

/* The requested date (resources "current" and "hour"). */
int FILE_set_time(const Date *date);
int FILE_get_time(Date *date);
int FILE_reset_time();

/* Names. */
int FILE_set_date(const Date *date, char *out_file);
int FILE_set_file(const char *typed, char *out_file);
int64_t FILE_set_current(const char *typed, char *out_file);
/* 1 when the file exists, 0 when not, -1 when standard input ended at
 * the prompt (no name at all). */
int FILE_get_file_only(const char *prompt, char *out_file);
int FILE_get_date(Date *date);
int FILE_list_file();

/* Iteration over input files: FILE_get_next returns 1 with a name, 0 at
 * the end, -1 for a name that could not be made (too long; reported). */
int FILE_first(const Date *date);
int FILE_get_next(char *file);

/* Output files: 1 create, 2 append, 3 keep, 0 for an unknown flag. */
int FILE_overwrite(const char *name, int flag);

/* Back to the start-up state (tests). */
void FILE_reset();

#endif
