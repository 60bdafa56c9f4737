/*
 * Resources: collection from defaults files, the environment and the
 * command line, conversion, and reading by name.
 *
 * The resource list keeps every name in the order it was first set. Nodes
 * are never removed; setting a value again replaces (and frees) the old
 * one, so a pointer obtained from RES_get stays valid until that resource
 * is set again.
 */
#include "duver/resrc.h"

#include <cstdlib>
#include <cstring>
#include <climits>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

#include "duver/date.h"
#include "duver/def_read.h"
#include "duver/files.h"
#include "duver/flag.h"
#include "duver/mess.h"
#include "duver/mqueue.h"
#include "duver/string.h"
#include "duver/system.h"

namespace {
/* CV_region and CV_domain: set by the region module. */
int (*domain_conv)(const char *str, void *domain) = nullptr;

// One resource: its name, its latest value and how RES_decode converts it. ResState::nodes owns it
// and by_name reaches it by name.
struct Node {
  // RES_new sets this each time. RES_decode converts only nodes whose index falls inside the
  // definition table, so free resources are stored but never converted.
  int index;        /* definition index, RES_FREE for a free resource */
  std::string name;
  // Kept apart from data so that an option given without a value reads as "" in RES_get but
  // reaches RES_conv_data as null, which CV_bool takes as true.
  bool has_data;    /* false: set without a value */
  std::string data;
  // Also chooses how RES_getvals splits the value: CV_strings at line ends, anything else at
  // commas.
  DEF_convert cvt;
};

/* The search list used when neither "zeldefault" nor -default name one. */
constexpr const char *DEFAULT_SEARCH = ".:/home/zel/etc:/usr/local/zel/etc";

// All module state. RES_reset empties it, but the domain converter, which lives outside it, stays
// registered.
struct ResState {
  // Owning pointers keep each Node at one address while the vector grows, so the raw pointers held
  // in by_name stay valid.
  std::vector<std::unique_ptr<Node>> nodes; /* first-set order */
  /* Nodes by name: a defaults file of many entries must not cost a walk
   * of the list per entry. */
  std::unordered_map<std::string, Node *> by_name;
  /* Warnings about the command line, printed once the message level of
   * the command line is known. */
  std::vector<std::string> pending;
  int bad_values = 0; /* values that could not be used (RES_bad_values) */
  // RES_setCL keeps the caller's argv by pointer without copying it, so that array has to outlive
  // RES_get_prog, RES_get_cmdline, RES_get_progname and installed_etc.
  int clargc = 0;
  char **clargv = nullptr;
  // Room for RES_MAX_DEFS definitions plus the empty entry (def null) that ends every loop over
  // the table.
  RES_defobj table[RES_MAX_DEFS + 1] = {};  /* RES_init's definitions */
  // The buffer RES_get_progname fills when it is given none; each such call overwrites it.
  char progname[RES_PROG_LEN] = "";
};
ResState S;

// Lookup is by exact, case-sensitive name through the map; a null name finds nothing.
Node *find_node(const char *name) {
  if (name == nullptr) return nullptr;
  auto it = S.by_name.find(name);
  return it == S.by_name.end() ? nullptr : it->second;
}

// A new node starts as a free resource with no value and CV_string, and RES_new then sets all four
// fields. A failed allocation yields null, which RES_new reports as -1. The map key is a copy of
// the node's own name.
Node *add_node(const char *name) {
  auto node = std::unique_ptr<Node>(new (std::nothrow) Node{RES_FREE, name, false, {}, CV_string});
  if (!node) return nullptr;
  Node *n = node.get();
  S.nodes.push_back(std::move(node));
  S.by_name.emplace(n->name, n);
  return n;
}

bool starts(const char *s, const char *prefix, bool ignore_case) {
  return ignore_case ? str_starts_nocase(s, prefix) : str_starts(s, prefix);
}

/* A non-empty name that is the start of word. */
bool is_prefix_of(const char *name, const char *word, bool ignore_case) {
  // Refusing an empty name keeps an option whose name is empty, such as "-=x", from matching every
  // word.
  return name[0] != '\0' && starts(word, name, ignore_case);
}

/* -x... or --x... with a letter after the hyphens. */
bool is_option(const char *arg) {
  // "-dm" and "--dm" are options; "-5", "-" and "--" are not, so a negative number is read as a
  // value or as a positional argument.
  if (arg == nullptr || arg[0] != '-') return false;
  const char *p = arg + 1;
  if (*p == '-') p++;
  return c_isalpha(*p);
}

/* One option taken apart. The value points into the arguments or is null. */
struct Option {
  bool single;              /* written with one hyphen */
  char name[RES_OPT_LEN + 1];
  const char *value;
  bool from_next;           /* the value was the next argument */
};

/* Reads the option at argv[*i]; moves *i past a consumed value. */
void read_option(int argc, char **argv, int *i, Option *opt) {
  const char *arg = argv[*i];
  const char *p = arg + 1;
  // For "--dm=us", single is false and p moves past the second hyphen, giving the name "dm" and
  // the value "us".
  opt->single = (*p != '-');
  if (!opt->single) p++;
  const char *eq = strchr(p, '=');
  // The name ends at "=" or at the end of the argument and is cut to RES_OPT_LEN characters.
  str_copy_n(opt->name, sizeof opt->name, p, eq ? static_cast<size_t>(eq - p) : strlen(p));
  opt->from_next = false;
  if (eq) {
    opt->value = eq + 1;
  } else if (*i + 1 < argc && argv[*i + 1] != nullptr && !is_option(argv[*i + 1])) {
    opt->value = argv[++*i];
    opt->from_next = true;
  } else {
    opt->value = nullptr;
  }
}

/* Names that only the first pass looks at: -n/-na/-nam/-name and
 * -default.../-df... */
bool is_name_option(const char *name, bool ignore_case) {
  // Any non-empty start of "name" counts: -n, -na, -nam and -name; "-names" does not.
  return is_prefix_of(name, "name", ignore_case);
}
bool is_default_option(const char *name, bool ignore_case) {
  // Unlike the name options, these match when the option starts with the keyword, so "-defaults"
  // and "-dfile" both count.
  return starts(name, "default", ignore_case) || starts(name, "df", ignore_case);
}

bool usable(const RES_defobj &d) { return d.def != nullptr && d.def[0] != '\0'; }
// Only definitions with option letters and no position can be reached by an option; RES_decode
// finds positional ones by their count.
bool keyed(const RES_defobj &d) { return usable(d) && d.cmd != nullptr && d.pos == 0; }

/* Definition of an option name: exact short option, then exact resource
 * name, then (except for the name/default options) a prefix of a resource
 * name; all without regard to case. -1 when none. */
int lookup_option(const RES_defobj *table, const char *name) {
  // Example with a table holding draw (dr) and data_path (dp): "-DR" matches in the first loop,
  // "-draw" in the second and "-dra" in the third. "-d" also reaches the third and takes whichever
  // of the two comes first in the table.
  for (int i = 0; table[i].def != nullptr; i++)
    if (keyed(table[i]) && stricmp(name, table[i].cmd) == 0) return i;
  for (int i = 0; table[i].def != nullptr; i++)
    if (keyed(table[i]) && stricmp(name, table[i].def) == 0) return i;
  // Returning -1 here keeps "-na" or "-df" from being taken as a prefix of a resource name such as
  // name_conv; RES_decode skips these options in its second pass in any case.
  if (is_name_option(name, true) || is_default_option(name, true)) return -1;
  for (int i = 0; table[i].def != nullptr; i++)
    if (keyed(table[i]) && is_prefix_of(name, table[i].def, true)) return i;
  return -1;
}

/* An option that names no resource becomes a free resource; say so, with
 * the options there are, once the message level is known. */
void note_unknown_option(const char *arg, const Option &opt, const RES_defobj *table) {
  // Lists the keyed options in table order, for example "-h, -ba, -me", for the warning.
  std::string known;
  for (int i = 0; table[i].def != nullptr; i++)
    if (keyed(table[i])) known += std::string(known.empty() ? "-" : ", -") + table[i].cmd;
  // Words the value for each of the three ways read_option can end: no value, a value taken from
  // the next argument, or a value written after "=".
  std::string value = opt.value == nullptr ? std::string("no value")
                      : opt.from_next      ? "the next argument, " + std::string(opt.value) +
                                            ", as its value"
                                           : "the value " + std::string(opt.value);
  // Queued rather than printed, so that a -me on the same command line, converted later, decides
  // whether the warning shows.
  S.pending.push_back("RES_decode: Unknown option " + std::string(arg) +
                      ": taken as the free resource " + opt.name + " with " + value +
                      "; options: " + known + ", -df, -na\n");
}

/* The display program's resource exchange runs over its message queue;
 * when no queue is there or no link can be made, decoding goes on. */
void link_display(const char *element, const RES_defobj *table) { MQ_res_link(element, table); }

/* Reads one defaults file and sets the resources its entries name. A
 * fallback file only fills resources that nothing set before it. */
void read_defaults(const char *file, const RES_defobj *table, bool fallback = false) {
  // A file that cannot be opened is skipped without a message, so a missing entry of the search
  // list costs nothing.
  if (DEF_open(file) != 0) return;
  char pattern[DEF_RES_LEN];
  char value[DEF_VAL_LEN];
  while (DEF_get(pattern, value) == 1) {
    bool matched = false;
    for (int i = 0; table[i].def != nullptr; i++) {
      // Every usable definition whose name the entry's pattern covers is set, so one entry can
      // fill several definitions, including ones that share a name.
      if (!usable(table[i]) || !DEF_cmp(table[i].def, pattern)) continue;
      matched = true;
      // In a fallback pass, a resource that already exists keeps what it has, even when it has no
      // value.
      if (fallback && find_node(table[i].def) != nullptr) continue;
      if (MESS_check(M_DEBUGD)) MESS_print(M_DEBUGD, "RESRC: %s=%s\n", pattern, value);
      RES_new(i, table[i].def, value, table[i].cvt);
    }
    // An entry that names no definition is kept as a free resource when DEF_valid accepts it,
    // under the name DEF_parse_name takes from the pattern.
    if (!matched && DEF_valid(pattern)) {
      char name[DEF_RES_LEN];
      DEF_parse_name(pattern, name);
      if (!fallback || find_node(name) == nullptr) RES_new(RES_FREE, name, value, CV_string);
    }
  }
  // DEF_close pairs with the successful DEF_open; the early return above needs none.
  DEF_close();
}

/* The configuration folder of an installation: <prefix>/zel/etc beside
 * <prefix>/bin, where the program runs from. Empty when the program's own
 * path is not known. */
std::string installed_etc() {
  char buf[PATH_MAX];
  // readlink adds no terminator, so one byte is held back and the string is built from the
  // returned length.
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  std::string exe;
  if (n > 0) {
    exe.assign(buf, static_cast<size_t>(n));
  } else if (S.clargv != nullptr && S.clargc > 0 && S.clargv[0] != nullptr &&
             strchr(S.clargv[0], '/') != nullptr) {
    exe = S.clargv[0];
  }
  size_t slash = exe.find_last_of('/');
  if (slash == std::string::npos) return "";
  // Example: "/opt/pkg/bin/prog" gives "/opt/pkg/bin/../zel/etc"; a path without a slash gives "".
  return exe.substr(0, slash + 1) + "../zel/etc";
}

// stat follows symbolic links, so a link to a folder counts as a folder.
bool is_dir(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

/* Reads an integer the way "%Nd" would: leading blanks, an optional sign
 * and digits, at most width characters (sign included, width 0 unbounded).
 * Moves p past it; false when no digit was read. Values are capped so that
 * long digit runs cannot overflow. */
bool scan_int(const char *&p, int width, int *out) {
  // p moves only on success, so a failed read leaves the caller where it was.
  const char *s = p;
  while (*s == ' ' || *s == '\t') s++;
  int used = 0;
  bool neg = false;
  // The sign uses one character of the width: with width 2, "-57" reads as -5.
  if (*s == '-' || *s == '+') {
    neg = (*s == '-');
    s++;
    used++;
  }
  long v = 0;
  int digits = 0;
  while (c_isdigit(*s) && (width == 0 || used < width)) {
    // Digits past the cap are consumed but no longer added: "1234567890" stops growing at
    // 123456789, which keeps the value well inside int.
    if (v < 100000000L) v = v * 10 + (*s - '0');
    s++;
    used++;
    digits++;
  }
  // Blanks or a lone sign without digits fail here, and *out is left untouched.
  if (digits == 0) return false;
  *out = static_cast<int>(neg ? -v : v);
  p = s;
  return true;
}

/* Fills the date parts that an hour value gives (see CV_hour). */
void decode_hour(const char *str, Date *d) {
  size_t len = strlen(str);
  /* The short digit forms never hold a colon or the day letter: 15d is
   * day 15, not day 1 hour 5. */
  bool plain = strchr(str, ':') == nullptr && strchr(str, 'd') == nullptr;
  // A leading digit separates "123" (day 1, hour 23) from a three-character hour such as "-12",
  // which falls through to the HH branch.
  bool lead_digit = c_isdigit(str[0]);
  const char *p = str;
  // Widths of 4 and then 2 split one run of digits: four digits set only the year, and each
  // further pair sets the next part. Reading stops at the first part with no digit.
  if (str[0] == '#' && c_isdigit(str[1])) {
    /* #YYYY[MM[DD[HH[MM]]]] */
    p = str + 1;
    int32_t *parts[] = {&d->year, &d->month, &d->day, &d->hour, &d->min};
    for (int k = 0; k < 5 && c_isdigit(*p); k++) {
      int v;
      if (!scan_int(p, k == 0 ? 4 : 2, &v)) break;
      *parts[k] = v;
    }
  } else if (len == 6 && plain) { /* MMDDHH */
    // The three pairs fill month, day and hour in turn, and reading stops at the first pair that
    // fails.
    int m, dd, h;
    if (scan_int(p, 2, &m)) {
      d->month = m;
      if (scan_int(p, 2, &dd)) {
        d->day = dd;
        if (scan_int(p, 2, &h)) d->hour = h;
      }
    }
  } else if (len == 4 && lead_digit && plain) { /* DDHH */
    // Four digits are a day and an hour, so "1200" means day 12, hour 0, not 12:00.
    int dd, h;
    if (scan_int(p, 2, &dd)) {
      d->day = dd;
      if (scan_int(p, 2, &h)) d->hour = h;
    }
  } else if (len == 3 && lead_digit && plain) { /* DHH */
    // Three digits are a one-digit day and a two-digit hour: "912" is day 9, hour 12.
    int dd, h;
    if (scan_int(p, 1, &dd)) {
      d->day = dd;
      if (scan_int(p, 2, &h)) d->hour = h;
    }
  } else if (strchr(str, 'd') != nullptr) { /* 15d12:30 */
    int dd, h, m;
    // The day has no width limit. "15d" sets only the day, and the minute is read only after both
    // "d" and ":" are seen.
    if (scan_int(p, 0, &dd)) {
      d->day = dd;
      if (*p == 'd') {
        p++;
        if (scan_int(p, 0, &h)) {
          d->hour = h;
          if (*p == ':') {
            p++;
            if (scan_int(p, 0, &m)) d->min = m;
          }
        }
      }
    }
  } else if (str[0] == ':') { /* :MM */
    // ":30" sets only the minute, to 30.
    p = str + 1;
    int m;
    if (scan_int(p, 0, &m)) d->min = m;
  } else if (str[0] == '-' && str[1] == ':') { /* -:MM */
    p = str + 2;
    int m;
    // "-:30" stores minute -30, which hour_ok then judges by part_ok's rounding rule.
    if (scan_int(p, 0, &m)) d->min = -m;
  } else { /* HH[:MM] */
    int h, m;
    // "12" and "12:30" land here, as do signed texts: "-3" stores hour -3.
    if (scan_int(p, 0, &h)) {
      d->hour = h;
      if (*p == ':') {
        p++;
        if (scan_int(p, 0, &m)) d->min = m;
      }
      // A zero hour cannot carry a sign, so "-0:30" becomes no hour and minute -30. "-0" alone
      // leaves every part missing.
      if (str[0] == '-' && h == 0) {
        d->hour = -9999;
        if (d->min != -9999) d->min = -d->min;
      }
    }
  }
}

/* A part of an hour value is usable when missing, in its range, or a
 * rounding request -(100 k + n) with k in the range. */
bool part_ok(int32_t v, int32_t lo, int32_t hi) {
  // -9999 marks a part that decode_hour did not fill.
  if (v == -9999) return true;
  if (v >= lo && v <= hi) return true;
  // For the hour (hi 23), -1203 passes because 1203 <= 2399, while -2500 fails.
  return v < 0 && -v <= hi * 100 + 99;
}

/* An hour value that reads as no date ("-ho 2020010600" is no hour):
 * taken, it would look for files of another time altogether. */
bool hour_ok(const Date &d) {
  // Only month, day, hour and minute are checked; the year is taken as read.
  return part_ok(d.month, 1, 12) && part_ok(d.day, 1, 31) && part_ok(d.hour, 0, 23) &&
         part_ok(d.min, 0, 59);
}

void conv_file_param(const char *v) {
  // Each recognised word sets one of three flag values; an unknown word keeps the previous flag
  // and only warns.
  if (stricmp(v, "use") == 0 || stricmp(v, "reuse") == 0)
    FLAG_set(FLAG_FILE_PARAM, 3);
  else if (stricmp(v, "over") == 0 || stricmp(v, "calc") == 0 || stricmp(v, "recalc") == 0)
    FLAG_set(FLAG_FILE_PARAM, 1);
  else if (stricmp(v, "app") == 0)
    FLAG_set(FLAG_FILE_PARAM, 2);
  else
    MESS_print(M_WARN,
               "RES_conv_data: Unknown file_param value %s (ignored); known: use, reuse, over, "
               "calc, recalc, app\n",
               v);
}

void conv_plot_type(const char *v) {
  static const struct {
    const char *word;
    int code;
  } types[] = {{"raw", 0},    {"none", 99},  {"value", 17}, {"gvalue", 17}, {"cf", 15},
               {"lcf", 16},   {"ln", 12},    {"dln", 13},   {"ndln", 14},   {"vect", 21},
               {"barb", 22},  {"strm", 23},  {"stream", 23}, {"an", 54},    {"number", 54},
               {"pm", 55},    {"skewt", 62}, {"ema", 63},   {"teph", 64},   {"rteph", 65},
               {"stuve", 61}, {"hodo", 69}};
  // The first word that matches exactly, ignoring case, sets the flag; an unknown word changes
  // nothing and prints nothing.
  for (const auto &t : types)
    if (stricmp(v, t.word) == 0) {
      FLAG_set(FLAG_PLOT_TYPE, t.code);
      return;
    }
}

void conv_draw(const char *v) {
  static const struct {
    const char *word;
    int slot;
  } parts[] = {{"text_ul", PLOT_TEXT_UL}, {"text_uc", PLOT_TEXT_UC}, {"text_ur", PLOT_TEXT_UR},
               {"text_ll", PLOT_TEXT_LL}, {"text_lc", PLOT_TEXT_LC}, {"text_lr", PLOT_TEXT_LR},
               {"data", PLOT_DATA},       {"map", PLOT_MAP},         {"grid", PLOT_GRID},
               {"sum", PLOT_SUM},         {"bord", PLOT_BORD}};
  int argc = 0;
  char **argv = nullptr;
  // Items are split at commas and applied in order, so later items override earlier ones.
  parse_string(v, ',', &argc, &argv);
  for (int k = 0; k < argc; k++) {
    const char *item = argv[k];
    int on = 1;
    if (*item == '+') {
      item++;
    } else if (*item == '-') {
      on = 0;
      item++;
    } else if (k == 0) {
      // A first item with no sign starts from FLAG_resetplot(0), so "data,map" draws only those
      // two, while "+map" or "-grid" adjust the current set.
      FLAG_resetplot(0);
    }
    // "none" and "all" ignore any sign: "-all" still switches everything on.
    if (stricmp(item, "none") == 0) {
      FLAG_setplot(PLOT_ALL, 0);
    } else if (stricmp(item, "all") == 0) {
      FLAG_setplot(PLOT_ALL, 1);
    } else if (stricmp(item, "text") == 0) {
      // "text" also switches the border; words that match no entry are passed over.
      FLAG_setplot(PLOT_TEXT, on);
      FLAG_setplot(PLOT_BORD, on);
    } else {
      for (const auto &p : parts)
        if (stricmp(item, p.word) == 0) FLAG_setplot(p.slot, on);
    }
  }
  // The array parse_string built is released here, after every item has been applied.
  free_parsed_array(argc, argv);
}

/* Device list "dev[,rest]": flag 2 from the first item; out gets the text
 * after the first comma when a second item follows. */
void conv_device(const char *v, void *out) {
  // Example "ps,out.ps": the first letter 'p' gives flag 4, and out points at "out.ps" inside v,
  // not at a copy.
  const char *comma = strchr(v, ',');
  // An empty first item falls back to flag 1, the same value RES_set_device gives by default.
  if (v[0] == '\0' || v[0] == ',')
    FLAG_set(FLAG_DEVICE, 1);
  else
    FLAG_set(FLAG_DEVICE, RES_set_device(v));
  if (comma == nullptr) return;
  /* Trailing commas do not make further items. */
  size_t len = strlen(v);
  while (len > 0 && v[len - 1] == ',') len--;
  // With "ps," the trimmed length ends at the comma, so out is left as it was.
  if (static_cast<size_t>(comma - v) < len) *static_cast<const char **>(out) = comma + 1;
}

}  // namespace

/* ---- setting and reading -------------------------------------------- */

int RES_new(int index, const char *name, const char *data, DEF_convert cvt) {
  // A null name is refused. A null value is allowed and marks the resource as set without one.
  if (name == nullptr) return -1;
  Node *n = find_node(name);
  // An existing node keeps its place in first-set order and only receives the new index, value and
  // conversion.
  if (n == nullptr && (n = add_node(name)) == nullptr) return -1;
  n->has_data = (data != nullptr);
  n->data = data ? data : "";
  n->index = index;
  n->cvt = cvt;
  return 0;
}

// Adds a further value on its own line, the form that CV_strings splits at line ends: "a" followed
// by "b" gives "a\nb".
int RES_append(int index, const char *name, const char *data, DEF_convert cvt) {
  Node *n = find_node(name);
  if (n == nullptr) return RES_new(index, name, data, cvt);
  // Appending null changes nothing, and a node set without a value takes data as its first value.
  // The index and conversion of an existing node are not updated.
  if (data == nullptr) return 0;
  if (n->has_data) {
    n->data += '\n';
    n->data += data;
  } else {
    n->data = data;
    n->has_data = true;
  }
  return 0;
}

// RES_put stores a free resource, which RES_decode never converts.
int RES_put(const char *name, const char *value) {
  return RES_new(RES_FREE, name, value, CV_string);
}

const char *RES_get(const char *name) {
  const Node *n = find_node(name);
  if (n == nullptr) return nullptr;
  // Three outcomes: null for a name never set, "" for one set without a value, and the stored text
  // otherwise.
  return n->has_data ? n->data.c_str() : "";
}

int RES_getval(const char *name, void *out, DEF_convert cvt) {
  const Node *n = find_node(name);
  if (n == nullptr || out == nullptr) return 0;
  // Converts afresh on every call with the caller's conversion rather than the node's. A node
  // without a value passes null, which CV_bool reads as true.
  return RES_conv_data(n->has_data ? n->data.c_str() : nullptr, out, cvt);
}

int RES_getvals(const char *name, int *paramc, char ***paramv) {
  if (paramc == nullptr || paramv == nullptr) return 0;
  *paramc = 0;
  *paramv = nullptr;
  const Node *n = find_node(name);
  if (n == nullptr || !n->has_data || n->data.empty()) return 0;
  // The node's own conversion picks the separator: a CV_strings value "a\nb" gives two items, and
  // so does "us,ne" under any other conversion. The result is the count, or 0 when parse_string
  // fails.
  if (parse_string(n->data.c_str(), n->cvt == CV_strings ? '\n' : ',', paramc, paramv) != 0) {
    *paramc = 0;
    *paramv = nullptr;
  }
  return *paramc;
}

int RES_list() {
  // Prints in first-set order at M_PRINTD; a resource without a value gets nothing after its
  // colon.
  for (const auto &n : S.nodes) {
    if (n->has_data)
      MESS_print(M_PRINTD, "%s: %s\n", n->name.c_str(), n->data.c_str());
    else
      MESS_print(M_PRINTD, "%s:\n", n->name.c_str());
  }
  return 0;
}

int RES_bad_values() { return S.bad_values; }

// Clearing only the first definition makes the table read as empty, since every loop stops at the
// first null def.
int RES_reset() {
  S.nodes.clear();
  S.by_name.clear();
  S.pending.clear();
  S.bad_values = 0;
  S.clargc = 0;
  S.clargv = nullptr;
  S.table[0] = RES_defobj{};
  S.progname[0] = '\0';
  return 0;
}

/* ---- conversions ------------------------------------------------------ */

int RES_set_device(const char *str) {
  if (str == nullptr) return 1;
  // Only the first letter counts, in either case: "ps" and "Pict" both give 4 and "hp" gives 5;
  // null or any other letter gives 1.
  switch (str[0]) {
    case 'P': case 'p': return 4;
    case 'H': case 'h': case 'Q': case 'q': return 5;
    case 'M': case 'm': return 3;
    case 'W': case 'w': return 6;
    default: return 1;
  }
}

int RES_conv_data(const char *data, void *out, DEF_convert cvt) {
  // Batch mode and help ignore both the value and out. Batch mode also limits messages to print,
  // error and warning unless a message level was set already.
  if (cvt == CV_batch) {
    FLAG_set(FLAG_BATCH, 1);
    if (MESS_check_set() == 0) MESS_set(MESS_SET, M_PRINT | M_ERROR | M_WARN);
    return 1;
  }
  if (cvt == CV_help) {
    FLAG_set(FLAG_HELP, 1);
    return 1;
  }
  // "-ta" with no value gives 1 and "-ta=off" gives 0. A word it does not know, such as "maybe",
  // leaves *b as it was but still returns 1.
  if (cvt == CV_bool && out != nullptr) {
    int *b = static_cast<int *>(out);
    if (data == nullptr || stricmp(data, "true") == 0 || stricmp(data, "on") == 0 ||
        stricmp(data, "yes") == 0)
      *b = 1;
    else if (stricmp(data, "false") == 0 || stricmp(data, "off") == 0 ||
             stricmp(data, "no") == 0)
      *b = 0;
    return 1;
  }
  // From here on, a resource set without a value converts to nothing and returns 0.
  if (data == nullptr) return 0;
  switch (cvt) {
    // These conversions act on module flags or on other modules and need no out.
    case CV_mess:
      MESS_set_str(data);
      return 1;
    case CV_hour: {
      Date d = {-9999, -9999, -9999, -9999, -9999, -9999, -9999, -9999};
      decode_hour(data, &d);
      bool none = d.year == -9999 && d.month == -9999 && d.day == -9999 && d.hour == -9999 &&
                  d.min == -9999;
      // A text that decodes to nothing is refused unless it is empty, and an empty text passes
      // with every part missing. "-0", for one, ends with no part filled and is refused.
      if (!hour_ok(d) || (none && data[0] != '\0')) {
        MESS_print(M_ERROR,
                   "RES_conv_data: %s is no hour value; give the hour as -ho 12 (or 12:30), "
                   "or the date and hour as -ho '#2020010612'\n",
                   data);
        // Counted so that a caller can learn through RES_bad_values that an hour was dropped.
        S.bad_values++;
        return 0;
      }
      FILE_set_time(&d);
      return 1;
    }
    case CV_file_param:
      conv_file_param(data);
      return 1;
    case CV_plot_type:
      conv_plot_type(data);
      return 1;
    case CV_draw:
      conv_draw(data);
      return 1;
    default:
      break;
  }
  // The conversions below need a target. RES_enter leaves out null in RES_init's table, so for
  // that table only the flag-setting conversions above act.
  if (out == nullptr) return 0;
  char c0 = data[0];
  bool digit0 = c_isdigit(c0);
  switch (cvt) {
    case CV_int:
      if (digit0 || c0 == '-' || c0 == '+') {
        // Hexadecimal is chosen only when the second character is x: "0x1F" gives 31, while "12"
        // and "-7" are read in base 10. A leading letter leaves *out unchanged.
        int base = (data[1] == 'x' || data[1] == 'X') ? 16 : 10;
        *static_cast<int *>(out) = static_cast<int>(strtol(data, nullptr, base));
      }
      break;
    case CV_short:
      // Short and long need a leading digit, so a value that starts with a sign leaves the target
      // as it was.
      if (digit0) *static_cast<int16_t *>(out) = static_cast<int16_t>(strtol(data, nullptr, 10));
      break;
    case CV_long:
      if (digit0) *static_cast<long *>(out) = strtol(data, nullptr, 10);
      break;
    // Float and colour store whatever strtof or strtol finds, which is 0 when the text does not
    // start with a number.
    case CV_float:
      *static_cast<float *>(out) = strtof(data, nullptr);
      break;
    case CV_color:
      *static_cast<long *>(out) = strtol(data, nullptr, 10);
      break;
    // Stores a pointer into the node's value, not a copy.
    case CV_string:
      *static_cast<const char **>(out) = data;
      break;
    case CV_strcpy:
      // The copy is limited to RES_STRCPY_LEN bytes by str_copy.
      str_copy(static_cast<char *>(out), RES_STRCPY_LEN, data);
      break;
    case CV_path: {
      /* The caller owns the copy (free). */
      bool none = stricmp(data, "none") == 0;
      // "none" yields an empty string. Any other non-empty path gets a trailing slash when it
      // lacks one: "/data" becomes "/data/", and "/data/" stays as it is. A failed malloc stores
      // null.
      size_t len = none ? 0 : strlen(data);
      bool slash = len > 0 && data[len - 1] != '/';
      char *copy = static_cast<char *>(malloc(len + (slash ? 2 : 1)));
      if (copy != nullptr) {
        memcpy(copy, data, len);
        if (slash) copy[len++] = '/';
        copy[len] = '\0';
      }
      *static_cast<char **>(out) = copy;
      break;
    }
    case CV_region:
    case CV_domain:
      // Region and domain texts go to the converter the region module registers; until one is
      // registered they are ignored.
      if (domain_conv != nullptr) domain_conv(data, out);
      break;
    case CV_device:
      conv_device(data, out);
      break;
    default:
      break;
  }
  return 1;
}

// region.cpp registers its DOM_decode wrapper here from a namespace-scope initialiser.
void RES_set_domain_conv(int (*conv)(const char *str, void *domain)) { domain_conv = conv; }

/* ---- the program's arguments ------------------------------------------ */

int RES_setCL(int argc, char **argv) {
  // Stores the pointer for RES_get_prog and the functions that follow it, and always reports 1.
  S.clargc = argc;
  S.clargv = argv;
  return 1;
}

const char *RES_get_prog() {
  // argv[0] as given, path included, or null before RES_setCL or when there are no arguments.
  if (S.clargv == nullptr || S.clargc < 1) return nullptr;
  return S.clargv[0];
}

size_t RES_get_cmdline(char *buf, size_t size) {
  if (buf == nullptr || size == 0) return 0;
  size_t len = 0;
  buf[0] = '\0';
  for (int i = 0; S.clargv != nullptr && i < S.clargc; i++) {
    if (S.clargv[i] == nullptr) continue;
    // Arguments are joined with single blanks, and a null entry is skipped.
    int n = snprintf(buf + len, size - len, "%s%s", i > 0 ? " " : "", S.clargv[i]);
    if (n < 0) break;
    len += (size_t)n;
    // On truncation, len becomes the number of bytes actually in buf: with size 8, "prog -dm us"
    // leaves "prog -d" and returns 7.
    if (len >= size) {
      len = size - 1;
      break;
    }
  }
  return len;
}

char *RES_get_progname(char *buf, size_t size) {
  if (buf == nullptr) {
    buf = S.progname;
    size = sizeof S.progname;
  }
  const char *path = RES_get_prog();
  // The last path component, or a fixed name when no arguments are known: "/usr/bin/prog" gives
  // "prog".
  if (path == nullptr) path = "ZEL";
  const char *slash = strrchr(path, '/');
  str_copy(buf, size, slash ? slash + 1 : path);
  return buf;
}

/* ---- decoding ----------------------------------------------------------- */

int RES_init(int argc, char **argv, const res_type *res_key, const res_type *res_pos) {
  // Flags are reset to -9999 before decoding, so the conversions start from a known state.
  FLAG_reset(-9999);
  int n = 0;
  for (const res_type *list : {res_key, res_pos}) {
    // Keyed definitions come first, then positional ones. A RES_null entry ends each list, and
    // anything past RES_MAX_DEFS is dropped.
    for (int k = 0; list != nullptr && list[k] != RES_null; k++) {
      if (n >= RES_MAX_DEFS) break;
      RES_enter(&S.table[n++], list[k]);
    }
  }
  // The empty entry ends the table for every loop in this file.
  S.table[n] = RES_defobj{};
  RES_decode(argc > 0 && argv ? argv[0] : nullptr, "Zel", argc, argv, S.table);
  const char *tz = getenv("zeltz");
  // The zeltz time zone is applied after decoding and is taken only from the environment.
  if (tz != nullptr) DATE_set_TZ(tz);
  return 1;
}

int RES_decode(const char *progname, const char *cls, int argc, char **argv,
               RES_defobj *def_table) {
  (void)progname; /* the path comes from argv[0] through RES_setCL */
  (void)cls;
  // A table of one empty entry lets every loop below run with no definitions.
  static RES_defobj empty_table[1] = {};
  const RES_defobj *table = def_table ? def_table : empty_table;
  if (argv == nullptr) argc = 0;

  // Stored first, so that installed_etc can fall back to argv[0] and the command line can be
  // rebuilt later.
  RES_setCL(argc, argv);
  DEF_prog();

  /* Where the defaults come from, and under which name. */
  const char *zeldefault = getenv("zeldefault");
  // The environment's search list is set first, so a -df option in the first pass replaces it.
  if (zeldefault != nullptr) RES_new(RES_FREE, "default", zeldefault, CV_string);
  // First pass: only single-hyphen options that carry a value are used here, for the program name
  // and the search list, which must be known before any defaults file is read. All other arguments
  // are passed over.
  for (int i = 1; i < argc; i++) {
    if (argv[i] == nullptr || !is_option(argv[i])) continue;
    Option opt;
    read_option(argc, argv, &i, &opt);
    if (!opt.single || opt.value == nullptr) continue;
    if (is_name_option(opt.name, false)) {
      RES_new(RES_FREE, "name", opt.value, CV_string);
      // DEF_name receives the stored copy, which stays valid until "name" is set again.
      DEF_name(RES_get("name"));
    } else if (is_default_option(opt.name, false)) {
      RES_new(RES_FREE, "default", opt.value, CV_string);
    }
  }

  /* Defaults files, tags and display links of the search list. */
  const char *search = RES_get("default");
  if (search == nullptr) search = DEFAULT_SEARCH;
  int nel = 0;
  char **els = nullptr;
  // Elements are separated by colons. In ".:+site:#3", "." is read as a defaults file, "site" goes
  // to DEF_tag, and "#3" makes MQ_res_link try display queue 3.
  parse_string(search, ':', &nel, &els);
  DEF_clr_tag();
  if (nel == 0) {
    // An empty search list still gives DEF_open one try with an empty name.
    read_defaults("", table);
  }
  for (int k = 0; k < nel; k++) {
    const char *el = els[k];
    if (el[0] == '+')
      DEF_tag(el + 1);
    else if (el[0] == '#')
      link_display(el, table);
    else
      read_defaults(el, table);
  }
  free_parsed_array(nel, els);
  /* An installation under any prefix: its own folder fills what the
   * search list left unset. */
  if (RES_get("default") == nullptr) {
    // Runs only when no "default" resource exists after the search list. Read as a fallback, this
    // folder never overrides anything already set.
    std::string etc = installed_etc();
    if (!etc.empty() && is_dir(etc)) read_defaults(etc.c_str(), table, true);
  }

  /* Environment. */
  for (int i = 0; table[i].def != nullptr; i++) {
    if (!usable(table[i])) continue;
    char value[DEF_VAL_LEN];
    // DEF_env looks up the definition's environment variable. Values found here replace those of
    // defaults files, and the command line below replaces these.
    if (DEF_env(table[i].def, table[i].env, value))
      RES_new(i, table[i].def, value, table[i].cvt);
  }

  /* Command line. */
  int npos = 0;
  // Second pass: options set resources and other arguments fill positional definitions. "--" is
  // skipped and takes no position.
  for (int i = 1; i < argc; i++) {
    const char *arg = argv[i];
    if (arg == nullptr || strcmp(arg, "--") == 0) continue;
    if (is_option(arg)) {
      Option opt;
      read_option(argc, argv, &i, &opt);
      int d = lookup_option(table, opt.name);
      // The name and default options were handled in the first pass and are dropped here in any
      // spelling or case.
      if (is_name_option(opt.name, true) || is_default_option(opt.name, true)) continue;
      if (d < 0) {
        // An unknown option still becomes a free resource, holding the value read_option found,
        // and a warning is queued.
        RES_new(RES_FREE, opt.name, opt.value, CV_string);
        note_unknown_option(arg, opt, table);
        continue;
      }
      DEF_convert cvt = table[d].cvt;
      // Options that take no value give the borrowed argument back: "-ta file.dat" sets table
      // without a value, and file.dat is then read as a positional argument.
      if (opt.from_next && (cvt == CV_bool || cvt == CV_batch || cvt == CV_help)) {
        i--; /* the argument is read again as the next one */
        opt.value = nullptr;
      }
      RES_new(d, table[d].def, opt.value, cvt);
      // When a display link exists, the new value is sent to it as well; otherwise MQ_res_set does
      // nothing.
      MQ_res_set(table[d].def, opt.value);
      continue;
    }
    npos++;
    // A definition for this exact position wins; otherwise the first RES_POS_ALL definition takes
    // the argument. An argument with no taker is dropped.
    int d = -1;
    for (int k = 0; table[k].def != nullptr && d < 0; k++)
      if (usable(table[k]) && table[k].pos == npos) d = k;
    for (int k = 0; table[k].def != nullptr && d < 0; k++)
      if (usable(table[k]) && table[k].pos == RES_POS_ALL) d = k;
    if (d < 0) continue;
    // A collecting definition gathers its arguments one per line: with only "filename" collecting,
    // "a b" becomes "a\nb". When position 1 has its own definition, the second argument finds no
    // node yet and RES_append starts one.
    if (table[d].pos == RES_POS_ALL && npos > 1)
      RES_append(d, table[d].def, arg, table[d].cvt);
    else
      RES_new(d, table[d].def, arg, table[d].cvt);
  }
  // Closes the display link, if one was made, before conversion starts.
  MQ_res_quit();

  /* Conversion, in the order the names were first set. */
  int ndefs = 0;
  while (table[ndefs].def != nullptr) ndefs++;
  // A resource keeps the place it got from its earliest source, so a name first set by a defaults
  // file is converted at that place even when the command line gave its final value.
  for (size_t k = 0; k < S.nodes.size(); k++) {
    const Node &n = *S.nodes[k];
    // Free resources and indexes outside this table are skipped.
    if (n.index == RES_FREE || n.index < 0 || n.index >= ndefs) continue;
    const RES_defobj &d = table[n.index];
    const char *data = n.has_data ? n.data.c_str() : nullptr;
    if (n.cvt == CV_strings) {
      if (d.out != nullptr && data != nullptr) {
        int cnt = 0;
        // CV_strings values are split at line ends into the definition's out as an array, and the
        // count goes to num when num is given.
        parse_string(data, '\n', &cnt, static_cast<char ***>(d.out));
        if (d.num != nullptr) *d.num = cnt;
      }
    } else {
      RES_conv_data(data, d.out, n.cvt);
    }
  }
  // Queued command-line warnings are printed now, once -me has had its chance to change the
  // message level.
  for (const std::string &w : S.pending) MESS_print(M_WARN, "%s", w.c_str());
  S.pending.clear();
  return 0;
}

/* ---- resource table and help texts ------------------------------------ */

namespace {

/* One key of the shared vocabulary: its definition and its help line. A
 * positional resource has a null option and pos 1..9 or RES_POS_ALL. */
struct KeyDef {
  res_type key;
  const char *def;
  const char *cmd;
  // 0 for a keyed entry; a positional entry holds its position here.
  int pos;
  const char *env;
  DEF_convert cvt;
  const char *synopsis;
  const char *help; /* may hold further lines after a newline */
};

constexpr KeyDef KEYS[] = {
    /* The resources of this program, in the order of its help. */
    {RES_help, "help", "h", 0, "zelhelp", CV_help, "-h", "Print this help"},
    {RES_batch, "batch", "ba", 0, "zelbatch", CV_batch, "-ba", "Run program in batch mode"},
    {RES_message, "message", "me", 0, "zelmess", CV_mess, "-me level",
     "Message level to be displayed:\n"
     "               none,print,error,warn,mess,out1,*out2,out3,out4,debug"},
    {RES_file_path, "file_path", "fp", 0, "zelfile", CV_path, "-fp path", "File path"},
    {RES_data_path, "data_path", "dp", 0, "zeldata", CV_path, "-dp path", "Raw data path"},
    {RES_con_path, "con_path", "cp", 0, "zelcon", CV_path, "-cp path", "Converted data path"},
    {RES_grid_path, "grid_path", "gp", 0, "zelgrid", CV_path, "-gp path", "Gridded data path"},
    {RES_raw_path, "raw_path", "rp", 0, "zelraw", CV_path, "-rp path", "Raw files path"},
    {RES_image_path, "image_path", "ip", 0, "zelimage", CV_string, "-ip path", "Image file path"},
    {RES_watch_path, "watch_path", "wp", 0, "zelwatch", CV_path, "-wp path",
     "Watch file data path"},
    {RES_text_path, "text_path", "tp", 0, "zeltext", CV_path, "-tp path", "Text file path"},
    {RES_model_path, "model_path", "mp", 0, "zelmpath", CV_path, "-mp path", "Model file path"},
    {RES_sat_path, "sat_path", "sp", 0, "zelsat", CV_path, "-sp path", "Satellite file path"},
    {RES_city_file, "city_file", "cf", 0, "zelcity", CV_string, "-cf file",
     "City database file name"},
    {RES_stat_prior, "stat_prior", "pr", 0, "zelprior", CV_int, "-pr prior",
     "Priority of stations used in the plot"},
    {RES_input, "input", "in", 0, "zelin", CV_string, "-in type", "Type of input"},
    {RES_output, "output", "ou", 0, "zelout", CV_string, "-ou type", "Type of output"},
    {RES_name_conv, "name_conv", "nc", 0, "zelnameconv", CV_name, "-nc type",
     "Naming convention file name"},
    {RES_in_file, "in_file", "if", 0, "zelinfile", CV_string, "-if type", "Input data file type"},
    {RES_out_file, "out_file", "of", 0, "zeloutfile", CV_string, "-of type", "Output file type"},
    {RES_file_param, "file_param", "pf", 0, "zelfileparam", CV_file_param, "-pf param",
     "File parameters: use,calc,over,app"},
    {RES_current, "current", "cu", 0, "zelcurrent", CV_current, "-cu [hour]",
     "Use current data file"},
    {RES_hour, "hour", "ho", 0, "zelhour", CV_hour, "-ho hour", "Actual hour of the file"},
    {RES_num_hour, "num_hour", "nh", 0, "zelnumhour", CV_string, "-nh hour[,step]",
     "Number of hours to view"},
    {RES_decode_hour, "decode_hour", "dh", 0, "zeldecode", CV_string, "-dh hour",
     "Actual hour to decode"},
    {RES_identifier, "identifier", "id", 0, "zelident", CV_string, "-id ident",
     "Specific station identifier"},
    {RES_parameter, "parameter", "pa", 0, "zelparam", CV_string, "-pa param[,...]",
     "Program parameters"},
    {RES_filenames, "filename", nullptr, RES_POS_ALL, "zelfilename", CV_strings, "file [file...]",
     "Input file names"},

    /* The package's other programs. */
    {RES_ingestor, "ingestor", "ig", 0, "zelingest", CV_ingestor, "-ig host", "Data ingestor"},
    {RES_inputg, "input", "inp", 0, "zelinput", CV_string, "-inp type", "Type of input"},
    {RES_in_files, "in_file", "if", 0, "zelinfile", CV_string, "-if type",
     "Input data file types"},
    {RES_map_file, "map_file", "mf", 0, "zelmap", CV_string, "-mf file", "Map file name"},
    {RES_bull_file, "bull_file", "bf", 0, "zelbull", CV_string, "-bf file",
     "Bulletin file name"},
    {RES_log_file, "log_file", "lf", 0, "zellog", CV_string, "-lf file", "Log file name"},
    {RES_grid_type, "grid_type", "gt", 0, "zelgtype", CV_int, "-gt type", "Grid type"},
    {RES_grid_num, "grid_num", "gn", 0, "zelgnum", CV_string, "-gn num", "Grid number"},
    {RES_model, "model", "mo", 0, "zelmodel", CV_string, "-mo model", "Model name"},
    {RES_product, "product", "pd", 0, "zelproduct", CV_string, "-pd prod", "Product name"},
    {RES_forecast, "forecast", "fc", 0, "zelfcst", CV_string, "-fc hour", "Forecast hour"},
    {RES_state, "state", "st", 0, "zelstate", CV_string, "-st state", "State or province"},
    {RES_plot_domain, "plot_domain", "dm", 0, "zeldomain", CV_domain, "-dm region",
     "Plot domain"},
    {RES_grid_domain, "grid_domain", "gd", 0, "zelgdomain", CV_domain, "-gd region",
     "Grid domain"},
    {RES_region, "region", "re", 0, "zelregion", CV_region, "-re region", "Region"},
    {RES_time, "time", "ti", 0, "zeltime", CV_string, "-ti time", "Time of the data"},
    {RES_level, "level", "le", 0, "zellevel", CV_string, "-le level", "Vertical level"},
    {RES_variable, "variable", "va", 0, "zelvar", CV_string, "-va var[,...]", "Variables"},
    {RES_object_param, "object_param", "op", 0, "zelobject", CV_string, "-op param",
     "Object parameters"},
    {RES_con_interval, "con_interval", "ci", 0, "zelconint", CV_float, "-ci value",
     "Contour interval"},
    {RES_plot_type, "plot_type", "pt", 0, "zelptype", CV_plot_type, "-pt type", "Plot type"},
    {RES_draw, "draw", "dr", 0, "zeldraw", CV_draw, "-dr comp[,...]", "Plot components"},
    {RES_table, "table", "ta", 0, "zeltable", CV_bool, "-ta", "Use the station table"},
    {RES_plot_scale, "plot_scale", "ps", 0, "zelscale", CV_float, "-ps scale", "Plot scale"},
    {RES_con_base, "con_base", "cb", 0, "zelconbase", CV_float, "-cb value", "Contour base"},
    {RES_plot_format, "plot_format", "fo", 0, "zelformat", CV_string, "-fo format",
     "Plot format"},
    {RES_plot_param, "plot_param", "pp", 0, "zelpparam", CV_string, "-pp param",
     "Plot parameters"},
    {RES_label, "label", "la", 0, "zellabel", CV_string, "-la text", "Plot label"},
    {RES_color_table, "color_table", "ct", 0, "zelctable", CV_string, "-ct file",
     "Colour table file"},
    {RES_background, "background", "bg", 0, "zelbg", CV_color, "-bg color", "Background colour"},
    {RES_color_text, "color_text", "ctx", 0, "zelctext", CV_color, "-ctx color", "Text colour"},
    {RES_color_data, "color_data", "cda", 0, "zelcdata", CV_color, "-cda color", "Data colour"},
    {RES_color_map, "color_map", "cma", 0, "zelcmap", CV_color, "-cma color", "Map colour"},
    {RES_color_grid, "color_grid", "cgr", 0, "zelcgrid", CV_color, "-cgr color", "Grid colour"},
    {RES_color_line, "color_line", "cli", 0, "zelcline", CV_color, "-cli color", "Line colour"},
    {RES_color_cmap, "color_cmap", "ccm", 0, "zelccmap", CV_color, "-ccm color",
     "County map colour"},
    {RES_color_cont, "color_cont", "cco", 0, "zelccont", CV_color, "-cco color",
     "Contour colour"},
    {RES_color_label, "color_label", "cla", 0, "zelclabel", CV_color, "-cla color",
     "Label colour"},
    {RES_color_clabel, "color_clabel", "ccl", 0, "zelcclabel", CV_color, "-ccl color",
     "Contour label colour"},
    {RES_color_front, "color_front", "cfr", 0, "zelcfront", CV_color, "-cfr color",
     "Front colour"},
    {RES_color_watch, "color_watch", "cwa", 0, "zelcwatch", CV_color, "-cwa color",
     "Watch colour"},
    {RES_color_fill, "color_fill", "cfi", 0, "zelcfill", CV_color, "-cfi color", "Fill colour"},
    {RES_color_wind, "color_wind", "cwi", 0, "zelcwind", CV_color, "-cwi color", "Wind colour"},
    {RES_color_cloud, "color_cloud", "ccd", 0, "zelccloud", CV_color, "-ccd color",
     "Cloud colour"},
    {RES_color_wx, "color_wx", "cwx", 0, "zelcwx", CV_color, "-cwx color", "Weather colour"},
    {RES_color_pop, "color_pop", "cpo", 0, "zelcpop", CV_color, "-cpo color",
     "Precipitation probability colour"},
    {RES_color_sound, "color_sound", "cso", 0, "zelcsound", CV_color, "-cso color",
     "Sounding colour"},
    {RES_color_therm, "color_therm", "cth", 0, "zelctherm", CV_color, "-cth color",
     "Thermodynamic diagram colour"},
    {RES_color_thrmtxt, "color_thrmtxt", "ctt", 0, "zelcthrmtxt", CV_color, "-ctt color",
     "Thermodynamic diagram text colour"},
    {RES_color_hodo, "color_hodo", "cho", 0, "zelchodo", CV_color, "-cho color",
     "Hodograph colour"},
    {RES_color_hodtxt, "color_hodtxt", "cht", 0, "zelchodtxt", CV_color, "-cht color",
     "Hodograph text colour"},
    {RES_font_list, "font_list", "fl", 0, "zelfont", CV_string, "-fl font[,...]", "Fonts"},
    {RES_window_num, "window_num", "wn", 0, "zelwindow", CV_int, "-wn num", "Window number"},
    {RES_device, "device", "de", 0, "zeldevice", CV_device, "-de device", "Output device"},
    {RES_title, "title", "tl", 0, "zeltitle", CV_string, "-tl title", "Title"},
    {RES_geometry, "geometry", "ge", 0, "zelgeom", CV_string, "-ge geometry", "Window geometry"},
    {RES_icon, "icon", "ic", 0, "zelicon", CV_bool, "-ic", "Start as an icon"},
    {RES_command, "command", nullptr, RES_POS_ALL, "zelcommand", CV_strings, "command [...]",
     "Commands"},
    {RES_commands, "command", "cd", 0, "zelcommand", CV_string, "-cd command", "Commands"},
    {RES_filename, "filename", nullptr, 1, "zelfilename", CV_strcpy, "file", "Input file name"},
    {RES_values, "value", nullptr, RES_POS_ALL, "zelvalue", CV_strings, "value [...]", "Values"},
};

// Returns the first entry with the key. Several keys share a def name, and each has its own entry.
const KeyDef *find_key(res_type key) {
  for (const auto &k : KEYS)
    if (k.key == key) return &k;
  return nullptr;
}

}  // namespace

// A keyed definition: position 0, so that keyed() and lookup_option can reach it by cmd.
int RES_fill_obj(RES_defobj *obj, const char *def, const char *env, const char *cmd,
                 DEF_convert cvt, void *out, int *num) {
  if (obj == nullptr) return 0;
  *obj = RES_defobj{def, env, cmd, 0, cvt, out, num};
  return 1;
}

// A positional definition: without option letters, only its position or RES_POS_ALL can select it.
int RES_fill_pos(RES_defobj *obj, const char *def, const char *env, int pos, DEF_convert cvt,
                 void *out, int *num) {
  if (obj == nullptr) return 0;
  *obj = RES_defobj{def, env, nullptr, pos, cvt, out, num};
  return 1;
}

int RES_enter(RES_defobj *obj, res_type key) {
  const KeyDef *k = find_key(key);
  if (k == nullptr) {
    // An unknown key prints its number and leaves an empty definition, which usable() skips in
    // every loop.
    MESS_print(M_PRINT, "%d\n", static_cast<int>(key));
    return RES_fill_obj(obj, "", "", "", CV_none, nullptr, nullptr);
  }
  // A null option in KEYS marks a positional entry. out and num stay null here for the caller to
  // fill if wanted.
  if (k->cmd == nullptr) return RES_fill_pos(obj, k->def, k->env, k->pos, k->cvt, nullptr, nullptr);
  return RES_fill_obj(obj, k->def, k->env, k->cmd, k->cvt, nullptr, nullptr);
}

int RES_help_item(res_type key) {
  const KeyDef *k = find_key(key);
  if (k == nullptr) {
    MESS_print(M_PRINT, "%d\n", static_cast<int>(key));
    return 1;
  }
  // The synopsis is padded to ten columns, and further help lines print as written, with their own
  // indent.
  MESS_print(M_PRINT, " %-10s  %s\n", k->synopsis, k->help);
  return 1;
}

int RES_help_print(const char *name, const res_type *res_key, const res_type *res_pos) {
  if (name == nullptr) name = "";
  MESS_print(M_PRINT, "%s syntax (version:%s)\n", name, ZEL_version());
  MESS_print(M_PRINT, "   %s [options...]\n", name);
  MESS_print(M_PRINT, "Keyed options...\n");
  // The -df and -na lines are always printed, since RES_decode handles both options without a
  // table entry.
  MESS_print(M_PRINT, " %-10s  Resource/defaults file name\n", "-df file");
  MESS_print(M_PRINT, " %-10s  Program name\n", "-na name");
  for (int k = 0; res_key != nullptr && res_key[k] != RES_null; k++) RES_help_item(res_key[k]);
  MESS_print(M_PRINT, "Positional options...\n");
  for (int k = 0; res_pos != nullptr && res_pos[k] != RES_null; k++) RES_help_item(res_pos[k]);
  return 1;
}
