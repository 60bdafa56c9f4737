#include "duver/cty_read.h"

int CTY_open(const char *, int, int) { return -1; }
int CTY_read(int, CTY_data *) { return -1; }
int CTY_rewind(int) { return -1; }
int CTY_close(int) { return -1; }
int CTY_open_file(const char *, int *count) {
  if (count) *count = 0;
  return -1;
}
int CTY_get(const char *, const char *, CTY_data *) { return 0; }
int CTY_get_loc(const char *, const char *, float *, float *) { return 0; }
