#ifndef DUVER_VERSION_H
#define DUVER_VERSION_H
/*
 * The program's version, known to every layer (the banner of the messages,
 * the help text, the files' headers).
 */

/* The constant "5.60.2-LINUX-X11". */
const char *ZEL_version();

#endif
