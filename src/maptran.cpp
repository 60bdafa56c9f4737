#include "duver/maptran.h"

int MAP_domain(const Domain *) { return -1; }
int MAP_set_limits() { return 0; }
int MAP_tran(float *x, float *y, float lat, float lon) {
  *x = lat;
  *y = lon;
  return 1;
}
int MAP_tran_center(float *x, float *y) { return MAP_tran(x, y, -9999.0f, -9999.0f); }
int MAP_in_grid_domain(float, float) { return 1; }
Domain MAP_get_domain() { return Domain{}; }
MAP_limits MAP_get_limits() { return MAP_limits{}; }
void MAP_reset() {}
