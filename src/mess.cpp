#include "duver/mess.h"

#include <cstdarg>
#include <cstdio>

namespace mess_detail {
M_type level = M_DEFAULT_LEVEL;
}

int MESS_print(M_type type, const char *format, ...) {
  if (!MESS_check(type)) return 0;
  FILE *out = (type & (M_ERROR | M_WARN)) ? stderr : stdout;
  va_list ap;
  va_start(ap, format);
  vfprintf(out, format, ap);
  va_end(ap);
  return 1;
}
int MESS_set(int, M_type) { return 0; }
int MESS_set_str(const char *) { return 0; }
M_type MESS_get() { return mess_detail::level; }
int MESS_check_set() { return 0; }
int MESS_file(const char *, const char *) { return 0; }
int MESS_file_close() { return 0; }
int MESS_set_out(int) { return 0; }
int MESS_set_page(int) { return 0; }
int MESS_get_max_lines() { return 22; }
int MESS_hold(M_type, const char *) { return 0; }
int MESS_print_prog(const char *) { return 0; }
void MESS_reset() {}
