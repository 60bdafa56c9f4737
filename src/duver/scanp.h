#ifndef DUVER_SCANP_H
#define DUVER_SCANP_H
/*
 * The pattern scanner: a cursor over one report text and a matcher with a
 * small pattern language of its own, close to formatted input but tuned for
 * report groups.
 *
 * A decoder is a chain of tries: call scanp() with a pattern at the cursor;
 * if the returned count of matched directives is the one expected (or `done`
 * is set), take the stored values and commit with scanp_inc(); otherwise try
 * the next pattern at the same place. scanp() itself never moves the cursor.
 *
 * Pattern language, element by element, left to right:
 *
 *   ' '    one or more white-space characters (space, newline, CR, tab).
 *          Zero is a failure, and the end of the text is no white space, so
 *          "%4s " only matches a group that is followed by a blank.
 *   %...   a directive (below).
 *   other  that very character (case matters).
 *
 * A directive is  % [*] [<] [width] [!missing!] conversion
 *
 *   *        match and count, store nothing, take no destination pointer.
 *   width    with a width and no '<' the directive is exact: it takes exactly
 *            width characters. With '<', or without a width (999), it takes
 *            1 up to width characters. '<' without a width makes a '('
 *            directive optional; elsewhere it means 1..999.
 *   !miss!   a missing-value text (may be empty: "!!") for d, D, f, F, (.
 *            For d/D/f/F it is used only when no digit was found: if the
 *            text begins with it (compared within the width) it is consumed
 *            and -9999 stored; if not, the directive is passed over: not
 *            counted, nothing consumed or stored, matching goes on. For '('
 *            when no alternative agrees: counted, "" stored, and as many
 *            characters consumed as agree with the missing text.
 *
 *   conv   takes                                         stores into
 *   d      optional '-' then digits                      int *
 *   D      blanks, optional '-', digits, blanks          int *
 *   f      optional '-', digits with at most one '.',    float *
 *          optional exponent (e/E, sign, digits; an
 *          exponent letter without digits is given back)
 *   F      as f, with blanks around it as for D          float *
 *   s      up to the next white space                    char * (terminated)
 *   S      any characters                                char * (terminated)
 *   A      letters                                       char * (terminated)
 *   N      digits                                        char * (terminated)
 *   c      any characters, exactly 1 without a width     char * (NOT terminated)
 *   w      space, newline, CR, tab                       char * (terminated)
 *   W      space, CR, tab                                char * (terminated)
 *   [set]  members of set; [^set] non-members            char * (terminated)
 *          In a set "/A" is any letter, "/N" any digit, "//" the slash;
 *          the character after a '/' is a member itself (so /N admits N).
 *   (a|b)  the first alternative the text begins with,   char * (terminated)
 *          in the order written ("(KTS|KT)", longest first); an empty
 *          alternative "(M|)" always wins; the width does not limit it.
 *   n      nothing; always matches                       int *: characters
 *                                                        consumed so far
 *
 * A conversion that takes no character fails, and so does an exact one that
 * takes fewer than its width; d, f, D and F need at least one digit. The
 * first failing directive ends the walk; what matched before it stays
 * counted, stored and consumed (`len`). A malformed directive (unknown
 * conversion, unterminated set or alternatives, over-long missing text)
 * fails the same way and is reported as a warning.
 *
 * Real patterns from the decoders:
 *
 *   "%*!!(E)%3d%2!//!d%*(/|G)%2d%!!(KTS|KT|MPS|KMH) "
 *        wind 27015G25KT: optional E (estimated), direction, speed ("//"
 *        stores -9999), gust, optional unit; 6 when it fits.
 *   "%*(M|)%<3d%(SM|NM|KM) "      visibility M1SM or 10SM: 3 (1, "SM").
 *   "%*(M|)%1d/%<2d%(SM|NM) "     visibility 1/4SM: 4.
 *   "%!!(M)%<3!XX!f/%!!(M)%<3!XX!f "  temperature M05/M10: 4, "XX" missing.
 *   "%3[/A]%3!///!d "             sky BKN050 or OVC///: 2.
 *   "VV%3!///!d "                 vertical visibility VV002: 1.
 *   "R%*d%*c/%*s "                runway visual range R35L/1200FT: 3.
 *
 * Limits: every conversion delivers at most SCANP_CONV_MAX characters (a
 * string destination therefore needs at most SCANP_CONV_MAX+1 bytes, or
 * width+1 with a smaller width); a missing-value text holds at most
 * SCANP_MISSING_MAX characters. Numbers too large for an int saturate.
 *
 * The matcher keeps its state on the stack, allocates nothing, reads only
 * between the cursor and the end of the text, and writes its per-element
 * trace (debug level 0x80000000) only when that level is on.
 */
#include <cstdarg>
#include <cstdint>

constexpr int SCANP_CONV_MAX = 79;    /* characters one conversion delivers */
constexpr int SCANP_MISSING_MAX = 19; /* characters of a missing-value text */
constexpr int SCANP_MISSING = -9999;  /* stored for a missing value */

/* The cursor over one text; owned by the caller, usually a local. */
struct parse_param {
  char *ptr;    /* the text (not owned; scanp_replace writes into it) */
  int length;   /* length of the text, set by scanp_set */
  int off;      /* cursor: where the next scanp starts, 0..length */
  int len;      /* characters consumed by the last scanp, from off */
  int assigned; /* values stored by the last scanp */
  int matched;  /* directives matched by the last scanp */
  int done;     /* 1 when the last scanp used its whole pattern */
};

/* Starts a cursor at the beginning of str; returns 1. */
int scanp_set(parse_param *param, char *str);

/* Matches pat at the cursor, one destination pointer per assigning
 * directive. Returns the number of matched directives, or -1 when pat is
 * empty or the cursor is at the end of the text. len, assigned, matched and
 * done describe the call; off is not moved. */
int scanp(parse_param *param, const char *pat, ...);
int vscanp(parse_param *param, const char *pat, va_list ap);

/* A pattern taken apart once for many scans: scanp_compile reads the
 * pattern into its elements, and scanp_run matches them with exactly the
 * results, stores, warnings and trace scanp gives for the text, without
 * reading the pattern again. The destinations come in an array, one
 * pointer per assigning directive in pattern order, each of the type the
 * directive needs (int *, float * or char *). The pattern text must outlive
 * the program; elements beyond SCANP_PROG_MAX are read from the text at
 * each scan. */
constexpr int SCANP_PROG_MAX = 24;
constexpr int SCANP_ALT_MAX = 16; /* alternatives whose ends are noted */

struct scanp_elem {
  const char *next;  /* the pattern behind the element; null behind a
                        malformed directive */
  const char *text;  /* the plain character, the set or the alternatives
                        (not terminated); a malformed directive: its start */
  const char *miss;  /* missing-value text, not terminated; null when none */
  int text_len;
  int miss_len;
  int width;         /* 999 when none was given */
  char kind;         /* ' ' white space, 'c' a plain character, '%' a
                        directive, '!' a malformed directive */
  char conv;         /* conversion: d D f F s S A N c w W [ ( n */
  bool suppress;     /* '*' */
  bool less;         /* '<' */
  bool has_width;
  bool negate;       /* [^...] */
  unsigned char alts; /* (...): alternatives noted in alt_end, 0 when
                         there are more or the text is too long */
  unsigned char alt_end[SCANP_ALT_MAX]; /* end of each within text */
};

/*
 * What a text must begin with for a prepared pattern to have a chance,
 * worked out from its elements. Most tries of a decoder fail on their first
 * byte or two, and scanp_screen answers those without matching.
 *
 * first holds the bytes the text may begin with: those the first element
 * can take, and, while an element can also match taking nothing (an
 * optional or empty alternative, a missing-value text, a number with a
 * missing text, passed over), those of the element after it. On any other
 * byte each element up to the first that cannot take nothing matches
 * nothing (`skipped` of them are counted, and their destinations receive
 * what `store` says) and that one fails. A pattern where this does not hold
 * (all its elements can take nothing, or it is not worked out) admits
 * every byte.
 *
 * lit is what every match begins with: the leading plain characters (the
 * first `plain` of lit; the scanner takes them one by one as they agree),
 * then the common start of the alternatives of a mandatory '(' directive
 * behind them (taken all or none).
 */
constexpr int SCANP_LEAD_MAX = 12; /* characters of lit */
constexpr int SCANP_LEAD_DEST = 4; /* destinations of skipped elements */

struct scanp_lead {
  uint64_t first[4];        /* bit c: the text may begin with byte c */
  char lit[SCANP_LEAD_MAX]; /* not terminated */
  unsigned char lit_len;
  unsigned char plain;      /* lit[0..plain) are plain characters */
  unsigned char skipped;    /* directives counted before the failure */
  unsigned char dests;      /* destinations the skipped elements take */
  char store[SCANP_LEAD_DEST]; /* into each: 's' "", 'i' or 'f' the missing
                                  value as int or float, 0 nothing */
};

struct scanp_prog {
  const char *pat;  /* the pattern (not owned) */
  int count;        /* elements taken apart */
  const char *rest; /* the pattern behind them, null when there is none */
  scanp_lead lead;
  scanp_elem elem[SCANP_PROG_MAX];
};

/* Reading a pattern into its elements and its lead. constexpr, and so
 * here: a decoder reads its patterns at compile time, and its screen then
 * works from constants. */
namespace scanp_detail {

constexpr int WIDTH_ANY = 999;              /* width of "1 or more" */
constexpr int WIDTH_CAP = 100000;           /* bound while reading a width */
constexpr bool is_space(unsigned char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }
constexpr bool is_blank(unsigned char c) { return c == ' ' || c == '\r' || c == '\t'; }
constexpr bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }
constexpr bool is_alpha(unsigned char c) {
  unsigned char l = static_cast<unsigned char>(c | 0x20);
  return l >= 'a' && l <= 'z';
}

constexpr bool is_set_pair(char c) { return c == 'A' || c == 'N' || c == '/'; }

/* One element of a pattern; a directive as written in the pattern when
 * its kind is '%'. */
using Directive = scanp_elem;

constexpr bool exact(const Directive &d) { return d.has_width && !d.less; }
constexpr bool optional(const Directive &d) {
  return d.conv == '(' && d.less && !d.has_width && d.miss == nullptr;
}

/* Records where an alternative ends (at end, within the text); alts
 * becomes -1 when they do not fit, and stays so. */
constexpr void note_alt_end(Directive *d, int *alts, int end) {
  if (*alts < 0) return;
  if (*alts == SCANP_ALT_MAX || end > 255) {
    *alts = -1;
    return;
  }
  d->alt_end[(*alts)++] = static_cast<unsigned char>(end);
}

/* Reads the directive that starts after a '%'. Returns the pattern
 * position behind it, or null when the directive is malformed. */
constexpr const char *parse_directive(const char *p, Directive *d) {
  if (*p == '*') {
    d->suppress = true;
    p++;
  }
  if (*p == '<') {
    d->less = true;
    p++;
  }
  if (is_digit(static_cast<unsigned char>(*p))) {
    int w = 0;
    while (is_digit(static_cast<unsigned char>(*p))) {
      w = w * 10 + (*p - '0') < WIDTH_CAP ? w * 10 + (*p - '0') : WIDTH_CAP;
      p++;
    }
    d->has_width = true;
    d->width = w;
  }
  if (*p == '!') {
    const char *q = p + 1;
    while (*q != '\0' && *q != '!') q++;
    if (*q == '\0' || q - (p + 1) > SCANP_MISSING_MAX) return nullptr;
    d->miss = p + 1;
    d->miss_len = static_cast<int>(q - (p + 1));
    p = q + 1;
  }
  d->conv = *p;
  switch (*p) {
    case '[': {
      p++;
      if (*p == '^') {
        d->negate = true;
        p++;
      }
      d->text = p;
      while (*p != '\0' && *p != ']') {
        if (*p == '/' && is_set_pair(p[1])) p++;
        p++;
      }
      if (*p == '\0') return nullptr;
      d->text_len = static_cast<int>(p - d->text);
      return p + 1;
    }
    case '(': {
      p++;
      d->text = p;
      int alts = 0;
      while (*p != '\0' && *p != ')') {
        if (*p == '|') note_alt_end(d, &alts, static_cast<int>(p - d->text));
        p++;
      }
      if (*p == '\0') return nullptr;
      d->text_len = static_cast<int>(p - d->text);
      note_alt_end(d, &alts, d->text_len);
      d->alts = static_cast<unsigned char>(alts > 0 ? alts : 0);
      return p + 1;
    }
    case 'd': case 'D': case 'f': case 'F': case 's': case 'S': case 'A':
    case 'N': case 'c': case 'w': case 'W': case 'n':
      if (d->conv == 'c' && !d->has_width && !d->less) {
        d->has_width = true; /* a bare %c is exactly one character */
        d->width = 1;
      }
      return p + 1;
    default:
      return nullptr;
  }
}

/* Set membership: the pairs "/A" any letter, "/N" any digit and "//" the
 * slash; the second character of a pair is a member itself (so "/N" also
 * admits 'N'). Every other character, a lone '/' included, stands for
 * itself. */
constexpr bool in_set(const char *set, int n, unsigned char c) {
  for (int i = 0; i < n; i++) {
    unsigned char m = static_cast<unsigned char>(set[i]);
    if (m == '/' && i + 1 < n && is_set_pair(set[i + 1])) {
      m = static_cast<unsigned char>(set[++i]);
      if (m == 'A' && is_alpha(c)) return true;
      if (m == 'N' && is_digit(c)) return true;
    }
    if (m == c) return true;
  }
  return false;
}

/* Reads the element of the pattern at p (not at its end) into *e; e->next
 * is null after a malformed directive. */
constexpr void parse_elem(const char *p, scanp_elem *e) {
  *e = scanp_elem{};
  e->width = WIDTH_ANY;
  if (*p != '%') {
    e->kind = *p == ' ' ? ' ' : 'c';
    e->text = p;
    e->next = p + 1;
    return;
  }
  e->next = parse_directive(p + 1, e);
  e->kind = e->next != nullptr ? '%' : '!';
  if (e->next == nullptr) e->text = p;
}

/* ---- the lead of a prepared pattern (see scanp_lead) ---- */

/* The element can take c as the first character of a match, by the rules
 * of the matchers in scanp.cpp. */
constexpr bool may_take(const scanp_elem &e, unsigned char c) {
  switch (e.kind) {
    case ' ': return is_space(c);
    case 'c': return c == static_cast<unsigned char>(*e.text);
    case '%': break;
    default: return true;
  }
  const bool miss_first = e.miss != nullptr && e.miss_len > 0 && c == static_cast<unsigned char>(*e.miss);
  switch (e.conv) {
    case 'd': case 'D': case 'f': case 'F': {
      const bool real = e.conv == 'f' || e.conv == 'F';
      const bool padded = e.conv == 'D' || e.conv == 'F';
      return is_digit(c) || c == '-' || (real && c == '.') || (padded && is_space(c)) ||
             (miss_first && e.width > 0);
    }
    case 's': return !is_space(c);
    case 'A': return is_alpha(c);
    case 'N': return is_digit(c);
    case 'w': return is_space(c);
    case 'W': return is_blank(c);
    case '[': return in_set(e.text, e.text_len, c) != e.negate;
    case '(':
      if (miss_first) return true;
      for (int i = 0; i < e.text_len; i++)
        if ((i == 0 || e.text[i - 1] == '|') && static_cast<unsigned char>(e.text[i]) == c) return true;
      return false;
    default: return true;
  }
}

/* What an element does at a byte it cannot take. */
enum class Idle {
  fails,   /* the walk stops there */
  counted, /* it matches, taking and storing nothing */
  passed,  /* it is passed over, not counted */
  unsure   /* it stores a value, or this is not worked out */
};

constexpr bool has_empty_alternative(const scanp_elem &e) {
  for (int i = 0; i <= e.text_len; i++) {
    const bool at_start = i == 0 || e.text[i - 1] == '|';
    const bool at_end = i == e.text_len || e.text[i] == '|';
    if (at_start && at_end) return true;
  }
  return false;
}

constexpr Idle idle(const scanp_elem &e) {
  if (e.kind == ' ' || e.kind == 'c') return Idle::fails;
  if (e.kind != '%') return Idle::unsure;
  switch (e.conv) {
    case 'd': case 'D': case 'f': case 'F':
      if (e.miss == nullptr) return Idle::fails;
      return e.miss_len > 0 && e.width > 0 ? Idle::passed : Idle::counted;
    case '(':
      if (e.miss != nullptr || has_empty_alternative(e) || optional(e)) return Idle::counted;
      return Idle::fails;
    case 'n': return Idle::unsure;
    default: return Idle::fails; /* takes at least one character */
  }
}

/* What an element that takes nothing stores into its destination. */
constexpr char idle_store(const scanp_elem &e, Idle k) {
  if (k != Idle::counted) return 0;
  switch (e.conv) {
    case 'd': case 'D': return 'i';
    case 'f': case 'F': return 'f';
    default: return optional(e) && !has_empty_alternative(e) ? 0 : 's';
  }
}

constexpr void make_lead(scanp_prog *prog) {
  scanp_lead &l = prog->lead;
  l = scanp_lead{};
  bool fails = false;
  for (int i = 0; i < prog->count && !fails; i++) {
    const scanp_elem &e = prog->elem[i];
    for (int c = 0; c < 256; c++)
      if (may_take(e, static_cast<unsigned char>(c))) l.first[c >> 6] |= uint64_t{1} << (c & 63);
    const Idle k = idle(e);
    if (k == Idle::unsure) break;
    fails = k == Idle::fails;
    if (fails) break;
    if (!e.suppress) {
      if (l.dests == SCANP_LEAD_DEST) break;
      l.store[l.dests++] = idle_store(e, k);
    }
    if (k == Idle::counted) l.skipped++;
  }
  if (!fails) {
    for (uint64_t &w : l.first) w = ~uint64_t{0};
    l.skipped = l.dests = 0;
  }

  int i = 0;
  for (; i < prog->count && prog->elem[i].kind == 'c' && l.lit_len < SCANP_LEAD_MAX; i++)
    l.lit[l.lit_len++] = *prog->elem[i].text;
  l.plain = l.lit_len;
  if (i == prog->count || l.lit_len == SCANP_LEAD_MAX) return;
  const scanp_elem &e = prog->elem[i];
  if (e.kind != '%' || e.conv != '(' || idle(e) != Idle::fails) return;
  /* the common start of the alternatives, none of them empty */
  const char *end = e.text + e.text_len;
  int common = -1;
  for (const char *a = e.text;;) {
    const char *bar = a;
    while (bar < end && *bar != '|') bar++;
    if (bar == end) bar = nullptr;
    const int n = static_cast<int>((bar != nullptr ? bar : end) - a);
    int k = 0;
    while (k < n && (common < 0 || k < common) && a[k] == e.text[k]) k++;
    common = k;
    if (bar == nullptr) break;
    a = bar + 1;
  }
  for (int k = 0; k < common && l.lit_len < SCANP_LEAD_MAX; k++) l.lit[l.lit_len++] = e.text[k];
}

}  // namespace scanp_detail

/* Prepares prog for pat, its lead included; returns 1, or 0 when part of
 * pat is left to be read at each scan. */
constexpr int scanp_compile(scanp_prog *prog, const char *pat) {
  prog->pat = pat;
  prog->count = 0;
  prog->rest = nullptr;
  for (const char *p = pat; p != nullptr && *p != '\0'; p = prog->elem[prog->count - 1].next) {
    if (prog->count == SCANP_PROG_MAX) {
      prog->rest = p;
      scanp_detail::make_lead(prog);
      return 0;
    }
    scanp_detail::parse_elem(p, &prog->elem[prog->count++]);
  }
  scanp_detail::make_lead(prog);
  return 1;
}

/* scanp with a prepared pattern and the destinations in an array. */
int scanp_run(parse_param *param, const scanp_prog *prog, void *const *dest);

/* Answers a try of prog at the cursor that its lead shows cannot match
 * (or at the end of the text): returns 1 with the count scanp_run would
 * return in *result, the stores it would make into dest (as for
 * scanp_run), and len, assigned, matched and done as it would leave them;
 * the trace is not written. Returns 0, changing nothing, when scanp_run
 * has to decide. Inline: it answers most tries of a decoder, in a few
 * instructions each. */
[[gnu::always_inline]] inline int scanp_screen(parse_param *param, const scanp_prog *prog,
                                                void *const *dest, int *result) {
  const scanp_lead &l = prog->lead;
  const int off = param->off;
  int value = 0, len = 0, matched = 0, assigned = 0;
  if (param->ptr != nullptr && off >= 0 && off < param->length) {
    const char *s = param->ptr + off;
    const unsigned char c = static_cast<unsigned char>(*s);
    if ((l.first[c >> 6] >> (c & 63) & 1) == 0) {
      value = matched = l.skipped;
      for (int i = 0; i < l.dests; i++) {
        if (l.store[i] == 0 || dest[i] == nullptr) continue;
        if (l.store[i] == 's') *static_cast<char *>(dest[i]) = '\0';
        if (l.store[i] == 'i') *static_cast<int *>(dest[i]) = SCANP_MISSING;
        if (l.store[i] == 'f') *static_cast<float *>(dest[i]) = static_cast<float>(SCANP_MISSING);
        assigned++;
      }
    } else {
      const int avail = param->length - off;
      int k = 1;
      while (k < l.lit_len && k < avail && s[k] == l.lit[k]) k++;
      if (k >= l.lit_len) return 0;
      len = k < l.plain ? k : l.plain; /* the plain characters that agreed */
    }
  } else {
    value = -1;
  }
  param->len = len;
  param->matched = matched;
  param->assigned = assigned;
  param->done = 0;
  *result = value;
  return 1;
}

/* Cursor moves; each returns 1. The cursor is kept within 0..length. */
int scanp_inc(parse_param *param);               /* off += len */
int scanp_inc_off(parse_param *param, int off);  /* off += off */
int scanp_off(parse_param *param, int off);      /* off = off */

int scanp_get_off(const parse_param *param);
/* The text at the cursor. */
char *scanp_str(const parse_param *param);
/* The character at cursor + off; '\0' outside the text. */
char scanp_char(const parse_param *param, int off);
/* Writes ch at cursor + off and returns ch; outside the text nothing is
 * written and 0 is returned. */
int scanp_replace(parse_param *param, int off, int ch);
/* Finds the first occurrence of str in the whole text (not from the
 * cursor); sets the cursor there and returns 1, else returns 0. */
int scanp_search(parse_param *param, const char *str);

/* The literal text every match of pat must begin with: leading plain
 * characters, or the common start of the alternatives of a leading
 * mandatory '(' directive ("RVR%*d/%*s " gives "RVR", "%*(SLP|SLPNO) "
 * gives "SLP", "%d" gives ""). Writes at most size-1 characters and a
 * terminator into buf and returns its length. A caller that keeps the
 * prefix can skip scanp() when the text at the cursor does not begin with
 * it. */
int scanp_prefix(const char *pat, char *buf, int size);

#endif
