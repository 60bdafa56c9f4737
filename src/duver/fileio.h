#ifndef DUVER_FILEIO_H
#define DUVER_FILEIO_H
/*
 * Opening files by the package's name forms and putting paths together:
 * "-", "std", "stdn" and an empty name are the standard streams,
 * "|command" a pipe, "~/" and "~user/" the home directories. Missing
 * directories of a file opened for writing are created.
 *
 * State: the pipes FILE_open opened, until FILE_close closes them. This
 * module prints nothing; a directory that could not be made is passed to
 * the reporter set by FILE_set_report, if any. Every dst buffer must hold
 * FILE_NAME_LEN characters; longer results are cut, always terminated,
 * and the call returns -1.
 */
#include <cstddef>
#include <cstdio>

constexpr size_t FILE_NAME_LEN = 160; /* file names: 159 characters */

FILE *FILE_open(const char *name, const char *access);
/* Closes what FILE_open opened (pipes too; their status comes back).
 * Standard streams are flushed, not closed. 0, or EOF on failure. */
int FILE_close(FILE *file);
int FILE_exist(const char *name);
int FILE_is_stdio(const char *name);
int FILE_fullpath(const char *name);
int FILE_add_path(const char *path, const char *file, char *dst);
int FILE_add_path_delim(char *path, size_t size); /* appends "/" when missing */
int FILE_add_user_path(const char *file, char *dst);
/* Creates the directories of a path, leaving out its last keep components
 * (1 for a file name). 0, or -1 when a directory could not be made. */
int FILE_make_dir(const char *name, int keep);

/* Who hears of a directory FILE_make_dir could not create (null: nobody). */
void FILE_set_report(void (*report)(const char *dir));
/* Closes every pipe still open (tests, and the reset of the file names). */
void FILE_close_pipes();

#endif
