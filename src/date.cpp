/*
 * Keeps one process-wide date state: the file's date as a base instant, a window of minutes around
 * it, and the zone used for labels. Dates count as 64-bit seconds since 1970 through DATE_num_sec,
 * which repairs the record it is given. DATE_set_base must run before DATE_in_range, since both
 * base and window come from it, and DATE_set_range reuses the last base. DATE_make_label writes a
 * record as text in the zone set by DATE_set_TZ. DATE_decode_label reads the 24-hour label forms
 * and an all-number form back into a record.
 */
#include "duver/date.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "duver/string.h"

namespace {

constexpr int32_t MISS = DATE_MISSING;
constexpr int64_t DAY_SECS = 86400;
constexpr size_t TZ_LEN = 7; /* a blank, four letters of zone name, spare */

struct DateState {
  Date file_date = {MISS, MISS, MISS, MISS, MISS, MISS, MISS, MISS};
  int64_t base = 0;  /* file_date in seconds */
  int64_t begin = 0; /* window, seconds */
  int64_t end = 0;
  // Window edges in minutes from the base; the defaults keep reports from 15 minutes before to 10
  // minutes after it.
  int min_pre = -15; /* minutes */
  int min_post = 10;
  int tz_pm = 0;     /* 0 24-hour clock, 1 12-hour, -1 12-hour with UTC added */
  // Printed right after the time, as in "0630Z"; DATE_set_TZ stores a leading blank before a zone
  // name.
  char tz_str[TZ_LEN] = "Z";
  int tz_off = 0;    /* display offset from UTC, seconds */
  char current[DATE_CURRENT_LEN] = "";
};
DateState S;

const char *const MONTHS[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
const char *const MONTHS_LOWER[12] = {"jan", "feb", "mar", "apr", "may", "jun",
                                      "jul", "aug", "sep", "oct", "nov", "dec"};
// Row 0 is a common year and row 1 a leap year; entry m is the number of days before month m+1,
// and entry 12 is the year's length.
const int CUM_DAYS[2][13] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366}};

/* Days from 1970-01-01 to the first of the given month (Gregorian, any year). */
int64_t days_to_month(int64_t year, int month) {
  // Counting years from March puts the leap day at the end of the counted year, so January and
  // February belong to the year before.
  int64_t y = year - (month <= 2 ? 1 : 0);
  // Eras of 400 years hold 146097 days each; subtracting 399 makes the division round down for
  // negative years.
  int64_t era = (y >= 0 ? y : y - 399) / 400;
  int64_t yoe = y - era * 400;
  int64_t mp = (month + 9) % 12;
  // Days from 1 March to the first of month mp; for example, mp 10 (January) gives 306.
  int64_t doy = (153 * mp + 2) / 5;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 1970-01: y is 1969, era 4, yoe 369, doe 135080, and 4*146097+135080 is 719468, so the
  // result is 0 and the constant moves day 0 to 1970-01-01.
  return era * 146097 + doe - 719468;
}

}  // namespace

/* A step of 0 names no rounding: the value stays. Nothing is resolved
 * against a missing value. */
int32_t DATE_round_part(int32_t want, int32_t have) {
  // A negative want encodes k*100+n: round have down to a multiple of n, then add k. For example,
  // want -6 and have 17 give 12.
  if (want == MISS || want >= 0) return want;
  if (have == MISS) return MISS;
  int64_t v = -static_cast<int64_t>(want);
  int64_t k = v / 100, n = v % 100;
  if (n == 0) return have;
  return static_cast<int32_t>(have / n * n + k);
}

int DATE_init(Date *date) {
  if (date != nullptr) *date = Date{MISS, MISS, MISS, MISS, MISS, MISS, MISS, MISS};
  return 0;
}

int DATE_is_leap(int year) {
  return (year % 4 == 0 && (year % 100 != 0 || year % 400 == 0)) ? 1 : 0;
}

/* Repairs the record (two-digit years, parts out of range), then counts
 * seconds since 1970 in 64 bits, so years past 2037 work too. */
int64_t DATE_num_sec(Date *date) {
  if (date == nullptr) return 0;
  // Negative years become 1980 and 0-49 become 2000-2049; 50-199 gain 1900, so 95 becomes 1995 and
  // 150 becomes 2050. The caller's record is changed in place.
  if (date->year < 0) date->year = 1980;
  if (date->year < 50) date->year += 2000;
  if (date->year < 200) date->year += 1900;
  if (date->month < 1 || date->month > 12) date->month = 1;
  // Day 0 passes this check and counts as the last day of the previous month.
  if (date->day < 0 || date->day > 31) date->day = 1;
  if (date->hour < 0 || date->hour > 23) date->hour = 0;
  if (date->min < 0 || date->min > 59) date->min = 0;
  if (date->sec < 0 || date->sec > 59) date->sec = 0;
  int64_t days = days_to_month(date->year, date->month) + date->day - 1;
  return days * DAY_SECS + date->hour * 3600 + date->min * 60 + date->sec;
}

int64_t DATE_get_time(int64_t *secs) {
  int64_t now = static_cast<int64_t>(time(nullptr));
  if (secs != nullptr) *secs = now;
  return now;
}

int DATE_get_gmdate(const int64_t *secs, Date *date) {
  if (date == nullptr) return 0;
  time_t t = secs != nullptr ? static_cast<time_t>(*secs) : time(nullptr);
  struct tm tm;
  // On failure the record becomes all missing, yet 0 is still returned.
  if (gmtime_r(&t, &tm) == nullptr) return DATE_init(date);
  date->year = tm.tm_year + 1900;
  date->month = tm.tm_mon + 1;
  date->day = tm.tm_mday;
  date->jday = tm.tm_yday + 1;
  date->wday = tm.tm_wday;
  date->hour = tm.tm_hour;
  date->min = tm.tm_min;
  date->sec = tm.tm_sec;
  return 0;
}

int DATE_julian_monday(int year, int jday, int *month, int *day) {
  const int *cum = CUM_DAYS[DATE_is_leap(year)];
  // The day of year is clamped to 1 through the year's length.
  if (jday < 1) jday = 1;
  if (jday > cum[12]) jday = cum[12];
  int m = 1;
  while (m < 12 && jday > cum[m]) m++;
  if (month != nullptr) *month = m;
  if (day != nullptr) *day = jday - cum[m - 1];
  return 0;
}

int DATE_monday_julian(int year, int month, int day, int *jday) {
  if (month < 1) month = 1;
  if (month > 12) month = 12;
  // The day is not checked; 2023-03-01 gives 59+1 = 60.
  if (jday != nullptr) *jday = CUM_DAYS[DATE_is_leap(year)][month - 1] + day;
  return 0;
}

const char *DATE_month(int month) { return (month >= 1 && month <= 12) ? MONTHS[month - 1] : ""; }

const char *DATE_month_lower(int month) {
  return (month >= 1 && month <= 12) ? MONTHS_LOWER[month - 1] : "";
}

/* Month number from the first and third letters of a name, in any case. */
int DATE_decode_month(const char *str) {
  if (str == nullptr || str[0] == '\0') return 0;
  int c0 = c_toupper(str[0]);
  // F, S, O, N and D each open only one month name. For J, M and A the second or third letter
  // decides, and anything unmatched gives 0.
  switch (c0) {
    case 'F': return 2;
    case 'S': return 9;
    case 'O': return 10;
    case 'N': return 11;
    case 'D': return 12;
    default: break;
  }
  // In a two-letter word other than "JA", the terminator is read as the third letter, so no month
  // matches.
  if (str[1] == '\0') return 0;
  int c1 = c_toupper(str[1]);
  if (c0 == 'J' && c1 == 'A') return 1;
  int c2 = c_toupper(str[2]);
  if (c0 == 'J' && c2 == 'N') return 6;
  if (c0 == 'J' && c2 == 'L') return 7;
  if (c0 == 'M' && c2 == 'R') return 3;
  if (c0 == 'M' && c2 == 'Y') return 5;
  if (c0 == 'A' && c2 == 'R') return 4;
  if (c0 == 'A' && c2 == 'G') return 8;
  return 0;
}

// The text lives in the shared state and is overwritten by the next call; its form is "yy MON dd
// hh:mm:ssZ".
const char *DATE_get_current_str() {
  Date d;
  DATE_get_gmdate(nullptr, &d);
  snprintf(S.current, sizeof S.current, "%2.2d %s %2.2d  %2.2d:%2.2d:%2.2dZ", d.year % 100,
           DATE_month(d.month), d.day, d.hour, d.min, d.sec);
  return S.current;
}

int DATE_set_TZ(const char *str) {
  if (str == nullptr) return 0;
  // A sign selects the 12-hour clock; without one, tz_pm keeps its earlier value.
  if (*str == '-') {
    S.tz_pm = -1;
    str++;
  } else if (*str == '+') {
    S.tz_pm = 1;
    str++;
  }
  char name[5] = "";
  float hours = 0;
  // Up to four characters before ':' name the zone, then hours follow. For example, "-EST:-5"
  // gives " EST" and -18000 s. Without a colon only the name changes.
  int n = sscanf(str, "%4[^:]:%f", name, &hours);
  if (n >= 1) snprintf(S.tz_str, sizeof S.tz_str, " %s", name);
  /* zones lie within a day of UTC; anything else is no offset at all */
  if (n == 2) S.tz_off = (std::isfinite(hours) && std::fabs(hours) <= 24.0f)
                             ? static_cast<int>(hours * 3600.0f)
                             : 0;
  return 0;
}

int DATE_set_base(const Date *date) {
  if (date != nullptr) S.file_date = *date;
  // A copy is passed because DATE_num_sec repairs in place, so the stored date keeps its missing
  // markers.
  Date tmp = S.file_date;
  S.base = DATE_num_sec(&tmp);
  S.begin = S.base + 60 * static_cast<int64_t>(S.min_pre);
  S.end = S.base + 60 * static_cast<int64_t>(S.min_post);
  return 0;
}

int DATE_get_datim(Date *date) {
  if (date != nullptr) *date = S.file_date;
  return 0;
}

int DATE_get_range(int *pre, int *post) {
  if (pre != nullptr) *pre = S.min_pre;
  if (post != nullptr) *post = S.min_post;
  return 0;
}

int DATE_set_range(int pre, int post) {
  S.min_pre = pre;
  S.min_post = post;
  // The window moves around the last base; before any DATE_set_base that base is 0.
  S.begin = S.base + 60 * static_cast<int64_t>(pre);
  S.end = S.base + 60 * static_cast<int64_t>(post);
  return 0;
}

/* The report's day is never known: the hour shift puts the report within
 * about twelve hours of the decoding hour, across midnight when needed. */
int DATE_in_range(int hhmm, int offsets[3]) {
  if (hhmm == MISS) return 0;
  int64_t h = hhmm / 100, m = hhmm % 100;
  int64_t H = S.file_date.hour, M = S.file_date.min;
  int64_t d;
  // x is the report hour minus the base hour. Base 00:05 and report 2350 take the 23-after-0 case:
  // d is -1 h and t is base-900, inside the default window. Base 20:00 and report 0100 give x -19,
  // so d is +5 h.
  int64_t x = h - H;
  if (x == 0) {
    d = 0;
  } else if (x == -1 || (h == 23 && H == 0)) {
    d = -3600;
  } else if (x >= -11 && x <= 11) {
    d = x * 3600;
  } else if (x < -11) {
    d = x * 3600 + DAY_SECS;
  } else {
    d = -(24 - x) * 3600;
  }
  int64_t t = S.base + d + 60 * (m - M);
  // All three are seconds from the base: the report, the window start and the window end.
  if (offsets != nullptr) {
    offsets[0] = static_cast<int>(t - S.base);
    offsets[1] = static_cast<int>(S.begin - S.base);
    offsets[2] = static_cast<int>(S.end - S.base);
  }
  return (S.begin <= t && t <= S.end) ? 1 : 0;
}

int DATE_make_label(const Date *date, char *str) {
  if (str == nullptr) return -1;
  Date d;
  if (date != nullptr) d = *date;
  else DATE_init(&d);
  Date utc = d;
  bool has_time = d.month != MISS && d.day != MISS && d.hour != MISS;
  /* Only a label with a time moves into the display zone: a bare year,
   * month or day has no instant to convert. */
  if (S.tz_off != 0 && has_time) {
    Date t = d;
    // Missing minutes count as 0 for the shift and are marked missing again afterwards; utc keeps
    // the repaired UTC time for the bracket.
    if (t.min == MISS) t.min = 0;
    int64_t secs = DATE_num_sec(&t);
    utc = t;
    secs += S.tz_off;
    bool no_min = d.min == MISS;
    DATE_get_gmdate(&secs, &d);
    if (no_min) d.min = MISS;
  }
  // A missing year prints as 80; otherwise the last two digits are used, kept non-negative for
  // negative years.
  int yy = d.year == MISS ? 80 : ((d.year % 100) + 100) % 100;
  const char *mon = (d.month >= 1 && d.month <= 12) ? DATE_month(d.month) : "JAN";
  int day = (d.day >= 0 && d.day <= 31) ? d.day : 1;
  int hour = (d.hour >= 0 && d.hour <= 23) ? d.hour : 0;
  int min = (d.min >= 0 && d.min <= 59) ? d.min : 0;
  int uhour = (utc.hour >= 0 && utc.hour <= 23) ? utc.hour : 0;
  int umin = (utc.min >= 0 && utc.min <= 59) ? utc.min : 0;
  // The label shortens at the first missing part: "24", "JUN 24", then " 5 JUN 24".
  if (d.month == MISS) {
    snprintf(str, DATE_LABEL_LEN, "%2.2d", yy);
    return 0;
  }
  if (d.day == MISS) {
    snprintf(str, DATE_LABEL_LEN, "%3s %2.2d", mon, yy);
    return 0;
  }
  if (d.hour == MISS) {
    snprintf(str, DATE_LABEL_LEN, "%2d %3s %2.2d", day, mon, yy);
    return 0;
  }
  // In 24-hour mode with "Z", 06:30 on 5 June 2024 gives "0630Z  5 JUN 24". With "-EST:-5" and
  // 11:30 UTC, the label is "6:30 AM EST [1130Z]  5 JUN 24".
  char tpart[24];
  bool with_min = d.min != MISS;
  if (S.tz_pm == 0) {
    if (with_min) snprintf(tpart, sizeof tpart, "%2.2d%2.2d%s", hour, min, S.tz_str);
    else snprintf(tpart, sizeof tpart, "%2.2d%s", hour, S.tz_str);
  } else {
    int h12 = hour % 12 == 0 ? 12 : hour % 12;
    const char *ampm = hour >= 12 ? "PM" : "AM";
    if (with_min) snprintf(tpart, sizeof tpart, "%d:%2.2d %s%s", h12, min, ampm, S.tz_str);
    else snprintf(tpart, sizeof tpart, "%d %s%s", h12, ampm, S.tz_str);
  }
  char upart[16] = "";
  if (S.tz_pm == -1) {
    if (with_min) snprintf(upart, sizeof upart, " [%2.2d%2.2dZ]", uhour, umin);
    else snprintf(upart, sizeof upart, " [%2.2dZ]", uhour);
  }
  char buf[128];
  snprintf(buf, sizeof buf, "%s%s %2d %3s %2.2d", tpart, upart, day, mon, yy);
  // The parts are gathered in buf so the result can be bounded by DATE_LABEL_LEN.
  str_copy(str, DATE_LABEL_LEN, buf);
  return 0;
}

int DATE_decode_label(const char *str, Date *date) {
  if (date == nullptr) return -1;
  DATE_init(date);
  if (str == nullptr) return -1;
  size_t len = strlen(str);
  char mon[4] = "";
  int a, b, c, dd, yy;
  bool read = false;
  // The forms are tried in order; this one is "HHZ DD MON YY" at the start.
  if (sscanf(str, "%2dZ %2d %3s %2d", &a, &dd, mon, &yy) == 4) {
    date->hour = a;
    read = true;
  } else if (len >= 15 &&
             sscanf(str + len - 15, "%2d%2dZ %2d %3s %2d", &a, &b, &dd, mon, &yy) == 5) {
    // The last 15 characters match a label such as "0630Z  5 JUN 24".
    const char *p = str + len - 15;
    // A leading blank marks a three-digit time such as " 630Z", which %2d%2d reads as 63 and 0, so
    // it is reread as a 1-digit hour and 2-digit minutes.
    if (*p == ' ') sscanf(p, "%1d%2d", &a, &b);
    date->hour = a;
    date->min = b;
    read = true;
  } else if (len >= 19 && sscanf(str + len - 19, "%2d:%2d:%2dZ %2d %3s %2d", &a, &b, &c, &dd,
                                 mon, &yy) == 6) {
    // The last 19 characters hold "HH:MM:SSZ DD MON YY".
    date->hour = a;
    date->min = b;
    date->sec = c;
    read = true;
  } else if (len >= 13 && sscanf(str + len - 13, "%2dZ %2d %3s %2d", &a, &dd, mon, &yy) == 4) {
    // This finds "HHZ DD MON YY" after leading text.
    date->hour = a;
    read = true;
  } else if (sscanf(str, "%2d %2d %2d %2d", &yy, &b, &dd, &a) == 4) {
    /* All numbers: year, month, day, hour. */
    date->year = yy;
    date->month = b;
    date->day = dd;
    date->hour = a;
    // Here any year up to 49 is shifted, negative ones included.
    if (date->year <= 49) date->year += 2000;
    if (date->year <= 199) date->year += 1900;
    return 0;
  }
  // When no form matches, the record stays all missing from the start.
  if (!read) return -1;
  date->year = yy;
  date->day = dd;
  if (date->year >= 0 && date->year <= 49) date->year += 2000;
  if (date->year >= 0 && date->year <= 199) date->year += 1900;
  // An unknown month name gives 0, not DATE_MISSING.
  date->month = DATE_decode_month(mon);
  return 0;
}

// Restores every default: window -15/+10, zone "Z", 24-hour clock, no offset, and a missing file
// date.
void DATE_reset() { S = DateState{}; }
