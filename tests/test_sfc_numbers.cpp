/* The record writers' own number conversions against snprintf, and whole
 * records of the text and XML layouts against writers built on snprintf
 * (the way these layouts were first written), over many random records. */
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "duver/sfc_dec.h"
#include "duver/sfc_read.h"
#include "duver/wx_tool.h"
#include "sfc_fixtures.h"
#include "testutil.h"

namespace {

// printf_str is declared separately so that the DUVER_PRINTF marker can attach to the declaration.
std::string printf_str(const char *fmt, ...) DUVER_PRINTF(1, 2);
std::string printf_str(const char *fmt, ...) {
  char buf[512];
  va_list ap;
  va_start(ap, fmt);
  int n = vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  // vsnprintf returns the length the text would have had, so a truncated result is cut to the
  // buffer less its terminator. A negative return becomes "<error>".
  return n < 0 ? std::string("<error>") : std::string(buf, n < (int)sizeof buf ? n : sizeof buf - 1);
}

// Returns the exact n bytes written, with no terminator needed; a negative n means SFC_num_int
// declined the request, shown as "<refused>" so it can be compared directly.
std::string fast_int(long v, int width, int digits, bool zero) {
  char out[SFC_NUM_ROOM];
  int n = SFC_num_int(out, v, width, digits, zero);
  return n < 0 ? "<refused>" : std::string(out, n);
}

std::string fast_fixed(double v, int width, int prec) {
  char out[SFC_NUM_ROOM];
  int n = SFC_num_fixed(out, v, width, prec);
  return n < 0 ? "<refused>" : std::string(out, n);
}

// Copies the 64-bit pattern into a double through memcpy, so random bits yield NaNs, infinities,
// subnormals and every exponent.
double from_bits(uint64_t b) {
  double d;
  memcpy(&d, &b, sizeof d);
  return d;
}

TEST(SfcNumbers, IntegersMatchSnprintf) {
  std::vector<long> vals = {0,      1,      -1,      9,        -9,      10,       -10,
                            99,     -99,    100,     -999,     1000,    -9999,    12345,
                            INT_MAX, INT_MIN, LONG_MAX, LONG_MIN, LONG_MIN + 1};
  std::mt19937_64 rng(20240105);
  for (int i = 0; i < 20000; ++i) {
    // Shifting by a random 0 to 63 bits spreads the magnitudes, so values of every digit count
    // appear, not just the 19-digit ones a plain draw mostly gives.
    long v = (long)(rng() >> (rng() % 64)); /* every number of digits */
    vals.push_back(rng() % 2 ? v : -v);
  }
  for (long v : vals) {
    for (int width = 0; width <= 6; ++width) {
      SCOPED_TRACE(v);
      SCOPED_TRACE(width);
      // The zero-fill form is compared against %0*ld, and the digit-count form against %*.*ld, for
      // widths 0 to 6.
      ASSERT_EQ(fast_int(v, width, 1, true), printf_str("%0*ld", width, v));
      for (int digits = 1; digits <= 5; ++digits)
        ASSERT_EQ(fast_int(v, width, digits, false), printf_str("%*.*ld", width, digits, v));
    }
  }
  /* Requests beyond the short forms are left to snprintf. */
  EXPECT_EQ(fast_int(5, 25, 1, false), "<refused>");
  // Zero fill combined with more than one digit, and a digit count of 0, are both refused.
  EXPECT_EQ(fast_int(5, 3, 2, true), "<refused>");
  EXPECT_EQ(fast_int(5, 3, 0, false), "<refused>");
}

/* Rounding is on the exact binary value, ties to the even digit: 0.125 is
 * a tie at two places, 0.15 is not (it is stored a little below). */
TEST(SfcNumbers, FixedPointMatchesSnprintf) {
  std::vector<double> vals = {0.0,
                              -0.0,
                              0.5,
                              1.5,
                              2.5,
                              -2.5,
                              0.05,
                              0.15,
                              0.25,
                              0.125,
                              -0.375,
                              0.0625,
                              0.0005,
                              9.995,
                              99.5,
                              -0.04,
                              0.4999999999999999,
                              1e-300,
                              5e-324,
                              -5e-324,
                              DBL_MIN,
                              4503599627370495.5,
                              9007199254740992.0,
                              9007199254740994.0,
                              9223372036854774784.0, /* largest below 2^63 */
                              9223372036854775808.0, /* 2^63 */
                              1e19,
                              1e44, /* fits the room or not, by precision */
                              -1e43,
                              1e47,
                              -1e300,
                              DBL_MAX,
                              (double)FLT_MAX,
                              (double)-9999.0f,
                              (double)(1016.5f * 10),
                              (double)(29.92f),
                              INFINITY,
                              -INFINITY,
                              NAN};
  std::mt19937_64 rng(19990105);
  std::uniform_int_distribution<int> small(-2000000, 2000000);
  for (int i = 0; i < 8000; ++i) {
    vals.push_back(from_bits(rng()));                             /* anything at all */
    // An integer times 2^-k, with k from 0 to 13, is exactly representable, so many of these
    // values sit exactly halfway between two results at some precision.
    vals.push_back(std::ldexp((double)small(rng), -(int)(rng() % 14))); /* exact ties */
    vals.push_back((float)(small(rng) / 100.0));                  /* hundredths as floats */
    vals.push_back((float)(small(rng) / 1000.0) * 100);           /* scaled as the writers do */
    vals.push_back((float)(small(rng) * 0.05));                   /* x.x5 */
    // 53-bit integers scaled by 2^-60 up to 2^39 reach both long fractions and very large integer
    // parts.
    vals.push_back(std::ldexp((double)(rng() >> 11), (int)(rng() % 100) - 60));
  }
  for (double v : vals) {
    SCOPED_TRACE(printf_str("%a", v));
    for (int prec : {0, 1, 2, 3, 6}) {
      /* texts longer than the room, infinities and NaN go to snprintf */
      const bool fits = std::isfinite(v) && printf_str("%.*f", prec, v).size() <= SFC_NUM_ROOM;
      for (int width : {0, 1, 2, 3, 5, 24}) {
        std::string want = fits ? printf_str("%*.*f", width, prec, v) : "<refused>";
        ASSERT_EQ(fast_fixed(v, width, prec), want) << width << " " << prec;
      }
    }
  }
  // A negative precision and a width of 25 are both refused.
  EXPECT_EQ(fast_fixed(1.0, 0, -1), "<refused>");
  EXPECT_EQ(fast_fixed(1.0, 25, 1), "<refused>");
}

/* ---- the writers as first built, each conversion through snprintf ---- */

struct Ref {
  // Accumulates one record's text; put appends formatted output and ch appends a single character.
  std::string s;
  void put(const char *fmt, ...) DUVER_PRINTF(2, 3);
  void ch(char c) { s += c; }
};

void Ref::put(const char *fmt, ...) {
  char buf[1024];
  va_list ap;
  va_start(ap, fmt);
  int n = vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  s.append(buf, n);
}

// Converts x to int by truncation toward zero, or returns missing when x is outside int's range.
// The negated form also catches NaN, because every comparison with NaN is false. For example, 3e9
// gives missing, and -3.7 gives -3.
int ref_int(double x, int missing) {
  if (!(x > (double)INT_MIN - 1.0 && x < (double)INT_MAX + 1.0)) return missing;
  return (int)x;
}
bool present(float v) { return !is_missing(v); }
// -0.0 counts as not negative, and NaN counts as negative.
bool not_negative(float v) { return v >= 0.0f; }
double celsius(float f) { return 5.0 * (f - 32.0) / 9.0; }
// A NUL code character is written as a space.
char code_char(char c) { return c == '\0' ? ' ' : c; }
bool has_weather(const SFC_report *r) { return r->weather[0] != ' ' && r->weather[0] != '\0'; }
// Clamps num_cld to 0..5, so -1 gives 0 and 7 gives 5.
int layers(const SFC_report *r) { return r->num_cld < 0 ? 0 : (r->num_cld > 5 ? 5 : r->num_cld); }
// Adding 0.5 and then truncating rounds upward for positive values: 71.6 gives 72. A missing
// value, or one outside int range, gives -99.
int whole_deg(float t) { return present(t) ? ref_int(t + 0.5, -99) : -99; }
int alt_code(float alt) {
  // Keeps the last three digits of the altimeter in hundredths of an inch; 29.92 gives 2992 and
  // then 992. The 0.01 guards against a float value landing just below the exact hundredth.
  int a = present(alt) ? ref_int(alt * 100 + 0.01, MISSING) : MISSING;
  return a == MISSING ? -99 : a % 1000;
}
bool has_wind(const SFC_report *r) { return present(r->w_dir) && present(r->w_spd); }

// Copies at most cap characters, or fewer if a NUL comes first, so fields that fill their whole
// array are safe to read. Line breaks become spaces so each record stays on one line.
void text(Ref &l, const char *s, size_t cap) {
  for (size_t i = 0; i < cap && s[i] != '\0'; ++i) l.ch((s[i] == '\n' || s[i] == '\r') ? ' ' : s[i]);
}

// Escapes &, <, > and the double quote, so a field can sit inside a double-quoted attribute.
void xml_text(Ref &l, const char *s, size_t cap) {
  for (size_t i = 0; i < cap && s[i] != '\0'; ++i) {
    switch (s[i]) {
      case '&': l.put("&amp;"); break;
      case '<': l.put("&lt;"); break;
      case '>': l.put("&gt;"); break;
      case '"': l.put("&quot;"); break;
      default: l.ch(s[i]);
    }
  }
}

void ref_short_part(Ref &l, const SFC_report *r) {
  // Wind is packed as direction times 10 plus speed, so 270° at 15 knots gives 2715. Missing
  // either part gives -999.
  int wind = has_wind(r) ? ref_int(r->w_dir * 10 + r->w_spd, -999) : -999;
  text(l, r->id, sizeof r->id);
  l.put(" %3d.%3d.%04d.%3d.", whole_deg(r->t), whole_deg(r->td), wind, alt_code(r->alt));
}

std::string ref_short(const SFC_report *r, int) {
  Ref l;
  ref_short_part(l, r);
  l.ch('\n');
  return l.s;
}

std::string ref_zel3(const SFC_report *r, int hour) {
  Ref l;
  ref_short_part(l, r);
  int pres = present(r->pmb) ? ref_int(r->pmb * 10 + 0.1, MISSING) : MISSING;
  // Pressure keeps its last three tenths digits, with 1000 added above 1050 mb: 1016.5 gives
  // 10165, then 165; 1051.0 gives 510 plus 1000, which is 1510.
  pres = pres == MISSING ? -99 : pres % 1000 + (r->pmb > 1050 ? 1000 : 0);
  int vis = -99;
  // Visibility is written in tenths and capped at 99.
  if (present(r->vis)) vis = r->vis >= 99 ? 99 : ref_int(r->vis * 10, -99);
  char cover;
  float hght;
  WX_set_cloud(r, &cover, &hght);
  // WX_set_cloud supplies the single cover code and height written here; the height is given in
  // hundreds of feet, with -99 when it is missing.
  l.put("%3d.%3d.%3.0f%c.", pres, vis, present(hght) ? hght / 100 : -99.0f, code_char(cover));
  if (has_weather(r)) {
    text(l, r->weather, sizeof r->weather);
    l.ch('.');
  } else {
    l.put(" .");
  }
  if (present(r->lat))
    l.put("L%4d.%5d.", ref_int(r->lat * 10, MISSING), ref_int(r->lon * 10, MISSING));
  if (present(r->ptend))
    l.put("P%3d.", ref_int(std::fabs(r->ptend * 10) + 0.01, MISSING) + r->ptend_t * 100);
  if (not_negative(r->rain6)) l.put("r%2.0f.", r->rain6 * 100);
  if (not_negative(r->rain24)) l.put("R%2.0f.", r->rain24 * 100);
  float ext = MISSING_F;
  // The file hour chooses which extreme is written: the maximum for hours 0 to 9 and 22 to 23, the
  // minimum for hours 10 to 21, and neither otherwise, which covers the -9999 case.
  if ((hour >= 0 && hour <= 9) || hour == 22 || hour == 23)
    ext = r->max_t;
  else if (hour >= 10 && hour <= 21)
    ext = r->min_t;
  if (present(ext)) l.put("T%2.0f.", ext);
  if (not_negative(r->scover)) l.put("S%2.0f.", r->scover);
  if (code_char(r->cld_type[0]) != ' ') l.put("C%3.3s.", r->cld_type);
  if (not_negative(r->w_gust)) l.put("G%3.0f.", r->w_gust);
  l.ch('\n');
  return l.s;
}

// Writes one layer: the height in hundreds of feet, or -99 when missing, then the cover code. A
// blank cover becomes M, and a digit gets a ':' in front of it.
void ref_zel4_layer(Ref &l, const SFC_report *r, int i) {
  if (present(r->cld_height[i]))
    l.put("%1.0f", r->cld_height[i] / 100);
  else
    l.put("-99");
  char c = code_char(r->cld_cover[i]);
  if (c == ' ')
    l.ch('M');
  else if (c >= '0' && c <= '9')
    l.put(":%c", c);
  else
    l.ch(c);
}

// extra adds the 12-hour precipitation and the 6-hour maximum and minimum groups; the SFC_ZEL case
// uses it and SFC_ZEL4 does not.
std::string ref_zel4(const SFC_report *r, bool extra) {
  Ref l;
  text(l, r->id, sizeof r->id);
  l.ch(' ');
  if (present(r->t)) l.put("%3.0f ", r->t * 10); else l.put("-99 ");
  if (present(r->td)) l.put("%3.0f ", r->td * 10); else l.put("-99 ");
  int dir = has_wind(r) ? ref_int(r->w_dir, MISSING) : MISSING;
  int spd = has_wind(r) ? ref_int(r->w_spd, MISSING) : MISSING;
  // At 100 knots or more, direction is rounded down to a multiple of 5 and both parts take three
  // digits each: 273° at 120 knots gives 270120. Below 100 knots, whole tens of degrees times 100
  // plus the speed are written: 270° at 15 knots gives 2715.
  if (dir == MISSING || spd == MISSING)
    l.put("-999 ");
  else if (r->w_spd >= 100)
    l.put("%03d%03d ", dir / 5 * 5, spd);
  else
    l.put("%04d ", ref_int((long)(dir / 10) * 100 + r->w_spd, -999));
  if (present(r->alt)) l.put("%3d ", alt_code(r->alt)); else l.put("-99 ");
  int p = present(r->pmb) ? ref_int(r->pmb * 10 + 0.1, MISSING) : MISSING;
  if (p != MISSING)
    l.put("%3d ", (r->pmb < 950 || r->pmb > 1050) ? p : p % 1000);
  else
    l.put("-99 ");
  if (!present(r->vis)) l.put("-99 ");
  else if (r->vis < 5) l.put("%.2f ", r->vis);
  else l.put("%.1f ", r->vis);
  int n = layers(r);
  // Layers before the last are each followed by a comma. Layer 0 is written even when there are no
  // layers, so this field is never empty.
  for (int i = 0; i + 1 < n; ++i) {
    ref_zel4_layer(l, r, i);
    l.ch(',');
  }
  ref_zel4_layer(l, r, n > 0 ? n - 1 : 0);
  l.ch(' ');
  if (has_weather(r)) text(l, r->weather, sizeof r->weather); else l.ch('-');
  if (r->time != MISSING) l.put(" @%4.4d", r->time);
  if (present(r->lat)) l.put(" L%1.0f,%1.0f", r->lat * 10, r->lon * 10);
  if (present(r->ptend)) l.put(" P%d%3.0f", r->ptend_t, r->ptend * 10);
  if (not_negative(r->rain1)) l.put(" p%2.0f", r->rain1 * 100);
  if (not_negative(r->rain3)) l.put(" Q%2.0f", r->rain3 * 100);
  if (not_negative(r->rain6)) l.put(" r%2.0f", r->rain6 * 100);
  if (extra && not_negative(r->rain12)) l.put(" q%2.0f", r->rain12 * 100);
  if (not_negative(r->rain24)) l.put(" R%2.0f", r->rain24 * 100);
  if (present(r->max_t)) l.put(" X%2.1f", r->max_t);
  if (extra && present(r->max6_t)) l.put(" x%2.1f", r->max6_t);
  if (present(r->min_t)) l.put(" N%2.1f", r->min_t);
  if (extra && present(r->min6_t)) l.put(" n%2.1f", r->min6_t);
  if (not_negative(r->scover)) l.put(" S%2.1f", r->scover);
  if (code_char(r->cld_type[0]) != ' ') l.put(" C%3.3s", r->cld_type);
  if (not_negative(r->w_gust)) l.put(" G%3.0f", r->w_gust);
  if (not_negative(r->solar)) l.put(" s%3.0f", r->solar);
  if (present(r->sst)) l.put(" t%2.1f", r->sst);
  if (present(r->wav_per)) l.put(" p%2.0f", r->wav_per);
  if (present(r->wav_hgt)) l.put(" h%2.1f", r->wav_hgt);
  if (r->comment[0] != '\0') {
    l.put(" #");
    text(l, r->comment, sizeof r->comment);
  }
  // Every record ends with " $" and a newline.
  l.put(" $\n");
  return l.s;
}

std::string ref_xml(const SFC_report *r, int) {
  Ref l;
  l.put("<obs id=\"");
  xml_text(l, r->id, sizeof r->id);
  l.put("\" ");
  if (r->time != MISSING) l.put("time.hhmm=\"%4.4d\" ", r->time);
  if (present(r->lat)) l.put("lat=\"%.2f\" lon=\"%.2f\" ", r->lat, r->lon);
  if (present(r->t)) l.put("temp.C=\"%.1f\" ", celsius(r->t));
  if (present(r->td)) l.put("dewp.C=\"%.1f\" ", celsius(r->td));
  if (present(r->w_dir)) l.put("wdir.deg=\"%.0f\" ", r->w_dir);
  if (present(r->w_spd)) l.put("wspd.knt=\"%.0f\" ", r->w_spd);
  if (not_negative(r->w_gust)) l.put("wgust.knt=\"%.0f\" ", r->w_gust);
  if (present(r->alt)) l.put("alt.in=\"%.2f\" ", r->alt);
  if (present(r->pmb)) l.put("slpr.mb=\"%.1f\" ", r->pmb);
  if (present(r->vis)) l.put(r->vis < 5 ? "vis.mi=\"%.2f\" " : "vis.mi=\"%.1f\" ", r->vis);
  int n = layers(r);
  // ncld appears only when at least one layer is present, and each layer's height attribute only
  // when that height is present.
  if (n > 0) l.put("ncld=\"%d\" ", n);
  for (int i = 0; i < n; ++i) {
    if (present(r->cld_height[i])) l.put("cld_hgt_%d.ft=\"%.0f\" ", i + 1, r->cld_height[i]);
    char c = code_char(r->cld_cover[i]);
    if (c == ' ') {
      l.put("cld_cov_%d=\"M\" ", i + 1);
    } else {
      l.put("cld_cov_%d=\"", i + 1);
      xml_text(l, &c, 1);
      l.put("\" ");
    }
  }
  if (has_weather(r)) {
    l.put("wx=\"");
    xml_text(l, r->weather, sizeof r->weather);
    l.put("\" ");
  }
  if (present(r->ptend)) l.put("ptype=\"%d\" ptend.mb=\"%.1f\" ", r->ptend_t, r->ptend);
  if (not_negative(r->rain1)) l.put("prec1.in=\"%.2f\" ", r->rain1);
  if (not_negative(r->rain3)) l.put("prec3.in=\"%.2f\" ", r->rain3);
  if (not_negative(r->rain6)) l.put("prec6.in=\"%.2f\" ", r->rain6);
  if (not_negative(r->rain12)) l.put("prec12.in=\"%.2f\" ", r->rain12);
  if (not_negative(r->rain24)) l.put("prec24.in=\"%.2f\" ", r->rain24);
  if (present(r->max_t)) l.put("maxt.C=\"%.1f\" ", celsius(r->max_t));
  if (present(r->max6_t)) l.put("maxt6.C=\"%.1f\" ", celsius(r->max6_t));
  if (present(r->min_t)) l.put("mint.C=\"%.1f\" ", celsius(r->min_t));
  if (present(r->min6_t)) l.put("mint6.C=\"%.1f\" ", celsius(r->min6_t));
  if (not_negative(r->scover)) l.put("scover.in=\"%.1f\" ", r->scover);
  // Once the first cloud type is set, all three of lcld, mcld and hcld are written, with blanks as
  // spaces.
  if (code_char(r->cld_type[0]) != ' ') {
    static const char *const names[3] = {"lcld", "mcld", "hcld"};
    for (int i = 0; i < 3; ++i) {
      char c = code_char(r->cld_type[i]);
      l.put("%s=\"", names[i]);
      xml_text(l, &c, 1);
      l.put("\" ");
    }
  }
  if (not_negative(r->solar)) l.put("solar.min=\"%.0f\" ", r->solar);
  if (present(r->sst)) l.put("sst.C=\"%.1f\" ", r->sst);
  if (present(r->wav_per)) l.put("wave_per.sec=\"%.0f\" ", r->wav_per);
  if (present(r->wav_hgt)) l.put("wave_hgt.m=\"%.1f\" ", r->wav_hgt);
  if (r->comment[0] != '\0') {
    l.put("comment=\"");
    xml_text(l, r->comment, sizeof r->comment);
    l.put("\" ");
  }
  l.put("/>\n");
  return l.s;
}

/* ---- random records ---- */

struct Gen {
  // The fixed seed repeats the same records on every run, so a failing record index points to the
  // same data each time.
  std::mt19937_64 rng{20240105};
  int pick(int n) { return (int)(rng() % (uint64_t)n); }
  // Returns a value from lo to hi, both ends included.
  int range(int lo, int hi) { return lo + pick(hi - lo + 1); }

  /* Missing, ordinary, tie-prone, negative, tiny and huge values. */
  float value() {
    // Twelve cases, so a value is missing one time in six. The default case gives negative tenths
    // from 0 to -500.
    switch (pick(12)) {
      case 0:
      case 1: return MISSING_F;
      case 2: return (float)(range(-40000, 200000) / 100.0);
      case 3: return (float)(range(-4000, 20000) * 0.05);  /* x.x5 */
      case 4: return (float)(range(-40000, 40000) * 0.005); /* x.xx5 */
      case 5: return std::ldexp((float)range(-100000, 100000), -range(1, 10)); /* exact ties */
      case 6: return (float)range(-100, 1100);
      case 7: {
        static const float odd[] = {0.0f,  -0.0f,  1e-30f, -1e-40f, 1e30f,  -1e30f,
                                    3e9f,  1e15f,  FLT_MAX, -FLT_MAX, 99.0f, 4.99f,
                                    5.0f,  1050.0f, 1050.1f, 949.9f, 0.05f, 29.995f};
        return odd[pick(sizeof odd / sizeof odd[0])];
      }
      case 8: return (float)(range(9000, 10600) / 10.0); /* pressures */
      case 9: return (float)(range(2500, 3200) / 100.0); /* altimeters */
      case 10: return std::ldexp((float)range(1, 1 << 23), range(-40, 40));
      default: return -(float)(range(0, 5000) / 10.0);
    }
  }

  void text(char *s, size_t cap, const char *alphabet) {
    // The length runs from 0 to cap, so some fields fill their array with no terminator; this
    // checks that the writers stop at the array size.
    size_t n = (size_t)pick((int)cap + 1); /* cap: no terminator */
    size_t k = strlen(alphabet);
    memset(s, 0, cap);
    for (size_t i = 0; i < n; ++i) s[i] = alphabet[pick((int)k)];
  }

  SFC_report report() {
    SFC_report r = blank_report("");
    // The id alphabet includes XML specials, a space and a newline, to exercise escaping and
    // line-break replacement.
    static const char letters[] = "KCYXZ0123&<>\" \n";
    text(r.id, sizeof r.id, letters);
    if (pick(3) == 0) text(r.weather, sizeof r.weather, "!-+RASNBR&< ");
    if (pick(2) == 0) text(r.comment, sizeof r.comment, "AO2 SLP1&<>\"\n\r");
    for (float *f : {&r.lat, &r.lon, &r.elev, &r.vis, &r.pmb, &r.t, &r.td, &r.w_dir, &r.w_spd,
                     &r.w_gust, &r.alt, &r.ptend, &r.rain1, &r.rain3, &r.rain6, &r.rain12,
                     &r.rain24, &r.max_t, &r.min_t, &r.max6_t, &r.min6_t, &r.scover, &r.solar,
                     &r.sst, &r.wav_per, &r.wav_hgt})
      *f = value();
    // Two heights in three are whole hundreds of feet from 0 to 25000; the rest come from value(),
    // which includes missing and extreme values.
    for (float &h : r.cld_height) h = pick(3) ? (float)(range(0, 250) * 100) : value();
    // sizeof minus 1 drops only the final terminator; the explicit '\0' inside the string can
    // still be picked, so NUL cover and type codes occur.
    static const char covers[] = " CFSBOX059-&\0";
    for (char &c : r.cld_cover) c = covers[pick(sizeof covers - 1)];
    static const char types[] = " 52-a/&\0";
    for (char &c : r.cld_type) c = types[pick(sizeof types - 1)];
    // Values from -1 to 7 hit the clamp in layers() at both ends.
    r.num_cld = range(-1, 7);
    static const int times[] = {MISSING, 0, 5, 1756, 2400, -5, 123456};
    // Half of the times are ordinary hhmm values; the rest include MISSING, 2400, a negative time
    // and an oversized time.
    r.time = pick(2) ? range(0, 2359) : times[pick(7)];
    r.ptend_t = pick(4) ? range(0, 9) : MISSING;
    return r;
  }
};

TEST(SfcNumbers, RecordsMatchPrintfWriters) {
  struct Case {
    int type;
    int hour;
    std::string (*ref)(const SFC_report *, int);
    const char *head;
    const char *tail;
  } cases[] = {
      {SFC_SHORT, 12, ref_short, "L\n", ""},
      {SFC_ZEL3, 3, ref_zel3, "L\n", ""},
      {SFC_ZEL3, 12, ref_zel3, "L\n", ""},
      {SFC_ZEL3, -9999, ref_zel3, "L\n", ""},
      {SFC_ZEL4, 12, [](const SFC_report *r, int) { return ref_zel4(r, false); }, "ZELSFC\nL\n", ""},
      {SFC_ZEL, 12, [](const SFC_report *r, int) { return ref_zel4(r, true); }, "ZELSFC\nL\n", ""},
      {SFC_XML, 12, ref_xml, "<zelsfc date=\"L\">\n", "</zelsfc>\n"},
  };
  // Builds the known full and blank records, then 6000 random ones, so the writers are compared
  // against Ref output over the same inputs.
  Gen gen;
  std::vector<SFC_report> recs;
  recs.push_back(full_report());
  recs.push_back(blank_report("CYYZ"));
  for (int i = 0; i < 6000; ++i) recs.push_back(gen.report());

  testutil::TempDir dir;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.type);
    SCOPED_TRACE(c.hour);
    std::string path = dir.file("out");
    // ZEL3 is run at hours 3, 12 and -9999 to cover its maximum, minimum and no-extreme branches.
    // The label "L" fills the header line.
    create_file(path, c.type, recs, make_date(2024, 1, 5, c.hour, 0), "L");
    SFC_close(-1);
    std::string got = testutil::read_file(path);
    ASSERT_EQ(got.compare(0, strlen(c.head), c.head), 0);
    size_t pos = strlen(c.head);
    for (size_t i = 0; i < recs.size(); ++i) {
      std::string want = c.ref(&recs[i], c.hour);
      // Compares record by record and moves the position forward by each expected length, so a
      // mismatch names the first record that differs.
      ASSERT_EQ(got.substr(pos, want.size()), want) << "record " << i;
      pos += want.size();
    }
    // After the last record only the layout's closing text may remain; this is empty for every
    // layout except XML.
    EXPECT_EQ(got.substr(pos), c.tail);
  }
}

}  // namespace
