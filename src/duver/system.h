#ifndef DUVER_SYSTEM_H
#define DUVER_SYSTEM_H
/*
 * Program-level services: exit, the interactive prompts with their
 * built-in "set" and "exit" commands, and sleeping. ZEL_version is in
 * version.h, included here.
 */
#include "duver/version.h"

/* Ends the process with status (open streams flushed). */
[[noreturn]] void ZEL_exit(int status);
/* 1 if line was a "set name=value" command (the value is stored as a
 * resource; "set" alone lists the resources), 0 otherwise; a line starting
 * with "exit" ends the program with status 0. */
int ZEL_set_command(const char *line);
/* Prompts for one word of at most length - 1 characters into str (str must
 * hold length bytes; null: a new buffer of length + 1 bytes is allocated
 * with malloc and returned). An empty reply leaves str unchanged. */
char *ZEL_prompts(const char *prompt, char *str, int length);
/* Prompts for a number; 0 for an empty reply or end of input. */
float ZEL_promptf(const char *prompt);
/* Waits secs seconds; 0, or -1 when secs <= 0. */
int ZEL_sleep(float secs);

#endif
