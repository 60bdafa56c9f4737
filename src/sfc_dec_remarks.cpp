/*
 * METAR remarks: known groups wherever they stand, the rest to the comment.
 */
#include "duver/sfc_dec.h"
#include "sfc_dec_internal.h"

#include <cstdarg>
#include <cstdint>
#include <algorithm>
#include <cstring>

#include "duver/cty_tool.h"
#include "duver/mess.h"
#include "duver/scanp.h"
#include "duver/string.h"
#include "duver/tools.h"
#include "duver/wx_tool.h"

using namespace sfc_dec_detail;

namespace {

/* "WEA:" remark: surface-airways weather letters replace the weather. */
void weather_remark(Cursor &c, SFC_report *rep, const char *word) {
  if (strncmp(word, "NONE", 4) != 0) {
    str_copy(rep->weather, sizeof rep->weather, word);
    MESS_print(M_DEC_INFO, "Weather\n");
  }
  c.take();
}

/* hhmm plus minutes on the clock, past midnight into the next day; a
 * missing time stays missing. */
int add_minutes(int hhmm, int minutes) {
  if (hhmm == MISSING || hhmm < 0) return hhmm;
  long total = (hhmm / 100) * 60L + hhmm % 100 + minutes;
  total %= 24 * 60;
  if (total < 0) total += 24 * 60;
  return static_cast<int>(total / 60 * 100 + total % 60);
}

/* Maximum/minimum temperature in tenths, a leading 1 for below zero. */
float extreme_f(float n) { return c_to_f((n >= 1000.0f ? 1000.0f - n : n) / 10.0f); }

/* ---- the remark groups both passes share ---- */

enum SharedAction : uint8_t { A_COPY, A_SNOW_COVER, A_SNOW_WATER, A_SUNSHINE };

/* A shared group fits when the scanner matched count directives, or, for
 * a count of 0, when what it matched is longer than longer characters.
 * Patterns store at most one value. */
struct SharedGroup {
  Pat pat;
  int count;
  int longer;
  SharedAction action;
  int words; /* copied to the comment (A_COPY) */
  const char *msg;
};

constexpr SharedGroup SHARED[] = {
    {Pat("4/%3f%*(/| ) "), 0, 5, A_SNOW_COVER, 0, "New Snow cover\n"},
    {Pat("933%3f%*(/| ) "), 0, 5, A_SNOW_WATER, 0, "New Liquid eq Snow cover\n"},
    {Pat("931%3f %*(/| ) "), 0, 5, A_COPY, 1, "931 Group\n"},
    {Pat("PRESFR "), 0, 6, A_COPY, 1, "Old PresFR\n"},
    {Pat("PRESRR "), 0, 6, A_COPY, 1, "Old PresRR\n"},
    {Pat("98%3f "), 0, 5, A_SUNSHINE, 0, "Old/New Sunshine\n"},
    {Pat("%*2d %*(X|CLR|SCT|BKN|BRK|OVC|0VC) V %*3[/A]%*( |/) "), 4, 0, A_COPY, 4,
     "Variable Ceiling\n"},
    {Pat("R%*dVR%*d%*[/A/N]%*( |/) "), 4, 0, A_COPY, 1, "Runway Visual Range\n"},
    {Pat("PK WND %*s "), 1, 0, A_COPY, 3, "Peak Wind\n"},
    {Pat("SNOINCR %*s "), 1, 0, A_COPY, 2, "Snow Increasing Rapidly\n"},
    {Pat("PCPN %*d "), 1, 0, A_COPY, 2, "Hourly Precipitation\n"},
    {Pat("WSHFT %*d "), 1, 0, A_COPY, 2, "Wind Shift\n"},
    {Pat("%*<(/)CITY %*d "), 2, 0, A_COPY, 2, "City Temp\n"},
    {Pat("TWR ALSTG %d "), 1, 0, A_COPY, 3, "Tower Altimeter setting\n"},
    {Pat("%*(RNO|RM) %*d "), 2, 0, A_COPY, 2, "AMOS Status\n"},
};
static_assert(sizeof SHARED / sizeof SHARED[0] == RMK_SHARED_COUNT);

/*
 * One pass over the remark groups: every known group is tried once, in this
 * order, at the cursor; each that fits is decoded and taken. Returns whether
 * any group was taken. Groups 8/, 4/, 6, 7, 1, 2 ... are the United States
 * ones, T and AO2 are shared with Canada. The groups SA reports write alike
 * come from the shared table; those read here on their own are read
 * otherwise in SA reports (sea-level pressure, cloud type, tendency, the
 * amounts, the extremes, the hourly amount) or written otherwise there.
 */
bool remarks_pass(Cursor &c, SFC_report *rep, const SFC_bulletin *from) {
  const int bulletin = from->bulletin;
  bool any = false;
  char word[SCANP_CONV_MAX + 1];
  int n = 0;
  float f = 0, f2 = 0;

  if (c.scan(PAT("OBS TAKEN +%d "), &n) == 1) {
    rep->time = add_minutes(rep->time, n);
    MESS_print(M_DEC_INFO, "Observation time offset: %d\n", rep->time);
    c.take();
    any = true;
  }
  if (c.scan(PAT("SLP%d "), &n) == 1) {
    if (n <= 1099) {
      float v = n / 10.0f;
      rep->pmb = v + (v > 50.0f ? 900.0f : 1000.0f);
    }
    MESS_print(M_DEC_INFO, "Sea level Pressure\n");
    c.take();
    any = true;
  }
  if (c.scan(PAT("WEA: %<20s "), word) == 1) {
    if (str_starts(word, "SLP"))
      scanp_inc_off(&c.p, 5);
    else
      weather_remark(c, rep, word);
    any = true;
  }
  if (c.scan(PAT("WEA:%<20s "), word) == 1) {
    weather_remark(c, rep, word);
    any = true;
  }
  if (bulletin != SFC_BULL_US && bulletin != SFC_BULL_CANADA) return any;

  if (c.scan(PAT("%(A0A) "), word) == 1) {
    SFC_add_remarks(rep, "A0A");
    MESS_print(M_DEC_INFO, "AMOS type\n");
    c.take();
    any = true;
  }
  if (c.scan(PAT("%(AO1|AO2A|AO2) "), word) == 1) {
    SFC_add_remarks(rep, word);
    MESS_print(M_DEC_INFO, "AO1/2 type\n");
    c.take();
    any = true;
  }
  int n2 = 0;
  if (c.scan(PAT("T%4d%4d "), &n, &n2) >= 0 && c.len() > 7) {
    rep->t = c_to_f(signed_tenths(n));
    rep->td = c_to_f(signed_tenths(n2));
    rep->flag |= SFC_PRECISE_T;
    MESS_print(M_DEC_INFO, "New Temperature %.2f %.2f %d\n", rep->t, rep->td, rep->flag);
    c.take();
    any = true;
  }
  if (bulletin != SFC_BULL_US) return any;

  char ct[3];
  if (c.scan(PAT("8/%3c%*(/| ) "), ct) >= 0 && c.len() > 5) {
    for (int i = 0; i < 3; i++) rep->cld_type[i] = ct[i] == '/' ? '-' : ct[i];
    MESS_print(M_DEC_INFO, "New Cloud type\n");
    c.take();
    any = true;
  }
  any |= shared_remarks(c, rep, RMK_SNOW_COVER, RMK_931);
  if (c.scan(PAT("P%4f %*(/| ) "), &f) >= 1) {
    rep->rain1 = f / 100.0f;
    MESS_print(M_DEC_INFO, "1 hr precip\n");
    c.take();
    any = true;
  }
  any |= shared_remarks(c, rep, RMK_PRESFR, RMK_PRESRR);
  if (c.scan(PAT("5%1f%3f%*(/| ) "), &f, &f2) >= 0 && c.len() > 5) {
    rep->ptend_t = static_cast<int>(f);
    rep->ptend = rep->ptend_t > 4 ? -f2 / 10.0f : f2 / 10.0f;
    MESS_print(M_DEC_INFO, "New Ptend\n");
    c.take();
    any = true;
  }
  any |= shared_remark(c, rep, RMK_SUNSHINE);
  if (c.scan(PAT("6%4!////!f "), &f) >= 0 && c.len() > 5) {
    /* A bulletin from half an hour before to a quarter before the hour
     * after 03, 09, 15 or 21 UTC carries 3-hour amounts. */
    int h = from->time % 600;
    bool three = h >= 230 && h <= 344;
    float *dst = three ? &rep->rain3 : &rep->rain6;
    if (is_missing(*dst) && !is_missing(f)) *dst = f / 100.0f;
    MESS_print(M_DEC_INFO, three ? "New 3 Prec\n" : "New 6 Prec\n");
    c.take();
    any = true;
  }
  if (c.scan(PAT("7%4!////!f%*( |/) "), &f) >= 0 && c.len() > 5) {
    if (is_missing(rep->rain24) && !is_missing(f)) rep->rain24 = f / 100.0f;
    MESS_print(M_DEC_INFO, "New 24 Prec\n");
    c.take();
    any = true;
  }
  any |= shared_remarks(c, rep, RMK_VAR_CEILING, RMK_TWR_ALSTG);
  /* (SA reports write the tower's visibility "TWR VSBY") */
  if (c.scan(PAT("TWR VIS %*d/%*d ")) == 2 || c.scan(PAT("TWR VIS %*d ")) == 1) {
    copy_group(c, rep, 3, "Tower Visibility\n");
    any = true;
  }
  if (c.scan(PAT("SFC VIS %*d/%*d ")) == 2 || c.scan(PAT("SFC VIS %*d ")) == 1) {
    copy_group(c, rep, 3, "Surface Visibility\n");
    any = true;
  }
  any |= shared_remark(c, rep, RMK_AMOS_STATUS);
  /* extremes in tenths of degrees Celsius (SA reports: whole degrees F) */
  if (c.scan(PAT("4%4f%4f "), &f, &f2) >= 0 && c.len() > 5) {
    if (is_missing(rep->max_t)) {
      rep->max_t = extreme_f(f);
      rep->min_t = extreme_f(f2);
    }
    MESS_print(M_DEC_INFO, "New Max/min temp 9 digit\n");
    c.take();
    any = true;
  }
  if (c.scan(PAT("1%4f%*(/| ) "), &f) >= 0 && c.len() > 5) {
    if (is_missing(rep->max6_t)) rep->max6_t = extreme_f(f);
    MESS_print(M_DEC_INFO, "New Max temp\n");
    c.take();
    any = true;
  }
  if (c.scan(PAT("2%4f%*(/| ) "), &f) >= 0 && c.len() > 5) {
    if (is_missing(rep->min6_t)) rep->min6_t = extreme_f(f);
    MESS_print(M_DEC_INFO, "New Min temp\n");
    c.take();
    any = true;
  }
  return any;
}

}  // namespace

bool sfc_dec_detail::shared_remarks(Cursor &c, SFC_report *rep, SharedRemark first,
                                    SharedRemark last) {
  bool any = false;
  for (int i = first; i <= last; i++) {
    const SharedGroup &g = SHARED[i];
    union {
      int n;
      float f;
    } v{};
    int got = c.scan(&g.pat, &v);
    if (g.count > 0 ? got != g.count : got < 0 || c.len() <= g.longer) continue;
    any = true;
    switch (g.action) {
      case A_COPY: copy_group(c, rep, g.words, g.msg); continue;
      case A_SNOW_COVER: rep->scover = v.f; break;
      case A_SNOW_WATER:
        if (is_missing(rep->scover)) rep->scover = v.f;
        break;
      case A_SUNSHINE: rep->solar = v.f; break;
    }
    MESS_print(M_DEC_INFO, "%s", g.msg);
    c.take();
  }
  return any;
}

/* The remarks: known groups wherever they stand, every other word into the
 * comment in its order. */
void sfc_dec_detail::decode_remarks(Cursor &c, SFC_report *rep, const SFC_bulletin *from) {
  char word[SCANP_CONV_MAX + 1];
  for (;;) {
    int before = c.p.off;
    if (remarks_pass(c, rep, from) && c.p.off != before) continue;
    int n = c.scan(PAT("%<40s "), word);
    if (n < 0) break;
    if (n == 0) {
      /* the cursor rests on white space (a group stepped over in part) */
      while (!c.at_end() && c_isspace(*c.str())) scanp_inc_off(&c.p, 1);
      continue;
    }
    if (!is(word, "$")) SFC_add_remarks(rep, word);
    c.take();
  }
}

int SFC_add_remarks(SFC_report *report, const char *string) {
  if (!report || !string) return 0;
  strmcat(report->comment, string, COMMENT_MAX);
  strmcat(report->comment, " ", COMMENT_MAX);
  return 0;
}

int SFC_add_remark_sections(SFC_report *report, const char *ptr, int sects) {
  if (!report || !ptr) return 0;
  parse_param p;
  /* the scanner only reads the text */
  scanp_set(&p, const_cast<char *>(ptr));
  char word[21];
  for (int i = 0; i < sects; i++) {
    if (scanp(&p, "%<20s ", word) < 1) break;
    SFC_add_remarks(report, word);
    scanp_inc(&p);
  }
  return 0;
}

