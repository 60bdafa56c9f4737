#include "duver/scanp.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "duver/mess.h"

namespace {

using namespace scanp_detail;

constexpr M_type SCANP_TRACE = M_DEBUGD;
constexpr int TRACE_TEXT = 50; /* text shown by a trace line */

/* n characters of a and b agree; for the short texts of patterns. */
inline bool same(const char *a, const char *b, int n) {
  for (int i = 0; i < n; i++)
    if (a[i] != b[i]) return false;
  return true;
}

/* Per-call state of one match. */
struct Match {
  const char *begin; /* text at the cursor */
  const char *s;     /* next character to match */
  const char *end;   /* end of the text */
  int matched = 0;
  int assigned = 0;
};

/* Where the destinations come from: the caller's argument list, used in
 * place (VaList is va_list as the caller holds it; a copy would cost a
 * va_copy per scan), or an array of pointers. */
template <typename VaList>
struct ArgDests {
  VaList &ap;
  /* each pointer is taken with the type the directive needs */
  void *take(const Directive &d) {
    switch (d.conv) {
      case 'd': case 'D': case 'n': return va_arg(ap, int *);
      case 'f': case 'F': return va_arg(ap, float *);
      default: return va_arg(ap, char *);
    }
  }
};

struct ArrayDests {
  void *const *next;
  void *take(const Directive &) { return *next++; }
};

/* The destination of a directive (an int, float or char pointer as its
 * conversion says), null when it has none; a directive passed over still
 * uses up its pointer. */
template <typename Dests>
inline void *fetch_dest(Dests &from, const Directive &d) {
  return d.suppress ? nullptr : from.take(d);
}

inline void count(Match *m, void *dest, bool stored) {
  m->matched++;
  if (stored && dest != nullptr) m->assigned++;
}

inline void store_text(void *dest, const char *src, int n, bool terminate) {
  if (dest == nullptr) return;
  char *c = static_cast<char *>(dest);
  std::memcpy(c, src, static_cast<size_t>(n));
  if (terminate) c[n] = '\0';
}

/* Decimal value of [p, q): optional '-', digits; saturates at the int
 * range. */
int to_int(const char *p, const char *q) {
  bool neg = false;
  if (p < q && *p == '-') {
    neg = true;
    p++;
  }
  long long v = 0;
  for (; p < q; p++) {
    if (v < 10000000000LL) v = v * 10 + (*p - '0');
  }
  if (neg) v = -v;
  return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

float to_float(const char *p, const char *q) {
  /* whole numbers of up to seven digits, nearly all of them, are exact */
  const char *d = p < q && *p == '-' ? p + 1 : p;
  if (d < q && q - d <= 7) {
    int n = 0;
    const char *x = d;
    while (x < q && is_digit(static_cast<unsigned char>(*x))) n = n * 10 + (*x++ - '0');
    if (x == q) return d > p ? -static_cast<float>(n) : static_cast<float>(n);
  }
  float v = 0.0f;
  auto r = std::from_chars(p, q, v);
  if (r.ec == std::errc::result_out_of_range) {
    /* from_chars leaves v alone; take what strtof makes of it (inf or 0) */
    char buf[SCANP_CONV_MAX + 1];
    size_t n = std::min<size_t>(static_cast<size_t>(q - p), SCANP_CONV_MAX);
    std::memcpy(buf, p, n);
    buf[n] = '\0';
    v = std::strtof(buf, nullptr);
  }
  return v;
}

/* d, D, f, F. Returns false when the walk must stop. */
[[gnu::always_inline]] inline bool match_number(Match *m, const Directive &d, void *dest) {
  const char *start = m->s;
  const char *lim = start + std::min<long>({d.width, SCANP_CONV_MAX, m->end - start});
  const bool real = d.conv == 'f' || d.conv == 'F';
  const bool padded = d.conv == 'D' || d.conv == 'F';
  const char *q = start;
  if (padded)
    while (q < lim && is_space(static_cast<unsigned char>(*q))) q++;
  const char *num = q;
  if (q < lim && *q == '-') q++;
  int digits = 0;
  while (q < lim && is_digit(static_cast<unsigned char>(*q))) q++, digits++;
  if (real) {
    if (q < lim && *q == '.') {
      q++;
      while (q < lim && is_digit(static_cast<unsigned char>(*q))) q++, digits++;
    }
    if (digits > 0 && q < lim && (*q == 'e' || *q == 'E')) {
      const char *e = q + 1;
      if (e < lim && (*e == '+' || *e == '-')) e++;
      const char *ed = e;
      while (e < lim && is_digit(static_cast<unsigned char>(*e))) e++;
      if (e > ed) q = e; /* else the letter is given back */
    }
  }
  const char *num_end = q;

  if (digits == 0) {
    if (d.miss == nullptr) return false;
    int n = std::min(d.miss_len, d.width);
    if (n <= m->end - start && same(start, d.miss, n)) {
      if (dest != nullptr && real) *static_cast<float *>(dest) = static_cast<float>(SCANP_MISSING);
      if (dest != nullptr && !real) *static_cast<int *>(dest) = SCANP_MISSING;
      m->s = start + n;
      count(m, dest, true);
    }
    return true; /* matched as missing, or passed over */
  }
  if (padded)
    while (q < lim && is_space(static_cast<unsigned char>(*q))) q++;
  if (exact(d) && q - start < d.width) return false;
  if (dest != nullptr && real) *static_cast<float *>(dest) = to_float(num, num_end);
  if (dest != nullptr && !real) *static_cast<int *>(dest) = to_int(num, num_end);
  m->s = q;
  count(m, dest, true);
  return true;
}

/* s, S, A, N, c, w, W and sets. */
[[gnu::always_inline]] inline bool match_chars(Match *m, const Directive &d, void *dest) {
  const char *start = m->s;
  const char *lim = start + std::min<long>({d.width, SCANP_CONV_MAX, m->end - start});
  const char *q = start;
  switch (d.conv) {
    case 's': while (q < lim && !is_space(static_cast<unsigned char>(*q))) q++; break;
    case 'S': case 'c': q = lim; break;
    case 'A': while (q < lim && is_alpha(static_cast<unsigned char>(*q))) q++; break;
    case 'N': while (q < lim && is_digit(static_cast<unsigned char>(*q))) q++; break;
    case 'w': while (q < lim && is_space(static_cast<unsigned char>(*q))) q++; break;
    case 'W': while (q < lim && is_blank(static_cast<unsigned char>(*q))) q++; break;
    case '[':
      while (q < lim && in_set(d.text, d.text_len, static_cast<unsigned char>(*q)) != d.negate) q++;
      break;
    default: break;
  }
  int n = static_cast<int>(q - start);
  if (n == 0 || (exact(d) && n < d.width)) return false;
  store_text(dest, start, n, d.conv != 'c');
  m->s = q;
  count(m, dest, true);
  return true;
}

/* (alt|alt...): the first alternative the text begins with. */
[[gnu::always_inline]] inline bool match_alternatives(Match *m, const Directive &d, void *dest) {
  const long avail = m->end - m->s;
  const char *set_end = d.text + d.text_len;
  for (int i = 0, from = 0; i < d.alts; from = d.alt_end[i++] + 1) {
    /* where the alternatives end is known: each is compared in one go */
    const char *a = d.text + from;
    const int n = d.alt_end[i] - from;
    if (n > avail || (n > 0 && (*a != *m->s || !same(a, m->s, n)))) continue;
    store_text(dest, a, std::min(n, SCANP_CONV_MAX), true);
    m->s += n;
    count(m, dest, true);
    return true;
  }
  for (const char *a = d.text; d.alts == 0;) {
    const char *x = a;
    const char *t = m->s;
    while (x < set_end && *x != '|' && t < m->end && *t == *x) x++, t++;
    if (x == set_end || *x == '|') {
      int n = static_cast<int>(x - a);
      store_text(dest, a, std::min(n, SCANP_CONV_MAX), true);
      m->s = t;
      count(m, dest, true);
      return true;
    }
    while (x < set_end && *x != '|') x++;
    if (x == set_end) break;
    a = x + 1;
  }
  if (d.miss != nullptr) {
    int k = 0;
    while (k < d.miss_len && k < avail && m->s[k] == d.miss[k]) k++;
    store_text(dest, "", 0, true);
    m->s += k;
    count(m, dest, true);
    return true;
  }
  if (optional(d)) {
    count(m, dest, false);
    return true;
  }
  return false;
}

[[gnu::always_inline]] inline bool match_directive(Match *m, const Directive &d, void *dest) {
  switch (d.conv) {
    case 'd': case 'D': case 'f': case 'F': return match_number(m, d, dest);
    case '(': return match_alternatives(m, d, dest);
    case 'n':
      if (dest != nullptr) *static_cast<int *>(dest) = static_cast<int>(m->s - m->begin);
      count(m, dest, true);
      return true;
    default: return match_chars(m, d, dest);
  }
}

inline int trace_len(const char *s, const char *end) {
  return static_cast<int>(std::min<long>(TRACE_TEXT, end - s));
}

/* Matches one element at the cursor. Returns false when the walk must
 * stop. */
template <typename Dests>
[[gnu::always_inline]] inline bool match_elem(Match *m, const scanp_elem &e, const char *pat, Dests &dests) {
  switch (e.kind) {
    case '%': return match_directive(m, e, fetch_dest(dests, e));
    case ' ':
      if (m->s >= m->end || !is_space(static_cast<unsigned char>(*m->s))) return false;
      while (m->s < m->end && is_space(static_cast<unsigned char>(*m->s))) m->s++;
      return true;
    case 'c':
      if (m->s >= m->end || *m->s != *e.text) return false;
      m->s++;
      return true;
    default:
      MESS_print(M_WARN, "scanp: malformed directive at \"%s\" in pattern \"%s\"\n", e.text, pat);
      return false;
  }
}

/* Matches the elements in turn, with a trace line behind each that
 * matched when Trace is set. Returns whether all of them matched. */
template <bool Trace, typename Dests>
inline bool walk(Match *m, const char *pat, const scanp_elem *elems, int count, const char *rest,
                 Dests &dests) {
  for (int i = 0; i < count; i++) {
    if (!match_elem(m, elems[i], pat, dests)) return false;
    if (Trace) MESS_print(SCANP_TRACE, "     :%s:%.*s:\n", elems[i].next, trace_len(m->s, m->end), m->s);
  }
  while (rest != nullptr && *rest != '\0') {
    scanp_elem e;
    parse_elem(rest, &e);
    if (!match_elem(m, e, pat, dests)) return false;
    rest = e.next;
    if (Trace) MESS_print(SCANP_TRACE, "     :%s:%.*s:\n", rest, trace_len(m->s, m->end), m->s);
  }
  return true;
}

/*
 * One scan: the elements of a prepared pattern first (elems, count), then
 * whatever of the pattern text follows them (rest; the whole pattern when
 * nothing was prepared), read element by element.
 */
template <typename Dests>
int scan(parse_param *param, const char *pat, const scanp_elem *elems, int count, const char *rest,
         Dests &dests) {
  param->len = param->assigned = param->matched = param->done = 0;
  if (pat == nullptr || *pat == '\0' || param->ptr == nullptr || param->off < 0 ||
      param->off >= param->length)
    return -1;

  const bool trace = MESS_check(SCANP_TRACE) != 0;
  Match m;
  m.begin = m.s = param->ptr + param->off;
  m.end = param->ptr + param->length;
  const bool ok = trace ? walk<true>(&m, pat, elems, count, rest, dests)
                        : walk<false>(&m, pat, elems, count, rest, dests);

  param->done = ok ? 1 : 0;
  param->len = static_cast<int>(m.s - m.begin);
  param->assigned = m.assigned;
  param->matched = m.matched;
  if (trace)
    MESS_print(SCANP_TRACE, "SCANP:%.*s:%s:%d:%d:%d:%d:%d\n", trace_len(m.begin, m.end), m.begin, pat,
               param->off, param->len, param->done, param->assigned, param->matched);
  return m.matched;
}

}  // namespace

int scanp_set(parse_param *param, char *str) {
  param->ptr = str;
  param->length = str != nullptr ? static_cast<int>(std::min<size_t>(std::strlen(str), INT_MAX)) : 0;
  param->off = 0;
  param->len = param->assigned = param->matched = param->done = 0;
  return 1;
}

int vscanp(parse_param *param, const char *pat, va_list ap) {
  ArgDests<decltype(ap)> dests{ap};
  return scan(param, pat, nullptr, 0, pat, dests);
}

int scanp(parse_param *param, const char *pat, ...) {
  va_list ap;
  va_start(ap, pat);
  int n = vscanp(param, pat, ap);
  va_end(ap);
  return n;
}

int scanp_run(parse_param *param, const scanp_prog *prog, void *const *dest) {
  ArrayDests dests{dest};
  return scan(param, prog->pat, prog->elem, prog->count, prog->rest, dests);
}

namespace {
inline int clamp_off(const parse_param *param, long off) {
  return static_cast<int>(std::clamp<long>(off, 0, param->length));
}
}  // namespace

int scanp_inc(parse_param *param) {
  param->off = clamp_off(param, static_cast<long>(param->off) + param->len);
  return 1;
}

int scanp_inc_off(parse_param *param, int off) {
  param->off = clamp_off(param, static_cast<long>(param->off) + off);
  return 1;
}

int scanp_off(parse_param *param, int off) {
  param->off = clamp_off(param, off);
  return 1;
}

int scanp_get_off(const parse_param *param) { return param->off; }

char *scanp_str(const parse_param *param) {
  if (param->ptr == nullptr) return nullptr;
  return param->ptr + clamp_off(param, param->off);
}

char scanp_char(const parse_param *param, int off) {
  long i = static_cast<long>(param->off) + off;
  if (param->ptr == nullptr || i < 0 || i >= param->length) return '\0';
  return param->ptr[i];
}

int scanp_replace(parse_param *param, int off, int ch) {
  long i = static_cast<long>(param->off) + off;
  if (param->ptr == nullptr || i < 0 || i >= param->length) return 0;
  param->ptr[i] = static_cast<char>(ch);
  return ch;
}

int scanp_search(parse_param *param, const char *str) {
  if (param->ptr == nullptr || str == nullptr) return 0;
  size_t at = std::string_view(param->ptr, static_cast<size_t>(param->length)).find(str);
  if (at == std::string_view::npos) return 0;
  param->off = static_cast<int>(at);
  return 1;
}

int scanp_prefix(const char *pat, char *buf, int size) {
  int n = 0;
  auto put = [&](const char *src, int k) {
    int room = size - 1 - n;
    if (k > room) k = room;
    if (k > 0) std::memcpy(buf + n, src, static_cast<size_t>(k));
    n += std::max(k, 0);
  };
  if (size <= 0) return 0;
  const char *p = pat;
  while (p != nullptr && *p != '\0' && *p != ' ') {
    if (*p != '%') {
      put(p, 1);
      p++;
      continue;
    }
    Directive d;
    parse_elem(p, &d);
    const char *next = d.next;
    if (next == nullptr || d.conv != '(' || d.miss != nullptr || optional(d)) break;
    /* common start of all alternatives */
    const char *set_end = d.text + d.text_len;
    int common = -1;
    int alts = 0;
    for (const char *a = d.text;; alts++) {
      const char *bar = static_cast<const char *>(std::memchr(a, '|', static_cast<size_t>(set_end - a)));
      int k = static_cast<int>((bar != nullptr ? bar : set_end) - a);
      if (common >= 0) {
        int j = 0;
        while (j < common && j < k && a[j] == d.text[j]) j++;
        k = j;
      }
      common = k;
      if (bar == nullptr) break;
      a = bar + 1;
    }
    put(d.text, common);
    if (alts > 0 || common == 0) break;
    p = next;
  }
  buf[n] = '\0';
  return n;
}
