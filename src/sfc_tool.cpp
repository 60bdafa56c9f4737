/*
 * The surface report record: initialisation, range screening, merging of
 * repeated reports and the report listings.
 */
#include "duver/sfc_tool.h"

#include "duver/calc.h"
#include "duver/resrc.h"
#include "duver/sfc_dec.h"
#include "duver/string.h"
#include "duver/var_tool.h"
#include "duver/wx_tool.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

namespace {

/* Replaces v by the missing value unless lo <= v <= hi. Written so that a
 * NaN (never a plausible observation) is screened out too. */
inline void screen(float &v, float lo, float hi) {
  // Inclusive bounds: with lo -100 and hi 150, a value of 150 is kept and 150.5 becomes missing. A
  // NaN fails both comparisons, so the negated test is true and it is replaced too.
  if (!(v >= lo && v <= hi)) v = MISSING_F;
}

// Integers cannot be NaN, so a plain comparison is enough. Out-of-range values get the int missing
// value MISSING, not MISSING_F. For time with 0..2400, 2400 stays and 2401 becomes MISSING.
inline void screen(int &v, int lo, int hi) {
  if (v < lo || v > hi) v = MISSING;
}


// Fixed-size text fields are compared over the shorter array's length. strncmp stops at a
// terminator, so an unterminated field is never read past its end.
template <size_t N, size_t M>
inline bool same_text(const char (&a)[N], const char (&b)[M]) {
  return std::strncmp(a, b, N < M ? N : M) == 0;
}

}  // namespace

// Zeroes the whole record first, then sets each field's "none" marker. Numbers get the missing
// values. Cover, weather, low cloud and cloud type fields get blanks, because the merge, listing
// and describe code all treat ' ' as "not reported". Always returns 0.
int SFC_initialize(SFC_report *report) {
  SFC_report &r = *report;
  std::memset(&r, 0, sizeof r);
  /* id, area, comment: empty; type, flag, num_cld: 0 (from the memset). */
  r.wmo = MISSING;
  r.lat = r.lon = r.elev = MISSING_F;
  r.prior = MISSING;
  r.time = MISSING;
  for (float &h : r.cld_height) h = MISSING_F;
  // A blank cover means "no cover given" to SFC_compare and SFC_update. A zero byte would not be
  // read that way.
  std::memset(r.cld_cover, ' ', sizeof r.cld_cover);
  r.vis = MISSING_F;
  // The weather is the one-character text " ". Other code tests weather[0] == ' ', and
  // SFC_describe compares the whole field with " ", so both bytes are needed.
  r.weather[0] = ' ';
  r.weather[1] = '\0';
  r.pmb = r.t = r.td = MISSING_F;
  r.w_dir = r.w_spd = r.w_gust = MISSING_F;
  r.alt = MISSING_F;
  r.ptend_t = MISSING;
  r.ptend = MISSING_F;
  r.rain1 = r.rain3 = r.rain6 = r.rain12 = r.rain24 = r.rain = MISSING_F;
  r.rain_per = MISSING;
  r.cld_low = ' ';
  std::memset(r.cld_type, ' ', sizeof r.cld_type);
  r.max_t = r.min_t = r.max6_t = r.min6_t = MISSING_F;
  r.scover = r.solar = r.sst = MISSING_F;
  r.wav_per = r.wav_hgt = MISSING_F;
  return 0;
}

/* Replaces implausible values by the missing value; never rejects the
 * record. The bounds themselves are valid. */
int SFC_check_valid(SFC_report *rep) {
  SFC_report &r = *rep;
  // time is an hhmm integer; only its range 0..2400 is checked here.
  screen(r.time, 0, 2400);
  screen(r.t, -100.0f, 150.0f);
  screen(r.td, -100.0f, 150.0f);
  /* Compared after screening: a missing t (-9999) drags td to missing. */
  if (r.td > r.t) r.td = r.t;
  screen(r.pmb, 900.0f, 1150.0f);
  // alt is screened in inches of mercury, while pmb above is in hectopascals (millibars).
  screen(r.alt, 26.0f, 33.0f);
  screen(r.w_dir, 0.0f, 360.0f);
  screen(r.w_spd, 0.0f, 100.0f);
  screen(r.w_gust, 0.0f, 150.0f);
  for (float &h : r.cld_height) screen(h, 0.0f, 35000.0f);
  screen(r.vis, 0.0f, 150.0f);
  screen(r.ptend_t, 0, 9);
  screen(r.ptend, -10.0f, 10.0f);
  screen(r.rain3, 0.0f, 10.0f);
  screen(r.rain6, 0.0f, 15.0f);
  screen(r.rain12, 0.0f, 20.0f);
  screen(r.rain24, 0.0f, 20.0f);
  // A list of pointers lets several fields share one pair of bounds in a single loop.
  for (float *v : {&r.max_t, &r.min_t, &r.max6_t, &r.min6_t}) screen(*v, -100.0f, 150.0f);
  // Snow cover, sunshine and sea temperature share the same wide -100..150 bounds.
  for (float *v : {&r.scover, &r.solar, &r.sst}) screen(*v, -100.0f, 150.0f);
  screen(r.wav_per, 0.0f, 10.0f);
  screen(r.wav_hgt, 0.0f, 20.0f);
  return 0;
}

/* ---- Merging of repeated reports ---- */

namespace {

// Every merge message goes out at the SFC_MERGE_TRACE level. Each text carries its own line end.
inline void trace(const char *text) { MESS_print(SFC_MERGE_TRACE, "%s", text); }

/* One difference test: code is kept for the first difference found; every
 * difference is traced. */
struct Diff {
  // 0 means no difference found yet. It is also what SFC_compare returns when the reports agree.
  int code = 0;
  // Later differences are still traced but leave code alone. For example, if temperature (3) and
  // wind (5) both differ, the result is 3.
  void note(int c, bool differs, const char *text) {
    if (!differs) return;
    trace(text);
    if (code == 0) code = c;
  }
};

// A value missing on either side never counts as a difference, so a report that simply lacks a
// value does not conflict. For example, 70 against missing gives false, while 70 against 71 gives
// true.
inline bool both_differ(float a, float b) { return !is_missing(a) && !is_missing(b) && a != b; }
inline bool both_differ(int a, int b) { return !is_missing(a) && !is_missing(b) && a != b; }

/* Copies a present value of the new report into the stored one. */
inline void take(float &dst, float src, const char *text) {
  // A missing source leaves the stored value as it is. A present one is copied even when equal,
  // and the copy is traced.
  if (is_missing(src)) return;
  dst = src;
  trace(text);
}

inline void take(int &dst, int src, const char *text) {
  if (is_missing(src)) return;
  dst = src;
  trace(text);
}

/* Whether the report carries any group of the synoptic hours. */
bool has_synoptic_groups(const SFC_report &r) {
  // ptend_t is an int, so it is tested apart from the float list that follows.
  if (!is_missing(r.ptend_t)) return true;
  for (float v : {r.ptend, r.rain3, r.rain6, r.rain12, r.rain24, r.max_t, r.min_t, r.max6_t,
                  r.min6_t, r.scover, r.solar, r.sst, r.wav_per, r.wav_hgt})
    if (!is_missing(v)) return true;
  // Any non-blank cloud-type letter counts as a synoptic group.
  for (char c : r.cld_type)
    if (c != ' ') return true;
  return false;
}

}  // namespace

// Returns 0 when no tested group differs. Otherwise it returns the code (1..16) of the first
// differing group in the order tested here. SFC_update compares its lev against these same codes.
int SFC_compare(const SFC_report *rep1, const SFC_report *rep2) {
  const SFC_report &a = *rep1, &b = *rep2;
  Diff d;
  // A type of 0 stands for unknown and never conflicts. The type is tested first, so it sets code
  // directly instead of through note.
  if (a.type != 0 && b.type != 0 && a.type != b.type) {
    MESS_print(SFC_MERGE_TRACE, "Different types: %d %d\n", a.type, b.type);
    d.code = 1;
  }
  d.note(2, both_differ(a.time, b.time), "Different times\n");
  d.note(3, both_differ(a.t, b.t), "Different temperatures\n");
  d.note(3, both_differ(a.td, b.td), "Different dewpoints\n");
  d.note(4, both_differ(a.pmb, b.pmb), "Different SLP pressures\n");
  d.note(4, both_differ(a.alt, b.alt), "Different altimeter settings\n");
  d.note(5, both_differ(a.w_dir, b.w_dir), "Different wind direction\n");
  d.note(5, both_differ(a.w_spd, b.w_spd), "Different wind speed\n");
  d.note(5, both_differ(a.w_gust, b.w_gust), "Different wind gusts\n");
  // A blank weather field on either side is not a difference.
  d.note(6, a.weather[0] != ' ' && b.weather[0] != ' ' && !same_text(a.weather, b.weather),
         "Different weather\n");
  // All five cloud layers are compared, whatever num_cld says. A blank cover on either side does
  // not count.
  for (int i = 0; i < 5; i++) {
    d.note(7, both_differ(a.cld_height[i], b.cld_height[i]), "Different cloud heights\n");
    d.note(7, a.cld_cover[i] != ' ' && b.cld_cover[i] != ' ' && a.cld_cover[i] != b.cld_cover[i],
           "Different cloud covers\n");
  }
  d.note(8, both_differ(a.vis, b.vis), "Different visibility\n");
  d.note(9, both_differ(a.ptend_t, b.ptend_t), "Different pressure tendency type\n");
  d.note(9, both_differ(a.ptend, b.ptend), "Different pressure tendencies\n");
  /* An amount against none is a difference: a later report may withdraw
   * or add precipitation. */
  d.note(10, a.rain3 != b.rain3, "Different 3 hr precip\n");
  // Plain inequality here, unlike both_differ: an amount against a missing value counts.
  d.note(10, a.rain6 != b.rain6, "Different 6 hr precip\n");
  d.note(10, a.rain12 != b.rain12, "Different 12 hr precip\n");
  d.note(10, a.rain24 != b.rain24, "Different 24 hr precip\n");
  d.note(11, both_differ(a.max_t, b.max_t), "Different max temp\n");
  d.note(11, both_differ(a.min_t, b.min_t), "Different min temp\n");
  d.note(11, both_differ(a.max6_t, b.max6_t), "Different 6 hr max temp\n");
  d.note(11, both_differ(a.min6_t, b.min6_t), "Different 6 hr min temp\n");
  d.note(12, both_differ(a.scover, b.scover), "Different snow cover\n");
  d.note(13, both_differ(a.solar, b.solar), "Different solar duration\n");
  d.note(14, both_differ(a.sst, b.sst), "Different sea surface temperatures\n");
  d.note(14, both_differ(a.wav_per, b.wav_per), "Different wave period\n");
  d.note(14, both_differ(a.wav_hgt, b.wav_hgt), "Different wave height\n");
  // The three cloud-type letters are compared one by one, and blanks are skipped.
  for (int i = 0; i < 3; i++)
    d.note(15, a.cld_type[i] != ' ' && b.cld_type[i] != ' ' && a.cld_type[i] != b.cld_type[i],
           "Different cloud types\n");
  // An empty comment on either side is no difference. Otherwise the texts are compared over the
  // field's length.
  d.note(16, a.comment[0] != '\0' && b.comment[0] != '\0' && !same_text(a.comment, b.comment),
         "Different comments\n");
  return d.code;
}

/* Merges the new report (rep2) into the stored record (rep1). A field group
 * is merged when lev reaches its compare code; station data, the hourly
 * and odd-period precipitation, the low-cloud amount and the flags stay as
 * stored. */
int SFC_update(SFC_report *rep1, const SFC_report *rep2, int lev) {
  // The group with compare code c is merged when lev >= c. For example, lev 5 takes type, time,
  // temperature and dewpoint, pressure and altimeter, and wind, and stops before weather. lev 0
  // merges none of the numbered groups.
  SFC_report &a = *rep1;
  const SFC_report &b = *rep2;

  // A new type of 0 is unknown and never overwrites the stored one.
  if (lev > 0 && b.type != 0) {
    a.type = b.type;
    trace("Updated type\n");
  }
  if (lev > 1) take(a.time, b.time, "Updated time\n");
  if (lev > 2) {
    /* A whole-degree temperature never replaces one read to tenths. Once
     * tenths have been taken, the stored record is marked as holding them,
     * so that a later whole-degree report cannot undo the merge. */
    const bool keep = (a.flag & SFC_PRECISE_T) && !(b.flag & SFC_PRECISE_T);
    if (!keep) {
      take(a.t, b.t, "Updated temp\n");
      take(a.td, b.td, "Updated dewpoint\n");
      // The flag is only set when a precise temperature was actually present to be taken.
      if ((b.flag & SFC_PRECISE_T) && !is_missing(b.t)) a.flag |= SFC_PRECISE_T;
    }
  }
  if (lev > 3) {
    take(a.pmb, b.pmb, "Updated SL pressure\n");
    take(a.alt, b.alt, "Updated altimeter setting\n");
  }
  if (lev > 4) {
    take(a.w_dir, b.w_dir, "Updated wind direction\n");
    take(a.w_spd, b.w_spd, "Updated wind speed\n");
    take(a.w_gust, b.w_gust, "Updated wind gust\n");
  }
  if (lev > 5 && b.weather[0] != ' ') {
    str_copy_n(a.weather, sizeof a.weather, b.weather, sizeof b.weather);
    trace("Updated weather\n");
  }
  if (lev > 6) {
    // Each layer is merged on its own. Height and cover each replace the stored one only when the
    // new report has them.
    for (int i = 0; i < 5; i++) {
      if (!is_missing(b.cld_height[i])) {
        a.cld_height[i] = b.cld_height[i];
        // num_cld ends one past the highest layer the new report supplies. For example, new data
        // only in layer index 1 gives num_cld 2.
        a.num_cld = i + 1;
        MESS_print(SFC_MERGE_TRACE, "Updated cloud height: %d\n", i);
      }
      if (b.cld_cover[i] != ' ') {
        a.cld_cover[i] = b.cld_cover[i];
        a.num_cld = i + 1;
        MESS_print(SFC_MERGE_TRACE, "Updated cloud cover: %d\n", i);
      }
    }
  }
  if (lev > 7) take(a.vis, b.vis, "Updated visibility\n");

  /* A newer report with synoptic groups but without a precipitation group
   * withdraws the stored amounts. */
  const bool synoptic = has_synoptic_groups(b);
  // The tendency type and value are taken independently, each only when present.
  if (lev > 8) {
    take(a.ptend_t, b.ptend_t, "Updated pressure tendency type\n");
    take(a.ptend, b.ptend, "Updated pressure tendency\n");
  }
  if (lev > 9) {
    // Each entry binds a reference to a stored field, so one loop can update or withdraw all four
    // amounts.
    struct Rain { float &dst; float src; const char *upd, *del; } rains[] = {
        {a.rain3, b.rain3, "Updated 3 hr precip\n", "Deleted 3 hr precip\n"},
        {a.rain6, b.rain6, "Updated 6 hr precip\n", "Deleted 6 hr precip\n"},
        {a.rain12, b.rain12, "Updated 12 hr precip\n", "Deleted 12 hr precip\n"},
        {a.rain24, b.rain24, "Updated 24 hr precip\n", "Deleted 24 hr precip\n"},
    };
    for (Rain &r : rains) {
      take(r.dst, r.src, r.upd);
      // Example: the stored rain6 is 0.25, and the new report carries a ptend but no rain6. Take
      // leaves 0.25 in place, then this branch sets it to missing. A report with no synoptic
      // groups never withdraws.
      if (synoptic && is_missing(r.src) && !is_missing(r.dst)) {
        r.dst = MISSING_F;
        trace(r.del);
      }
    }
  }
  if (lev > 10) {
    take(a.max_t, b.max_t, "Updated max temp\n");
    take(a.min_t, b.min_t, "Updated min temp\n");
    take(a.max6_t, b.max6_t, "Updated 6 hr max temp\n");
    take(a.min6_t, b.min6_t, "Updated 6 hr min temp\n");
  }
  if (lev > 11) take(a.scover, b.scover, "Updated snow cover\n");
  if (lev > 12) take(a.solar, b.solar, "Updated solar duration\n");
  if (lev > 13) {
    take(a.sst, b.sst, "Updated sea surface temperatures\n");
    take(a.wav_per, b.wav_per, "Updated wave period\n");
    take(a.wav_hgt, b.wav_hgt, "Updated wave height\n");
  }
  if (lev > 14) {
    for (int i = 0; i < 3; i++) {
      // A blank letter in the new report leaves the stored type for that level.
      if (b.cld_type[i] == ' ') continue;
      a.cld_type[i] = b.cld_type[i];
      MESS_print(SFC_MERGE_TRACE, "Updated cloud type: %d\n", i);
    }
  }
  // Unlike the groups above, comments are copied at every lev up to 16, including 0, whenever the
  // new comment is not empty.
  if (lev <= 16 && b.comment[0] != '\0') {
    str_copy_n(a.comment, sizeof a.comment, b.comment, sizeof b.comment);
    trace("Updated comments\n");
  }
  return 0;
}

/* ---- Report listings ---- */

namespace {

/* Longest listing line: the "pln" line is about 80 characters, "plns" with
 * its remarks about 115; room is left for out-of-range numbers. */
constexpr size_t LINE_LEN = 512;

// State shared by the listing calls. SFC_set_print changes the layout, and SFC_print_reset
// restores these defaults.
struct Listing {
  int print_type = SFC_PRINT_PLN;
  bool set_up = false;          /* first call at an enabled level done */
  std::string variable;         /* resource "variable": the variable list */
};

// One instance for the whole program. SFC_set_print, SFC_print_line and print_header all read or
// change it.
Listing L;

/* Texts are printed no further than their fields, terminated or not. */
constexpr int ID_LEN = static_cast<int>(sizeof(SFC_report::id));

/* One output line, built piece by piece and printed at once. */
class Line {
 public:
  // vsnprintf returns the length it wanted, so len_ is clamped to the last byte. For example, with
  // len_ 500 and a 20-character piece, len_ becomes 511. Later pieces then only rewrite the
  // terminator.
  void add(const char *fmt, ...) DUVER_PRINTF(2, 3) {
    va_list ap;
    va_start(ap, fmt);
    const int n = std::vsnprintf(buf_ + len_, sizeof buf_ - len_, fmt, ap);
    va_end(ap);
    if (n > 0) len_ = std::min(len_ + static_cast<size_t>(n), sizeof buf_ - 1);
  }
  // An empty line prints nothing. Resetting lets one Line build several output lines in turn, as
  // print_plns does.
  void print(M_type level) {
    if (len_ > 0) MESS_print(level, "%s", buf_);
    len_ = 0;
    buf_[0] = '\0';
  }

 private:
  char buf_[LINE_LEN] = "";
  size_t len_ = 0;
};

// These are Fahrenheit–kelvin conversions. 32 F gives 273.15 K, and fahrenheit(kelvin(f)) returns
// f up to rounding. tenths(29.96) is 30.0.
inline double kelvin(float f) { return 273.15 + 5.0 * (static_cast<double>(f) - 32.0) / 9.0; }
inline double fahrenheit(double k) { return 32.0 + 9.0 * (k - 273.15) / 5.0; }
inline double tenths(double v) { return std::round(v * 10.0) / 10.0; }
inline double celsius(float f) { return 5.0 * (static_cast<double>(f) - 32.0) / 9.0; }

/* "%3.0f " style: the value when present, else blanks of the same width. */
void num(Line &l, const char *fmt, float v, const char *blank) {
  // The blank string has the width of the formatted value, so the columns stay aligned.
  if (is_missing(v)) l.add("%s", blank);
  else l.add(fmt, v);
}

/* The same for columns that show only values of 0 or more. */
void nonneg(Line &l, const char *fmt, float v, const char *blank) {
  // Any value below 0 prints as blanks, so a negative reading is hidden along with a missing one.
  if (v >= 0.0f) l.add(fmt, v);
  else l.add("%s", blank);
}

// The longer-period extreme is preferred, and the 6-hour one is used only when it is missing.
inline float first_present(float a, float b) { return is_missing(a) ? b : a; }

/* The weather text as surface-airways letters. */
void weather_letters(const char *weather, char *out /* WX_STR_LEN */) {
  // The stored weather has three forms. A leading digit means a WMO number, a leading '!' means
  // METAR groups, and anything else is already letters.
  if (weather[0] >= '0' && weather[0] <= '9') {
    /* A WMO number has two digits; anything longer maps to no weather. */
    const long ww = std::strtol(weather, nullptr, 10);
    // Example: "12345" parses to 12345 and is clamped to 999 before the int conversion.
    WX_wmo_weather(ww > 999 ? 999 : static_cast<int>(ww), out);
  } else if (weather[0] == '!') {
    WX_metar_weather(weather, out);
  } else {
    str_copy(out, WX_STR_LEN, weather);
  }
}

const char *type_tag(int type) {
  // Both low type bits set gives "RS". This is tested before the single flags, which would
  // otherwise report "SA".
  if ((type & 3) == 3) return "RS";
  if (type & SFC_ROUTINE) return "SA";
  if (type & SFC_SPECIAL) return "SP";
  return "--";
}

/* Summary cover as a five-character column of the "pln" line; null for
 * none of the known codes. */
const char *pln_cover(char c) {
  // Lower-case codes are the thin forms and get a leading '-'. Digits other than '9' are left to
  // the caller, which prints them as eighths.
  switch (c) {
    case 'C': return " CLR ";
    case 'F': return " FEW ";
    case 'S': return " SCT ";
    case 's': return "-SCT ";
    case 'B': return " BKN ";
    case 'b': return "-BKN ";
    case 'O': return " OVC ";
    case 'o': return "-OVC ";
    case 'X': case '9': return "  X  ";
    case 'x': return " -X  ";
    default: return nullptr;
  }
}

/* Cover codes in words: the short form of the "psimp" line and the long
 * form (with its line end) of the "pfull" block; null where a form has no
 * word for the code. */
struct CoverName {
  const char *codes;
  const char *abbr;
  const char *word;
};

// Each entry lists every code that shares its words. For example, '5' falls in "456B" and prints
// as BKN. No code appears in two entries.
const CoverName kCoverNames[] = {
    {"0C", " CLR ", "clear\n"},
    {"1F", " FEW ", "few\n"},
    {"23S", " SCT ", "scattered\n"},
    {"456B", " BKN ", "broken\n"},
    {"78O", " OVC ", "overcast\n"},
    {"9X", "  X  ", "obscured\n"},
    {"b", "-BKN ", "thin broken\n"},
    {"f", "-FEW ", nullptr},
    {"o", "-OVC ", "thin overcast\n"},
    {"s", "-SCT ", "thin scattered\n"},
    {"x", " -X  ", "partially obscured\n"},
    {" ", "     ", nullptr},
};

const CoverName *cover_name(char c) {
  // Needed because strchr finds the terminator of every codes string. Without this test, '\0'
  // would match the first entry.
  if (c == '\0') return nullptr;
  for (const CoverName &n : kCoverNames)
    if (std::strchr(n.codes, c) != nullptr) return &n;
  return nullptr;
}

/* Summary cover of the "psimp" line; "" for an unknown code. */
const char *simple_cover(char c) {
  // An unknown code adds nothing, so the following column moves left.
  const CoverName *n = cover_name(c);
  return n != nullptr ? n->abbr : "";
}

/* Cover of one "pfull" cloud layer with its line end; null for a code
 * without a word. */
const char *cover_word(char c) {
  // A null result tells SFC_print_report to write no word and no line end for that layer.
  const CoverName *n = cover_name(c);
  return n != nullptr ? n->word : nullptr;
}

/* One cloud cell of the "plns" second line, 8 characters for the known
 * cover codes. */
void plns_cloud_cell(Line &l, const SFC_report &r, int i) {
  // Layers past num_cld print as an 8-character blank cell, keeping the five cells aligned.
  if (i >= r.num_cld) {
    l.add("        ");
    return;
  }
  const char c = r.cld_cover[i];
  const float h = r.cld_height[i];
  struct Cell { char cover; const char *with_height, *without; };
  // Heights are printed in hundreds of feet. For example, 2500 with 'S' gives " 25 SCT ".
  static const Cell cells[] = {
      {'C', "%3.0f CLR ", "    CLR "}, {'F', "%3.0f FEW ", "   -FEW "},
      {'S', "%3.0f SCT ", "    SCT "}, {'s', "%3.0f-SCT ", "   -SCT "},
      {'B', "%3.0f BKN ", "    BKN "}, {'b', "%3.0f-BKN ", "   -BKN "},
      {'O', "%3.0f OVC ", "    OVC "}, {'o', "%3.0f-OVC ", "   -OVC "},
      {'X', "%3.0f X   ", "    X   "}, {'x', "%3.0f-X   ", "   -X   "},
  };
  for (const Cell &cell : cells) {
    if (cell.cover != c) continue;
    if (h >= 0.0f) l.add(cell.with_height, h / 100.0f);
    else l.add("%s", cell.without);
    return;
  }
  // Codes outside the table, such as oktas '0'..'8', are printed as a fraction of eighths. A blank
  // cover that has a height shows "M".
  if (h >= 0.0f) {
    if (c == ' ') l.add("    M   ");
    else l.add("%3.0f %1c/8 ", h / 100.0f, c);
  } else {
    l.add("    %1c/8 ", c);
  }
}

// The one-line "pln" layout, one column per value in header order, with blanks for a missing
// value.
void print_pln(M_type level, const SFC_report &r) {
  Line l;
  l.add("%-6.6s ", r.id);
  if (is_missing(r.time)) l.add("     ");
  else l.add("%4.4d ", r.time);
  num(l, "%3.0f ", r.t, "    ");
  num(l, "%3.0f ", r.td, "    ");
  if (is_missing(r.t) || is_missing(r.td)) {
    l.add("    ");
  } else {
    // Relative humidity is computed from temperature and dewpoint after both are converted to
    // kelvin.
    l.add("%3.0f ", rel_hum(static_cast<float>(kelvin(r.t)), static_cast<float>(kelvin(r.td))));
  }
  num(l, "%3.0f ", r.w_dir, "    ");
  num(l, "%3.0f ", r.w_spd, "    ");
  num(l, "%3.0f ", r.w_gust, "    ");
  if (is_missing(r.alt)) l.add("    ");
  else l.add("%03d ", static_cast<int>(100.0 * (static_cast<double>(r.alt) + 0.002)) % 1000);
  if (is_missing(r.pmb)) l.add("    ");
  else l.add("%03d ", static_cast<int>(10.0 * (static_cast<double>(r.pmb) + 0.02)) % 1000);
  if (is_missing(r.vis)) l.add("    ");
  else l.add(r.vis >= 3.0f ? "%3.0f " : "%3.1f ", r.vis);

  char cover;
  float height;
  // One cover and one height stand for the whole sky in this column pair.
  WX_set_cloud(&r, &cover, &height);
  // A missing height is passed unscaled so that num still recognises it; dividing by 100 would
  // spoil the marker.
  num(l, "%3.0f ", is_missing(height) ? height : height / 100.0f, "    ");
  if (const char *word = pln_cover(cover)) l.add("%s", word);
  else if (cover >= '0' && cover <= '8') l.add("%c/8 ", cover);
  else l.add("     ");

  if (r.weather[0] == ' ') {
    l.add("    ");
  } else {
    char wx[WX_STR_LEN];
    weather_letters(r.weather, wx);
    // Only the first three letters fit the WX column.
    l.add("%-3.3s ", wx);
  }
  num(l, "%3.0f ", first_present(r.max_t, r.max6_t), "    ");
  num(l, "%3.0f ", first_present(r.min_t, r.min6_t), "    ");
  num(l, "%4.2f ", r.rain6, "     ");
  num(l, "%4.2f ", r.rain24, "     ");
  num(l, "%2.0f", r.scover, "  ");
  l.add("\n");
  l.print(level);
}

void print_plns(M_type level, const SFC_report &r) {
  Line l;
  // The "plns" layout takes two lines, plus a third for a comment when there is one.
  l.add("%4.*s ", ID_LEN, r.id);
  // A '*' after the type tag marks a record flagged SFC_MARKED.
  l.add("%s%s", type_tag(r.type), (r.type & SFC_MARKED) ? "*" : " ");
  // A negative time, missing or not, prints as blanks.
  if (r.time < 0) l.add("     ");
  else l.add("%4.4d ", r.time);
  nonneg(l, "%5.1f  ", r.vis, "       ");
  if (r.weather[0] == ' ') l.add("      ");
  else l.add("%5.5s ", r.weather[0] == '!' ? r.weather + 1 : r.weather);
  nonneg(l, " %6.1f ", r.pmb, "        ");
  num(l, "%3.0f ", r.t, "    ");
  num(l, "%3.0f ", r.td, "    ");
  if (is_missing(r.w_dir)) {
    l.add("    -      ");
  } else {
    // Gust is shown only when the direction is present, since the whole wind block depends on it.
    l.add(" %3.0f-%2.0f ", r.w_dir, r.w_spd);
    nonneg(l, "%2.0f ", r.w_gust, "   ");
  }
  nonneg(l, "%5.2f ", r.alt, "      ");
  num(l, "%4.1f  ", r.ptend, "      ");
  num(l, "%3.0f ", first_present(r.max_t, r.max6_t), "    ");
  num(l, "%3.0f ", first_present(r.min_t, r.min6_t), "    ");
  l.add("\n");
  l.print(level);

  // The second line starts under the first data column: five cloud cells, the L:M:H types, the
  // precipitation amounts and snow cover.
  l.add("    ");
  for (int i = 0; i < 5; i++) plns_cloud_cell(l, r, i);
  l.add("  %c:%c:%c  ", r.cld_type[0], r.cld_type[1], r.cld_type[2]);
  for (float v : {r.rain3, r.rain6, r.rain12, r.rain24}) nonneg(l, "%4.2f ", v, "     ");
  nonneg(l, "%2.0f\n", r.scover, "  \n");
  l.print(level);

  if (r.comment[0] != '\0') {
    l.add("   COMMENT: %.*s\n", static_cast<int>(sizeof r.comment), r.comment);
    l.print(level);
  }
}

void print_psyn(M_type level, const SFC_report &r) {
  Line l;
  l.add("%-5.*s ", ID_LEN, r.id);
  // Only the first cloud layer is shown, with its height in hundreds of feet when present.
  if (r.num_cld <= 0) l.add("       ");
  else if (r.cld_height[0] >= 0.0f) l.add(" %3.0f %c ", r.cld_height[0] / 100.0f, r.cld_cover[0]);
  else l.add("     %c ", r.cld_cover[0]);
  nonneg(l, "%5.1f  ", r.vis, "       ");
  if (r.weather[0] == ' ') l.add("    ");
  else l.add("%4.*s", static_cast<int>(sizeof r.weather), r.weather);
  nonneg(l, " %6.1f ", r.pmb, "        ");
  num(l, "%3.0f ", r.t, "    ");
  num(l, "%3.0f ", r.td, "    ");
  if (is_missing(r.w_dir)) {
    l.add("   -      ");
  } else {
    l.add("%3.0f-", r.w_dir);
    l.add("%2.0f ", r.w_spd);
    nonneg(l, "%2.0f ", r.w_gust, "   ");
  }
  // The first present value among the four extremes, in the order listed, fills the single Te
  // column.
  float te = MISSING_F;
  for (float v : {r.max_t, r.min_t, r.max6_t, r.min6_t})
    if (!is_missing(v)) {
      te = v;
      break;
    }
  num(l, "%2.0f ", te, "    ");
  num(l, "%4.1f", r.ptend, "    ");
  nonneg(l, " %4.2f ", r.rain6, "      ");
  nonneg(l, "%4.2f ", r.rain24, "     ");
  nonneg(l, "%2.0f", r.scover, "  ");
  if (r.cld_type[0] != ' ') l.add(" %c:%c:%c", r.cld_type[0], r.cld_type[1], r.cld_type[2]);
  l.add("\n");
  l.print(level);
}

// Values are printed with dashes for missing ones, and the weather is printed in words at the end.
void print_psimp(M_type level, const SFC_report &r) {
  Line l;
  l.add("%5.*s ", ID_LEN, r.id);
  num(l, " %3.0f ", r.t, " --- ");
  num(l, " %3.0f ", r.td, " --- ");
  if (is_missing(r.w_dir) || is_missing(r.w_spd)) l.add(" ---    -- ");
  else l.add(" %3.0f at %2.0f ", r.w_dir, r.w_spd);
  num(l, " %6.1f ", r.pmb, " ------ ");
  char cover;
  float height;
  WX_set_cloud(&r, &cover, &height);
  num(l, " %3.0f ", is_missing(height) ? height : height / 100.0f, " --- ");
  l.add("%s", simple_cover(cover));
  nonneg(l, " %4.2f ", r.rain6, " ---- ");
  if (r.weather[0] != ' ') {
    char words[WX_TEXT_LEN];
    WX_weather_text(r.weather, words);
    l.add("%s", words);
  }
  l.add("\n");
  l.print(level);
}

// The "pfull" layout has no header, since its block labels every line.
void print_header(M_type level) {
  switch (L.print_type) {
    case SFC_PRINT_PLNS:
      MESS_print(level, "%s",
                 "  ID Tp Time  Vis    PWx   SLPres   T  Td   WD-WS WG  Alt   PT  Max Min\n");
      MESS_print(level, "%s",
                 "     CHt CCv CHt CCv CHt CCv CHt CCv CHt CCv  L:M:H  Rn3  Rn6 Rn12 Rn24 SC\n");
      break;
    case SFC_PRINT_PLN:
      MESS_print(level, "%s",
                 "ID     TIME   T  TD  RH DIR SPD GST ALT SLP VIS CIL  COV WX  MAX MIN  PR6 PR24 SC\n");
      break;
    case SFC_PRINT_PSYN:
      MESS_print(level, "%s",
                 " ID   Cht Cv  Vis   PWx  SLPres   T  Td  WD-WS WG  Te  PT   Rn6 Rn24 SC L:M:H\n");
      break;
    case SFC_PRINT_PSIMP:
      MESS_print(level, "%s", " ID   Temp  Dew  Winds       Press   Clouds   Prec  Weather\n");
      MESS_print(level, "%s", "        F    F   deg   knt     mb  100ft cov   in\n");
      break;
    default:
      break;
  }
}

/* Once per run, at the first listing that is shown: the variable list of
 * the resource "variable". No layout uses the list yet. */
void listing_setup() {
  // Set before the lookup, so a run without the resource does not look again on each line.
  L.set_up = true;
  if (const char *v = RES_get("variable")) {
    L.variable = v;
    VAR_open_file(nullptr);
    VAR_setup(nullptr, L.variable.c_str());
  }
}

}  // namespace

// Takes effect at the next line or header. Any other value makes SFC_print_line print nothing.
int SFC_set_print(int type) {
  L.print_type = type;
  return 0;
}

// Restores the default layout and clears set_up, so the next shown listing reads the resource
// again.
void SFC_print_reset() { L = Listing{}; }

// Nothing is done, not even the one-time setup, when the level is not enabled. A null report
// prints the current layout's header instead of a line.
int SFC_print_line(M_type level, const SFC_report *report) {
  if (!MESS_check(level)) return 0;
  if (!L.set_up) listing_setup();
  if (report == nullptr) {
    print_header(level);
    return 0;
  }
  switch (L.print_type) {
    case SFC_PRINT_PLNS: print_plns(level, *report); break;
    case SFC_PRINT_PLN: print_pln(level, *report); break;
    // The "pfull" block is written at M_PRINT, whatever level was passed here.
    case SFC_PRINT_PFULL: SFC_print_report(report); break;
    case SFC_PRINT_PSYN: print_psyn(level, *report); break;
    case SFC_PRINT_PSIMP: print_psimp(level, *report); break;
    default: break;
  }
  return 0;
}

/* The labelled block of one report; each line only for a present value. */
int SFC_print_report(const SFC_report *report) {
  // A null report is the one case returning -1. A disabled M_PRINT returns 0 and prints nothing.
  if (report == nullptr) return -1;
  const M_type level = M_PRINT;
  if (!MESS_check(level)) return 0;
  const SFC_report &r = *report;
  Line l;

  MESS_print(level, "Data for: %.*s\n", static_cast<int>(sizeof r.id), r.id);
  if (!is_missing(r.wmo)) MESS_print(level, "WMO number: %ld\n", static_cast<long>(r.wmo));
  if (!is_missing(r.lat)) MESS_print(level, "LAT: %7.2f N  LON: %7.2f E\n", r.lat, r.lon);
  if (!is_missing(r.elev)) MESS_print(level, "Elevation: %7.0f m\n", r.elev);
  MESS_print(level, "%s", "-----------------------------------\n");

  if (!is_missing(r.time)) MESS_print(level, "Report time:        %4.4d Z\n", r.time);
  if (!is_missing(r.t))
    MESS_print(level, "Temperature:         %3.0f F = %4.1f C\n", r.t, celsius(r.t));
  if (!is_missing(r.td))
    MESS_print(level, "Dewpoint:            %3.0f F = %4.1f C\n", r.td, celsius(r.td));
  if (!is_missing(r.w_dir)) {
    if (r.w_spd != 0.0f) l.add("Winds:               %3.0f deg at %1.0f knt", r.w_dir, r.w_spd);
    else l.add("Winds:               calm");
    if (!is_missing(r.w_gust)) l.add(" Gusts: %1.0f knt\n", r.w_gust);
    else l.add("\n");
    l.print(level);
  }
  if (!is_missing(r.alt)) MESS_print(level, "Altimeter setting:    %5.2f in Hg\n", r.alt);
  if (!is_missing(r.pmb)) MESS_print(level, "Sea level pressure: %5.1f mb\n", r.pmb);

  /* A layer of unknown cover leaves its line open for the next one. */
  const int layers = std::min(r.num_cld, 5);
  // All layer texts go into one Line. Each known cover word ends its line with '\n', and one print
  // emits them together. A layer of unknown cover adds no line end, so the next layer's text
  // follows on the same line.
  for (int i = 0; i < layers; i++) {
    l.add("%s", i == 0 ? "Clouds:" : "       ");
    if (!is_missing(r.cld_height[i])) l.add("level %d: %6.0f feet ", i + 1, r.cld_height[i]);
    else l.add("                    ");
    if (const char *word = cover_word(r.cld_cover[i])) l.add("%s", word);
  }
  l.print(level);

  if (!is_missing(r.vis)) MESS_print(level, "Visibility:           %5.2f miles\n", r.vis);
  if (r.weather[0] != ' ') {
    char words[WX_TEXT_LEN];
    WX_weather_text(r.weather, words);
    MESS_print(level, "Present weather:     %s\n", words);
  }
  if (!is_missing(r.ptend)) MESS_print(level, "Pressure tendency:    %4.1f mb\n", r.ptend);
  if (r.rain6 >= 0.0f) MESS_print(level, "3/6 hour precip:       %4.2f in\n", r.rain6);
  if (r.rain24 >= 0.0f) MESS_print(level, "24 hour precip:        %4.2f in\n", r.rain24);
  if (!is_missing(r.max_t)) MESS_print(level, "Max temperature:     %3.0f F\n", r.max_t);
  if (!is_missing(r.min_t)) MESS_print(level, "Min temperature:     %3.0f F\n", r.min_t);
  if (!is_missing(r.max6_t)) MESS_print(level, " 6 hr Max temp:      %3.0f F\n", r.max6_t);
  if (!is_missing(r.min6_t)) MESS_print(level, " 6 hr Min temp:      %3.0f F\n", r.min6_t);
  if (r.scover >= 0.0f) MESS_print(level, "Snow cover:          %3.0f in.\n", r.scover);

  if (!is_missing(r.t) && !is_missing(r.w_spd)) {
    // The temperature goes in kelvin and the wind in metres per second, with 1 knot taken as
    // 0.5144 m/s. For example, 20 knots becomes 10.288.
    const float wc = wind_chill_temp2(static_cast<float>(kelvin(r.t)), r.w_spd * 0.5144f);
    const double f = fahrenheit(wc);
    /* Judged on the printed tenths: at calm wind the chill is the air
     * temperature, which the round trip through kelvin may nudge. */
    if (wc != MISSING_F && tenths(f) < 30.0) MESS_print(level, "Wind chill:           %4.1f F\n", f);
  }
  if (!is_missing(r.t) && !is_missing(r.td)) {
    const float hi = heat_index(static_cast<float>(kelvin(r.t)), static_cast<float>(kelvin(r.td)));
    const double f = fahrenheit(hi);
    // The heat index is printed only when its rounded Fahrenheit value is above 75.
    if (hi != MISSING_F && tenths(f) > 75.0) MESS_print(level, "Heat index:           %4.1f F\n", f);
  }
  if (r.cld_type[0] != ' ')
    MESS_print(level, "Cloud types- Low:%c Medium:%c High:%c\n", r.cld_type[0], r.cld_type[1],
               r.cld_type[2]);
  if (r.comment[0] != '\0')
    MESS_print(level, "Remarks: %.*s\n", static_cast<int>(sizeof r.comment), r.comment);
  return 0;
}

/* ---- Describing a record ---- */

namespace {

/* Appends to a bounded buffer; the text is cut when the buffer is full. */
struct Out {
  // n counts the characters written, excluding the terminator, which is always kept within size.
  char *buf;
  size_t size;
  size_t n;
  void add(const char *fmt, ...) DUVER_PRINTF(2, 3) {
    // Once only the terminator fits, nothing more is formatted.
    if (n + 1 >= size) return;
    va_list ap;
    va_start(ap, fmt);
    int k = vsnprintf(buf + n, size - n, fmt, ap);
    va_end(ap);
    // A cut piece would report its full length, so n is clamped to size - 1.
    if (k > 0) n = std::min(size - 1, n + static_cast<size_t>(k));
  }
  void f(const char *name, float v) {
    // %g prints the shortest form, so 2500 prints as "2500" and 29.92 as "29.92". Missing values
    // are left out.
    if (!is_missing(v)) add(" %s=%g", name, static_cast<double>(v));
  }
  void i(const char *name, int v) {
    if (!is_missing(v)) add(" %s=%d", name, v);
  }
};

}  // namespace

// Returns the length of the text written into buf. It returns 0 with an empty text for a null
// record, and 0 with buf untouched when there is no room.
int SFC_describe(const SFC_report *r, char *buf, int size) {
  if (!buf || size <= 0) return 0;
  buf[0] = '\0';
  if (!r) return 0;
  Out o{buf, static_cast<size_t>(size), 0};
  o.add("%s %s type=%d", r->id, r->area, r->type);
  o.i("wmo", r->wmo);
  o.f("lat", r->lat);
  o.f("lon", r->lon);
  o.f("elev", r->elev);
  o.i("prior", r->prior);
  o.i("time", r->time);
  if (r->num_cld > 0) {
    o.add(" cld=");
    // Layers are bounded by the size of the cover array as well as by num_cld.
    constexpr int max_layers = static_cast<int>(sizeof r->cld_cover);
    for (int k = 0; k < r->num_cld && k < max_layers; k++) {
      // Example: covers 'B' and 'O' with heights 2500 and 4000 give " cld=B2500,O4000". A layer
      // without a height shows only its cover.
      o.add("%s%c", k ? "," : "", r->cld_cover[k]);
      if (!is_missing(r->cld_height[k])) o.add("%g", static_cast<double>(r->cld_height[k]));
    }
  }
  o.f("vis", r->vis);
  // The initial " " means no weather.
  if (strcmp(r->weather, " ") != 0) o.add(" weather=%s", r->weather);
  o.f("pmb", r->pmb);
  o.f("t", r->t);
  o.f("td", r->td);
  o.f("w_dir", r->w_dir);
  o.f("w_spd", r->w_spd);
  o.f("w_gust", r->w_gust);
  o.f("alt", r->alt);
  o.i("ptend_t", r->ptend_t);
  o.f("ptend", r->ptend);
  o.f("rain1", r->rain1);
  o.f("rain3", r->rain3);
  o.f("rain6", r->rain6);
  o.f("rain12", r->rain12);
  o.f("rain24", r->rain24);
  o.f("rain", r->rain);
  o.i("rain_per", r->rain_per);
  if (r->cld_low != ' ') o.add(" cld_low=%c", r->cld_low);
  // Three blanks mean no cloud types, so only a record with at least one letter lists them.
  if (memcmp(r->cld_type, "   ", 3) != 0) o.add(" cld_type=%.3s", r->cld_type);
  o.f("max_t", r->max_t);
  o.f("min_t", r->min_t);
  o.f("max6_t", r->max6_t);
  o.f("min6_t", r->min6_t);
  o.f("scover", r->scover);
  o.f("solar", r->solar);
  o.f("sst", r->sst);
  o.f("wav_per", r->wav_per);
  o.f("wav_hgt", r->wav_hgt);
  if (r->flag) o.add(" flag=%d", r->flag);
  if (r->comment[0]) o.add(" comment=\"%s\"", r->comment);
  // This equals strlen(buf), since every piece is cut to the space left.
  return static_cast<int>(o.n);
}
