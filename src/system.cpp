#include "duver/system.h"

#include <cstdlib>

const char *ZEL_version() { return "5.60.2-LINUX-X11"; }
void ZEL_exit(int status) { std::exit(status); }
int ZEL_set_command(const char *) { return 0; }
char *ZEL_prompts(const char *, char *str, int) { return str; }
float ZEL_promptf(const char *) { return 0; }
int ZEL_sleep(float) { return 0; }
