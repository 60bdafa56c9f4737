#include "duver/resrc.h"

int RES_init(int, char **, const res_type *, const res_type *) { return 1; }
int RES_decode(const char *, const char *, int, char **, RES_defobj *) { return 0; }
int RES_reset() { return 0; }
int RES_new(int, const char *, const char *, DEF_convert) { return 0; }
int RES_append(int, const char *, const char *, DEF_convert) { return 0; }
int RES_put(const char *, const char *) { return 0; }
const char *RES_get(const char *) { return nullptr; }
int RES_getval(const char *, void *, DEF_convert) { return 0; }
int RES_getvals(const char *, int *paramc, char ***paramv) {
  if (paramc) *paramc = 0;
  if (paramv) *paramv = nullptr;
  return 0;
}
int RES_list() { return 0; }
int RES_conv_data(const char *, void *, DEF_convert) { return 0; }
int RES_set_device(const char *) { return 1; }
int RES_setCL(int, char **) { return 1; }
const char *RES_get_prog() { return nullptr; }
char *RES_get_progname(char *buf, size_t) { return buf; }
int RES_enter(RES_defobj *, res_type) { return 1; }
int RES_fill_obj(RES_defobj *, const char *, const char *, const char *, DEF_convert, void *,
                 int *) {
  return 1;
}
int RES_fill_pos(RES_defobj *, const char *, const char *, int, DEF_convert, void *, int *) {
  return 1;
}
int RES_help_item(res_type) { return 1; }
int RES_help_print(const char *, const res_type *, const res_type *) { return 1; }
