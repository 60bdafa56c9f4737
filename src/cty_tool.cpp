#include "duver/cty_tool.h"

int CTY_store(const char *, int, const Domain *, int) { return 0; }
int CTY_search(const char *, void *) { return 0; }
TAB_table *CTY_get_table() { return nullptr; }
int CTY_get_store() { return 0; }
int CTY_get_prior() { return 10; }
int CTY_data_cmp(int num, const char *const *, const CTY_data *) { return num <= 0 ? 1 : -1; }
int CTY_set_id_type(int) { return 0; }
int CTY_data_size(int) { return 0; }
int CTY_enter_func(CTY_enter_fn) { return 0; }
int CTY_reset() { return 0; }
