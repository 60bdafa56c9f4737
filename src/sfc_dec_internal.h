/*
 * What the parts of the surface decoder share: the reader's state, small
 * character tests, the scan patterns, the decoder's cursor and the unit
 * conversions. Private to the module.
 */
#ifndef DUVER_SFC_DEC_INTERNAL_H
#define DUVER_SFC_DEC_INTERNAL_H

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "duver/mess.h"
#include "duver/scanp.h"
#include "duver/sfc_dec.h"
#include "duver/string.h"
#include "duver/tools.h"

namespace sfc_dec_detail {

/* ---- reader state ---- */

struct ReaderState {
  char cur_line[SFC_RAW_LINE + 1] = ""; /* look-ahead: read, not yet consumed */
  int prhour = 0;                       /* bulletin time, hhmm */
  int pr_type = 1;                      /* 2 after a line "METAR", 5 after "SPECI" */
};
inline ReaderState R;

/* ---- small scanning helpers (character classes: duver/string.h) ---- */

/* s equals the literal, compared byte by byte up to the first difference
 * (the hot comparisons of short tokens, inlined). */
template <size_t N>
inline bool is(const char *s, const char (&lit)[N]) {
  for (size_t i = 0; i < N; i++)
    if (s[i] != lit[i]) return false;
  return true;
}

inline bool starts_with_any(const char *s, const char *const *list) {
  for (; *list; list++)
    if (str_starts(s, *list)) return true;
  return false;
}

constexpr M_type M_DEC_INFO = M_OUT4C;    /* what a group was taken as */
constexpr M_type M_DEC_UNACC = M_OUT4D;   /* groups skipped unread */
constexpr M_type M_SCAN_TRACE = M_DEBUGD; /* the scanner's own trace */

constexpr int COMMENT_MAX = static_cast<int>(sizeof(SFC_report::comment)) - 1;
constexpr int WEATHER_MAX = static_cast<int>(sizeof(SFC_report::weather)) - 1;
constexpr int MAX_LAYERS = static_cast<int>(sizeof(SFC_report::cld_cover));

/* Unit factors. */
constexpr float MPS_TO_KT = 1.944f;
constexpr float KMH_TO_KT = 0.53996f;
constexpr float NM_TO_SM = 1.1508f;
constexpr float KM_TO_SM = 0.62137f;
constexpr float M_TO_SM = 0.00062136f;
constexpr float HPA_TO_INHG = 0.0295386f;

struct DecoderState {
  bool screen = true; /* screening of patterns (see Cursor) */
};
inline DecoderState D;

/* A scan pattern read into the scanner's elements, with what a text must
 * begin with for it to have a chance (the scanner's lead); read at compile
 * time. */
struct Pat {
  scanp_prog prog;
  constexpr explicit Pat(const char *text) : prog{} { scanp_compile(&prog, text); }
};

/* A pattern constant, usable in place. */
#define PAT(s)                   \
  ([]() -> const Pat * {         \
    static constexpr Pat k{s};   \
    return &k;                   \
  }())

/* The decoder's cursor: the scanner's cursor plus the screening switch.
 * Most tries of the decoder fail on their first byte or two (the remarks
 * loop alone tries dozens of patterns at every word); with screening on,
 * the scanner answers those from the pattern's lead without matching,
 * with the same results. */
struct Cursor {
  parse_param p;
  bool screen;

  /* Tries pat at the cursor: the scanner's count of matched directives, -1
   * at the end of the text. The cursor does not move. */
  template <typename... Dest>
  [[gnu::always_inline]] int scan(const Pat *pat, Dest... dest) {
    void *const list[] = {static_cast<void *>(dest)..., nullptr};
    int result = 0;
    if (screen && scanp_screen(&p, &pat->prog, list, &result)) return result;
    return scanp_run(&p, &pat->prog, list);
  }
  void take() { scanp_inc(&p); }
  bool done() const { return p.done != 0; }
  int len() const { return p.len; }
  char *str() const { return scanp_str(&p); }
  bool at_end() const { return p.off >= p.length; }
};

inline float c_to_f(float c) { return 32.0f + 9.0f * c / 5.0f; }

/* Speed in knots of a value given in unit ("" means kilometres an hour). */
inline float to_knots(int v, const char *unit) {
  if (v == MISSING) return MISSING_F;
  if (is(unit, "KT") || is(unit, "KTS")) return static_cast<float>(v);
  if (is(unit, "MPS")) return v * MPS_TO_KT;
  return v * KMH_TO_KT;
}

inline float miles_factor(const char *unit) {
  if (is(unit, "NM")) return NM_TO_SM;
  if (is(unit, "KM")) return KM_TO_SM;
  return 1.0f;
}

/* n/d with a zero denominator taken as 1. */
inline float fraction(int n, int d) { return static_cast<float>(n) / static_cast<float>(d == 0 ? 1 : d); }

/* Hundreds of feet to feet; a height of slashes stays missing. */
inline float hundreds(int h) { return h == MISSING ? MISSING_F : h * 100.0f; }

/* A temperature in whole or tenths of degrees Celsius, "M" in front meaning
 * below zero, to degrees Fahrenheit. */
inline float temp_f(const char *sign, float v) {
  if (is_missing(v)) return MISSING_F;
  return c_to_f(sign[0] == 'M' ? -v : v);
}

/* Tenths of degrees Celsius written with a leading 1 for below zero: 1000
 * is minus zero, not a hundred degrees. */
inline float signed_tenths(int n) { return n >= 1000 ? -(n % 1000) / 10.0f : n / 10.0f; }

inline void add_layer(SFC_report *rep, char cover, float height, bool has_height) {
  if (rep->num_cld >= MAX_LAYERS) return;
  rep->cld_cover[rep->num_cld] = cover;
  if (has_height) rep->cld_height[rep->num_cld] = height;
  rep->num_cld++;
}

inline void add_weather(SFC_report *rep, const char *group) {
  if (rep->weather[0] == ' ') rep->weather[0] = '!';
  if (strlen(rep->weather) > 1) strmcat(rep->weather, "_", WEATHER_MAX);
  strmcat(rep->weather, group, WEATHER_MAX);
}


/* Copies k words at the cursor to the comment and takes the match. */
inline void copy_group(Cursor &c, SFC_report *rep, int k, const char *msg) {
  SFC_add_remark_sections(rep, c.str(), k);
  MESS_print(M_DEC_INFO, "%s", msg);
  c.take();
}

/*
 * Remark groups of United States reports that METAR and SA reports write
 * alike and that are read alike: same group, same field, same units. Both
 * remark passes try them among their own groups, in runs of this order.
 */
enum SharedRemark : uint8_t {
  RMK_SNOW_COVER,  /* 4/sss snow depth, inches */
  RMK_SNOW_WATER,  /* 933sss water equivalent, when no snow depth was given */
  RMK_931,         /* 931sss, copied */
  RMK_PRESFR,      /* pressure falling rapidly, copied */
  RMK_PRESRR,      /* pressure rising rapidly, copied */
  RMK_SUNSHINE,    /* 98mmm minutes of sunshine */
  RMK_VAR_CEILING, /* copied from here on */
  RMK_RVR,
  RMK_PEAK_WIND,
  RMK_SNOINCR,
  RMK_PCPN,
  RMK_WSHFT,
  RMK_CITY,
  RMK_TWR_ALSTG,
  RMK_AMOS_STATUS,
  RMK_SHARED_COUNT
};
/* Tries the shared groups first to last in this order, each once at the
 * cursor, decoding and taking each that fits. Returns whether any was
 * taken. */
bool shared_remarks(Cursor &c, SFC_report *rep, SharedRemark first, SharedRemark last);
inline bool shared_remark(Cursor &c, SFC_report *rep, SharedRemark g) {
  return shared_remarks(c, rep, g, g);
}

/* The remarks of a METAR (the cursor stands behind the body); the
 * bulletin's class gates the national groups, its time chooses between 3-
 * and 6-hour precipitation. */
void decode_remarks(Cursor &c, SFC_report *rep, const SFC_bulletin *from);

}  // namespace sfc_dec_detail

#endif
