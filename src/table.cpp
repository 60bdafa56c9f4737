#include "duver/table.h"

int TAB_init(TAB_table *) { return 0; }
int TAB_create(TAB_table *, int, int, int) { return -1; }
int TAB_key(const TAB_table *, const char *) { return 0; }
int TAB_enter(TAB_table *, const void *, const char *, const char *, const char *, const char *) {
  return -1;
}
void *TAB_search(TAB_table *, int, const char *) { return nullptr; }
int TAB_searches(TAB_table *, int, const char *, void **, int) { return 0; }
int TAB_first(TAB_table *) { return 0; }
void *TAB_next(TAB_table *) { return nullptr; }
int TAB_clear(TAB_table *) { return 0; }
