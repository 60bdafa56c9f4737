/*
 * Returns a fixed version string constant.
 */
#include "duver/version.h"

const char *ZEL_version() { return "5.60.2-LINUX-X11"; }
