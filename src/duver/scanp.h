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

/* Prepares prog for pat, its lead included; returns 1, or 0 when part of
 * pat is left to be read at each scan. */
int scanp_compile(scanp_prog *prog, const char *pat);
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
