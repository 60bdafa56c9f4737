#ifndef DUVER_DATE_H
#define DUVER_DATE_H
/*
 * Dates: calendar arithmetic, the run's decoding date and report time
 * window, the display time zone and date labels.
 */
#include <cstdint>

/* A broken-down date; -9999 in a field means "not set". */
struct Date {
  int32_t year;  /* full year */
  int32_t month; /* 1..12 */
  int32_t day;   /* 1..31 */
  int32_t jday;  /* day of year 1..366 */
  int32_t wday;  /* day of week, 0 = Sunday */
  int32_t hour;  /* 0..23 */
  int32_t min;   /* 0..59 */
  int32_t sec;   /* 0..59 */
};

#endif
