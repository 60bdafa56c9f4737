#include "duver/scanp.h"

/* Interface stubs; the matcher follows. */
int scanp_set(parse_param *param, char *str) {
  param->ptr = str;
  param->length = 0;
  param->off = param->len = param->assigned = param->matched = param->done = 0;
  return 1;
}
int vscanp(parse_param *param, const char *, va_list) {
  param->len = param->assigned = param->matched = param->done = 0;
  return -1;
}
int scanp(parse_param *param, const char *pat, ...) {
  va_list ap;
  va_start(ap, pat);
  int n = vscanp(param, pat, ap);
  va_end(ap);
  return n;
}
int scanp_inc(parse_param *) { return 1; }
int scanp_inc_off(parse_param *, int) { return 1; }
int scanp_off(parse_param *, int) { return 1; }
int scanp_get_off(const parse_param *param) { return param->off; }
char *scanp_str(const parse_param *param) { return param->ptr; }
char scanp_char(const parse_param *, int) { return '\0'; }
int scanp_replace(parse_param *, int, int) { return 0; }
int scanp_search(parse_param *, const char *) { return 0; }
int scanp_prefix(const char *, char *buf, int size) {
  if (size > 0) buf[0] = '\0';
  return 0;
}
