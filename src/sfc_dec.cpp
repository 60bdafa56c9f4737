/*
 * Raw bulletin reader and the METAR/SPECI decoder.
 */
#include "duver/sfc_dec.h"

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

namespace {

/* ---- reader state ---- */

struct ReaderState {
  char cur_line[SFC_RAW_LINE + 1] = ""; /* look-ahead: read, not yet consumed */
  int prhour = 0;                       /* bulletin time, hhmm */
  int pr_type = 1;                      /* 2 after a line "METAR", 5 after "SPECI" */
};
ReaderState R;

/* Trace masks. */
constexpr M_type M_TRACE_LINE = 0x80000000u; /* debug d: line classes */

/* ---- small scanning helpers (C-locale white space, like scanf) ---- */

inline bool is_ws(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
inline bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }
inline bool is_alpha(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

/* Reads one white-space separated token of at most max characters from *p,
 * as "%<max>s" does: leading white space skipped, a longer token left in part
 * for the next read. out (max + 1 bytes) is written only when a token is
 * there; out may be null to skip the token. Returns 1, or 0 at the end. */
int take_token(const char **p, char *out, int max) {
  const unsigned char *s = reinterpret_cast<const unsigned char *>(*p);
  while (is_ws(*s)) s++;
  if (!*s) {
    *p = reinterpret_cast<const char *>(s);
    return 0;
  }
  int n = 0;
  while (*s && !is_ws(*s) && n < max) {
    if (out) out[n] = static_cast<char>(*s);
    n++;
    s++;
  }
  if (out) out[n] = '\0';
  *p = reinterpret_cast<const char *>(s);
  return 1;
}

/* Skips `skip` whole tokens, then reads two tokens of at most SFC_RAW_ID
 * characters into a and b, as sscanf with "%*s ... %9s %9s" does: returns
 * the number of tokens stored, -1 when the text ends before the first. A
 * token not found leaves its buffer as it was. */
int read_two_tokens(const char *line, int skip, char *a, char *b) {
  const char *p = line;
  for (int i = 0; i < skip; i++)
    if (!take_token(&p, nullptr, 1 << 30)) return -1;
  if (!take_token(&p, a, SFC_RAW_ID)) return -1;
  return 1 + take_token(&p, b, SFC_RAW_ID);
}

/* Reads an integer of at most width characters as "%<width>d" does (white
 * space skipped first, an optional sign counted in the width). 1 when a
 * number was read (into *out unless null), else 0. */
int take_int(const char **p, int width, int *out) {
  const unsigned char *s = reinterpret_cast<const unsigned char *>(*p);
  while (is_ws(*s)) s++;
  int n = 0, neg = 0, val = 0, digits = 0;
  if ((*s == '-' || *s == '+') && n < width) {
    neg = *s == '-';
    s++;
    n++;
  }
  while (is_digit(*s) && n < width) {
    val = val * 10 + (*s - '0');
    s++;
    n++;
    digits++;
  }
  if (!digits) return 0;
  if (out) *out = neg ? -val : val;
  *p = reinterpret_cast<const char *>(s);
  return 1;
}

/* Bulletin time from a heading: skips `skip` tokens, a two-digit day and
 * takes up to four digits; prhour stays when they are not there. */
void read_prhour(const char *p, int skip) {
  for (int i = 0; i < skip; i++)
    if (!take_token(&p, nullptr, 1 << 30)) return;
  if (!take_int(&p, 2, nullptr)) return;
  take_int(&p, 4, &R.prhour);
}

/* s equals the literal, compared byte by byte up to the first difference
 * (the hot comparisons of short tokens, inlined). */
template <size_t N>
inline bool is(const char *s, const char (&lit)[N]) {
  for (size_t i = 0; i < N; i++)
    if (s[i] != lit[i]) return false;
  return true;
}

bool starts_with(const char *s, const char *prefix) {
  return strncmp(s, prefix, strlen(prefix)) == 0;
}

bool starts_with_any(const char *s, const char *const *list) {
  for (; *list; list++)
    if (starts_with(s, *list)) return true;
  return false;
}

/* United States bulletin designators. */
const char *const US_HEADINGS[] = {"SAUS", "SAUE", "SAUM", "SAUW", "SAUC", "SACA",
                                   "SAXX", "SAHW", "SAPA", "SAPQ", "SAAK", nullptr};
const char *const US_FEED_HEADINGS[] = {"** SAUS", "** SAUE", "** SAUM", "** SAUW",
                                        "** SAUC", "** SACA", "** SAXX", "** SAHW",
                                        "** SAPA", "** SAPQ", "** SAAK", nullptr};
/* Identifier prefixes of United States METAR stations outside "K". */
const char *const US_ID_PREFIXES[] = {"K", "PA", "PH", "PG", "PK", "PT", "TJ", "TI", nullptr};
/* Report-type words of the SA family. */
const char *const SA_TYPES[] = {"SA", "RS", "SP", "USP", "SM", "NIL", "NIL=", "AMOS", nullptr};

bool in_list(const char *s, const char *const *list) {
  for (; *list; list++)
    if (strcmp(s, *list) == 0) return true;
  return false;
}

/* Reads the next raw line into the look-ahead buffer; at the end of the file
 * the buffer is emptied, so nothing read from one file is left for the next. */
int read_line(FILE *ifile) {
  int n = fgetnline(ifile, R.cur_line, SFC_RAW_LINE);
  if (n < 0) R.cur_line[0] = '\0';
  return n;
}

/* Bounded copy into a fixed field: at most size - 1 bytes, terminated. */
void copy_field(char *dst, const char *src, size_t size) {
  size_t n = strnlen(src, size - 1);
  memcpy(dst, src, n);
  dst[n] = '\0';
}

}  // namespace

/* ------------------------------------------------------------------------ */
/* Raw bulletin reader                                                      */
/* ------------------------------------------------------------------------ */

int SFC_raw_new_file() {
  R.cur_line[0] = '\0';
  return 0;
}

int SFC_raw_reset() {
  R = ReaderState();
  return 0;
}

int SFC_get_prhour() { return R.prhour; }

/*
 * Line classes. A line starts a METAR when its first token is a four-letter
 * identifier followed by a day-time group (KXYZ 121756Z), "RMK", "AUTO" or
 * "METAR", or when it begins with the word METAR, SPECI or LWIS; it starts an
 * SA report when its second token is a report-type word (XYZ SA 1756).
 * Headings ("SAUS70 KWBC", "METAR SAUS70 121800") are no part of a report.
 */
int SFC_chk_type(const char *line, char *id, char *rep_type) {
  char id_buf[SFC_RAW_ID + 1], type_buf[SFC_RAW_ID + 1];
  if (!id) id = id_buf;
  if (!rep_type) rep_type = type_buf;
  if (!line || !*line) return -1;
  id[0] = '\0';
  rep_type[0] = '\0';
  int n = read_two_tokens(line, 0, id, rep_type);
  MESS_print(M_TRACE_LINE, "LINE:%d:%s:%s:%s:\n", n, id, rep_type, line);
  if (n == 0) return -1;
  if (n == 2 && id[0] == '*') return -1;
  if (n == 1) {
    if (is(id, "METAR")) R.pr_type = 2;
    if (is(id, "SPECI")) R.pr_type = 5;
    return 0;
  }

  int kind = 0;
  bool good = false;
  if (is(id, "METAR") || is(id, "SPECI")) {
    kind = id[0] == 'M' ? 2 : 5;
    n = read_two_tokens(line, 1, id, rep_type);
    if (is(id, "COR")) n = read_two_tokens(line, 2, id, rep_type);
    good = true;
  } else if (is(id, "LWIS")) {
    n = read_two_tokens(line, 1, id, rep_type);
    good = true;
    kind = 2;
  }

  size_t id_len = strlen(id), rt_len = strlen(rep_type);
  bool sa_prefix = starts_with(id, "SA") || starts_with(id, "SP");
  if ((id_len == 5 || id_len == 6) && sa_prefix && (rt_len == 4 || n == 1)) return -1;
  if (kind == 2 && id_len == 7) return -1;

  if (id_len == 4 && is(rep_type, "RMK")) {
    good = true;
    kind = 2;
  }
  if (id_len == 4 && rt_len > 3) {
    if ((line[0] == ' ' && line[1] == ' ') || is(id, "PCPN") ||
        is(id, "TSNO"))
      return 0;
    good = is_alpha(static_cast<unsigned char>(id[0]));
    for (int i = 0; i < 4; i++) {
      if (i == 0 && (is(rep_type, "METAR") || is(rep_type, "AUTO"))) break;
      char c = rep_type[i];
      if (i == 0 && (c == 'E' || c == 'V')) continue;
      if (i == 1 && c == 'R') continue;
      if (i == 2 && c == 'B') continue;
      if (!is_digit(static_cast<unsigned char>(c))) good = false;
    }
    if (good && kind == 0) kind = R.pr_type == 5 ? 5 : 2;
  }
  if ((strchr("SRUNA", rep_type[0]) && in_list(rep_type, SA_TYPES)) || (is(rep_type, "COR") && !is(id, "METAR"))) {
    if (kind == 0) kind = 1;
    if (is(rep_type, "SP") || is(rep_type, "USP")) kind = 4;
    good = true;
  }
  return good ? kind : 0;
}

int SFC_chk_locate(const char *data, int *bulletin) {
  int unused = 0;
  if (!bulletin) bulletin = &unused;
  if (!data || !*data) return 0;
  char t1[SFC_RAW_ID + 1] = "", t2[SFC_RAW_ID + 1] = "";
  read_two_tokens(data, 0, t1, t2);
  if (data[0] == 0x01 || data[0] == 0x03) R.pr_type = 0;

  if (strlen(t1) == 6 && strlen(t2) == 4) {
    read_prhour(data, 2);
    if (starts_with(data, "SACN") || starts_with(data, "SPCN"))
      *bulletin = SFC_BULL_CANADA;
    else if (starts_with(data, "SAMX"))
      *bulletin = SFC_BULL_MEXICO;
    else if (starts_with_any(data, US_HEADINGS))
      *bulletin = SFC_BULL_US;
    else
      *bulletin = SFC_BULL_OTHER;
    R.pr_type = 0;
  }
  if (data[0] == '*' && data[1] == '*') {
    read_prhour(data + 2, 2);
    if (starts_with(data, "** 215") || starts_with(data, "** 216"))
      *bulletin = SFC_BULL_CANADA;
    else if (starts_with(data, "** 217"))
      *bulletin = SFC_BULL_MEXICO;
    else if (starts_with(data, "** SACN") || starts_with(data, "** SPCN"))
      *bulletin = SFC_BULL_CANADA;
    else if (starts_with(data, "** SAMX"))
      *bulletin = SFC_BULL_MEXICO;
    else if (starts_with_any(data, US_FEED_HEADINGS))
      *bulletin = SFC_BULL_US;
    else if (data[2] == ' ')
      *bulletin = SFC_BULL_OTHER;
    R.pr_type = 0;
  }
  return 1;
}

/*
 * One report: skip to a line that starts one, then take up to four
 * continuation lines until a line closes with "=", a blank line, a heading or
 * the start of the next report. The line that ended the report stays in the
 * look-ahead buffer for the next call.
 */
int SFC_read_raw(FILE *ifile, char *data, char *id, int *format, int *bulletin) {
  if (!ifile || !data || !id || !format || !bulletin) return -1;
  char rep_type[SFC_RAW_ID + 1];

  SFC_chk_locate(R.cur_line, bulletin);
  *format = SFC_chk_type(R.cur_line, id, rep_type);
  while (*format <= 0 && !feof(ifile) && !ferror(ifile)) {
    read_line(ifile);
    SFC_chk_locate(R.cur_line, bulletin);
    clean_line(R.cur_line);
    *format = SFC_chk_type(R.cur_line, id, rep_type);
  }

  copy_field(data, R.cur_line, SFC_RAW_DATA + 1);
  int got = read_line(ifile);
  clean_line(R.cur_line);

  char next_id[SFC_RAW_ID + 1], next_type[SFC_RAW_ID + 1];
  for (int lines = 0; got > 0 && lines < 4; lines++) {
    if (SFC_chk_type(R.cur_line, next_id, next_type) != 0) break;
    strmcat(data, " ", SFC_RAW_DATA);
    strmcat(data, R.cur_line, SFC_RAW_DATA);
    got = read_line(ifile);
    clean_line(R.cur_line);
    const char *end = data + strlen(data);
    while (end > data && end[-1] == ' ') end--;
    if (end > data && end[-1] == '=') break;
  }
  strmcat(data, " ", SFC_RAW_DATA);
  /* every line was cleaned as it was read: no control or 8-bit bytes */
  if (char *eq = strrchr(data, '=')) *eq = ' ';

  int kind = *format % 8;
  if (*bulletin == SFC_BULL_OTHER && (kind == 2 || kind == 5)) {
    if (starts_with_any(id, US_ID_PREFIXES))
      *bulletin = SFC_BULL_US;
    else if (id[0] == 'C')
      *bulletin = SFC_BULL_CANADA;
  }

  if (ferror(ifile)) {
    R.cur_line[0] = '\0';
    return -1;
  }
  if (feof(ifile)) {
    /* A last line without line feed comes with the end of the file. When it
     * starts a report, hold the end back so that the caller asks once more;
     * anything else is of no use to the next file. */
    if (R.cur_line[0] && SFC_chk_type(R.cur_line, next_id, next_type) > 0) {
      clearerr(ifile);
      return 0;
    }
    R.cur_line[0] = '\0';
    return -1;
  }
  return 0;
}

/* ------------------------------------------------------------------------ */
/* METAR decoder                                                            */
/* ------------------------------------------------------------------------ */

namespace {

constexpr M_type M_DEC_INFO = 0x4000000u;  /* out4 c: what a group was taken as */
constexpr M_type M_DEC_UNACC = 0x8000000u; /* out4 d: groups skipped unread */
constexpr M_type M_SCAN_TRACE = 0x80000000u; /* debug d: the scanner's own trace */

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
DecoderState D;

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
float to_knots(int v, const char *unit) {
  if (v == MISSING) return MISSING_F;
  if (is(unit, "KT") || is(unit, "KTS")) return static_cast<float>(v);
  if (is(unit, "MPS")) return v * MPS_TO_KT;
  return v * KMH_TO_KT;
}

float miles_factor(const char *unit) {
  if (is(unit, "NM")) return NM_TO_SM;
  if (is(unit, "KM")) return KM_TO_SM;
  return 1.0f;
}

/* n/d with a zero denominator taken as 1. */
float fraction(int n, int d) { return static_cast<float>(n) / static_cast<float>(d == 0 ? 1 : d); }

/* Hundreds of feet to feet; a height of slashes stays missing. */
float hundreds(int h) { return h == MISSING ? MISSING_F : h * 100.0f; }

/* A temperature in whole or tenths of degrees Celsius, "M" in front meaning
 * below zero, to degrees Fahrenheit. */
float temp_f(const char *sign, float v) {
  if (is_missing(v)) return MISSING_F;
  return c_to_f(sign[0] == 'M' ? -v : v);
}

/* Tenths of degrees Celsius written with a leading 1 for below zero. */
float signed_tenths(int n) { return n > 1000 ? -(n % 1000) / 10.0f : n / 10.0f; }

void add_layer(SFC_report *rep, char cover, float height, bool has_height) {
  if (rep->num_cld >= MAX_LAYERS) return;
  rep->cld_cover[rep->num_cld] = cover;
  if (has_height) rep->cld_height[rep->num_cld] = height;
  rep->num_cld++;
}

void add_weather(SFC_report *rep, const char *group) {
  if (rep->weather[0] == ' ') rep->weather[0] = '!';
  if (strlen(rep->weather) > 1) strmcat(rep->weather, "_", WEATHER_MAX);
  strmcat(rep->weather, group, WEATHER_MAX);
}

/* Runway visual range groups are not decoded; they go to the comment. */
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
  if (!msg) return false;
  SFC_add_remark_sections(rep, c.str(), 1);
  MESS_print(M_DEC_INFO, "%s", msg);
  c.take();
  return true;
}

/* Wind: direction, speed and gust, in knots. */
void decode_wind(Cursor &c, SFC_report *rep) {
  char unit[SCANP_CONV_MAX + 1] = "";
  int a = 0, b = 0, g = 0;
  if (c.scan(PAT("%*(CALM) ")) == 1) {
    rep->w_dir = 0;
    rep->w_spd = 0;
  } else if (c.scan(PAT("%*!!(E)%*(VRB)%2d%*(/|G)%2d%!!(KTS|KT|MPS|KMH) "), &b, &g, unit) == 6) {
    rep->w_dir = 0;
    rep->w_spd = to_knots(b, unit);
    rep->w_gust = to_knots(g, unit);
  } else if (c.scan(PAT("%*(VRB)%3d%!!(KTS|KT|MPS|KMH) "), &b, unit) == 3 ||
             c.scan(PAT("%*(VRB)%2d%!!(KTS|KT|MPS|KMH) "), &b, unit) == 3) {
    rep->w_dir = 0;
    rep->w_spd = to_knots(b, unit);
  } else if (c.scan(PAT("%*!!(E)%3d%3d%*(/|G)%2d%!!(KTS|KT|MPS|KMH) "), &a, &b, &g, unit) == 6) {
    /* a three-digit speed is not believed */
  } else if (c.scan(PAT("%*!!(E)%3d%2!//!d%*(/|G)%2d%!!(KTS|KT|MPS|KMH) "), &a, &b, &g, unit) ==
             6) {
    rep->w_dir = static_cast<float>(a);
    rep->w_spd = to_knots(b, unit);
    rep->w_gust = to_knots(g, unit);
  } else if (c.scan(PAT("%*!!(E)%3d%3d%!!(KTS|KT|MPS|KMH) "), &a, &b, unit) == 4) {
    /* as above */
  } else if (c.scan(PAT("%*!!(E)%3d%2!//!d%!!(KTS|KT|MPS|KMH) "), &a, &b, unit) == 4) {
    rep->w_dir = static_cast<float>(a);
    rep->w_spd = to_knots(b, unit);
  } else if (c.scan(PAT("%*!!(E)%2d%2d%*(/|G)%2d%!!(KTS|KT|MPS|KMH) "), &a, &b, &g, unit) == 6) {
    rep->w_dir = a * 10.0f;
    rep->w_spd = to_knots(b, unit);
    rep->w_gust = to_knots(g, unit);
  } else if (c.scan(PAT("%*!!(E)%2d%2d%!!(KTS|KT|MPS|KMH) "), &a, &b, unit) == 4) {
    rep->w_dir = a * 10.0f;
    rep->w_spd = to_knots(b, unit);
  } else if (c.scan(PAT("%*(///)%2d%!!(KTS|KT|MPS|KMH) "), &b, unit) == 3) {
    rep->w_spd = to_knots(b, unit);
  } else if (c.scan(PAT("%*(/////)%(KTS|KT|MPS|KMH) "), unit) == 2 ||
             (c.scan(PAT("%*(/////) ")) == 1 && c.done())) {
    /* wind missing */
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

/* Visibility in statute miles. */
void decode_visibility(Cursor &c, SFC_report *rep, bool found) {
  char unit[SCANP_CONV_MAX + 1] = "";
  int w = 0, n = 0, d = 0;
  if (c.scan(PAT("%*(////) ")) == 1 && c.done()) {
    c.take();
    return;
  }
  if (found) return;
  if (c.scan(PAT("%*(M|)%<3d%(SM|NM|KM) "), &n, unit) == 3) {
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
  } else if (c.scan(PAT("%4d%*[/A] "), &n) == 2) {
    if (n != 9999) rep->vis = n * M_TO_SM;
    c.take();
    if (c.scan(PAT("%4d%*[/A] "), &n) == 2) {
      MESS_print(M_DEC_INFO, "Additional Vis ####AA group\n");
      c.take();
    }
    return;
  } else if (c.scan(PAT("%4d "), &n) == 1 && c.done()) {
    if (n != 9999) rep->vis = n * M_TO_SM;
    c.take();
    if (c.scan(PAT("%4d%*[/A] "), &n) == 2) {
      MESS_print(M_DEC_INFO, "Additional Vis ####AA group\n");
      c.take();
    } else if (c.scan(PAT("%4d "), &n) == 1) {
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

/* Present weather: "!" and the groups joined by "_". */
void decode_weather(Cursor &c, SFC_report *rep, bool found) {
  char group[SCANP_CONV_MAX + 1];
  int n = 0;
  if (!found) {
    if (c.scan(PAT("%*(//) ")) == 1 && c.len() >= 3) {
      c.take();
      return;
    }
    if (c.scan(PAT("%2d%[/A] "), &n, group) == 2) {
      char wx[SCANP_CONV_MAX + 16];
      snprintf(wx, sizeof wx, "%d%s", n, group);
      copy_field(rep->weather, wx, sizeof rep->weather);
      c.take();
    }
  }
  for (int i = 0; i < 5 && !found; i++) {
    /* visibility, runway, pressure (A or Q) and sky groups end the weather */
    if (c.scan(PAT("%*(M|R|P|Q|A)%d "), &n) == 2) break;
    if (c.scan(PAT("%*(RMK|SKC|CLR|NSC|NCD|FEW|SCT|-SCT|BKN|-BKN|OVC|-OVC|0VC|-0VC|VV)")) == 1)
      break;
    if (c.scan(PAT("%[/A-+] "), group) == 1) {
      add_weather(rep, group);
      c.take();
    }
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
    if (strncmp(c.str(), "0VC", 3) == 0) scanp_replace(&c.p, 0, 'O');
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

/* Temperature and dew point, whole degrees Celsius, to Fahrenheit. When the
 * group is not where it belongs, it is looked for further on (up to the
 * remarks) and the groups passed over are reported and lost. */
void decode_temperature(Cursor &c, SFC_report *rep, bool found) {
  char s1[SCANP_CONV_MAX + 1] = "", s2[SCANP_CONV_MAX + 1] = "";
  float t = 0, td = 0;
  if (!found && c.scan(PAT("%*(/////) ")) == 1 && c.len() >= 6) {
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
      if (look.scan(PAT("%s "), word) < 1) return;
      MESS_print(M_DEC_UNACC, "Unaccounted data: %s\n", word);
      look.take();
      continue;
    }
    look.take();
    c.p.off = look.p.off;
    return;
  }
}

/* Altimeter setting in inches of mercury. */
void decode_altimeter(Cursor &c, SFC_report *rep) {
  char unit[SCANP_CONV_MAX + 1] = "";
  float v = 0;
  if (c.scan(PAT("%*(/) ")) == 1) c.take();
  if (c.scan(PAT("%4f%*(INS) "), &v) == 2) {
    rep->alt = v / 100.0f;
  } else if (c.scan(PAT("%(A|Q)%4f "), unit, &v) == 2) {
    rep->alt = unit[0] == 'Q' ? v * HPA_TO_INHG : v / 100.0f;
  } else if (c.scan(PAT("%4f "), &v) == 1) {
    rep->alt = v < 2000.0f ? v * HPA_TO_INHG : v / 100.0f;
  } else {
    return;
  }
  c.take();
}

/* Copies k words at the cursor to the comment and takes the match. */
void copy_group(Cursor &c, SFC_report *rep, int k, const char *msg) {
  SFC_add_remark_sections(rep, c.str(), k);
  MESS_print(M_DEC_INFO, "%s", msg);
  c.take();
}

/* "WEA:" remark: surface-airways weather letters replace the weather. */
void weather_remark(Cursor &c, SFC_report *rep, const char *word) {
  if (strncmp(word, "NONE", 4) != 0) {
    copy_field(rep->weather, word, sizeof rep->weather);
    MESS_print(M_DEC_INFO, "Weather\n");
  }
  c.take();
}

/* Maximum/minimum temperature in tenths, a leading 1 for below zero. */
float extreme_f(float n) { return c_to_f((n >= 1000.0f ? 1000.0f - n : n) / 10.0f); }

/*
 * One pass over the remark groups: every known group is tried once, in this
 * order, at the cursor; each that fits is decoded and taken. Returns whether
 * any group was taken. Groups 8/, 4/, 6, 7, 1, 2 ... are the United States
 * ones, T and AO2 are shared with Canada.
 */
bool remarks_pass(Cursor &c, SFC_report *rep, int bulletin) {
  bool any = false;
  char word[SCANP_CONV_MAX + 1];
  int n = 0;
  float f = 0, f2 = 0;

  if (c.scan(PAT("OBS TAKEN +%d "), &n) == 1) {
    rep->time += n;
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
    if (strncmp(word, "SLP", 3) == 0)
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
  if (c.scan(PAT("4/%3f%*(/| ) "), &f) >= 0 && c.len() > 5) {
    rep->scover = f;
    MESS_print(M_DEC_INFO, "New Snow cover\n");
    c.take();
    any = true;
  }
  if (c.scan(PAT("933%3f%*(/| ) "), &f) >= 0 && c.len() > 5) {
    if (is_missing(rep->scover)) rep->scover = f;
    MESS_print(M_DEC_INFO, "New Liquid eq Snow cover\n");
    c.take();
    any = true;
  }
  if (c.scan(PAT("931%3f %*(/| ) "), &f) >= 0 && c.len() > 5) {
    copy_group(c, rep, 1, "931 Group\n");
    any = true;
  }
  if (c.scan(PAT("P%4f %*(/| ) "), &f) >= 1) {
    rep->rain1 = f / 100.0f;
    MESS_print(M_DEC_INFO, "1 hr precip\n");
    c.take();
    any = true;
  }
  if (c.scan(PAT("PRESFR ")) >= 0 && c.len() > 6) {
    copy_group(c, rep, 1, "Old PresFR\n");
    any = true;
  }
  if (c.scan(PAT("PRESRR ")) >= 0 && c.len() > 6) {
    copy_group(c, rep, 1, "Old PresRR\n");
    any = true;
  }
  if (c.scan(PAT("5%1f%3f%*(/| ) "), &f, &f2) >= 0 && c.len() > 5) {
    rep->ptend_t = static_cast<int>(f);
    rep->ptend = rep->ptend_t > 4 ? -f2 / 10.0f : f2 / 10.0f;
    MESS_print(M_DEC_INFO, "New Ptend\n");
    c.take();
    any = true;
  }
  if (c.scan(PAT("98%3f "), &f) >= 0 && c.len() > 5) {
    rep->solar = f;
    MESS_print(M_DEC_INFO, "Old/New Sunshine\n");
    c.take();
    any = true;
  }
  if (c.scan(PAT("6%4!////!f "), &f) >= 0 && c.len() > 5) {
    /* A bulletin from half an hour before to a quarter before the hour
     * after 03, 09, 15 or 21 UTC carries 3-hour amounts. */
    int h = R.prhour % 600;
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
  if (c.scan(PAT("%*2d %*(X|CLR|SCT|BKN|BRK|OVC|0VC) V %*3[/A]%*( |/) ")) == 4) {
    copy_group(c, rep, 4, "Variable Ceiling\n");
    any = true;
  }
  if (c.scan(PAT("R%*dVR%*d%*[/A/N]%*( |/) ")) == 4) {
    copy_group(c, rep, 1, "Runway Visual Range\n");
    any = true;
  }
  if (c.scan(PAT("PK WND %*s ")) == 1) {
    copy_group(c, rep, 3, "Peak Wind\n");
    any = true;
  }
  if (c.scan(PAT("SNOINCR %*s ")) == 1) {
    copy_group(c, rep, 2, "Snow Increasing Rapidly\n");
    any = true;
  }
  if (c.scan(PAT("PCPN %*d ")) == 1) {
    copy_group(c, rep, 2, "Hourly Precipitation\n");
    any = true;
  }
  if (c.scan(PAT("WSHFT %*d ")) == 1) {
    copy_group(c, rep, 2, "Wind Shift\n");
    any = true;
  }
  if (c.scan(PAT("%*<(/)CITY %*d ")) == 2) {
    copy_group(c, rep, 2, "City Temp\n");
    any = true;
  }
  if (c.scan(PAT("TWR ALSTG %d "), &n) == 1) {
    copy_group(c, rep, 3, "Tower Altimeter setting\n");
    any = true;
  }
  if (c.scan(PAT("TWR VIS %*d/%*d ")) == 2 || c.scan(PAT("TWR VIS %*d ")) == 1) {
    copy_group(c, rep, 3, "Tower Visibility\n");
    any = true;
  }
  if (c.scan(PAT("SFC VIS %*d/%*d ")) == 2 || c.scan(PAT("SFC VIS %*d ")) == 1) {
    copy_group(c, rep, 3, "Surface Visibility\n");
    any = true;
  }
  if (c.scan(PAT("%*(RNO|RM) %*d ")) == 2) {
    copy_group(c, rep, 2, "AMOS Status\n");
    any = true;
  }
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

/* The remarks: known groups wherever they stand, every other word into the
 * comment in its order. */
void decode_remarks(Cursor &c, SFC_report *rep, int bulletin) {
  char word[SCANP_CONV_MAX + 1];
  for (;;) {
    int before = c.p.off;
    if (remarks_pass(c, rep, bulletin) && c.p.off != before) continue;
    int n = c.scan(PAT("%<40s "), word);
    if (n < 0) break;
    if (n == 0) {
      /* the cursor rests on white space (a group stepped over in part) */
      while (!c.at_end() && isspace(static_cast<unsigned char>(*c.str()))) scanp_inc_off(&c.p, 1);
      continue;
    }
    if (!is(word, "$")) SFC_add_remarks(rep, word);
    c.take();
  }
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
int SFC_decode_METAR(char *data, int format, int bulletin, SFC_report *report) {
  if (!data || !report) return 0;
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
  if (c.scan(PAT("%4s "), report->id) == 1) c.take();
  word[0] = '\0';
  if (c.scan(PAT("%(METAR|SPECI) "), word) == 1) c.take();
  report->type |= (word[0] == 'S' || format % 8 == 5) ? SFC_SPECIAL : SFC_ROUTINE;
  copy_field(report->area, "ME", sizeof report->area);
  report->time = R.prhour;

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
  if (c.scan(PAT("%(AUTO) "), word) == 1) c.take();
  if (c.scan(PAT("%(CCA|CCB|CCC|CCD) "), word) == 1) c.take();

  decode_wind(c, report);

  /* CAVOK may stand before or, as it mostly does, after the variable
   * wind direction group. */
  bool found = decode_cavok(c, report); /* sky condition settled */
  int v1 = 0, v2 = 0;
  if (!found && c.scan(PAT("%3d%*(V)%3d "), &v1, &v2) == 3) {
    c.take();
    found = decode_cavok(c, report);
  }

  decode_visibility(c, report, found);

  for (;;) {
    int n = 0;
    char unit[SCANP_CONV_MAX + 1];
    if ((c.scan(PAT("%*(P)%<4d "), &n) == 1 && c.done()) ||
        (c.scan(PAT("%*(P)%<4d%(SM|NM|KM) "), &n, unit) == 3 && c.done())) {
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
  decode_remarks(c, report, bulletin);

  for (char *q = report->comment; *q; q++)
    if (*q == '$') *q = ' ';
  return 0;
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

/* ------------------------------------------------------------------------ */
/* Describing a record                                                      */
/* ------------------------------------------------------------------------ */

namespace {

/* Appends to a bounded buffer; the text is cut when the buffer is full. */
struct Out {
  char *buf;
  size_t size;
  size_t n;
  void add(const char *fmt, ...) DUVER_PRINTF(2, 3) {
    if (n + 1 >= size) return;
    va_list ap;
    va_start(ap, fmt);
    int k = vsnprintf(buf + n, size - n, fmt, ap);
    va_end(ap);
    if (k > 0) n = std::min(size - 1, n + static_cast<size_t>(k));
  }
  void f(const char *name, float v) {
    if (!is_missing(v)) add(" %s=%g", name, static_cast<double>(v));
  }
  void i(const char *name, int v) {
    if (!is_missing(v)) add(" %s=%d", name, v);
  }
};

}  // namespace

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
    for (int k = 0; k < r->num_cld && k < MAX_LAYERS; k++) {
      o.add("%s%c", k ? "," : "", r->cld_cover[k]);
      if (!is_missing(r->cld_height[k])) o.add("%g", static_cast<double>(r->cld_height[k]));
    }
  }
  o.f("vis", r->vis);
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
  return static_cast<int>(o.n);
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
    /* Canada: "+" before a gust, "-" or "M" for a missing altimeter */
    {Pat("%3!MMM!f/%<3!MMM!f/%<3!MMM!f/%2f%2f+%2f/%3!-!f"), SFC_BULL_CANADA, 7,
     {F_PMB, F_T, F_TD, F_DIR, F_SPD, F_GUST, F_ALT}},
    {Pat("%3!M!f/%<3!M!f/%<3!M!f/%2f%2f+%2f/%3!M!f"), SFC_BULL_CANADA, 7,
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

/* The station's country decides the national practice of the rest. */
void sa_station(SaDecode &d) {
  CTY_data st;
  if (CTY_get_store() != 1 || !CTY_search(d.rep->id, &st)) {
    MESS_print(M_SA_STATION, "Station not in database: %s\n", d.rep->id);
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


/* ------------------------------------------------------------------------
 * The conversion run: parameters, output file, input files, saving.
 * ------------------------------------------------------------------------ */

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "duver/cty_tool.h"
#include "duver/date.h"
#include "duver/files.h"
#include "duver/flag.h"
#include "duver/resrc.h"
#include "duver/sfc_read.h"
#include "duver/table.h"

namespace {

/* Message levels of the run. */
constexpr M_type M_LIST = 0x00100000u;    /* out3a: listing lines */
constexpr M_type M_REPORT = 0x00400000u;  /* out3c: one trace per report */
constexpr M_type M_MERGE = 0x10000000u;   /* debuga: merge decisions */

/* Report time window around the hour, minutes, unless "range" says else. */
constexpr int WINDOW_PRE = -15;
constexpr int WINDOW_POST = 4;
/* Merge level of "update" without a number: every value group. */
constexpr int UPDATE_ALL = 20;
/* The merge table: buckets, and stored reports looked at per new report. */
constexpr int MERGE_BUCKETS = 4000;
constexpr int MERGE_MATCHES = 10;

/* What happened to the reports of a run; the operator's summary. */
struct RunCounts {
  long read = 0;        /* reports the reader handed out */
  long filtered = 0;    /* left out by the identifier filter */
  long decoded = 0;     /* decoded to something */
  long undecoded = 0;   /* NIL, or neither METAR nor SA */
  long merged = 0;      /* duplicates and updates of a stored report */
  long lost = 0;        /* could not be entered in the merge table */
  long outside = 0;     /* observation time outside the window */
  long specials = 0;    /* specials while specials are off */
  long written = 0;     /* records written to the output */
  int files_read = 0;   /* input files opened and read */
  int files_failed = 0; /* input files that could not be opened or read */
};

struct RunState {
  int save_time = 1;         /* keep the time in text layouts */
  int save_spec = 0;         /* write specials too */
  int no_loc = 0;            /* load the station table in any case */
  int city = 0;              /* attach station data to every report */
  int update = 0;            /* merge level; 0 writes at once */
  int table = 0;             /* the station table is loaded */
  int file_type = SFC_ZEL;   /* output type */
  int file_mode = 0;         /* 1 created, 2 appended to */
  int cvt_fd = -1;           /* output descriptor */
  int stat_num = 0;          /* record index of the next report written */
  bool out_failed = false;   /* a write to the output failed: stop */
  bool any_time = false;     /* the hour is unknown: no time window */
  int numid = 0;             /* identifier filter */
  char **ids = nullptr;
  bool merging = false;      /* data_tbl was created */
  TAB_table data_tbl{};      /* merge table of SFC_report records */
  std::vector<std::string> texts; /* raw text of each entry of data_tbl, in its order */
  char outfile[FILE_NAME_LEN] = "";
  SFC_report rep{};          /* the report being decoded, reused */
  RunCounts n;
};
RunState Run;

/* Whole-word keyword test, case ignored. */
bool is_word(const char *item, const char *word) { return stricmp(item, word) == 0; }

/* Prefix test over the prefix's length, case ignored. */
bool has_prefix(const char *item, const char *prefix) {
  size_t n = strlen(prefix);
  return strlen(item) >= n && strnicmp(item, prefix, static_cast<int>(n)) == 0;
}

/* Output keywords of the resource "output", in the order they are tried. */
struct OutputKind {
  const char *word;
  int type;
  const char *conv;
};
constexpr OutputKind OUTPUT_KINDS[] = {
    {"short", SFC_SHORT, "sfc_cvt_zel"}, {"zel3", SFC_ZEL3, "sfc_cvt_zel"},
    {"zel4", SFC_ZEL4, "sfc_cvt_zel"},   {"cdf1", SFC_CDF1, "sfc_cvt_cdf"},
    {"cdf2", SFC_CDF2, "sfc_cvt_cdf"},   {"zel", SFC_ZEL, "sfc_cvt_zel"},
    {"xml", SFC_XML, "sfc_cvt_xml"},     {"cdf", SFC_CDF2, "sfc_cvt_cdf"},
    {"quorix", SFC_QUORIX, "sfc_cvt_quorix"}, {"cf", SFC_CF, "sfc_cvt_cf"},
    {"csv", SFC_CSV, "sfc_cvt_csv"},
};

/* Prefixes of an "out_file" item: the type they select and the convention
 * used when no name follows. A name starts one character (the separator,
 * whatever it is) behind the prefix. "xml" takes no name. */
struct OutFilePrefix {
  const char *prefix;
  bool whole;
  int type;
  const char *conv;
};
constexpr OutFilePrefix OUT_FILE_PREFIXES[] = {
    {"short", false, SFC_SHORT, "sfc_cvt_zel"}, {"zel3", false, SFC_ZEL3, "sfc_cvt_zel"},
    {"zel4", false, SFC_ZEL4, "sfc_cvt_zel"},   {"xml", true, SFC_XML, "sfc_cvt_xml"},
    {"cdf1", false, SFC_CDF1, "sfc_cvt_cdf"},   {"cdf2", false, SFC_CDF2, "sfc_cvt_cdf"},
    {"zel", false, SFC_ZEL, "sfc_cvt_zel"},     {"cdf", false, SFC_CDF2, "sfc_cvt_cdf"},
    {"quorix", false, SFC_QUORIX, "sfc_cvt_quorix"},
    /* The later layouts take a name only behind ":", so that a file name
     * such as "cfg.txt" or "csvdata" is not read as a layout. */
    {"cf:", false, SFC_CF, "sfc_cvt_cf"},     {"cf", true, SFC_CF, "sfc_cvt_cf"},
    {"csv:", false, SFC_CSV, "sfc_cvt_csv"},  {"csv", true, SFC_CSV, "sfc_cvt_csv"},
};

bool is_text_type(int type) { return type >= SFC_SHORT && type <= SFC_ZEL; }

/* netCDF and csv files always carry positions, so they need the station
 * table. */
bool needs_stations() {
  return Run.city || Run.file_type == SFC_CDF1 || Run.file_type == SFC_CDF2 ||
         Run.file_type == SFC_CF || Run.file_type == SFC_CSV;
}

/* The identifier filter: no filter, or the raw identifier is listed. */
bool selected(const char *id) {
  if (Run.numid == 0) return true;
  for (int i = 0; i < Run.numid; i++)
    if (stricmp(id, Run.ids[i]) == 0) return true;
  return false;
}

/* Writes the station's codes, number and position into the report. */
void attach_station(SFC_report *rep) {
  CTY_data station;
  if (!CTY_search(rep->id, &station)) {
    MESS_print(M_REPORT, "Station not in database: %s\n", rep->id);
    return;
  }
  snprintf(rep->area + 2, sizeof rep->area - 2, " %2s %2s", station.state, station.region);
  rep->wmo = station.wmo;
  rep->lat = station.lat;
  rep->lon = station.lon;
  rep->elev = station.el;
  rep->prior = station.prior;
}

/* Merges rep into the reports of its station held so far; a report that
 * none of them takes becomes a new entry. Nothing is written here. */
void merge_report(const char *id, SFC_report *rep, const char *text) {
  void *found[MERGE_MATCHES];
  int nfound = TAB_searches(&Run.data_tbl, 1, id, found, MERGE_MATCHES);
  bool placed = false;
  if (nfound > 0) MESS_print(M_MERGE, "FOUND: %d\n", nfound);
  for (int i = 0; i < nfound; i++) {
    SFC_report *match = static_cast<SFC_report *>(found[i]);
    int code = SFC_compare(rep, match);
    if (code == 0) {
      MESS_print(M_MERGE, "%d-DUPLICATE\n", i);
      placed = true;
    } else if (code >= 3) {
      MESS_print(M_MERGE, "%d-UPDATE\n", i);
      SFC_print_line(M_MERGE, match);
      SFC_update(match, rep, Run.update);
      placed = true;
    } else {
      MESS_print(M_MERGE, "%d-OTHER: %d\n", i, code);
      SFC_print_line(M_MERGE, match);
    }
  }
  if (placed) {
    Run.n.merged++;
  } else {
    MESS_print(M_MERGE, "ADDING\n");
    if (TAB_enter(&Run.data_tbl, rep, id) != 0) {
      MESS_print(M_WARN, "SFC_decode_file: Unable to add: %s\n", id);
      Run.n.lost++;
    } else {
      Run.texts.emplace_back(text);
    }
  }
  SFC_print_line(M_LIST, rep);
}

/* Decodes one report text into Run.rep; false when nothing came of it. */
bool decode_report(char *data, int format, int bulletin) {
  SFC_report *rep = &Run.rep;
  SFC_initialize(rep);
  copy_field(rep->area, "UN", sizeof rep->area);
  switch (format % 8) {
    case 1:
    case 4: SFC_decode_SA(data, format, bulletin, rep); break;
    case 2:
    case 5: SFC_decode_METAR(data, format, bulletin, rep); break;
    default: break;
  }
  SFC_check_valid(rep);
  return rep->type != 0;
}

/* The input file, closed however the conversion of it ends. */
struct InputFile {
  FILE *f;
  explicit InputFile(FILE *file) : f(file) {}
  ~InputFile() {
    if (f) FILE_close(f);
  }
  InputFile(const InputFile &) = delete;
  InputFile &operator=(const InputFile &) = delete;
};

void print_summary() {
  const RunCounts &n = Run.n;
  if (!MESS_check(M_MESS)) return;
  MESS_print(M_MESS,
             "Summary: %d file%s read, %d unreadable; reports: %ld read, %ld decoded, "
             "%ld merged, %ld written; dropped: %ld NIL or undecodable, %ld outside the time "
             "window, %ld specials, %ld by the identifier filter",
             n.files_read, n.files_read == 1 ? "" : "s", n.files_failed, n.read, n.decoded,
             n.merged, n.written, n.undecoded, n.outside, n.specials, n.filtered);
  if (n.lost) MESS_print(M_MESS, ", %ld lost (no room to merge)", n.lost);
  MESS_print(M_MESS, "\n");
}

}  // namespace

int SFC_get_file_type() { return Run.file_type; }

int SFC_set_table(int value) {
  Run.table = value;
  return 1;
}

int SFC_get_table() { return Run.table; }

void SFC_run_reset() {
  if (Run.merging) TAB_clear(&Run.data_tbl);
  if (Run.ids) free_parsed_array(Run.numid, Run.ids);
  Run = RunState();
  SFC_set_table(0);
}

int SFC_decode_params() {
  int argc = 0;
  char **argv = nullptr;
  RES_getvals("parameter", &argc, &argv);
  for (int i = 0; i < argc; i++) {
    const char *item = argv[i];
    if (is_word(item, "time")) {
      Run.save_time = 1;
    } else if (is_word(item, "notime")) {
      Run.save_time = 0;
    } else if (is_word(item, "spec")) {
      Run.save_spec = 1;
    } else if (is_word(item, "nospec")) {
      Run.save_spec = 0;
    } else if (is_word(item, "no_loc")) {
      Run.no_loc = 1;
    } else if (is_word(item, "pln")) {
      SFC_set_print(SFC_PRINT_PLN);
    } else if (is_word(item, "plns")) {
      SFC_set_print(SFC_PRINT_PLNS);
    } else if (is_word(item, "psyn")) {
      SFC_set_print(SFC_PRINT_PSYN);
    } else if (is_word(item, "pfull")) {
      SFC_set_print(SFC_PRINT_PFULL);
    } else if (is_word(item, "psimp")) {
      SFC_set_print(SFC_PRINT_PSIMP);
    } else if (has_prefix(item, "range")) {
      /* range=-pre:post; the character behind "range" is a separator */
      int pre = WINDOW_PRE, post = WINDOW_POST;
      if (strlen(item) > 6) sscanf(item + 6, "%d:%d", &pre, &post);
      DATE_set_range(pre, post);
    } else if (is_word(item, "all")) {
      Run.update = 0;
    } else if (is_word(item, "dup")) {
      Run.update = -1;
    } else if (has_prefix(item, "update")) {
      /* update=n; "update" alone, or without a number, merges everything */
      int level = UPDATE_ALL;
      if (strlen(item) > 7) sscanf(item + 7, "%d", &level);
      Run.update = level;
    } else if (is_word(item, "city")) {
      Run.city = 1;
    }
  }
  if (argv) free_parsed_array(argc, argv);
  return 0;
}

int SFC_cvt_out_file(const Date *date) {
  const char *conv = "sfc_cvt";
  Run.file_type = SFC_ZEL;

  int argc = 0;
  char **argv = nullptr;
  RES_getvals("output", &argc, &argv);
  for (int i = 0; i < argc; i++)
    for (const OutputKind &k : OUTPUT_KINDS)
      if (is_word(argv[i], k.word)) {
        Run.file_type = k.type;
        conv = k.conv;
        break;
      }
  /* conv points into OUTPUT_KINDS, not into the list freed here */
  if (argv) free_parsed_array(argc, argv);

  /* An out_file item names the type, the file or both. Its text outlives
   * the list only as a copy. */
  char name[FILE_NAME_LEN];
  copy_field(name, conv, sizeof name);
  RES_getvals("out_file", &argc, &argv);
  for (int i = 0; i < argc; i++) {
    const char *item = argv[i];
    const OutFilePrefix *hit = nullptr;
    for (const OutFilePrefix &p : OUT_FILE_PREFIXES)
      if (p.whole ? is_word(item, p.prefix) : has_prefix(item, p.prefix)) {
        hit = &p;
        break;
      }
    if (!hit) {
      copy_field(name, item, sizeof name);
      continue;
    }
    Run.file_type = hit->type;
    size_t skip = strlen(hit->prefix);
    if (skip > 0 && hit->prefix[skip - 1] != ':') skip++; /* the separator */
    /* "zel:" with nothing behind the separator names no file either */
    copy_field(name, strlen(item) > skip ? item + skip : hit->conv, sizeof name);
  }
  if (argv) free_parsed_array(argc, argv);
  FILE_set_name(name);

  FLAG_set(FLAG_FILE_TYPE, Run.file_type);
  FILE_set_date(date, Run.outfile);

  Run.file_mode = FILE_overwrite(Run.outfile, 2);
  int fd;
  if (Run.file_mode == 1) {
    fd = SFC_open(Run.outfile, SFC_CREATE, &Run.file_type);
    if (fd != -1) MESS_print(M_MESS, "Creating output file: %s\n", Run.outfile);
  } else if (Run.file_mode == 2) {
    fd = SFC_open(Run.outfile, SFC_APPEND, &Run.file_type);
    if (fd != -1) MESS_print(M_MESS, "Appending to output file: %s\n", Run.outfile);
  } else {
    MESS_print(M_WARN, "SFC_cvt_out_file: Unable to overwrite converted data file\n");
    return SFC_OUT_KEPT;
  }
  return fd;
}

int SFC_save_report(int cvt_fd, SFC_report *report) {
  bool in_window = Run.any_time || DATE_chk_range(report->time) != 0;
  bool routine = Run.save_spec || (report->type & SFC_ROUTINE);
  bool good = in_window && routine;
  if (is_text_type(Run.file_type)) {
    if (!Run.save_time) report->time = MISSING;
  } else if (Run.file_type != SFC_XML && Run.file_type != SFC_QUORIX &&
             Run.file_type != SFC_CDF1 && Run.file_type != SFC_CDF2 &&
             Run.file_type != SFC_CF && Run.file_type != SFC_CSV) {
    return 0;
  }
  if (!good) {
    if (!in_window) Run.n.outside++;
    else Run.n.specials++;
    return 0;
  }
  /* cdf1 files are created empty: there is nothing to write */
  if (Run.file_type == SFC_CDF1) return 0;
  if (SFC_write(cvt_fd, report, 1, &Run.stat_num) != 0) {
    Run.out_failed = true;
    return -1;
  }
  Run.stat_num++;
  Run.n.written++;
  return 0;
}

int SFC_decode_file(const char *filename) {
  errno = 0;
  InputFile in(FILE_open(filename, "r"));
  if (!in.f) {
    MESS_print(M_WARN, "SFC_decode_file: Unable to open file:%s: %s\n", filename,
               strerror(errno ? errno : ENOENT));
    Run.n.files_failed++;
    return -1;
  }
  MESS_print(M_MESS, "Processing file: %s\n", filename);
  SFC_raw_new_file();

  char data[SFC_RAW_DATA + 1];
  char id[SFC_RAW_ID + 1];
  int format = 0;
  int bulletin = SFC_BULL_US;
  while (!feof(in.f) && !ferror(in.f) && !Run.out_failed) {
    SFC_read_raw(in.f, data, id, &format, &bulletin);
    /* Text with a format code of 0 or below is what is left at the end of
     * a file; no decoder takes it. */
    bool report = format > 0;
    if (!selected(id)) {
      if (report) Run.n.filtered++;
      continue;
    }
    MESS_print(M_REPORT, "DATA:%d:%d:%d:%s:%s\n", bulletin, format, SFC_get_prhour(), id,
               data);
    if (!report) continue;
    Run.n.read++;
    if (!decode_report(data, format, bulletin)) {
      Run.n.undecoded++;
      continue;
    }
    Run.n.decoded++;
    SFC_report *rep = &Run.rep;
    if (needs_stations()) attach_station(rep);
    if (Run.update == 0) {
      SFC_print_line(M_LIST, rep);
      SFC_set_text(data);
      SFC_save_report(Run.cvt_fd, rep);
      SFC_set_text(nullptr);
    } else {
      merge_report(id, rep, data);
    }
  }
  if (ferror(in.f)) {
    MESS_print(M_WARN, "SFC_decode_file: Unable to read file:%s: %s\n", filename,
               strerror(errno ? errno : EIO));
    Run.n.files_failed++;
    return -1;
  }
  Run.n.files_read++;
  return 0;
}

int SFC_decode_all() {
  DATE_set_range(WINDOW_PRE, WINDOW_POST);
  SFC_decode_params();

  const char *in_conv = RES_get("in_file");
  FILE_set_name(in_conv && *in_conv ? in_conv : "sfc_dat");
  FILE_save_name_conv();

  char filename[FILE_NAME_LEN] = "";
  FILE_get_file_only("Enter the surface filename: ", filename);

  Date file_date, date;
  FILE_get_date(&file_date);
  /* Without an hour there is no window to test report times against;
   * rather than drop every report, keep them all and say so. */
  if (file_date.hour == DATE_MISSING && !RES_get("decode_hour")) {
    Run.any_time = true;
    MESS_print(M_WARN,
               "SFC_decode_all: No date in the input file name %s: every report is kept "
               "whatever its time (give the hour as name#yyyymmddhh or with -ho "
               "#yyyymmddhh)\n",
               filename);
  }
  DATE_set_datim(&file_date);
  DATE_get_datim(&date);
  FILE_reset_time();

  SFC_info info{};
  info.date = date;
  info.cmdline = nullptr;
  info.num_stat = 0;

  Run.cvt_fd = SFC_cvt_out_file(&date);
  if (Run.cvt_fd == SFC_OUT_KEPT) return SFC_RUN_OK;
  if (Run.cvt_fd == -1) return SFC_RUN_OUTPUT_FAILED;
  DATE_make_label(&date, info.datim);

  int status = SFC_RUN_OK;
  if (Run.file_mode == 2) {
    if (SFC_getinfo(Run.cvt_fd, &info) < 0) {
      MESS_print(M_WARN, "SFC_decode_all: Unable to read the header of %s\n", Run.outfile);
      status = SFC_RUN_OUTPUT_FAILED;
    }
    /* text files cannot tell how many reports they hold */
    Run.stat_num = info.num_stat > 0 ? info.num_stat : 0;
  } else {
    if (SFC_putinfo(Run.cvt_fd, &info) != 0 && Run.file_type != SFC_CDF1) {
      MESS_print(M_WARN, "SFC_decode_all: Unable to write the header of %s\n", Run.outfile);
      status = SFC_RUN_OUTPUT_FAILED;
    }
    Run.stat_num = 0;
  }
  if (status != SFC_RUN_OK) {
    SFC_close(Run.cvt_fd);
    return status;
  }

  MESS_print(M_OUT2, "DATE: ");
  MESS_print(M_MESS, "%s\n", info.datim);

  if (needs_stations() || Run.no_loc) {
    CTY_store("sao.cty", 1, nullptr, 10);
    if (CTY_get_table()) SFC_set_table(1);
  }

  Run.numid = 0;
  const char *ident = RES_get("identifier");
  if (ident) {
    MESS_print(M_MESS, "Searching for: %s...\n", ident);
    RES_getvals("identifier", &Run.numid, &Run.ids);
  } else {
    MESS_print(M_MESS, "Converting data...\n");
  }

  if (Run.update != 0) {
    if (TAB_create(&Run.data_tbl, MERGE_BUCKETS, sizeof(SFC_report), 1) == 0) {
      Run.merging = true;
    } else {
      /* without a table every report goes out as it comes */
      MESS_print(M_WARN, "SFC_decode_all: Unable to create the merge table\n");
      Run.update = 0;
    }
  }

  SFC_print_line(M_LIST, nullptr);

  FILE_restore_name_conv();
  FILE_set_filename(filename);
  FILE_first(&file_date);
  char name[FILE_NAME_LEN];
  while (!Run.out_failed && FILE_get_next(name)) SFC_decode_file(name);

  if (Run.ids) free_parsed_array(Run.numid, Run.ids);
  Run.ids = nullptr;
  Run.numid = 0;

  if (Run.update != 0) {
    MESS_print(M_OUT1, "Saving stations...\n");
    TAB_first(&Run.data_tbl);
    for (size_t k = 0; !Run.out_failed; ++k) {
      SFC_report *rep = static_cast<SFC_report *>(TAB_next(&Run.data_tbl));
      if (!rep) break;
      SFC_print_line(M_LIST, rep);
      /* a record keeps the text of the report that opened it */
      SFC_set_text(k < Run.texts.size() ? Run.texts[k].c_str() : "");
      SFC_save_report(Run.cvt_fd, rep);
    }
  }

  if (Run.merging) TAB_clear(&Run.data_tbl);
  Run.merging = false;
  Run.texts.clear();
  SFC_set_text(nullptr);
  if (SFC_close(Run.cvt_fd) != 0) Run.out_failed = true;
  print_summary();

  if (Run.out_failed) return SFC_RUN_OUTPUT_FAILED;
  if (Run.n.files_read == 0) {
    MESS_print(M_WARN, "SFC_decode_all: Not one input file could be read\n");
    return SFC_RUN_NO_INPUT;
  }
  return SFC_RUN_OK;
}
