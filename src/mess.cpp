#include "duver/mess.h"

#include <cstdarg>
#include <cstdio>

namespace {
struct MessState {
  M_type mess_level = 0x000FFFFFu;
};
MessState S;
}  // namespace

int MESS_check(M_type level) { return (level & S.mess_level) != 0; }

int MESS_print(M_type type, const char *format, ...) {
  if (!MESS_check(type)) return 0;
  FILE *out = (type & (M_ERROR | M_WARN)) ? stderr : stdout;
  va_list ap;
  va_start(ap, format);
  vfprintf(out, format, ap);
  va_end(ap);
  return 1;
}
