/*
 * METAR/SPECI decoder: the body groups in their order, and the cloud summary.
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

/* A match of n directives that took the whole pattern, its closing blank
 * included: the group at the cursor is this group and nothing else. */
bool whole(Cursor &c, int got, int n) { return got == n && c.done(); }

/*
 * Runway visual range groups are not decoded; they go to the comment:
 * RVRNO, RVRdd/..., Rdd/..., RddL/..., a runway named by letters
 * (RMID/...), and R//// (the whole group missing).
 */
bool runway_group(Cursor &c, SFC_report *rep, bool with_rvrno) {
  const char *msg = nullptr;
  if (with_rvrno && c.scan(PAT("%*(RVRNO) ")) == 1)
    msg = "Runway Visual Range RVRNO\n";
  else if (c.scan(PAT("RVR%*d/%*s ")) > 1 && c.len() <= 19)
    msg = "Runway Visual Range RVR35/xxx\n";
  else if (c.scan(PAT("R%*d/%*s ")) > 1 && c.len() <= 19)
    msg = "Runway Visual Range R35/xxx\n";
  else if (c.scan(PAT("R%*d%*c/%*s ")) >= 3 && c.len() <= 19)
    msg = "Runway Visual Range R35L/xxx\n";
  else if (whole(c, c.scan(PAT("R%*<3[/A]/%*s ")), 2) && c.len() <= 19)
    msg = "Runway Visual Range RMID/xxx\n";
  else if (whole(c, c.scan(PAT("R%*[//] ")), 1))
    msg = "Runway Visual Range R////\n";
  if (!msg) return false;
  SFC_add_remark_sections(rep, c.str(), 1);
  MESS_print(M_DEC_INFO, "%s", msg);
  c.take();
  return true;
}

/* A wind group matched whole, or up to a unit that ends it. */
bool wind_end(Cursor &c, int got, int n) {
  if (got != n) return false;
  if (c.done()) return true;
  return c.len() > 0 && c_isalpha(c.str()[c.len() - 1]);
}

/*
 * Wind: direction, speed and gust, in knots. The whole group must fit; a
 * group that fits no form is left where it is.
 *
 *   CALM[unit]
 *   [E]VRBff[f][(G|/)gg[g]][unit]
 *   [E]dddff[f][(G|/)gg[g]|G//][unit]      ff may be //
 *   [E]ddff[(G|/)gg[g]][unit]              dd tens of degrees, 00-36 only
 *   ///ff[(G|/)gg[g]][unit]                direction missing; ///// all
 *   M                                      missing
 *
 * unit is KT, KTS, MPS or KMH; none means kilometres an hour. A unit
 * ends the group even when the next group is written on to it
 * (32009KT9000).
 */
void decode_wind(Cursor &c, SFC_report *rep) {
  char unit[SCANP_CONV_MAX + 1] = "";
  int a = MISSING, b = MISSING, g = MISSING;
  auto fits = [&c](int got, int n) { return wind_end(c, got, n); };
  if (whole(c, c.scan(PAT("%*(M) ")), 1)) {
    /* missing */
  } else if (fits(c.scan(PAT("%*(CALM)%!!(KTS|KT|MPS|KMH) "), unit), 2)) {
    rep->w_dir = 0;
    rep->w_spd = 0;
  } else if (fits(c.scan(PAT("%*!!(E)%*(VRB)%<3d%*(/|G)%<3!//!d%!!(KTS|KT|MPS|KMH) "), &b, &g,
                         unit),
                  6) ||
             fits(c.scan(PAT("%*!!(E)%*(VRB)%<3d%!!(KTS|KT|MPS|KMH) "), &b, unit), 4)) {
    rep->w_dir = 0;
    rep->w_spd = to_knots(b, unit);
    rep->w_gust = to_knots(g, unit);
  } else if (fits(c.scan(PAT("%*!!(E)%3d%3d%*(/|G)%<3!//!d%!!(KTS|KT|MPS|KMH) "), &a, &b, &g,
                         unit),
                  6) ||
             fits(c.scan(PAT("%*!!(E)%3d%2!//!d%*(/|G)%<3!//!d%!!(KTS|KT|MPS|KMH) "), &a, &b, &g,
                         unit),
                  6) ||
             fits(c.scan(PAT("%*!!(E)%3d%3d%!!(KTS|KT|MPS|KMH) "), &a, &b, unit), 4) ||
             fits(c.scan(PAT("%*!!(E)%3d%2!//!d%!!(KTS|KT|MPS|KMH) "), &a, &b, unit), 4)) {
    rep->w_dir = static_cast<float>(a);
    rep->w_spd = to_knots(b, unit);
    rep->w_gust = to_knots(g, unit);
  } else if ((fits(c.scan(PAT("%*!!(E)%2d%2d%*(/|G)%<3!//!d%!!(KTS|KT|MPS|KMH) "), &a, &b, &g,
                          unit),
                   6) ||
              fits(c.scan(PAT("%*!!(E)%2d%2d%!!(KTS|KT|MPS|KMH) "), &a, &b, unit), 4)) &&
             a >= 0 && a <= 36) {
    /* four digits without a unit are a wind only when the first two can
     * be a direction; 9999 and the like are a visibility */
    rep->w_dir = a * 10.0f;
    rep->w_spd = to_knots(b, unit);
    rep->w_gust = to_knots(g, unit);
  } else if (fits(c.scan(PAT("%*(///)%2!//!d%*(/|G)%<3!//!d%!!(KTS|KT|MPS|KMH) "), &b, &g, unit),
                  5) ||
             fits(c.scan(PAT("%*(///)%2!//!d%!!(KTS|KT|MPS|KMH) "), &b, unit), 3)) {
    rep->w_spd = to_knots(b, unit);
    rep->w_gust = to_knots(g, unit);
  } else {
    return;
  }
  c.take();
}

/* CAVOK: visibility 10 miles, sky clear, no weather. */
bool decode_cavok(Cursor &c, SFC_report *rep) {
  if (c.scan(PAT("%*(CAVOK) ")) != 1) return false;
  add_layer(rep, 'C', 0, false);
  rep->vis = 10;
  c.take();
  return true;
}

/*
 * Visibility in statute miles. Missing: ////, ////SM, ////NDV, M. Metres
 * (dddd, with a direction or NDV after them, or slashes for a missing
 * direction) may be followed by a second such group, the minimum
 * visibility, which is stepped over. 9999 (10 km or more) stores nothing.
 */
void decode_visibility(Cursor &c, SFC_report *rep, bool found) {
  char unit[SCANP_CONV_MAX + 1] = "";
  int w = 0, n = 0, d = 0;
  if (whole(c, c.scan(PAT("%*(////) ")), 1) || whole(c, c.scan(PAT("%*(////)%*[/A] ")), 2)) {
    c.take();
    return;
  }
  if (found) return;
  if (whole(c, c.scan(PAT("%*(M) ")), 1)) {
    /* missing */
  } else if (c.scan(PAT("%*(M|)%<3d%(SM|NM|KM) "), &n, unit) == 3 ||
             whole(c, c.scan(PAT("%*(M|)%<3d %(SM|NM|KM) "), &n, unit), 3)) {
    rep->vis = n * miles_factor(unit);
  } else if (c.scan(PAT("%*(M|)%1d/%<2d%(SM|NM) "), &n, &d, unit) == 4) {
    rep->vis = fraction(n, d) * miles_factor(unit);
  } else if (c.scan(PAT("%*(M|)%1d%1d/%1d%(SM|NM) "), &w, &n, &d, unit) == 5 ||
             c.scan(PAT("%*(M|)%1d %1d/%<2d%(SM|NM) "), &w, &n, &d, unit) == 5) {
    rep->vis = (w + fraction(n, d)) * miles_factor(unit);
  } else if (c.scan(PAT("%*(M|)%2d/%*(M|)%2d "), &n, &d) == 4) {
    return; /* a temperature group: no visibility */
  } else if (c.scan(PAT("%*(M|)%1d/%<2d "), &n, &d) == 3) {
    rep->vis = fraction(n, d);
  } else if (c.scan(PAT("%*(M|)%1d%1d/%1d "), &w, &n, &d) == 4 ||
             c.scan(PAT("%*(M|)%1d %1d/%<2d "), &w, &n, &d) == 4) {
    rep->vis = w + fraction(n, d);
  } else if (bool directed = whole(c, c.scan(PAT("%4d%*[/A//] "), &n), 2);
             directed || whole(c, c.scan(PAT("%4d "), &n), 1)) {
    /* metres, and a second (minimum) visibility: with a direction after
     * either, plain only after a plain one */
    if (n != 9999) rep->vis = n * M_TO_SM;
    c.take();
    if (whole(c, c.scan(PAT("%4d%*[/A//] "), &n), 2)) {
      MESS_print(M_DEC_INFO, "Additional Vis ####AA group\n");
      c.take();
    } else if (!directed && whole(c, c.scan(PAT("%4d "), &n), 1)) {
      MESS_print(M_DEC_INFO, "Additional Vis #### group\n");
      c.take();
    }
    return;
  } else if (c.scan(PAT("%<3d "), &n) == 1 && c.done()) {
    rep->vis = static_cast<float>(n);
  } else {
    return;
  }
  c.take();
}

/* The two-letter codes a present weather group is made of: descriptors,
 * then precipitation, obscurations and other phenomena. */
const char *const WX_CODES[] = {"MI", "BC", "PR", "DR", "BL", "SH", "TS", "FZ", "DZ", "RA", "SN",
                                "SG", "IC", "PL", "PE", "GR", "GS", "UP", "BR", "FG", "FU", "VA",
                                "DU", "SA", "HZ", "PY", "PO", "SQ", "FC", "SS", "DS", nullptr};

/* A present weather group: "-" or "+", "VC", then one or more codes; or
 * "VC" alone, written apart from its phenomenon (VC SH). */
bool weather_word(const char *w) {
  if (is(w, "VC")) return true;
  if (*w == '-' || *w == '+') w++;
  if (w[0] == 'V' && w[1] == 'C') w += 2;
  if (!*w) return false;
  for (; *w; w += 2) {
    if (!w[1]) return false;
    const char *const *code = WX_CODES;
    while (*code && ((*code)[0] != w[0] || (*code)[1] != w[1])) code++;
    if (!*code) return false;
  }
  return true;
}

/* w is one or more of ch and nothing else. */
bool only(const char *w, char ch) {
  if (!*w) return false;
  for (; *w; w++)
    if (*w != ch) return false;
  return true;
}

/*
 * Present weather: "!" and the groups joined by "_". Only words made of
 * the weather codes are stored; any other word ends the weather, as do
 * the visibility, runway, pressure and sky groups.
 */
void decode_weather(Cursor &c, SFC_report *rep, bool found) {
  char group[SCANP_CONV_MAX + 1];
  int n = 0;
  if (!found) {
    /* weather missing: two to four slashes (more are the sky's) */
    if (whole(c, c.scan(PAT("%[//] "), group), 1) && strlen(group) >= 2 && strlen(group) <= 4) {
      c.take();
      return;
    }
    if (whole(c, c.scan(PAT("%2d%[/A] "), &n, group), 2)) {
      char wx[SCANP_CONV_MAX + 16];
      snprintf(wx, sizeof wx, "%d%s", n, group);
      str_copy(rep->weather, sizeof rep->weather, wx);
      c.take();
    }
  }
  for (int i = 0; i < 5 && !found; i++) {
    if (c.scan(PAT("%*(M|R|P|Q|A)%d "), &n) == 2) break;
    if (c.scan(PAT("%*(RMK|SKC|CLR|NSC|NCD|FEW|SCT|-SCT|BKN|-BKN|OVC|-OVC|0VC|-0VC|VV)")) == 1)
      break;
    if (!whole(c, c.scan(PAT("%[/A-+] "), group), 1)) break;
    if (only(group, 'M')) { /* the mark of missing data */
      c.take();
      continue;
    }
    if (!weather_word(group)) break;
    add_weather(rep, group);
    c.take();
  }
  if (rep->weather[0] == '!' && MESS_check(M_DEC_INFO)) {
    char sa[WX_STR_LEN];
    WX_metar_weather(rep->weather, sa);
    MESS_print(M_DEC_INFO, "Metar Wx: %s\n", sa);
  }
}

/* Sky condition: up to five layers, cover and base in feet. */
void decode_sky(Cursor &c, SFC_report *rep, bool *found) {
  if (!*found) {
    if (c.scan(PAT("%*(NCD) ")) == 1 || c.scan(PAT("%*(NSC) ")) == 1 ||
        c.scan(PAT("%*(SKC|CLR) ")) == 1) {
      add_layer(rep, 'C', 0, false);
      *found = true;
    } else if ((c.scan(PAT("%*(//////) ")) == 1 && c.len() > 6) ||
               (c.scan(PAT("%*(/////) ")) == 1 && c.len() > 5)) {
      *found = true; /* sky not observed */
    }
    if (*found) c.take();
  }
  if (*found) return;

  char type[SCANP_CONV_MAX + 1];
  int okta = 0, h = 0;
  for (int i = 0; i < 5; i++) {
    if (str_starts(c.str(), "0VC")) scanp_replace(&c.p, 0, 'O');
    if (c.scan(PAT("%1d%2[/A]%3d "), &okta, type, &h) == 3 ||
        c.scan(PAT("%1d%4[/A]%3d "), &okta, type, &h) == 3) {
      add_layer(rep, okta == 9 ? 'X' : static_cast<char>('0' + okta), hundreds(h), true);
    } else if (c.scan(PAT("%1d%2[/A]%*(///) "), &okta, type) == 3) {
      add_layer(rep, okta == 9 ? 'X' : static_cast<char>('0' + okta), 0, true);
    } else if (c.scan(PAT("VV%3!///!d "), &h) == 1) {
      add_layer(rep, 'X', hundreds(h), true);
    } else if (c.scan(PAT("%3[/A]%3!///!d%*(///) "), type, &h) == 3 ||
               c.scan(PAT("%3[/A]%3!///!d%*[/A] "), type, &h) == 3 ||
               c.scan(PAT("%3[/A]%3!///!d "), type, &h) == 2) {
      add_layer(rep, type[0], hundreds(h), true);
    } else if (c.scan(PAT("(%3[/A]) "), type) == 1) {
      SFC_add_remarks(rep, type);
    } else {
      break;
    }
    c.take();
  }
}

/* Reports the groups from the cursor up to offset end as passed over. */
void unaccounted(Cursor c, int end) {
  char word[SCANP_CONV_MAX + 1];
  while (c.p.off < end && c.scan(PAT("%s "), word) >= 1) {
    MESS_print(M_DEC_UNACC, "Unaccounted data: %s\n", word);
    c.take();
  }
}

/* An altimeter group A (hundredths of an inch) or Q (hectopascals) at the
 * cursor, stored; the match is left for the caller to take. At its own
 * place the group may carry more after its four digits (Q1012.3/29.89). */
bool altimeter_group(Cursor &c, SFC_report *rep, bool need_whole) {
  char unit[SCANP_CONV_MAX + 1] = "";
  float v = 0;
  int got = c.scan(PAT("%(A|Q)%4f "), unit, &v);
  if (got != 2 || (need_whole && !c.done())) return false;
  rep->alt = unit[0] == 'Q' ? v * HPA_TO_INHG : v / 100.0f;
  return true;
}

/* Temperature and dew point, whole degrees Celsius, to Fahrenheit. "M"
 * alone is a missing group. When the group is not where it belongs, it is
 * looked for further on (up to the remarks) and the groups passed over are
 * reported and lost; an altimeter group passed over is kept. */
void decode_temperature(Cursor &c, SFC_report *rep, bool found) {
  char s1[SCANP_CONV_MAX + 1] = "", s2[SCANP_CONV_MAX + 1] = "";
  float t = 0, td = 0;
  if ((!found && c.scan(PAT("%*(/////) ")) == 1 && c.len() >= 6) ||
      whole(c, c.scan(PAT("%*(M) ")), 1)) {
    c.take();
    return;
  }
  if (c.scan(PAT("%!!(M)%<3!XX!f/%!!(M)%<3!XX!f "), s1, &t, s2, &td) == 4) {
    rep->t = temp_f(s1, t);
    rep->td = temp_f(s2, td);
    c.take();
    return;
  }
  if ((c.scan(PAT("%!!(M)%<3!XX!f/// "), s1, &t) == 2 && c.done()) ||
      c.scan(PAT("%!!(M)%<3!XX!f%*(/) "), s1, &t) == 3) {
    rep->t = temp_f(s1, t);
    c.take();
    return;
  }

  Cursor look = c;
  char word[SCANP_CONV_MAX + 1];
  while (!look.at_end() && strncmp(look.str(), "RMK", 3) != 0) {
    if (look.scan(PAT("%!!(M)%<3!XX!f/%!!(M)%<3!XX!f "), s1, &t, s2, &td) == 4) {
      rep->t = temp_f(s1, t);
      rep->td = temp_f(s2, td);
    } else if (look.scan(PAT("%!!(M)%<3!XX!f/ "), s1, &t) == 2 && look.done()) {
      rep->t = temp_f(s1, t);
    } else {
      if (!altimeter_group(look, rep, true)) {
        if (look.scan(PAT("%s "), word) < 1) return;
        MESS_print(M_DEC_UNACC, "Unaccounted data: %s\n", word);
      }
      look.take();
      continue;
    }
    look.take();
    c.p.off = look.p.off;
    return;
  }
}

/* Altimeter setting in inches of mercury. An A or Q group further on (up
 * to the remarks) is taken as well, the groups before it reported and
 * lost: it stands on its own, behind a missing or unreadable temperature. */
void decode_altimeter(Cursor &c, SFC_report *rep) {
  float v = 0;
  if (c.scan(PAT("%*(/) ")) == 1) c.take();
  if (c.scan(PAT("%4f%*(INS) "), &v) == 2) {
    rep->alt = v / 100.0f;
  } else if (altimeter_group(c, rep, false)) {
  } else if (whole(c, c.scan(PAT("%4f "), &v), 1)) {
    rep->alt = v < 2000.0f ? v * HPA_TO_INHG : v / 100.0f;
  } else {
    Cursor look = c;
    while (!look.at_end() && strncmp(look.str(), "RMK", 3) != 0) {
      if (altimeter_group(look, rep, true)) {
        unaccounted(c, look.p.off);
        look.take();
        c.p.off = look.p.off;
        return;
      }
      if (look.scan(PAT("%*s ")) < 1) return;
      look.take();
    }
    return;
  }
  c.take();
}

}  // namespace

int SFC_decode_fast(int on) {
  int was = D.screen;
  D.screen = on != 0;
  return was;
}

/*
 * The body groups in their order: type and station, time, NIL, wind,
 * CAVOK, variable direction, visibility, runway visual range, weather, sky,
 * temperature, altimeter; then the remarks. A group that fits nothing is
 * left for the later steps and at worst reaches the comment.
 */
int SFC_decode_METAR_in(char *data, const SFC_bulletin *from, SFC_report *report) {
  if (!data || !from || !report) return 0;
  Cursor c;
  scanp_set(&c.p, data);
  c.screen = D.screen && !MESS_check(M_SCAN_TRACE);
  int start = 0;
  while (data[start] == ' ' || data[start] == 30) start++;
  scanp_off(&c.p, start);

  char word[SCANP_CONV_MAX + 1];
  int t = 0;

  if (c.scan(PAT("%(METAR|SPECI|LWIS) "), word) == 1) c.take();
  if (c.scan(PAT("%*(COR) ")) == 1) c.take();
  /* A station is four characters, the first a letter; a report without
   * one (METAR K ..., METAR KDENX ...) is not decoded. */
  if (!whole(c, c.scan(PAT("%4s "), report->id), 1) || !c_isalpha(report->id[0])) {
    report->type = 0;
    return -1;
  }
  c.take();
  word[0] = '\0';
  if (c.scan(PAT("%(METAR|SPECI) "), word) == 1) c.take();
  report->type |= (word[0] == 'S' || from->format % 8 == SFC_FMT_SPECI) ? SFC_SPECIAL : SFC_ROUTINE;
  str_copy(report->area, sizeof report->area, "ME");
  report->time = from->time;

  /* Time; five digits at the cursor are a wind group, never a time. */
  if (c.scan(PAT("%*(RTD|COR) ")) == 1) c.take();
  bool five = c.scan(PAT("%*5d ")) == 1;
  if (c.scan(PAT("%*2d%4d%*(Z|UTC) "), &t) == 3 ||
      (!five && c.scan(PAT("%4d%*(Z|UTC) "), &t) == 2) ||
      c.scan(PAT("%*2d%4d "), &t) == 2 || (!five && c.scan(PAT("%4d "), &t) == 1)) {
    report->time = t;
    c.take();
  }
  if (c.scan(PAT("%*(RTD|COR) ")) == 1) c.take();
  if (c.scan(PAT("%*(RMK) ")) == 1) c.take();
  if (c.scan(PAT("%*5d ")) != 1 && c.scan(PAT("%4d%*(Z|UTC) "), &t) == 2) c.take();

  if (c.scan(PAT("%*(NIL) ")) == 1) {
    report->type = 0;
    return -1;
  }
  if (c.scan(PAT("%(AUTO) "), word) == 1) {
    c.take();
    if (c.scan(PAT("%*(NIL) ")) == 1) {
      report->type = 0;
      return -1;
    }
  }
  if (c.scan(PAT("%(CCA|CCB|CCC|CCD) "), word) == 1) c.take();

  decode_wind(c, report);

  /* CAVOK may stand before or, as it mostly does, after the variable
   * wind direction group (dddVddd, either side may be ///). */
  bool found = decode_cavok(c, report); /* sky condition settled */
  int v1 = 0, v2 = 0;
  if (!found && whole(c, c.scan(PAT("%3!///!d%*(V)%3!///!d "), &v1, &v2), 3)) {
    c.take();
    found = decode_cavok(c, report);
  }

  decode_visibility(c, report, found);

  for (;;) {
    int n = 0;
    char unit[SCANP_CONV_MAX + 1];
    if (whole(c, c.scan(PAT("%*(P)%<4d "), &n), 2) ||
        whole(c, c.scan(PAT("%*(P)%<4d%(SM|NM|KM) "), &n, unit), 3)) {
      c.take();
      break;
    }
    if (!runway_group(c, report, true)) break;
  }

  decode_weather(c, report, found);
  while (runway_group(c, report, false)) {
  }
  decode_sky(c, report, &found);
  decode_temperature(c, report, found);
  decode_altimeter(c, report);

  if (scanp_char(&c.p, 0) == '/') scanp_inc_off(&c.p, 1);
  if (c.scan(PAT("%*(RMK) ")) == 1) c.take();
  decode_remarks(c, report, from);

  for (char *q = report->comment; *q; q++)
    if (*q == '$') *q = ' ';
  return 0;
}

/* ---- Cloud summary ---- */

/*
 * Layers are visited lowest first. The cover ends as the category of the
 * last recognised layer; the height follows only while the category rises
 * out of clear, few or scattered, so broken-then-overcast keeps the broken
 * base, and an obscured layer always sets it.
 */
int WX_set_cloud(const SFC_report *report, char *cover, float *hght) {
  *cover = ' ';
  *hght = MISSING_F;
  int n = report->num_cld;
  if (n > 5) n = 5;
  if (n <= 0) return -1;
  if (n == 1) {
    *cover = report->cld_cover[0];
    *hght = report->cld_height[0];
    return -1;
  }
  auto below = [&](const char *covers) { return std::strchr(covers, *cover) != nullptr; };
  for (int i = 0; i < n; i++) {
    const char c = report->cld_cover[i];
    const float h = report->cld_height[i];
    char now = 0;
    bool rises = false;
    switch (c) {
      case 'F': case '1': now = 'F'; rises = below("C "); break;
      case '2': case '3': case 'S': now = 'S'; rises = below("CF "); break;
      case '4': case '5': case '6': case 'B': now = 'B'; rises = below("CFS "); break;
      case '7': case '8': case 'O': now = 'O'; rises = below("CFS "); break;
      case '9': case 'X': now = 'X'; rises = true; break;
      default:
        if (*cover == ' ') {
          *cover = 'C';
          *hght = MISSING_F;
        }
        continue;
    }
    if (rises) *hght = h;
    *cover = now;
  }
  return 0;
}

