#include "duver/files.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

#include "duver/datim.h"
#include "duver/flag.h"
#include "duver/mess.h"
#include "duver/resrc.h"
#include "duver/string.h"
#include "duver/system.h"

namespace {

constexpr int32_t MISS = DATE_MISSING;
constexpr int64_t DAY_SECS = 86400;
constexpr int64_t START_PERIOD = 3600;    /* period before any template was used */
constexpr int64_t NO_PERIOD_STEP = 100000; /* iteration step of a template without times */
constexpr int LATEST_STEPS = 500;          /* files tried by a latest-file search */
constexpr int ANSWER_LEN = 80;             /* typed file name: 79 characters */
constexpr int OVERWRITE_LEN = 10;          /* overwrite answer: 9 characters */

const Date NO_DATE = {MISS, MISS, MISS, MISS, MISS, MISS, MISS, MISS};

/* What FILE_save_name_conv keeps. */
struct SavedConv {
  int64_t late_off = START_PERIOD;
  std::string conv, hconv, ext, filename;
  int filename_type = 0;
  long min_size = 0;
};

struct FileState {
  std::string conv;  /* template */
  std::string hconv; /* header template */
  std::string ext;   /* extension, FILE_EXT_LEN - 1 characters at most */
  long min_size = 0; /* usable file: more bytes than this */
  long user_min_size = -1;
  int64_t late_off = START_PERIOD; /* period of the template, seconds */
  std::string filename;
  int filename_type = 0; /* 1 given or resolved, 0 made from the current time */
  Date set = NO_DATE;       /* requested date */
  Date file_date = NO_DATE; /* date of the last name */
  std::string keys[256];
  SavedConv saved;
  /* iteration */
  std::vector<std::string> names;
  size_t index = 0;
  Date first = NO_DATE;
  int64_t range = 0;  /* seconds, negative for earlier files */
  int64_t offset = 0; /* step between files, seconds */
  int64_t nsecs = 0;  /* running offset from the first date */
  int64_t def_range = 0;
};
FileState S;

bool is_sep(char c) { return c == '/' || c == '\\' || c == ':'; }

/* Resource behind a path field letter, or null for another letter. */
const char *path_resource(char letter) {
  switch (letter) {
    case 'C': return "con_path";
    case 'D': return "data_path";
    case 'F': return "file_path";
    case 'R': return "raw_path";
    case 'G': return "grid_path";
    case 'I': return "image_path";
    case 'W': return "watch_path";
    case 'T': return "text_path";
    case 'M': return "model_path";
    case 'S': return "sat_path";
    default: return nullptr;
  }
}

/* One "%" field of a template: an optional step, then a letter, or a
 * resource name in braces. */
struct Field {
  int step = 1;
  bool has_step = false;
  char letter = '\0';
  std::string resource; /* for "%{name}" */
};

/* Reads the field after a "%"; returns the text behind it. */
const char *parse_field(const char *p, Field *f) {
  if (c_isdigit(*p)) {
    long n = 0;
    while (c_isdigit(*p)) {
      if (n < 10000) n = n * 10 + (*p - '0');
      p++;
    }
    f->has_step = true;
    f->step = n > 0 ? static_cast<int>(n) : 1;
  }
  if (*p == '\0') return p;
  if (*p == '{') {
    const char *close = strchr(p, '}');
    f->letter = '{';
    if (close == nullptr) {
      f->resource = p + 1;
      return p + strlen(p);
    }
    f->resource.assign(p + 1, static_cast<size_t>(close - p - 1));
    return close + 1;
  }
  f->letter = *p;
  return p + 1;
}

std::string value_or_dot(const char *v) { return (v != nullptr && *v) ? v : "."; }

/* A name that brings its own folder: a full path, or a relative name with
 * a "/" in it ("raw/2020010600_sao.wmo"). Its folder stands for the path
 * fields of the template (a relative one below the field's directory). */
bool has_dir(const char *name) {
  return FILE_fullpath(name) || (name != nullptr && strchr(name, '/') != nullptr);
}

/* Refuses a name that does not fit the FILE_NAME_LEN buffers of the
 * callers: cut, it would name another file. */
bool name_fits(const char *who, const std::string &name) {
  if (name.size() < FILE_NAME_LEN) return true;
  MESS_print(M_WARN, "%s: File name longer than %zu characters: %s\n", who, FILE_NAME_LEN - 1,
             name.c_str());
  return false;
}

/* Directory of a path field: the leading directories of the current name
 * when that was given as a full path, else the resource, else ".". */
std::string field_dir(const Field &f) {
  if (f.letter == '{') {
    const char *v = RES_get(f.resource.c_str());
    return v != nullptr ? v : "";
  }
  if (S.filename_type == 1 && has_dir(S.filename.c_str())) {
    size_t slash = S.filename.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : S.filename.substr(0, slash);
  }
  return value_or_dot(RES_get(path_resource(f.letter)));
}

std::string key_value(const Field &f) {
  const std::string &v = S.keys[static_cast<unsigned char>(f.letter)];
  if (v.empty()) return "0";
  return f.has_step ? v.substr(0, static_cast<size_t>(f.step)) : v;
}

std::string two(int v) {
  char b[16];
  snprintf(b, sizeof b, "%2.2d", v < 0 ? 0 : v);
  return b;
}

/* "~" alone or "~user" in front of a name becomes the home directory. */
std::string expand_user(const char *file) {
  char full[FILE_NAME_LEN];
  FILE_add_user_path(file, full);
  return full;
}

/* Position of a "#" that starts date digits, skipping the "#" of a
 * latest-file count ("la#5", "l#5"); npos when there is none. */
size_t find_date_hash(const std::string &s, size_t from) {
  for (size_t i = s.find('#', from); i != std::string::npos; i = s.find('#', i + 1)) {
    bool count = (i >= 1 && s[i - 1] == 'l') || (i >= 2 && s[i - 2] == 'l' && s[i - 1] == 'a');
    if (!count) return i;
  }
  return std::string::npos;
}

/* Reads date digits: year (4), then month, day, hour, minute (2 each) as
 * far as they are present. Returns the characters used. */
size_t read_date_digits(const char *p, Date *d) {
  static const int widths[5] = {4, 2, 2, 2, 2};
  int32_t *parts[5] = {&d->year, &d->month, &d->day, &d->hour, &d->min};
  size_t used = 0;
  for (int k = 0; k < 5; k++) {
    int v = 0;
    for (int i = 0; i < widths[k]; i++) {
      if (!c_isdigit(p[used + i])) return used;
      v = v * 10 + (p[used + i] - '0');
    }
    *parts[k] = v;
    used += widths[k];
  }
  return used;
}

/* The requested date overrides the given one part by part; a negative
 * request rounds the given value. */
int32_t want_part(int32_t set, int32_t have) {
  if (set == MISS) return have;
  return DATE_round_part(set, have);
}

/* Period in units of a day, hour or minute field: the step, or the step of
 * a rounding request in the requested date. */
int field_period(const Field &f, int32_t set) {
  if (set != MISS && set < 0) {
    int n = static_cast<int>((-static_cast<int64_t>(set)) % 100);
    return n > 0 ? n : 1;
  }
  return f.step;
}

long file_size(const std::string &name) {
  std::string full = expand_user(name.c_str());
  struct stat st;
  if (stat(full.c_str(), &st) != 0) return -1;
  return static_cast<long>(st.st_size);
}

/* Walks the convention's template: braces vanish, blanks become "_", "%%"
 * gives "%", and every other field goes to field(f, out), which appends
 * its text and returns true when that text is a directory ending in "/"
 * (the template's own "/" right behind it is then skipped). */
template <typename F>
std::string walk_template(F field) {
  std::string out;
  const char *p = S.conv.c_str();
  while (*p) {
    char c = *p;
    if (c == '{' || c == '}') {
      p++;
      continue;
    }
    if (c != '%') {
      out += c == ' ' ? '_' : c;
      p++;
      continue;
    }
    Field f;
    p = parse_field(p + 1, &f);
    if (f.letter == '\0') continue;
    if (f.letter == '%') {
      out += '%';
      continue;
    }
    if (field(f, out) && *p == '/') p++;
  }
  return out;
}

/* Expands the template for a date (set parts win) into a name. */
std::string expand(const Date *date) {
  Date d = date != nullptr ? *date : S.file_date;
  Date e = d;
  e.year = want_part(S.set.year, d.year);
  e.month = want_part(S.set.month, d.month);
  e.day = want_part(S.set.day, d.day);
  e.hour = want_part(S.set.hour, d.hour);
  e.min = want_part(S.set.min, d.min);
  int64_t period = -1;
  auto note = [&](int64_t p) {
    if (period < 0 || p < period) period = p;
  };
  std::string name = walk_template([&](const Field &f, std::string &out) {
    switch (f.letter) {
      case 'Y': {
        char b[16];
        if (e.year == MISS) {
          out += "0000";
        } else {
          e.year = e.year / f.step * f.step;
          snprintf(b, sizeof b, "%4.4d", e.year);
          out += b;
        }
        break;
      }
      case 'y':
        if (e.year == MISS) out += "00";
        else out += two((e.year % 100) / f.step * f.step);
        break;
      case 'm': out += two(e.month); break;
      case 'b': {
        const char *m = DATE_month_lower(e.month);
        out += *m ? m : "xxx";
        break;
      }
      case 'd':
        /* Days count from 1: a step gives the period, not a rounding. */
        out += two(e.day);
        note(field_period(f, S.set.day) * DAY_SECS);
        break;
      case 'j': {
        int jday = 0;
        if (e.month != MISS && e.day != MISS) DATE_monday_julian(e.year, e.month, e.day, &jday);
        char b[16];
        snprintf(b, sizeof b, "%3.3d", jday);
        out += b;
        note(field_period(f, S.set.day) * DAY_SECS);
        break;
      }
      case 'h':
        if (e.hour != MISS && !(S.set.hour != MISS && S.set.hour < 0))
          e.hour = e.hour / f.step * f.step;
        out += two(e.hour);
        note(field_period(f, S.set.hour) * 3600);
        break;
      case 'n':
        if (e.min != MISS && !(S.set.min != MISS && S.set.min < 0)) e.min = e.min / f.step * f.step;
        out += two(e.min);
        note(field_period(f, S.set.min) * 60);
        break;
      case 'e': out += S.ext; break;
      default:
        if (f.letter == '{' || path_resource(f.letter) != nullptr) {
          std::string dir = field_dir(f);
          out += dir;
          return !dir.empty() && dir.back() == '/';
        }
        out += key_value(f);
        break;
    }
    return false;
  });
  S.late_off = period > 0 ? period : MISS;
  if (e.year != MISS && e.month != MISS && e.day != MISS)
    DATE_monday_julian(e.year, e.month, e.day, &e.jday);
  S.file_date = e;
  return name;
}

enum class Walk { none, path, date, end };

void trace_step(const char *t, const char *s, const std::string &out, Walk st) {
  if (!MESS_check(M_DEBUGD)) return;
  MESS_print(M_DEBUGD, "FILES:%s:%s:%s:%s:%s:%d\n", S.conv.c_str(), t, s, out.c_str(),
             S.ext.c_str(), static_cast<int>(st));
}

/* Reads n digits at s into *v; false when they are not all there. */
bool read_digits(const char *s, int n, int *v) {
  int x = 0;
  for (int i = 0; i < n; i++) {
    if (!c_isdigit(s[i])) return false;
    x = x * 10 + (s[i] - '0');
  }
  *v = x;
  return true;
}

/* Reads a user's typed file name against the template, building the
 * name and the file date together. *changed is set when the name built
 * would replace typed characters by other ones; typed characters the
 * template has no room for are kept at the end of the name. */
std::string read_spec(const std::string &typed_in, const std::string &tmpl, bool *changed) {
  *changed = false;
  const char *typed = typed_in.c_str();
  const char *s = typed;
  const char *t = tmpl.c_str();
  std::string out;
  Walk st = Walk::none;
  Date fd = S.set;
  bool in_brace = false;
  bool full = has_dir(typed);
  int64_t period = -1;
  auto note = [&](int64_t p) {
    if (period < 0 || p < period) period = p;
  };
  bool done = false;
  while (*t && !done) {
    trace_step(t, s, out, st);
    char c = *t;
    if (c == '{') {
      in_brace = true;
      t++;
      continue;
    }
    if (c == '}') {
      in_brace = false;
      st = Walk::path;
      t++;
      continue;
    }
    if (c == '%') {
      Field f;
      const char *after = parse_field(t + 1, &f);
      int v = 0;
      switch (f.letter) {
        case '\0': t = after; continue;
        case '%': break; /* a literal "%", below */
        case 'Y':
        case 'y':
        case 'm':
        case 'd':
        case 'h':
        case 'n':
        case 'j': {
          int width = f.letter == 'Y' ? 4 : f.letter == 'j' ? 3 : 2;
          if (!read_digits(s, width, &v)) {
            out += s;
            done = true;
            continue;
          }
          switch (f.letter) {
            case 'Y': fd.year = v; break;
            case 'y': fd.year = v > 49 ? 1900 + v : 2000 + v; break;
            case 'm': fd.month = v; break;
            case 'd':
              fd.day = v;
              note(field_period(f, S.set.day) * DAY_SECS);
              break;
            case 'h':
              fd.hour = v;
              note(field_period(f, S.set.hour) * 3600);
              break;
            case 'n':
              fd.min = v;
              note(field_period(f, S.set.min) * 60);
              break;
            case 'j': {
              int m = 0, d = 0;
              DATE_julian_monday(fd.year, v, &m, &d);
              fd.month = m;
              fd.day = d;
              fd.jday = v;
              note(field_period(f, S.set.day) * DAY_SECS);
              break;
            }
            default: break;
          }
          out.append(s, static_cast<size_t>(width));
          s += width;
          st = Walk::date;
          t = after;
          continue;
        }
        case 'b': {
          char name[4] = {0, 0, 0, 0};
          int m = 0;
          if (strlen(s) >= 3) {
            str_copy_n(name, sizeof name, s, 3);
            if (c_isalpha(name[0])) m = DATE_decode_month(name);
          }
          if (m == 0) {
            out += s;
            done = true;
            continue;
          }
          fd.month = m;
          out.append(s, 3);
          s += 3;
          st = Walk::date;
          t = after;
          continue;
        }
        case 'e': {
          /* the literal text that follows the field in the template */
          const char *q = after;
          std::string follow;
          while (*q && *q != '%' && *q != '{' && *q != '}' && *q != '*')
            follow += *q == ' ' ? '_' : *q, q++;
          const char *at = follow.empty() ? s + strlen(s) : strstr(s, follow.c_str());
          if (!S.ext.empty()) {
            out += S.ext;
            const char *to = at != nullptr ? at : s + strlen(s);
            if (std::string(s, static_cast<size_t>(to - s)) != S.ext) *changed = true;
            s = to;
          } else {
            if (at == nullptr) {
              out += s;
              done = true;
              continue;
            }
            std::string e(s, static_cast<size_t>(at - s));
            S.ext = e.substr(0, FILE_EXT_LEN - 1);
            out += e;
            s = at;
          }
          t = after;
          continue;
        }
        default:
          if (f.letter == '{' || path_resource(f.letter) != nullptr) {
            if (full) {
              /* A relative folder lies in the resource's directory, when
               * one is set ("raw/x" with -dp /data is /data/raw/x). */
              const char *res = f.letter == '{' ? nullptr : RES_get(path_resource(f.letter));
              if (!FILE_fullpath(typed) && res != nullptr && *res) {
                out += res;
                if (out.back() != '/') out += '/';
              }
              /* Take the typed name's leading directories, leaving as many
               * separators as the template has from here on. */
              int want = 0;
              for (const char *q = after; *q; q++) want += is_sep(*q);
              std::vector<size_t> seps;
              for (size_t i = 0; s[i]; i++)
                if (is_sep(s[i])) seps.push_back(i);
              size_t take = 0;
              int total = static_cast<int>(seps.size());
              if (want == 0) take = seps.empty() ? 0 : seps.back() + 1;
              else if (total >= want) take = seps[static_cast<size_t>(total - want)];
              out.append(s, take);
              s += take;
            } else {
              std::string dir = f.letter == '{' ? field_dir(f)
                                                : value_or_dot(RES_get(path_resource(f.letter)));
              out += dir;
              if (*after == '/') {
                if (dir.empty() || dir.back() != '/') out += '/';
                after++;
              }
            }
            st = Walk::path;
          } else {
            /* a key field */
            const std::string &kv = S.keys[static_cast<unsigned char>(f.letter)];
            if (kv.empty()) {
              out += s;
              done = true;
              continue;
            }
            std::string val = f.has_step ? kv.substr(0, static_cast<size_t>(f.step)) : kv;
            out += val;
            size_t skip = strlen(s) < val.size() ? strlen(s) : val.size();
            if (val.compare(0, skip, s, skip) != 0) *changed = true;
            s += skip;
          }
          t = after;
          continue;
      }
      /* "%%": a literal percent sign */
      t = after - 1;
      c = '%';
    }
    if (c == '*') {
      out += s;
      done = true;
      continue;
    }
    if (c == ' ') c = '_';
    if (in_brace) {
      out += c;
      t++;
      continue;
    }
    if ((st == Walk::path || st == Walk::date) && *s == c) {
      out += c;
      s++;
      t++;
      if (*s == '\0') st = Walk::end;
      continue;
    }
    if ((st == Walk::date || st == Walk::end) && *s != '\0') {
      out += s;
      done = true;
      continue;
    }
    if (st == Walk::none && *s != c) {
      out += s;
      done = true;
      continue;
    }
    /* The template supplies the character; a typed character is used up
     * only when it is the same one. */
    out += c;
    if (*s != '\0' && *s == c) s++;
    t++;
  }
  /* "2020010600_sao.wmo.gz" is not "2020010600_sao.wmo" */
  if (!done) out += s;
  if (MESS_check(M_DEBUGD)) MESS_print(M_DEBUGD, "FILES:%s:%s:%d\n", typed, out.c_str(), 0);
  if (period > 0) S.late_off = period;
  S.file_date = fd;
  DATE_print(M_DEBUG, &S.file_date);
  return out;
}

/* Parses a sign and an offset "DdH:M" or "H:M" into seconds; a missing
 * sign means backward. Leaves p alone when no offset follows. */
bool parse_offset(const char *&p, int64_t *secs) {
  const char *q = p;
  int sign = -1;
  if (*q == '+') sign = 1, q++;
  else if (*q == '-') q++;
  if (!c_isdigit(*q) &&
      !(*q == ':' && c_isdigit(q[1])))
    return false;
  auto num = [&q]() {
    long v = 0;
    while (c_isdigit(*q)) {
      if (v < 1000000) v = v * 10 + (*q - '0');
      q++;
    }
    return static_cast<int64_t>(v);
  };
  int64_t days = 0, hours = 0, mins = 0;
  int64_t a = num();
  if (*q == 'd') {
    days = a;
    q++;
    hours = num();
  } else {
    hours = a;
  }
  if (*q == ':') {
    q++;
    mins = num();
  }
  *secs = sign * (days * DAY_SECS + hours * 3600 + mins * 60);
  p = q;
  return true;
}

void break_down(int64_t t, Date *d) { DATE_get_gmdate(&t, d); }

/* Resolves the typed name with the template or as a plain name. */
std::string resolve_spec(const char *typed_in);

/* A typed name for the current or latest file: "#date", "cu..." or
 * "la...", unless a file of that name (less a date suffix) exists: a
 * file "lake.wmo" is opened, not taken for the latest file. */
bool names_current(const std::string &typed) {
  if (typed.empty()) return false;
  if (typed[0] == '#') return true;
  if (!str_starts(typed.c_str(), "cu") && !str_starts(typed.c_str(), "la")) return false;
  return !FILE_exist(typed.substr(0, typed.find('#', 1)).c_str());
}

void print_current() { MESS_print(M_MESS, "Current filename: %s\n", S.filename.c_str()); }

}  // namespace

/* ---- conventions ---- */

int FILE_set_name(const char *name_in) {
  S.filename.clear();
  S.filename_type = 0;
  if (name_in == nullptr) name_in = "";
  if (stricmp(name_in, "none") == 0) {
    S.conv.clear();
    S.hconv.clear();
    return 0;
  }
  if (name_in[0] == '@') {
    S.conv = std::string(name_in + 1).substr(0, FILE_CONV_LEN - 1);
    S.hconv.clear();
    S.ext.clear();
    S.min_size = 0;
    return 1;
  }
  std::string name = name_in;
  /* ":X=value" pieces set keys and leave the name in front of them */
  size_t cut = std::string::npos;
  for (size_t i = 0; i < name.size(); i++) {
    if (name[i] == ':' && i + 2 < name.size() && name[i + 2] == '=') {
      size_t end = name.find(':', i + 3);
      std::string value = name.substr(i + 3, end == std::string::npos ? std::string::npos
                                                                      : end - i - 3);
      char key = name[i + 1];
      if (MESS_check(M_DEBUGD)) MESS_print(M_DEBUGD, "KEY: %c = %s\n", key, value.c_str());
      FILE_set_key(static_cast<unsigned char>(key), value.c_str());
      if (cut == std::string::npos) cut = i;
    }
  }
  if (cut != std::string::npos) name.resize(cut);

  const char *nc = RES_get("name_conv");
  char path[FILE_NAME_LEN];
  FILE_add_path(RES_get("file_path"), nc != nullptr && *nc ? nc : "name_conv", path);
  FILE *f = fopen(expand_user(path).c_str(), "r");
  if (f == nullptr) {
    MESS_print(M_WARN, "FILE_set_name: No file name convention file: %s\n", path);
    S.conv = name.substr(0, FILE_CONV_LEN - 1);
    return 0;
  }
  MESS_print(M_DEBUGA, "Opening name convention file: %s\n", path);
  S.ext.clear();
  std::string line;
  int found = 0;
  int ch;
  while (!found) {
    line.clear();
    while ((ch = fgetc(f)) != EOF && ch != '\n') line += static_cast<char>(ch);
    if (line.empty() && ch == EOF) break;
    if (line[0] == '#') continue;
    std::vector<std::string> w;
    size_t i = 0;
    while (i < line.size() && w.size() < 4) {
      while (i < line.size() && c_isspace(line[i])) i++;
      size_t b = i;
      while (i < line.size() && !c_isspace(line[i])) i++;
      if (i > b) w.push_back(line.substr(b, i - b));
    }
    if (w.size() < 2) continue;
    const std::string &lname = w[0];
    if (stricmp(name.c_str(), lname.c_str()) == 0) {
      MESS_print(M_DEBUGA, "File name match for: %s\n", name.c_str());
    } else if (name.size() > lname.size() && str_starts_nocase(name.c_str(), lname.c_str())) {
      size_t us = name.find_last_of('_');
      S.ext = name.substr(us == std::string::npos ? 0 : us + 1).substr(0, FILE_EXT_LEN - 1);
      MESS_print(M_DEBUGA, "File name partial match for: %s-%s ext: %s\n", name.c_str(),
                 lname.c_str(), S.ext.c_str());
    } else {
      continue;
    }
    S.conv = w[1].substr(0, FILE_CONV_LEN - 1);
    S.hconv = (w.size() < 3 || w[2] == "-") ? "" : w[2].substr(0, FILE_CONV_LEN - 1);
    S.min_size = w.size() >= 4 ? strtol(w[3].c_str(), nullptr, 10) : 0;
    found = 1;
  }
  fclose(f);
  if (!found) {
    S.conv = name.substr(0, FILE_CONV_LEN - 1);
    MESS_print(M_DEBUGA, "No file name conversion for: %s\n", name.c_str());
  }
  return found;
}

int FILE_set_filename(const char *str) {
  S.filename = std::string(str != nullptr ? str : "").substr(0, FILE_NAME_LEN - 1);
  S.filename_type = 1;
  return 0;
}

int FILE_save_name_conv() {
  S.saved = SavedConv{S.late_off, S.conv, S.hconv, S.ext, S.filename, S.filename_type, S.min_size};
  return 0;
}

int FILE_restore_name_conv() {
  S.late_off = S.saved.late_off;
  S.conv = S.saved.conv;
  S.hconv = S.saved.hconv;
  S.ext = S.saved.ext;
  S.filename = S.saved.filename;
  S.filename_type = S.saved.filename_type;
  S.min_size = S.saved.min_size;
  return 0;
}

int FILE_set_key(int key, const char *str) {
  if (key < 0 || key > 255) return -1;
  std::string v = std::string(str != nullptr ? str : "").substr(0, FILE_KEY_LEN - 1);
  for (char &c : v)
    if (c == ' ') c = '_';
  S.keys[key] = v;
  return 0;
}

int FILE_set_min_size(long size) {
  S.user_min_size = size;
  return 0;
}

int FILE_set_def_hours(int hours) {
  S.def_range = static_cast<int64_t>(hours) * 3600;
  return 0;
}

/* ---- requested date ---- */

int FILE_set_time(const Date *date) {
  if (date == nullptr) return FILE_reset_time();
  S.set.year = date->year;
  S.set.month = date->month;
  S.set.day = date->day;
  S.set.hour = date->hour;
  S.set.min = date->min;
  return 0;
}

int FILE_get_time(Date *date) {
  if (date != nullptr) *date = S.set;
  return 0;
}

int FILE_reset_time() {
  S.set = NO_DATE;
  return 0;
}

/* ---- names ---- */

int FILE_set_date(const Date *date, char *out_file) {
  std::string out;
  if (S.conv.empty()) {
    out = S.filename.empty() ? "filename" : S.filename;
  } else if (FILE_is_stdio(S.conv.c_str())) {
    out.assign(1, '-'); /* assign, not operator=: g++ 12 warns falsely (-Wrestrict) on a short literal */
    S.filename = out;
    S.filename_type = 1;
  } else {
    int32_t year = date != nullptr ? date->year : S.file_date.year;
    if (S.set.year != MISS) year = S.set.year;
    if (year == MISS && !S.filename.empty()) {
      out = S.filename;
    } else {
      out = expand(date);
      if (!name_fits("FILE_set_date", out)) {
        S.filename.clear();
        str_copy(out_file, FILE_NAME_LEN, "");
        return -1;
      }
      S.filename = out;
      S.filename_type = 1;
    }
  }
  str_copy(out_file, FILE_NAME_LEN, out.c_str());
  return 0;
}

namespace {
std::string resolve_spec(const char *typed_in) {
  std::string typed = typed_in != nullptr ? typed_in : "";
  /* A date suffix "#yyyymmddhhmm" requests that date, whatever the name
   * ends with. Only the names of the current and latest files ("la#5",
   * "cu-2la#10") carry a "#" of their own, a count. */
  bool current = names_current(typed);
  size_t hash = typed.empty() ? std::string::npos
                : current     ? find_date_hash(typed, 1)
                              : typed.find('#', 1);
  if (hash != std::string::npos) {
    read_date_digits(typed.c_str() + hash + 1, &S.set);
    typed.resize(hash);
  }
  if (typed == "exit") ZEL_exit(0);
  if (typed[0] == '|') { /* a command, run as typed */
    S.file_date = S.set;
    return typed;
  }
  if (typed[0] == '@') {
    S.file_date = S.set;
    return typed.substr(1);
  }
  if (FILE_is_stdio(typed.c_str()) || (!S.conv.empty() && FILE_is_stdio(S.conv.c_str()))) {
    S.file_date = S.set;
    return "-";
  }
  if (S.conv.empty()) {
    S.file_date = S.set;
    return typed;
  }
  if (current) {
    char buf[FILE_NAME_LEN];
    FILE_set_current(str_starts(typed.c_str(), "cu") ? typed.c_str() + 2 : typed.c_str(), buf);
    print_current();
    return buf;
  }
  if (typed == "none" || (FILE_fullpath(typed.c_str()) && FILE_fullpath(S.conv.c_str()))) {
    S.file_date = S.set;
    return typed;
  }
  bool changed = false;
  std::string name = read_spec(typed, S.conv, &changed);
  /* The template reads the date; it never turns the name into another one. */
  return changed ? typed : name;
}
}  // namespace

int FILE_set_file(const char *typed, char *out_file) {
  std::string name = resolve_spec(typed);
  if (!name_fits("FILE_set_file", name)) {
    S.filename.clear();
    S.filename_type = 1;
    str_copy(out_file, FILE_NAME_LEN, "");
    return -1;
  }
  S.filename = name;
  S.filename_type = 1;
  str_copy(out_file, FILE_NAME_LEN, name.c_str());
  return 0;
}

int64_t FILE_set_current(const char *typed_in, char *out_file) {
  std::string typed = typed_in != nullptr ? typed_in : "";
  Date b = NO_DATE;
  bool have = false;
  bool typed_date = false;
  size_t hash = find_date_hash(typed, 0);
  if (hash != std::string::npos && c_isdigit(typed[hash + 1])) {
    size_t used = read_date_digits(typed.c_str() + hash + 1, &b);
    typed.erase(hash, used + 1);
    have = b.year != MISS;
    typed_date = have;
  } else if (const char *env = getenv("zelcurtime")) {
    read_date_digits(env[0] == '#' ? env + 1 : env, &b);
    have = b.year != MISS;
  }
  /* Only minutes the user wrote in the name count; those of the clock or
   * of "zelcurtime" give way to the period of the convention. */
  bool user_min = typed_date && b.min != MISS;
  int64_t t;
  if (have) {
    if (b.month == MISS) b.month = 1;
    if (b.day == MISS) b.day = 1;
    if (b.hour == MISS) b.hour = 0;
    if (b.min == MISS) b.min = 0;
    b.sec = 0;
    t = DATE_num_sec(&b);
  } else {
    t = DATE_get_time(nullptr);
  }
  break_down(t, &b);

  /* requested parts: the latest such time not after the base */
  const Date &q = S.set;
  if (q.month >= 1 && q.month <= 12) {
    if (q.month > b.month) b.year--;
    b.month = q.month;
  }
  if (q.day >= 1 && q.day <= 31) {
    if (q.day > b.day && --b.month < 1) b.month = 12, b.year--;
    b.day = q.day;
  }
  t = DATE_num_sec(&b);
  break_down(t, &b);
  if (q.hour >= 0 && q.hour <= 23) {
    if (b.hour < q.hour) t -= DAY_SECS;
    break_down(t, &b);
    b.hour = q.hour;
    t = DATE_num_sec(&b);
    break_down(t, &b);
  }
  if (q.min >= 0 && q.min <= 59) {
    if (b.min < q.min) t -= 3600;
    break_down(t, &b);
    b.min = q.min;
    t = DATE_num_sec(&b);
  }

  const char *p = typed.c_str();
  int64_t off = 0;
  if (parse_offset(p, &off)) t += off;

  /* latest usable file */
  const char *r = p;
  bool forward = false;
  if (*r == '+') forward = true, r++;
  else if (*r == '-') r++;
  if (*r == 'l') {
    r++;
    if (*r == 'a') r++;
    int steps = LATEST_STEPS;
    if (*r == '#') {
      r++;
      if (c_isdigit(*r)) {
        long n = 0;
        while (c_isdigit(*r)) {
          if (n < 100000) n = n * 10 + (*r - '0');
          r++;
        }
        steps = static_cast<int>(n);
      }
    }
    p = r;
    long min = S.user_min_size >= 0 ? S.user_min_size : S.min_size;
    int64_t start = t;
    bool found = false;
    char name[FILE_NAME_LEN];
    for (int i = 0; i < steps; i++) {
      Date d;
      break_down(t, &d);
      FILE_set_date(&d, name);
      if (MESS_check(M_DEBUG)) {
        MESS_print(M_DEBUG, "LATE:%d %d %d %d %d\n", d.year, d.month, d.day, d.hour, d.min);
        MESS_print(M_DEBUG, "LATE: %s\n", name);
      }
      if (FILE_is_stdio(name) || file_size(name) > min) {
        found = true;
        break;
      }
      if (S.late_off <= 0) break;
      t += forward ? S.late_off : -S.late_off;
    }
    if (!found) t = start;
    if (MESS_check(M_DEBUG))
      MESS_print(M_DEBUG, "LATEST: %s %s %d\n", found ? "found" : "none", name, steps);
  }
  if (parse_offset(p, &off)) t += off;

  Date d;
  break_down(t, &d);
  FILE_set_date(&d, out_file);
  S.filename_type = 0;
  if (S.late_off > 0) {
    int64_t m = t % S.late_off;
    if (m < 0) m += S.late_off;
    t -= m;
    if (m != 0 && !user_min) {
      /* the file's date is the start of its period: hourly files hold
       * whole hours, whatever minute the clock showed */
      break_down(t, &d);
      FILE_set_date(&d, out_file);
      S.filename_type = 0;
    }
  }
  return t;
}

int FILE_get_file_only(const char *prompt, char *out_file) {
  int argc = 0;
  char **argv = nullptr;
  if (RES_getvals("filename", &argc, &argv) > 0 && argv != nullptr) {
    std::string first = argv[0];
    free_parsed_array(argc, argv);
    if (first == "list") {
      FILE_list_file();
      ZEL_exit(0);
    }
    FILE_set_file(first.c_str(), out_file);
    str_copy(out_file, FILE_NAME_LEN, S.filename.c_str());
    return FILE_exist(S.filename.c_str());
  }
  if (argv != nullptr) free_parsed_array(argc, argv);
  const char *cur = RES_get("current");
  if (cur != nullptr || FLAG_batch()) {
    FILE_set_current(cur != nullptr ? cur : "la", out_file);
    str_copy(out_file, FILE_NAME_LEN, S.filename.c_str());
    if (!FILE_exist(S.filename.c_str())) return 0;
    print_current();
    return 1;
  }
  for (;;) {
    MESS_print(M_PRINT, "List of available files:\n");
    FILE_list_file();
    MESS_print(M_PRINT, "\n");
    char answer[ANSWER_LEN] = "";
    ZEL_prompts(prompt != nullptr ? prompt : "", answer, ANSWER_LEN);
    if (answer[0] == '\0' && (feof(stdin) || ferror(stdin))) {
      /* nobody to answer: an empty answer would read standard input */
      MESS_print(M_WARN, "\nFILE_get_file_only: No file name: standard input ended at the "
                       "prompt\n");
      str_copy(out_file, FILE_NAME_LEN, "");
      return -1;
    }
    if (strcmp(answer, "exit") == 0) ZEL_exit(0);
    if (strcmp(answer, "list") == 0) continue;
    if (answer[0] == '#' || str_starts(answer, "cu") || str_starts(answer, "la")) {
      FILE_set_current(str_starts(answer, "cu") ? answer + 2 : answer, out_file);
      print_current();
    } else {
      FILE_set_file(answer, out_file);
    }
    str_copy(out_file, FILE_NAME_LEN, S.filename.c_str());
    return FILE_exist(S.filename.c_str());
  }
}

int FILE_get_date(Date *date) {
  if (date != nullptr) *date = S.file_date;
  return 0;
}

/* Lists the existing files of the convention through the shell. */
int FILE_list_file() {
  std::string pat = walk_template([](const Field &f, std::string &out) {
    switch (f.letter) {
      case 'Y': out += "?[0-9]??"; break;
      case 'y':
      case 'm':
      case 'd':
      case 'h':
      case 'n': out += "[0-9]?"; break;
      case 'b': out += "?[a-z]?"; break;
      case 'j': out += "?[0-9]?"; break;
      case 'e': out += S.ext.empty() ? "*" : S.ext; break;
      default:
        if (f.letter == '{' || path_resource(f.letter) != nullptr) {
          std::string dir = f.letter == '{' ? field_dir(f)
                                            : value_or_dot(RES_get(path_resource(f.letter)));
          out += dir;
          return !dir.empty() && dir.back() == '/';
        }
        if (!S.keys[static_cast<unsigned char>(f.letter)].empty()) {
          out += key_value(f);
        } else if (f.has_step) {
          out += std::string(static_cast<size_t>(f.step < 160 ? f.step : 160), '?');
        } else {
          out += '*';
        }
        break;
    }
    return false;
  });
  std::string cmd = "ls -x " + pat;
  if (MESS_check(M_DEBUG)) MESS_print(M_DEBUG, "SEARCH: %s\n", cmd.c_str());
  fflush(stdout);
  int rc = system(cmd.c_str());
  return rc == 0 ? 0 : -1;
}

/* ---- iteration ---- */

int FILE_first(const Date *date) {
  S.names.clear();
  S.index = 0;
  int argc = 0;
  char **argv = nullptr;
  if (RES_getvals("filename", &argc, &argv) > 0 && argv != nullptr) {
    if (argv[0][0] == '#' || !names_current(argv[0]))
      for (int i = 0; i < argc; i++) S.names.emplace_back(argv[i]);
  }
  if (argv != nullptr) free_parsed_array(argc, argv);
  S.first = date != nullptr ? *date : S.file_date;

  S.range = S.def_range;
  int64_t skip = S.late_off;
  if (const char *nh = RES_get("num_hour")) {
    const char *p = nh;
    while (*p == ' ') p++;
    bool neg = *p == '-';
    int h = 0, m = 0;
    int n = sscanf(p, "%d:%d", &h, &m);
    if (n >= 1) {
      int64_t mins = m;
      if (neg || h < 0) mins = -std::llabs(mins);
      S.range = static_cast<int64_t>(h) * 3600 + mins * 60;
    }
    if (const char *comma = strchr(nh, ',')) {
      int sh = 0, sm = 0;
      if (sscanf(comma, ",%d:%d", &sh, &sm) >= 1)
        skip = static_cast<int64_t>(sh) * 3600 + static_cast<int64_t>(sm) * 60;
    }
  }
  S.offset = S.late_off > 0 ? S.late_off : NO_PERIOD_STEP;
  if (skip >= S.offset) S.offset = skip / S.offset * S.offset;
  S.nsecs = S.range < 0 ? (S.range - S.offset + 1) / S.offset * S.offset : 0;
  return 0;
}

int FILE_get_next(char *file) {
  if (S.names.size() > 1 || (S.names.size() == 1 && S.range == 0)) {
    if (S.index >= S.names.size()) return 0;
    return FILE_set_file(S.names[S.index++].c_str(), file) == 0 ? 1 : -1;
  }
  if (S.nsecs > (S.range > 0 ? S.range : 0)) return 0;
  if (S.range != 0) {
    Date d = S.first;
    int64_t t = DATE_num_sec(&d) + S.nsecs;
    break_down(t, &d);
    if (MESS_check(M_DEBUGC)) {
      MESS_print(M_DEBUGC, " in: ");
      DATE_print(M_DEBUGC, &S.first);
      MESS_print(M_DEBUGC, "out: ");
      DATE_print(M_DEBUGC, &d);
    }
    FILE_set_date(&d, file);
    if (MESS_check(M_DEBUG))
      MESS_print(M_DEBUG, "NEXT: %d %d %d %d %d %s\n", static_cast<int>(S.range),
                 static_cast<int>(S.offset), static_cast<int>(S.nsecs), d.hour, d.min,
                 S.filename.c_str());
    if (S.filename.empty()) {
      S.nsecs += S.offset;
      return -1;
    }
  } else {
    str_copy(file, FILE_NAME_LEN, S.filename.c_str());
    if (S.filename.empty()) { /* the name given could not be used */
      S.nsecs += S.offset;
      return -1;
    }
  }
  S.nsecs += S.offset;
  return 1;
}

/* ---- output files ---- */

int FILE_overwrite(const char *name, int flag) {
  if (FILE_is_stdio(name) || !FILE_exist(name)) return 1;
  int preset = FLAG_get(FLAG_FILE_PARAM);
  if (preset > 0) return preset;
  if (FLAG_batch()) return 3;
  if (flag != 1 && flag != 2) return 0;
  std::string prompt = std::string(name) +
                       (flag == 2 ? ": exists overwrite (Y,N,Use,Over,App): "
                                  : ": exists overwrite (Y,N,Use,Over): ");
  char answer[OVERWRITE_LEN] = "";
  ZEL_prompts(prompt.c_str(), answer, OVERWRITE_LEN);
  switch (answer[0]) {
    case 'Y':
    case 'y':
    case 'O':
    case 'o': return 1;
    case 'A':
    case 'a': return flag == 2 ? 2 : 3;
    default: return 3;
  }
}

void FILE_reset() {
  FILE_close_pipes();
  S = FileState{};
}
