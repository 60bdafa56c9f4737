/*
 * Sets the decoding base date and its minute window, and reports dates and window checks.
 * DATE_set_datim starts from the current decoding date (or a given one), the stored range and the
 * file's time. It lets a "decode_hour" resource override the hour, minute and window, then stores
 * the range before the base date. decode_hour_value tries its formats in a fixed order and stops
 * at the first that matches.
 */
#include "duver/datim.h"

#include <climits>
#include <cstdio>

#include "duver/files.h"
#include "duver/mess.h"
#include "duver/resrc.h"
#include "duver/string.h"

namespace {

constexpr int32_t MISS = DATE_MISSING;

/* A minute count written as a positive number before the hour. */
int before(int minutes) { return minutes == INT_MIN ? INT_MAX : -minutes; }

struct HourRequest {
  int32_t hour = MISS, min = MISS;
  bool show_for = false, show_range = false;
};

/* The decoding date and its window while DATE_set_datim works on them. */
struct Window {
  Date date;
  int pre, post; /* minutes */
};

/* Reads a "decode_hour" value into the hour and minute to use and the
 * window (w->pre, w->post). */
void decode_hour_value(const char *v, HourRequest *r, Window *w) {
  int a = 0, b = 0, c = 0, d = 0;
  // Example: "12:30-15+10" gives n = 4, so hour 12, minute 30, pre -15 and post 10, printed later
  // as "-15 +10 mins".
  int n = sscanf(v, "%d:%d-%d+%d", &a, &b, &c, &d);
  if (n >= 2) {
    r->hour = a;
    r->min = b;
    if (n >= 3) w->pre = before(c);
    if (n == 4) w->post = d;
    r->show_for = true;
    r->show_range = n >= 3;
    return;
  }
  // Reached when no minute follows a colon. For example, "6-30" makes the first scan stop at 1, so
  // this scan gives hour 6, minute 0 and pre -30.
  n = sscanf(v, "%d-%d+%d", &a, &b, &c);
  if (n >= 1) {
    r->hour = a;
    r->min = 0;
    if (n >= 2) w->pre = before(b);
    if (n == 3) w->post = c;
    r->show_for = true;
    r->show_range = n >= 2;
    return;
  }
  // A value such as ":-30+10" changes only the window, so the hour and minute stay those of the
  // file time.
  if (sscanf(v, ":-%d+%d", &a, &b) == 2) {
    w->pre = before(a);
    w->post = b;
    r->show_range = true;
    return;
  }
  const Date &fd = w->date;
  // "cu:cu" must be tested before plain "cu", which would otherwise take it.
  if (str_starts_nocase(v, "cu:cu")) {
    r->hour = fd.hour;
    r->min = fd.min;
    n = sscanf(v + 5, "-%d+%d", &a, &b);
    if (n >= 1) w->pre = before(a);
    if (n == 2) w->post = b;
    r->show_for = true;
    r->show_range = n >= 1;
    return;
  }
  if (str_starts_nocase(v, "cu")) {
    const char *t = v + 2;
    r->show_for = true;
    /* Moving back whole hours takes the earlier day along when it crosses
     * midnight, so the hour and minute come from the moved date. */
    auto back = [&](int hours) {
      Date m = fd;
      int64_t secs = DATE_num_sec(&m) - static_cast<int64_t>(hours) * 3600;
      DATE_get_gmdate(&secs, &m);
      w->date.year = m.year;
      w->date.month = m.month;
      w->date.day = m.day;
      w->date.jday = m.jday;
      w->date.wday = m.wday;
      r->hour = m.hour;
      r->min = m.min;
    };
    // Example: "cu-3-30+10" moves the date back 3 hours, then sets the window to -30 and +10.
    if (sscanf(t, "-%d-%d+%d", &a, &b, &c) == 3) {
      back(a);
      w->pre = before(b);
      w->post = c;
      r->show_range = true;
    } else if (sscanf(t, "-%d+%d", &a, &b) == 2) {
      r->hour = fd.hour;
      r->min = 0;
      w->pre = before(a);
      w->post = b;
      r->show_range = true;
    } else if (sscanf(t, "-%d", &a) == 1) {
      back(a);
    } else if ((n = sscanf(t, ":%d-%d+%d", &a, &b, &c)) >= 1) {
      r->hour = fd.hour;
      r->min = (n == 1 || n == 3) ? a : 0;
      if (n == 3) {
        w->pre = before(b);
        w->post = c;
      }
      r->show_range = true;
    } else {
      r->hour = fd.hour;
      r->min = 0;
    }
    return;
  }
  // A lone ":-30" sets hour and minute to 0 and leaves the window unchanged.
  if (sscanf(v, ":-%d", &a) == 1) {
    r->hour = 0;
    r->min = 0;
    r->show_for = true;
  }
}

}  // namespace

int DATE_print(M_type level, const Date *date) {
  // Returns 0 whether or not anything was printed.
  if (date == nullptr || !MESS_check(level)) return 0;
  MESS_print(level, "%d/%d/%d %2.2d:%2.2d:%2.2d\n", date->year, date->month, date->day,
             date->hour, date->min, date->sec);
  return 0;
}

int DATE_set_datim(const Date *date) {
  Window w;
  DATE_get_datim(&w.date);
  if (date != nullptr) w.date = *date;
  DATE_get_range(&w.pre, &w.post);
  Date req;
  FILE_get_time(&req);
  HourRequest r;
  r.hour = req.hour;
  r.min = req.min;
  const char *dh = RES_get("decode_hour");
  if (dh != nullptr) {
    decode_hour_value(dh, &r, &w);
    r.hour = DATE_round_part(r.hour, w.date.hour);
    r.min = DATE_round_part(r.min, w.date.min);
    if (r.show_for) MESS_print(M_MESS, "Decoding for: %2.2d:%2.2dZ\n", r.hour, r.min);
    if (r.show_range) MESS_print(M_MESS, "Decoding range: %d +%d mins\n", w.pre, w.post);
  }
  int32_t h = DATE_round_part(r.hour, w.date.hour);
  int32_t m = DATE_round_part(r.min, w.date.min);
  // A missing rounded part keeps the decoding date's own hour or minute.
  if (h != MISS) w.date.hour = h;
  if (m != MISS) w.date.min = m;
  // The minute must not stay missing, so it falls back to the top of the hour.
  if (w.date.min == MISS) w.date.min = 0;
  DATE_set_range(w.pre, w.post);
  return DATE_set_base(&w.date);
}

int DATE_chk_range(int hhmm) {
  int off[3];
  int good = DATE_in_range(hhmm, off);
  // The offsets filled by DATE_in_range are printed only for a real time, at the debug level.
  if (hhmm != MISS && MESS_check(M_DEBUGC))
    MESS_print(M_DEBUGC, "%d %d %d-%d = %d\n", hhmm, off[0], off[1], off[2], good);
  return good;
}
