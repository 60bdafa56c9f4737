/*
 * What the parts of the surface decoder share: the reader's state, small
 * character tests, the scan patterns with their first-byte screen, the
 * decoder's cursor and the unit conversions. Private to the module.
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
  bool screen = true; /* first-byte screening of patterns (see Pat) */
};
inline DecoderState D;

/*
 * A scan pattern with what a text must begin with for the pattern to have
 * a chance: the set of bytes the first element can take, and the plain
 * characters the pattern starts with. Both are worked out at compile time.
 * Most tries of the decoder fail on their first byte or two (the remarks
 * loop alone tries dozens of patterns at every word), and such a try is
 * answered here without running the scanner, leaving the cursor exactly as
 * the scanner would (nothing matched or stored, the agreeing plain
 * characters counted as consumed). It changes no result.
 *
 * The first-byte set follows the scanner's rules: a number may begin with
 * a digit or "-" (a real also with "."); alternatives with their first
 * characters; a set with its members. An element that may match without
 * taking anything (an optional or empty alternative, a missing-value text,
 * which the scanner passes over when the text does not begin with it) adds
 * what it may begin with to the set of the element after it. A blank, or an
 * element this does not know, admits every byte.
 */
struct Pat {
  static constexpr int LIT_MAX = 12;

  const char *text;
  uint64_t first[4];
  char lit[LIT_MAX]; /* what every match begins with, not terminated */
  int lit_len;
  bool lit_plain;    /* lit is plain characters (consumed as they agree),
                        not the common start of alternatives (all or none) */

  constexpr explicit Pat(const char *t)
      : text(t), first{0, 0, 0, 0}, lit{}, lit_len(0), lit_plain(true) {
    if (!head(t))
      for (uint64_t &w : first) w = ~uint64_t{0};
    while (lit_len < LIT_MAX && t[lit_len] && t[lit_len] != '%' && t[lit_len] != ' ') {
      lit[lit_len] = t[lit_len];
      lit_len++;
    }
    if (lit_len == 0) common_start(t);
  }
  constexpr bool may_start(unsigned char c) const { return (first[c >> 6] >> (c & 63)) & 1; }

 private:
  constexpr void add(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    first[u >> 6] |= uint64_t{1} << (u & 63);
  }
  constexpr void add_range(char a, char b) {
    for (char c = a; c <= b; c++) add(c);
  }
  /* The common start of the alternatives of a leading "%(...)" or
   * "%*(...)" (no "<", no missing text, no empty alternative). */
  constexpr void common_start(const char *p) {
    if (p[0] != '%') return;
    p += p[1] == '*' ? 2 : 1;
    if (*p != '(') return;
    const char *alt = ++p;
    int n = -1; /* length of the common start so far */
    for (;;) {
      const char *end = alt;
      while (*end && *end != '|' && *end != ')') end++;
      if (!*end || end == alt) return;
      int k = 0;
      int len = static_cast<int>(end - alt);
      if (n < 0) {
        k = len < LIT_MAX ? len : LIT_MAX;
        for (int i = 0; i < k; i++) lit[i] = alt[i];
      } else {
        while (k < n && k < len && lit[k] == alt[k]) k++;
      }
      n = k;
      if (*end == ')') break;
      alt = end + 1;
    }
    lit_len = n;
    lit_plain = false;
  }
  /* Adds the bytes the element at p may begin with; false when it may
   * begin with anything. */
  constexpr bool head(const char *p) {
    if (*p == '\0' || *p == ' ') return false;
    if (*p != '%') {
      add(*p);
      return true;
    }
    p++;
    if (*p == '*') p++;
    bool lt = false, width = false;
    if (*p == '<') {
      lt = true;
      p++;
    }
    for (; *p >= '0' && *p <= '9'; p++) width = true;
    const char *miss = nullptr;
    int miss_len = 0;
    if (*p == '!') {
      miss = ++p;
      while (*p && *p != '!') p++;
      if (!*p) return false;
      miss_len = static_cast<int>(p - miss);
      p++;
    }
    switch (*p) {
      case 'd':
      case 'f':
        add_range('0', '9');
        add('-');
        if (*p == 'f') add('.');
        if (!miss) return true;
        /* no number: the missing text, or nothing and on to the next element */
        if (miss_len > 0) add(miss[0]);
        return head(p + 1);
      case '(': {
        bool optional = (lt && !width) || (miss && miss_len == 0);
        if (miss && miss_len > 0) return false;
        bool at_start = true;
        for (p++; *p && *p != ')'; p++) {
          if (*p == '|') {
            optional = optional || at_start;
            at_start = true;
          } else if (at_start) {
            add(*p);
            at_start = false;
          }
        }
        if (!*p) return false;
        optional = optional || at_start;
        return optional ? head(p + 1) : true;
      }
      case '[':
        if (p[1] == '^') return false;
        for (p++; *p && *p != ']'; p++) {
          if (*p == '/' && p[1] == 'A') {
            add_range('A', 'Z');
            add_range('a', 'z');
            p++;
          } else if (*p == '/' && p[1] == 'N') {
            add_range('0', '9');
            add('N');
            p++;
          } else if (*p == '/' && p[1] == '/') {
            add('/');
            p++;
          } else {
            add(*p);
          }
        }
        return true;
      default:
        return false;
    }
  }
};

constexpr bool admits(const char *pat, const char *yes, const char *no) {
  Pat k(pat);
  for (; *yes; yes++)
    if (!k.may_start(static_cast<unsigned char>(*yes))) return false;
  for (; *no; no++)
    if (k.may_start(static_cast<unsigned char>(*no))) return false;
  return true;
}
static_assert(admits("SLP%d ", "S", "TL1"));
static_assert(admits("%*(RNO|RM) %*d ", "R", "NM"));
static_assert(admits("%*<(/)CITY %*d ", "/C", "IT1"));
static_assert(admits("%*(M|)%<3d%(SM|NM|KM) ", "M09-", "SA/"));
static_assert(admits("%*!!(E)%3d%2!//!d ", "E2-", "/V"));
static_assert(admits("%!!(M)%<3!XX!f/%!!(M) ", "M1-.X/", "A "));
static_assert(admits("%4f ", "0.-", "A") && admits("%4d ", "9-", ".A"));
static_assert(admits("%3[/A]%3!///!d ", "bO", "/0"));
static_assert(admits("%[/A-+] ", "Z-+", "/0"));
static_assert(Pat("SNOINCR %*s ").lit_len == 7 && Pat("SNOINCR %*s ").lit_plain);
static_assert(Pat("%(AO1|AO2A|AO2) ").lit_len == 2 && !Pat("%(AO1|AO2A|AO2) ").lit_plain);
static_assert(Pat("%*(M|R|P|Q|A)%d ").lit_len == 0 && Pat("%*!!(E)%3d ").lit_len == 0);

/* A pattern with its screening data and its elements, read once at its
 * first use. */
struct Scan {
  const Pat *pat;
  scanp_prog prog;
  explicit Scan(const Pat *k) : pat(k) { scanp_compile(&prog, k->text); }
};

/* A pattern constant, usable in place. */
#define PAT(s)                       \
  ([]() -> const Scan * {            \
    static constexpr Pat k{s};       \
    static const Scan scan{&k};      \
    return &scan;                    \
  }())

/* The decoder's cursor: the scanner's cursor plus the screening switch. */
struct Cursor {
  parse_param p;
  bool screen;

  /* Tries pat at the cursor: the scanner's count of matched directives, -1
   * at the end of the text. The cursor does not move. */
  template <typename... Dest>
  int scan(const Pat *pat, Dest... dest) {
    int result = 0;
    if (screened(pat, &result)) return result;
    return scanp(&p, pat->text, dest...);
  }
  template <typename... Dest>
  int scan(const Scan *k, Dest... dest) {
    int result = 0;
    if (screened(k->pat, &result)) return result;
    void *const list[] = {static_cast<void *>(dest)..., nullptr};
    return scanp_run(&p, &k->prog, list);
  }
  /* Answers, as the scanner would, a try that cannot match; false when
   * the scanner has to run. */
  bool screened(const Pat *pat, int *result) {
    if (!screen) return false;
    if (p.off >= p.length) return answer(0, -1, result);
    const char *s = p.ptr + p.off; /* NUL-terminated at p.length */
    if (!pat->may_start(static_cast<unsigned char>(*s))) return answer(0, 0, result);
    for (int k = 1; k < pat->lit_len; k++)
      if (s[k] != pat->lit[k]) return answer(pat->lit_plain ? k : 0, 0, result);
    return false;
  }
  bool answer(int agreed, int value, int *result) {
    p.len = agreed;
    p.assigned = p.matched = p.done = 0;
    *result = value;
    return true;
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
