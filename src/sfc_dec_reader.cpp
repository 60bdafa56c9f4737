/*
 * Raw bulletin reader: splits bulletins into station reports.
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
/* Trace masks. */
constexpr M_type M_TRACE_LINE = M_DEBUGD; /* line classes */

/* Reads one white-space separated token of at most max characters from *p,
 * as "%<max>s" does: leading white space skipped, a longer token left in part
 * for the next read. out (max + 1 bytes) is written only when a token is
 * there; out may be null to skip the token. Returns 1, or 0 at the end. */
int take_token(const char **p, char *out, int max) {
  const unsigned char *s = reinterpret_cast<const unsigned char *>(*p);
  while (c_isspace(*s)) s++;
  if (!*s) {
    *p = reinterpret_cast<const char *>(s);
    return 0;
  }
  int n = 0;
  while (*s && !c_isspace(*s) && n < max) {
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
  while (c_isspace(*s)) s++;
  int n = 0, neg = 0, val = 0, digits = 0;
  if ((*s == '-' || *s == '+') && n < width) {
    neg = *s == '-';
    s++;
    n++;
  }
  while (c_isdigit(*s) && n < width) {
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

/* A day-time group of six digits, with or without its "Z". */
bool is_day_time(const char *s) {
  for (int i = 0; i < 6; i++)
    if (!c_isdigit(s[i])) return false;
  return s[6] == '\0' || (s[6] == 'Z' && s[7] == '\0');
}

/* Reads the next raw line into the look-ahead buffer; at the end of the file
 * the buffer is emptied, so nothing read from one file is left for the next. */
int read_line(FILE *ifile) {
  int n = fgetnline(ifile, R.cur_line, SFC_RAW_LINE);
  if (n < 0) R.cur_line[0] = '\0';
  return n;
}

/* A NUL inside the n bytes of a line just read is line noise, as other
 * control bytes are: it becomes a blank, so that the text behind it is
 * kept. Run after the heading check, which wants the line as read. */
void blank_nuls(int n) {
  for (int i = 0; i < n && i < SFC_RAW_LINE; i++)
    if (R.cur_line[i] == '\0') R.cur_line[i] = ' ';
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

SFC_bulletin SFC_raw_bulletin(int format, int bulletin) { return {format, bulletin, R.prhour}; }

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
  if (n == 0) return SFC_FMT_NONE;
  if (n == 2 && id[0] == '*') return SFC_FMT_NONE;
  if (n == 1) {
    if (is(id, "METAR")) R.pr_type = SFC_FMT_METAR;
    if (is(id, "SPECI")) R.pr_type = SFC_FMT_SPECI;
    return SFC_FMT_TEXT;
  }

  int kind = SFC_FMT_TEXT;
  bool good = false;
  if (is(id, "METAR") || is(id, "SPECI")) {
    kind = id[0] == 'M' ? SFC_FMT_METAR : SFC_FMT_SPECI;
    n = read_two_tokens(line, 1, id, rep_type);
    if (is(id, "COR")) n = read_two_tokens(line, 2, id, rep_type);
    good = true;
  } else if (is(id, "LWIS")) {
    n = read_two_tokens(line, 1, id, rep_type);
    good = true;
    kind = SFC_FMT_METAR;
  }

  size_t id_len = strlen(id), rt_len = strlen(rep_type);
  bool sa_prefix = str_starts(id, "SA") || str_starts(id, "SP");
  if ((id_len == 5 || id_len == 6) && sa_prefix && (rt_len == 4 || n == 1)) return SFC_FMT_NONE;
  if (kind == SFC_FMT_METAR && id_len == 7) return SFC_FMT_NONE;
  /* "METAR 060000": the collective's day-time group, no station */
  if ((kind == SFC_FMT_METAR || kind == SFC_FMT_SPECI) && is_day_time(id)) return SFC_FMT_NONE;

  if (id_len == 4 && is(rep_type, "RMK")) {
    good = true;
    kind = SFC_FMT_METAR;
  }
  if (id_len == 4 && rt_len > 3) {
    if ((line[0] == ' ' && line[1] == ' ') || is(id, "PCPN") ||
        is(id, "TSNO"))
      return SFC_FMT_TEXT;
    good = c_isalpha(id[0]);
    for (int i = 0; i < 4; i++) {
      if (i == 0 && (is(rep_type, "METAR") || is(rep_type, "AUTO"))) break;
      char c = rep_type[i];
      if (i == 0 && (c == 'E' || c == 'V')) continue;
      if (i == 1 && c == 'R') continue;
      if (i == 2 && c == 'B') continue;
      if (!c_isdigit(c)) good = false;
    }
    if (good && kind == SFC_FMT_TEXT) kind = R.pr_type == SFC_FMT_SPECI ? SFC_FMT_SPECI : SFC_FMT_METAR;
  }
  if ((strchr("SRUNA", rep_type[0]) && in_list(rep_type, SA_TYPES)) || (is(rep_type, "COR") && !is(id, "METAR"))) {
    if (kind == SFC_FMT_TEXT) kind = SFC_FMT_SA;
    if (is(rep_type, "SP") || is(rep_type, "USP")) kind = SFC_FMT_SA_SPECIAL;
    good = true;
  }
  return good ? kind : SFC_FMT_TEXT;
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
    if (str_starts(data, "SACN") || str_starts(data, "SPCN"))
      *bulletin = SFC_BULL_CANADA;
    else if (str_starts(data, "SAMX"))
      *bulletin = SFC_BULL_MEXICO;
    else if (starts_with_any(data, US_HEADINGS))
      *bulletin = SFC_BULL_US;
    else
      *bulletin = SFC_BULL_OTHER;
    R.pr_type = 0;
  }
  if (data[0] == '*' && data[1] == '*') {
    read_prhour(data + 2, 2);
    if (str_starts(data, "** 215") || str_starts(data, "** 216"))
      *bulletin = SFC_BULL_CANADA;
    else if (str_starts(data, "** 217"))
      *bulletin = SFC_BULL_MEXICO;
    else if (str_starts(data, "** SACN") || str_starts(data, "** SPCN"))
      *bulletin = SFC_BULL_CANADA;
    else if (str_starts(data, "** SAMX"))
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
    int n = read_line(ifile);
    SFC_chk_locate(R.cur_line, bulletin);
    blank_nuls(n);
    clean_line(R.cur_line);
    *format = SFC_chk_type(R.cur_line, id, rep_type);
  }

  str_copy(data, SFC_RAW_DATA + 1, R.cur_line);
  int got = read_line(ifile);
  blank_nuls(got);
  clean_line(R.cur_line);

  char next_id[SFC_RAW_ID + 1], next_type[SFC_RAW_ID + 1];
  for (int lines = 0; got > 0 && lines < 4; lines++) {
    if (SFC_chk_type(R.cur_line, next_id, next_type) != 0) break;
    strmcat(data, " ", SFC_RAW_DATA);
    strmcat(data, R.cur_line, SFC_RAW_DATA);
    got = read_line(ifile);
    blank_nuls(got);
    clean_line(R.cur_line);
    const char *end = data + strlen(data);
    while (end > data && end[-1] == ' ') end--;
    if (end > data && end[-1] == '=') break;
  }
  strmcat(data, " ", SFC_RAW_DATA);
  /* every line was cleaned as it was read: no control or 8-bit bytes */
  if (char *eq = strrchr(data, '=')) *eq = ' ';

  int kind = *format % 8;
  if (*bulletin == SFC_BULL_OTHER && (kind == SFC_FMT_METAR || kind == SFC_FMT_SPECI)) {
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

