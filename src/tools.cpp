#include "duver/tools.h"

int fgetnline(FILE *, char *, int) { return -1; }
int fgetstring(FILE *, char *, int) { return -1; }
int swap_setup(int) { return 0; }
int swap_short(void *) { return -1; }
int fwrite_short_swap(void *, FILE *) { return 0; }
int wmo_to_id(char *id, int) {
  id[0] = '\0';
  return 0;
}
int id_to_wmo(const char *, int *wmo) {
  *wmo = 99999;
  return -1;
}
