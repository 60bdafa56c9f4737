#include "duver/date.h"

/* Interface stubs; the module follows. */
int DATE_init(Date *date) {
  if (date) *date = Date{-9999, -9999, -9999, -9999, -9999, -9999, -9999, -9999};
  return 0;
}
int DATE_is_leap(int) { return 0; }
int64_t DATE_num_sec(Date *) { return 0; }
int64_t DATE_get_time(int64_t *) { return 0; }
int DATE_get_gmdate(const int64_t *, Date *date) { return DATE_init(date); }
int DATE_julian_monday(int, int, int *, int *) { return 0; }
int DATE_monday_julian(int, int, int, int *) { return 0; }
const char *DATE_month(int) { return ""; }
const char *DATE_month_lower(int) { return ""; }
int DATE_decode_month(const char *) { return 0; }
int DATE_print(M_type, const Date *) { return 0; }
const char *DATE_get_current_str() { return ""; }
int DATE_set_TZ(const char *) { return 0; }
int DATE_set_datim(const Date *) { return 0; }
int DATE_get_datim(Date *date) { return DATE_init(date); }
int DATE_set_range(int, int) { return 0; }
int DATE_chk_range(int) { return 0; }
int DATE_make_label(const Date *, char *str) {
  if (!str) return -1;
  str[0] = 0;
  return 0;
}
int DATE_decode_label(const char *, Date *date) { return DATE_init(date); }
void DATE_reset() {}
