#include "duver/sfc_dec.h"
#include "sfc_dec_internal.h"

#include <cstdarg>
#include <cstdint>
#include <algorithm>
#include <cctype>
#include <cstring>

#include "duver/cty_tool.h"
#include "duver/mess.h"
#include "duver/scanp.h"
#include "duver/string.h"
#include "duver/tools.h"
#include "duver/wx_tool.h"

using namespace sfc_dec_detail;

/* ------------------------------------------------------------------------
 * SA, SP and RS reports.
 * ------------------------------------------------------------------------ */

namespace {

constexpr M_type M_SA_STATION = 0x400000u; /* out3 c: station table lookups */

constexpr int SA_WEATHER_MAX = 9;                         /* letters of SA weather */
constexpr float SA_HPA_TO_INHG = 0.029538613372810264f;  /* Mexican altimeter */

/* Where a slash-group value goes. */
enum SaField : uint8_t { F_END, F_PMB, F_T, F_TD, F_DIR, F_SPD, F_GUST, F_ALT, F_CALM };

/* Classes a slash-group layout belongs to. */
constexpr int ANY_CLASS = -1;

/*
 * One layout of the group of sea-level pressure, temperature, dew point,
 * wind and altimeter: it fits when count directives match, and its values
 * go, in pattern order, to the fields listed (F_CALM stands for a calm
 * wind written as a word and takes no value). "E" marks an estimate.
 */
struct SaSlash {
  Pat pat;
  int cls;
  int count;
  SaField fields[7];
};

/* Tried in this order; the first that fits decides. Values are raw: tenths
 * of hPa without the leading 9 or 10, degrees as reported, tens of degrees
 * and knots, altimeter in hundredths of an inch without the 2 or 3 (tenths
 * of hPa in Mexico). */
constexpr SaSlash SA_SLASH[] = {
    /* 132/72/56/2710/992 */
    {Pat("%*!!(E)%3!M!f/%<3!M!f/%<3!M!f/%*!!(E)%2!MM!f%2!MM!f/%*!!(E)%3!M!f"), ANY_CLASS, 9,
     {F_PMB, F_T, F_TD, F_DIR, F_SPD, F_ALT}},
    {Pat("%*!!(E)%3!M!f/%<3!M!f/%<3!M!f/CALM/%*!!(E)%3!M!f"), ANY_CLASS, 6,
     {F_PMB, F_T, F_TD, F_CALM, F_ALT}},
    {Pat("%*!!(E)%3!M!f/%<3!M!f/%<3!M!f/%*!!(E)%2!M!f%2fG%2f/%*!!(E)%3!M!f"), ANY_CLASS, 10,
     {F_PMB, F_T, F_TD, F_DIR, F_SPD, F_GUST, F_ALT}},
    /* Mexico: blanks or slashes between the parts, "C" for calm, "MAS" before a gust */
    {Pat("%3!M!f%*( |/)%2!M!f/%2!M!f%*( |/)C%*( |/)%3!M!f"), SFC_BULL_MEXICO, 7,
     {F_PMB, F_T, F_TD, F_CALM, F_ALT}},
    {Pat("%3!M!f%*( |/)%2!M!f/%2!M!f%*( |/)%2f%2f%*!!(E)%*( |/)%3!M!f"), SFC_BULL_MEXICO, 10,
     {F_PMB, F_T, F_TD, F_DIR, F_SPD, F_ALT}},
    {Pat("%3!M!f%*( |/)%2!M!f/%2!M!f%2f%2f%*!!(E)%*( |/)%3!M!f"), SFC_BULL_MEXICO, 9,
     {F_PMB, F_T, F_TD, F_DIR, F_SPD, F_ALT}},
    {Pat("%<3!M!f/%<3!M!f%*( |/)C%*( |/)%3!M!f"), SFC_BULL_MEXICO, 5,
     {F_T, F_TD, F_CALM, F_ALT}},
    {Pat("%<3!M!f/%<3!M!f%*( |/)%2f%2fMAS%2f%*!!(E)%*( |/)%3!M!f"), SFC_BULL_MEXICO, 9,
     {F_T, F_TD, F_DIR, F_SPD, F_GUST, F_ALT}},
    {Pat("%<3!M!f/%<3!M!f%*( |/)%2f%2f%*!!(E)%*( |/)%3!M!f"), SFC_BULL_MEXICO, 8,
     {F_T, F_TD, F_DIR, F_SPD, F_ALT}},
    /* dew point and wind run together (12/082710): seven directives */
    {Pat("%2!M!f/%2!M!f%2f%2f%*!!(E)%*( |/)%3!M!f"), SFC_BULL_MEXICO, 7,
     {F_T, F_TD, F_DIR, F_SPD, F_ALT}},
    /* Canada: "+" before a gust, "-" or "M" for a missing altimeter, "MM"
     * for a missing direction (MM33+41) */
    {Pat("%3!MMM!f/%<3!MMM!f/%<3!MMM!f/%2!MM!f%2f+%2f/%3!-!f"), SFC_BULL_CANADA, 7,
     {F_PMB, F_T, F_TD, F_DIR, F_SPD, F_GUST, F_ALT}},
    {Pat("%3!M!f/%<3!M!f/%<3!M!f/%2!MM!f%2f+%2f/%3!M!f"), SFC_BULL_CANADA, 7,
     {F_PMB, F_T, F_TD, F_DIR, F_SPD, F_GUST, F_ALT}},
    {Pat("%3!M!f/%<3!!f%*(<|/)%<3!!f%*(<|/)%2!!f%2!!f%*!!(E)/%3!-!f"), SFC_BULL_CANADA, 9,
     {F_PMB, F_T, F_TD, F_DIR, F_SPD, F_ALT}},
    {Pat("%3!M!f/%<3!!f/%<3!!f%*(<|/)%2!!f%2!!f+%2f/%3!-!f"), SFC_BULL_CANADA, 8,
     {F_PMB, F_T, F_TD, F_DIR, F_SPD, F_GUST, F_ALT}},
    /* parts left out */
    {Pat("%*!!(E)%3!M!f/%<3!M!f/%<3!M!f/%*!!(E)%2!MM!f%2!MM!f"), ANY_CLASS, 7,
     {F_PMB, F_T, F_TD, F_DIR, F_SPD}},
    {Pat("%*!!(E)%3!MMM!f/%<3!MMM!f/%<3!MM!f/%*!!(E)%2!MM!f%2!MM!f"), ANY_CLASS, 7,
     {F_PMB, F_T, F_TD, F_DIR, F_SPD}},
    {Pat("%<3!M!f/%<3!M!f/%*!!(E)%2!M!f%2!M!f/%*!!(E)%3!M!f"), ANY_CLASS, 7,
     {F_T, F_TD, F_DIR, F_SPD, F_ALT}},
    {Pat("%<3!MM!f/%<3!MM!f/%*!!(E)%2!MM!f%2!MM!f/%*!!(E)%3!MMM!f"), ANY_CLASS, 7,
     {F_T, F_TD, F_DIR, F_SPD, F_ALT}},
    {Pat("%<3!M!f/%<3!M!f/CALM/%*!!(E)%3!M!f"), ANY_CLASS, 4, {F_T, F_TD, F_CALM, F_ALT}},
    {Pat("%<3!M!f/%<3!M!f/%*!!(E)%2!M!f%2fG%2f/%*!!(E)%3!M!f"), ANY_CLASS, 8,
     {F_T, F_TD, F_DIR, F_SPD, F_GUST, F_ALT}},
    {Pat("%*!!(E)%2f%2f/%*!!(E)%3!M!f"), ANY_CLASS, 5, {F_DIR, F_SPD, F_ALT}},
    {Pat("%*!!(E)%2f%2fG%2f/%*!!(E)%3!M!f"), ANY_CLASS, 6, {F_DIR, F_SPD, F_GUST, F_ALT}},
    {Pat("%*!!(E)%2f%2fG%2f"), ANY_CLASS, 4, {F_DIR, F_SPD, F_GUST}},
    {Pat("%*!!(E)%2f%2f"), ANY_CLASS, 3, {F_DIR, F_SPD}},
};

/* Words that add whole inches to the precipitation of an old tendency
 * group. */
constexpr Pat SA_INCHES[] = {Pat("%*(ONE) "), Pat("%*(TWO) "), Pat("%*(THREE) "),
                             Pat("%*(FOUR) ")};

/* One SA report being decoded: the cursor and what earlier groups decide
 * for later ones. */
struct SaDecode {
  Cursor c;
  SFC_report *rep;
  int bulletin; /* class, after the station's country */
  int amos;     /* 0, 1 AMOS/RAMOS, 2 AO2-type, 3 AWOS */
  int new_rmk;  /* 1 or 2 once a newer remark group was seen */
};

/* The whole pattern fitted: n directives and everything up to its end. */
inline bool whole(const Cursor &c, int got, int n) { return got == n && c.done(); }

void skip_blanks(Cursor &c) {
  while (!c.at_end() && is_ws(static_cast<unsigned char>(*c.str()))) scanp_inc_off(&c.p, 1);
}

/* Identifier, type word, time and station words. */
void sa_heading(SaDecode &d) {
  Cursor &c = d.c;
  char word[SCANP_CONV_MAX + 1];
  int t = 0;
  if (whole(c, c.scan(PAT("%(COR|RTD) "), word), 1)) c.take();
  if (whole(c, c.scan(PAT("%4d "), &t), 1)) {
    d.rep->time = t;
    c.take();
  }
  if (whole(c, c.scan(PAT("%*(SA|SP|RS|SM) %*4d ")), 2)) c.take();
  if (whole(c, c.scan(PAT("%(AUTO1|AUTO2|AUTO3|AUTO4|AUTO5|AUTO6|AUTO7|AUTO8|AUTOB) "), word), 1))
    c.take();
  if (whole(c, c.scan(PAT("%(UA|FINO|TEST|RTD|SAWR|RADAT|AUTO|DLAD) "), word), 1)) c.take();
  if (whole(c, c.scan(PAT("%(AMOS|RAMOS|AWOS) "), word), 1)) {
    d.amos = strcmp(word, "AWOS") == 0 ? 3 : 1;
    c.take();
  }
  if (whole(c, c.scan(PAT("%(A02A|AO2A|A02|AO2) "), word), 1)) {
    d.amos = 2;
    c.take();
  }
  if (whole(c, c.scan(PAT("%(COR) "), word), 1)) c.take();
}

/* The station's country decides the national practice of the rest. A
 * three-letter identifier in a Canadian bulletin is a Canadian station,
 * whatever United States station a station file has under the same
 * letters (ABH is not KABH). */
void sa_station(SaDecode &d) {
  CTY_data st;
  if (CTY_get_store() != 1 || !CTY_search(d.rep->id, &st)) {
    MESS_print(M_SA_STATION, "Station not in database: %s\n", d.rep->id);
    return;
  }
  if (d.bulletin == SFC_BULL_CANADA && strlen(d.rep->id) == 3 && stricmp(st.region, "US") == 0) {
    MESS_print(M_SA_STATION, "Station %s of a Canadian bulletin is not the US station %s\n",
               d.rep->id, st.name);
    return;
  }
  char area[sizeof d.rep->area];
  snprintf(area, sizeof area, "%.2s%2s %2s", d.rep->area, st.state, st.region);
  copy_field(d.rep->area, area, sizeof d.rep->area);
  d.rep->wmo = st.wmo;
  if (stricmp(st.region, "CN") == 0)
    d.bulletin = SFC_BULL_CANADA;
  else if (stricmp(st.region, "MX") == 0)
    d.bulletin = SFC_BULL_MEXICO;
  else if (stricmp(st.region, "US") == 0)
    d.bulletin = SFC_BULL_US;
  MESS_print(M_SA_STATION, "Station %s location: %s\n", d.rep->id, st.region);
}

/*
 * Sky and ceiling: "CLR [BLO nnn]", or a height in hundreds of feet (an
 * optional ceiling letter before it, an optional "V" after it), then the
 * cover word, "-" in front of it for a thin layer (stored in lower case).
 * A missing sky (M) ends the groups. Past the fifth layer each one replaces
 * the fifth; a height not followed by a cover is no layer (it is the
 * visibility). Heights stay in hundreds of feet here.
 */
void sa_sky(SaDecode &d) {
  Cursor &c = d.c;
  SFC_report *rep = d.rep;
  const bool mexico = d.bulletin == SFC_BULL_MEXICO;
  char word[SCANP_CONV_MAX + 1];
  int layers = 0;
  for (;;) {
    int slot = std::min(layers, MAX_LAYERS - 1);
    if (whole(c, c.scan(PAT("%(CLR) "), word), 1)) {
      c.take();
      rep->cld_cover[slot] = 'C';
      rep->cld_height[slot] = MISSING_F;
      layers++;
      if (whole(c, c.scan(PAT("BLO %*<3d ")), 1)) c.take();
      continue;
    }
    Cursor g = c;
    float h = MISSING_F, got = 0;
    if (whole(g, g.scan(PAT("%*!!(B|P|A|W|V|M|E)%<3f "), &got), 2)) {
      h = got;
      g.take();
    } else if (mexico && *g.str() == '/') {
      h = 250;
      scanp_inc_off(&g.p, 1);
      skip_blanks(g);
    }
    if (whole(g, g.scan(PAT("%*(V) ")), 1)) g.take();
    bool thick = true;
    if (*g.str() == '-') {
      thick = false;
      scanp_inc_off(&g.p, 1);
    }
    char cover = 0;
    if (whole(g, g.scan(PAT("%(X|CLR|SCT|BKN|BRK|OVC|0VC) "), word), 1)) {
      cover = word[0] == '0' ? 'O' : word[0];
    } else if (layers == 0 && whole(c, c.scan(PAT("%*(MMMM|MM|M) ")), 1)) {
      c.take(); /* sky missing */
      break;
    } else if (mexico && whole(g, g.scan(PAT("%(DESP|DSP|MNU|NUB|CDO|X) "), word), 1)) {
      static constexpr char kWords[][5] = {"DESP", "DSP", "MNU", "NUB", "CDO", "X"};
      static constexpr char kCovers[] = "CCSBOX";
      for (size_t k = 0; k < sizeof kCovers - 1; k++)
        if (strcmp(word, kWords[k]) == 0) cover = kCovers[k];
    } else {
      break;
    }
    g.take();
    rep->cld_cover[slot] = thick ? cover : static_cast<char>(tolower(cover));
    rep->cld_height[slot] = h;
    layers++;
    c.p.off = g.p.off;
  }
  rep->num_cld = std::min(layers, MAX_LAYERS);
}

/* Visibility in statute miles: a whole number, a fraction or both, "BV"
 * and a digit; "<" before and "+" after are dropped. None is read where
 * the slash group already begins. */
void sa_visibility(SaDecode &d) {
  Cursor &c = d.c;
  SFC_report *rep = d.rep;
  if (c.scan(PAT("%*(<)")) == 1) c.take();
  if (c.scan(PAT("%*<3!M!f/%*<3!M!f/%*<4!M!f")) == 3 || c.scan(PAT("%*3!MMM!f%*(/)")) == 2 ||
      c.scan(PAT("%*4f")) == 1)
    return;
  int w = 0, n = 0, den = 0;
  float v = 0;
  if (whole(c, c.scan(PAT("%*(M) ")), 1)) {
    /* not reported */
  } else if (whole(c, c.scan(PAT("%1d/%<2d "), &n, &den), 2)) {
    rep->vis = fraction(n, den);
  } else if (whole(c, c.scan(PAT("%1d%1d/%1d "), &w, &n, &den), 3) ||
             whole(c, c.scan(PAT("%1d %1d/%<2d "), &w, &n, &den), 3)) {
    rep->vis = w + fraction(n, den);
  } else if (whole(c, c.scan(PAT("BV%1d "), &n), 1)) {
    rep->vis = static_cast<float>(n);
  } else if (whole(c, c.scan(PAT("%<3f%*(+) "), &v), 2) || whole(c, c.scan(PAT("%<3f "), &v), 1)) {
    rep->vis = v;
  } else {
    return;
  }
  c.take();
  if (whole(c, c.scan(PAT("%*(V) ")), 1)) c.take();
  if (d.bulletin == SFC_BULL_MEXICO && whole(c, c.scan(PAT("%*(MAS) ")), 1)) c.take();
}

/* Weather letters, unless the slash group begins here. A group of "M"
 * only is the weather reported missing. */
void sa_weather(SaDecode &d) {
  Cursor &c = d.c;
  char wx[SCANP_CONV_MAX + 1];
  if (c.scan(PAT("%*<3!M!f/%*<3!M!f")) == 2 || c.scan(PAT("%*<3!MMM!f/%*<3!M!f")) == 2) return;
  if (!whole(c, c.scan(PAT("%<9[/A-+] "), wx), 1)) return;
  if (wx[strspn(wx, "M")] != '\0') copy_field(d.rep->weather, wx, SA_WEATHER_MAX + 1);
  c.take();
}

/* The slash group; values stay raw until the final step. */
void sa_slash_group(SaDecode &d) {
  Cursor &c = d.c;
  SFC_report *rep = d.rep;
  for (const SaSlash &s : SA_SLASH) {
    if (s.cls != ANY_CLASS && s.cls != d.bulletin) continue;
    float v[7];
    if (c.scan(&s.pat, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]) != s.count) continue;
    int k = 0;
    for (SaField f : s.fields) {
      switch (f) {
        case F_END: break;
        case F_PMB: rep->pmb = v[k++]; break;
        case F_T: rep->t = v[k++]; break;
        case F_TD: rep->td = v[k++]; break;
        case F_DIR: rep->w_dir = v[k++]; break;
        case F_SPD: rep->w_spd = v[k++]; break;
        case F_GUST: rep->w_gust = v[k++]; break;
        case F_ALT: rep->alt = v[k++]; break;
        case F_CALM:
          rep->w_dir = 0;
          rep->w_spd = 0;
          break;
      }
    }
    c.take();
    break;
  }
  if (*c.str() == '/') scanp_inc_off(&c.p, 1);
  skip_blanks(c);
}

/* Temperatures of the extremes groups: whole degrees, 1000 and above
 * meaning below zero. */
float sa_signed(float n) { return n >= 1000.0f ? 1000.0f - n : n; }

/* Hundredths of an inch; above limit inches the amount is not believed. */
float sa_amount(float n, float limit) {
  if (is_missing(n)) return MISSING_F;
  float v = n / 100.0f;
  return v > limit ? MISSING_F : v;
}

/* Whether an old tendency group with precipitation (character, change in
 * tenths) can be one: the combinations below are other groups. */
bool sa_tendency_plausible(int ch, float change) {
  if ((ch == 1 || ch == 2) && change <= 11) return false;
  if (ch == 4 || ch == 9) return false;
  if (ch == 5 && change >= 10) return false;
  if (ch == 7 && change <= 10) return false;
  return true;
}

void sa_set_tendency(SFC_report *rep, float ch, float change) {
  rep->ptend_t = is_missing(ch) ? MISSING : static_cast<int>(ch);
  if (is_missing(change))
    rep->ptend = MISSING_F;
  else
    rep->ptend = rep->ptend_t > 4 ? -change / 10.0f : change / 10.0f;
}

void sa_set_cloud_type(SFC_report *rep, const char *ct) {
  for (int i = 0; i < 3; i++) rep->cld_type[i] = ct[i] == '/' ? '-' : ct[i];
}

/* Bulletins at 00, 06, 12 and 18 UTC carry 6-hour amounts, the others
 * 3-hour ones. */
bool sa_six_hour() { return R.prhour % 600 == 0; }

/*
 * One pass over the remark groups of United States reports, each tried
 * once in this order at the cursor. Returns whether any group was taken.
 * Temperatures are whole degrees F; precipitation in hundredths of an
 * inch.
 */
bool sa_remarks_pass(SaDecode &d) {
  Cursor &c = d.c;
  SFC_report *rep = d.rep;
  bool any = false;
  char word[SCANP_CONV_MAX + 1];
  int n = 0;
  float f = 0, f2 = 0, f3 = 0;
  auto info = [&](const char *msg) {
    MESS_print(M_DEC_INFO, "%s", msg);
    c.take();
    any = true;
  };
  auto copy = [&](int k, const char *msg) {
    copy_group(c, rep, k, msg);
    any = true;
  };

  if (c.scan(PAT("SLP %d "), &n) == 1) {
    if (n <= 999) rep->pmb = static_cast<float>(n);
    MESS_print(M_DEC_INFO, "Sea level Pressure %d\n", n);
    c.take();
    any = true;
  }
  if (c.scan(PAT("%*<(/)WEA%*(:| ) %s "), word) == 3) {
    copy_field(rep->weather, word, SA_WEATHER_MAX + 1);
    info("Weather\n");
  }
  char ct[3];
  if (c.scan(PAT("8/%3c%*(/| ) "), ct) >= 0 && c.len() > 5 && memcmp(rep->cld_type, "   ", 3) == 0) {
    sa_set_cloud_type(rep, ct);
    d.new_rmk = 2;
    info("New Cloud type\n");
  }
  if (c.scan(PAT("4/%3f%*(/| ) "), &f) >= 0 && c.len() > 5) {
    rep->scover = f;
    d.new_rmk = 1;
    info("New Snow cover\n");
  }
  if (c.scan(PAT("933%3f%*(/| ) "), &f) >= 0 && c.len() > 5) {
    if (is_missing(rep->scover)) rep->scover = f;
    d.new_rmk = 1;
    info("New Liquid eq Snow cover\n");
  }
  if (c.scan(PAT("931%3f %*(/| ) "), &f) >= 0 && c.len() > 5) {
    d.new_rmk = 1;
    copy(1, "931 Group\n");
  }
  if (c.scan(PAT("PRESFR ")) >= 0 && c.len() > 6) copy(1, "Old PresFR\n");
  if (c.scan(PAT("PRESRR ")) >= 0 && c.len() > 6) copy(1, "Old PresRR\n");
  if (c.scan(PAT("5%1f%3f%*(/| ) "), &f, &f2) >= 0 && c.len() > 5) {
    if (is_missing(rep->ptend)) {
      sa_set_tendency(rep, f, f2);
      d.new_rmk = 2;
      info("New Ptend\n");
    } else if (rep->ptend_t == static_cast<int>(f)) {
      info("New Ptend redo\n");
    }
  }
  bool old_ptend = false;
  if (c.scan(PAT("%1f%2f "), &f, &f2) >= 0 && c.len() > 3 && is_missing(rep->ptend) &&
      d.amos != 1) {
    sa_set_tendency(rep, f, f2);
    old_ptend = true;
    info("Old Ptend\n");
  }
  f = f2 = f3 = MISSING_F;
  if (!old_ptend && c.scan(PAT("%1!/!f%2!//!f%2f "), &f, &f2, &f3) >= 0 && c.len() > 5 &&
      is_missing(rep->ptend) && sa_tendency_plausible(static_cast<int>(f), f2)) {
    sa_set_tendency(rep, f, f2);
    float amount = f3 / 100.0f;
    c.take();
    for (int k = 0; k < 4; k++) {
      if (whole(c, c.scan(&SA_INCHES[k]), 1)) {
        amount += static_cast<float>(k + 1);
        c.take();
        break;
      }
    }
    (sa_six_hour() ? rep->rain6 : rep->rain3) = amount;
    MESS_print(M_DEC_INFO, "Old Ptend w/ precip\n");
    any = true;
  }
  if (c.scan(PAT("902%2f "), &f) >= 0 && c.len() > 5) {
    rep->scover = f;
    info("Old Liquid eq Snow cover\n");
  }
  if (c.scan(PAT("98%3f "), &f) >= 0 && c.len() > 5) {
    rep->solar = f;
    info("Old/New Sunshine\n");
  }
  if (c.scan(PAT("6%3!///!f/%*( |/) "), &f) >= 0 && c.len() > 5) {
    if (sa_six_hour() && is_missing(rep->rain6)) {
      rep->rain6 = sa_amount(f, 20);
      d.new_rmk = 1;
      info("New 6 Prec\n");
    } else if (!sa_six_hour() && is_missing(rep->rain3)) {
      rep->rain3 = sa_amount(f, 10);
      d.new_rmk = 1;
      info("New 3 Prec\n");
    }
  }
  if (c.scan(PAT("7%4!////!f%*( |/) "), &f) >= 0 && c.len() > 5 && is_missing(rep->rain24)) {
    rep->rain24 = sa_amount(f, 20);
    d.new_rmk = 1;
    info("New 24 Prec\n");
  }
  if (c.scan(PAT("20%3f%*( |/)"), &f) >= 0 && c.len() > 5 && d.new_rmk != 2 &&
      is_missing(rep->rain24)) {
    rep->rain24 = sa_amount(f, 20);
    info("Old 24 Prec\n");
  }
  if (c.scan(PAT("904%2f "), &f) >= 0 && c.len() > 5 && is_missing(rep->scover)) {
    rep->scover = f;
    info("Old Snow cover\n");
  }
  if (c.scan(PAT("1%3s "), word) >= 0 && c.len() > 4 && memcmp(rep->cld_type, "   ", 3) == 0) {
    sa_set_cloud_type(rep, word);
    info("Old Cloud type\n");
  }
  if (c.scan(PAT("%*2d %*(X|CLR|SCT|BKN|BRK|OVC|0VC) V %*3[/A]%*( |/) ")) == 4)
    copy(4, "Variable Ceiling\n");
  if (c.scan(PAT("R%*dVR%*d%*[/A/N]%*( |/) ")) == 4) copy(1, "Runway Visual Range\n");
  if (c.scan(PAT("PK WND %*s ")) == 1) copy(3, "Peak Wind\n");
  if (c.scan(PAT("SNOINCR %*s ")) == 1) copy(2, "Snow Increasing Rapidly\n");
  if (c.scan(PAT("P%*d ")) == 1) copy(1, "Hourly Precipitation\n");
  if (c.scan(PAT("PCPN %*d ")) == 1) copy(2, "Hourly Precipitation\n");
  if (c.scan(PAT("WSHFT %*d ")) == 1) copy(2, "Wind Shift\n");
  if (c.scan(PAT("%*<(/)CITY %*d ")) == 2) copy(2, "City Temp\n");
  if (c.scan(PAT("RADAR %*d ")) == 1) copy(2, "RADAT\n");
  if (c.scan(PAT("TWR ALSTG %d "), &n) == 1) copy(3, "Tower Altimeter setting\n");
  if (c.scan(PAT("TWR VSBY %d "), &n) == 1) copy(3, "Tower Visibility\n");
  if (c.scan(PAT("%*(RNO|RM) %*d ")) == 2) copy(2, "AMOS Status\n");
  if (c.scan(PAT("4%4f%4f "), &f, &f2) >= 0 && c.len() > 5 && is_missing(rep->max_t)) {
    rep->max_t = sa_signed(f);
    rep->min_t = sa_signed(f2);
    info("New Max/min temp 9 digit\n");
  }
  if (c.scan(PAT("4%2f%2f "), &f, &f2) >= 0 && c.len() > 5 && is_missing(rep->max_t)) {
    rep->max_t = f;
    rep->min_t = f2;
    info("Old Max/min temp 5 digit\n");
  }
  /* A 6-hour extreme on the wrong side of the present temperature is
   * something else; it stays in the remarks. */
  if (c.scan(PAT("1%4f%*(/| ) "), &f) >= 0 && c.len() > 5 && is_missing(rep->max6_t)) {
    float v = sa_signed(f);
    if (v <= 120 && v >= -50 && (is_missing(rep->t) || v >= rep->t)) {
      rep->max6_t = v;
      d.new_rmk = 1;
      info("New Max temp\n");
    }
  }
  if (c.scan(PAT("2%4f%*(/| ) "), &f) >= 0 && c.len() > 5 && is_missing(rep->min6_t)) {
    float v = sa_signed(f);
    if (v <= 100 && v >= -75 && (is_missing(rep->t) || v <= rep->t)) {
      rep->min6_t = v;
      d.new_rmk = 1;
      info("New Min temp\n");
    }
  }
  if (whole(c, c.scan(PAT("24 HR MAX %<3f "), &f), 1) && is_missing(rep->max_t)) {
    rep->max_t = f;
    info("Old 24 HR MAX... temp\n");
  }
  if (whole(c, c.scan(PAT("24 HR MIN %<3f "), &f), 1) && is_missing(rep->min_t)) {
    rep->min_t = f;
    info("Old 24 HR MIN... temp\n");
  }
  if (whole(c, c.scan(PAT("MRNG MIN %<3f "), &f), 1) && is_missing(rep->min_t)) {
    rep->min_t = f;
    info("Old MRNG MIN... temp\n");
  }
  /* A bare two-digit group: the maximum in the evening reports (bulletins
   * from 22 to 09 UTC) or once the minimum is known, else the minimum. */
  if (c.scan(PAT("%2f "), &f) >= 0 && c.len() > 2) {
    int hour = R.prhour / 100;
    if (is_missing(rep->max_t) && (hour < 10 || hour > 21 || !is_missing(rep->min_t))) {
      rep->max_t = f;
      info("Old Max temp\n");
    } else if (is_missing(rep->min_t)) {
      rep->min_t = f;
      info("Old Min temp\n");
    }
  }
  if (whole(c, c.scan(PAT("MAX%<3f "), &f), 1) && is_missing(rep->max_t)) {
    rep->max_t = f;
    info("Old MAX... temp\n");
  }
  if (whole(c, c.scan(PAT("MIN%<3f "), &f), 1) && is_missing(rep->min_t)) {
    rep->min_t = f;
    info("Old MIN... temp\n");
  }
  return any;
}

/* Remarks: in United States reports the known groups wherever they stand;
 * every other word goes to the comment in its order. */
void sa_remarks(SaDecode &d) {
  Cursor &c = d.c;
  char word[SCANP_CONV_MAX + 1];
  if (*c.str() == '=') return;
  for (;;) {
    int before = c.p.off;
    if (d.bulletin == SFC_BULL_US && sa_remarks_pass(d) && c.p.off != before) continue;
    int n = c.scan(PAT("%s "), word);
    if (n < 0) break;
    if (n == 0) {
      skip_blanks(c);
      continue;
    }
    SFC_add_remarks(d.rep, word);
    c.take();
  }
}

/* Brings the raw values to the record's units and drops implausible ones. */
void sa_finish(SaDecode &d) {
  SFC_report *rep = d.rep;
  if (!is_missing(rep->t) && !is_missing(rep->td) && rep->t < rep->td) rep->td = MISSING_F;
  for (float &h : rep->cld_height)
    if (!is_missing(h)) h *= 100.0f;
  if (!is_missing(rep->pmb)) {
    float v = rep->pmb / 10.0f;
    rep->pmb = v + (v > 50.0f ? 900.0f : 1000.0f);
  }
  if (!is_missing(rep->alt)) {
    if (d.bulletin == SFC_BULL_MEXICO) {
      float v = rep->alt / 10.0f;
      rep->alt = (v + (v > 50.0f ? 900.0f : 1000.0f)) * SA_HPA_TO_INHG;
    } else {
      float v = rep->alt / 100.0f;
      rep->alt = v + (v > 5.0f ? 20.0f : 30.0f);
    }
    if (!is_missing(rep->pmb)) {
      if (rep->pmb < 1000.0f && rep->alt > 30.2f)
        rep->pmb += 100.0f;
      else if (rep->pmb > 1000.0f && rep->alt < 29.3f)
        rep->pmb -= 100.0f;
    }
  }
  /* Two-digit extremes lose their hundreds. */
  auto hundreds_back = [rep](float &x) {
    if (is_missing(x) || is_missing(rep->t)) return;
    if (rep->t > 60.0f && x < 30.0f)
      x += 100.0f;
    else if (rep->t < 30.0f && x > 60.0f)
      x -= 100.0f;
  };
  hundreds_back(rep->min_t);
  hundreds_back(rep->max_t);
  if (!is_missing(rep->w_dir)) rep->w_dir *= 10.0f;
  if (d.bulletin == SFC_BULL_CANADA || d.bulletin == SFC_BULL_MEXICO) {
    if (!is_missing(rep->t)) rep->t = c_to_f(rep->t);
    if (!is_missing(rep->td)) rep->td = c_to_f(rep->td);
  }
  if (!is_missing(rep->t) && (rep->t < -70.0f || rep->t > 130.0f)) rep->t = MISSING_F;
  for (char *q = rep->comment; *q; q++)
    if (*q == '$') *q = ' ';
}

}  // namespace

/*
 * The groups in their order: identifier and type, time and station words,
 * sky, visibility, weather, the slash group, remarks. A group that fits
 * nothing is left for the later steps and at worst reaches the comment.
 */
int SFC_decode_SA(const char *data, int format, int bulletin, SFC_report *report) {
  (void)format;
  if (!data || !report) return -1;
  SaDecode d{};
  d.rep = report;
  d.bulletin = bulletin;
  Cursor &c = d.c;
  /* the scanner only reads the text */
  scanp_set(&c.p, const_cast<char *>(data));
  c.screen = D.screen && !MESS_check(M_SCAN_TRACE);
  int start = 0;
  while (data[start] == ' ' || data[start] == 30) start++;
  scanp_off(&c.p, start);

  char id[SCANP_CONV_MAX + 1], type[SCANP_CONV_MAX + 1];
  if (!whole(c, c.scan(PAT("%<4s %(SA|SP|RS|SM) "), id, type), 2)) return -1;
  copy_field(report->id, id, sizeof report->id);
  copy_field(report->area, type, sizeof report->area);
  if (strcmp(type, "SP") == 0)
    report->type |= SFC_SPECIAL;
  else if (strcmp(type, "RS") == 0)
    report->type |= SFC_ROUTINE | SFC_SPECIAL;
  else
    report->type |= SFC_ROUTINE;
  if (SFC_get_table()) sa_station(d);
  c.take();

  sa_heading(d);
  sa_sky(d);
  sa_visibility(d);
  float alt = 0;
  if (c.scan(PAT("%*(ALSTG) %3f "), &alt) == 2) {
    report->alt = alt;
    c.take();
  }
  sa_weather(d);
  skip_blanks(c);
  if (c.scan(PAT("%*(MMM/)")) == 1) c.take();
  sa_slash_group(d);
  sa_remarks(d);
  sa_finish(d);
  return 0;
}


