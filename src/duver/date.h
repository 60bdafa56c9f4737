#ifndef DUVER_DATE_H
#define DUVER_DATE_H
/*
 * Dates: calendar arithmetic, the run's decoding date and report time
 * window, the display time zone and date labels. This module prints
 * nothing and reads no resources; the decoding date as the run configures
 * it (DATE_set_datim), DATE_chk_range with its trace and DATE_print are in
 * datim.h.
 *
 * State: one decoding date per run with its window (set by DATE_set_range
 * and DATE_set_base, read by DATE_in_range) and the display zone
 * (DATE_set_TZ). Operations return 0 unless stated; missing parts of a
 * Date are -9999 and are never an error.
 */
#include <cstddef>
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

constexpr int32_t DATE_MISSING = -9999;
/* Room for any label DATE_make_label writes, terminator included. */
constexpr size_t DATE_LABEL_LEN = 40;
/* Room for the text of DATE_get_current_str, terminator included. */
constexpr size_t DATE_CURRENT_LEN = 32;

/* Calendar. */
int DATE_init(Date *date);                 /* every field -9999 */
int DATE_is_leap(int year);                /* 1 for a leap year */
int64_t DATE_num_sec(Date *date);          /* repairs the record, then seconds since 1970 UTC */
int64_t DATE_get_time(int64_t *secs);      /* current time in seconds (also stored when secs) */
int DATE_get_gmdate(const int64_t *secs, Date *date); /* null secs: now */
int DATE_julian_monday(int year, int jday, int *month, int *day);
int DATE_monday_julian(int year, int month, int day, int *jday);
const char *DATE_month(int month);         /* "JAN".."DEC", "" outside 1..12 */
const char *DATE_month_lower(int month);   /* "jan".."dec", "" outside 1..12 */
int DATE_decode_month(const char *str);    /* 1..12, 0 when no month name */

/* Current UTC time as "yy MON dd  hh:mm:ssZ" in a static buffer. */
const char *DATE_get_current_str();

/* Display zone: "[+|-]NAME:hours"; "-" adds the UTC time to labels,
 * either sign selects the 12-hour clock. */
int DATE_set_TZ(const char *str);

/* Decoding date and report time window. */
int DATE_set_base(const Date *date); /* the decoding date as given (null: kept) */
int DATE_get_datim(Date *date);
int DATE_set_range(int pre, int post); /* minutes; pre normally negative */
int DATE_get_range(int *pre, int *post);
/* 1 when hhmm lies in the window, else 0 (also for a missing hhmm). When
 * offsets is given, the report's time and the window's ends as seconds
 * from the decoding date go there (left alone for a missing hhmm). */
int DATE_in_range(int hhmm, int offsets[3]);

/* Labels such as "1800Z  5 JAN 24". str must hold DATE_LABEL_LEN chars;
 * -1 for a null str. */
int DATE_make_label(const Date *date, char *str);
int DATE_decode_label(const char *str, Date *date);

/* A negative part -(100 * k + n) asks for have rounded down to a multiple
 * of n, plus k; other values of want are returned as they are. Missing
 * (-9999) when have is missing; have itself for a step of 0. */
int32_t DATE_round_part(int32_t want, int32_t have);

/* Back to the start-up state: window -15/+10, UTC display (tests). */
void DATE_reset();

#endif
