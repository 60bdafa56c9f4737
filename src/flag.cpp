#include "duver/flag.h"

int FLAG_get(int) { return 0; }
long FLAG_getl(int) { return 0; }
int FLAG_set(int, int) { return 0; }
int FLAG_setl(int, long) { return 0; }
int FLAG_reset(int) { return 0; }
int FLAG_resetl(long) { return 0; }
int FLAG_batch() { return 0; }
int FLAG_set_batch(int) { return 0; }
int FLAG_help() { return 0; }
int FLAG_setplot(int, int) { return 0; }
int FLAG_getplot(int) { return 0; }
int FLAG_resetplot(int) { return 0; }
