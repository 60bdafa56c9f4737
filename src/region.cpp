#include "duver/region.h"

int DOM_init(Domain *) { return 0; }
int DOM_decode(const char *, Domain *) { return -1; }
int DOM_set_params(int, const char *const *, Domain *, int, int, int, int, int, int, int, int) {
  return -1;
}
int DOM_proj_str(const char *) { return -1; }
int DOM_get_def_region(const char *, Domain *) { return 0; }
int DOM_search_file(const char *, const char *, char *, size_t) { return 0; }
int DOM_read_menu(const char *) { return 0; }
const MENU_item *DOM_get_menu(int *num_regs) {
  if (num_regs) *num_regs = 0;
  return nullptr;
}
int DOM_set_base_prior(float) { return 0; }
int DOM_get_prior() { return 0; }
int DOM_set_prior(int) { return 0; }
void DOM_reset() {}
