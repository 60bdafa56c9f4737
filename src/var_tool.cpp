/*
 * Variable specifications: the parser that turns a specification text into
 * the entry list, the display-type words, the variable definition file and
 * the variable table.
 *
 * Nesting (functions, groups, vectors, definitions standing for several
 * entries) recurses one call per level; every level saves a context, so the
 * VAR_MAX_BASE contexts also bound the recursion.
 */
#include "duver/var_tool.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "duver/files.h"
#include "duver/flag.h"
#include "duver/resrc.h"
#include "duver/string.h"
#include "duver/tools.h"

namespace {

constexpr M_type TRACE = M_DEBUGC;
constexpr M_type FILE_WARN = M_WARNC;
// Marks a field as not decoded; VAR_data_init puts it in type, time, ltype, level and every var
// index, and default_type fills only types still holding it.
constexpr int NOT_SET = -9999;
constexpr int PLOT_TYPE_NONE = 99; /* run flag 11: no plot type chosen */

using FilePtr = FileHolder<FILE_close>;

/* Time and level a nesting level hands to the items inside it. */
struct Context {
  // type feeds default_type; the other five are copied into each entry that carries no time and
  // level of its own.
  int type, tstat, time, lstat, ltype, level;
};
// current() returns this when the stack is empty, so entries built outside VAR_setup get NOT_SET
// time, level and type, with tstat and lstat 0.
constexpr Context NO_CONTEXT = {NOT_SET, 0, NOT_SET, 0, NOT_SET, NOT_SET};

// All parse state lives in the one instance V, so VAR_setup, VAR_process and the lookups all work
// on the same entry list and context stack.
struct VarState {
  // var[varnum] is always the entry being built; it counts only once VAR_process advances varnum
  // past it.
  VAR_data var[VAR_MAX];
  int varnum = 0;
  int plevel = 0; /* function depth */
  int vlevel = 0; /* group and vector depth */
  // A stack of contexts; base_ind is its top index, -1 when empty.
  Context base[VAR_MAX_BASE];
  int base_ind = -1;
  // Type given by default_type when the context supplies none.
  int def_type = VAR_T_VALUE;
  FilePtr ifile;                 /* the definition file */
  std::vector<VAR_desc> var_list; /* the variable table */
  // Set before the table is read, so a missing table is not retried on every lookup until
  // VAR_reset.
  bool varfile_read = false;
  // Written by VAR_param_decode from the plot_param resource.
  int label_type = 0;
};
VarState V;

template <size_t N>
void set_field(char (&dst)[N], const char *src) {
  // The size comes from the array type, so a caller cannot pass a wrong length; the copy is
  // bounded by N.
  str_copy(dst, N, src);
}

/* A text split at one delimiter; the parts are std::strings, so nothing
 * of the item is cut before it reaches its field. */
std::vector<std::string> split(const std::string &s, char delim) {
  // There is always at least one part, so callers may read parts[0]: "" gives {""}, and "a::b"
  // gives {"a", "", "b"}.
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t p = s.find(delim, start);
    parts.push_back(s.substr(start, p == std::string::npos ? std::string::npos : p - start));
    if (p == std::string::npos) break;
    start = p + 1;
  }
  return parts;
}

// Rejoins parts from index from with delim, so a format keeps its own colons: {"K", "%5.1f", "x"}
// from 1 gives "%5.1f:x"; from past the end gives "".
std::string join(const std::vector<std::string> &parts, size_t from, char delim) {
  std::string out;
  for (size_t k = from; k < parts.size(); k++) {
    if (k > from) out += delim;
    out += parts[k];
  }
  return out;
}

// Drops each backslash and keeps the character after it literally: "a\,b" becomes "a,b"; a lone
// trailing backslash is dropped.
std::string unescape(const std::string &s) {
  std::string out;
  for (size_t i = 0; i < s.size(); i++) {
    if (s[i] == '\\') {
      if (++i >= s.size()) break;
    }
    out += s[i];
  }
  return out;
}

/* The text before the first "-": the function word of a head. */
std::string func_word(const char *name) {
  // "grad-x" gives "grad"; a name with no dash is returned whole.
  const char *dash = strchr(name, '-');
  return dash != nullptr ? std::string(name, static_cast<size_t>(dash - name)) : std::string(name);
}

bool is_frame_word(const std::string &w, int *type) {
  static const struct {
    const char *word;
    int type;
  } frames[] = {{"map", VAR_T_MAP}, {"plot", VAR_T_PLOT}, {"frame", VAR_T_FRAME},
                {"panel", VAR_T_PANEL}};
  // Comparison ignores case; *type is written only on a match.
  for (const auto &f : frames)
    if (stricmp(w.c_str(), f.word) == 0) {
      *type = f.type;
      return true;
    }
  return false;
}

/* Display type of a grid-function head, 0 for a word that is not one. */
int grid_func_type(const std::string &w) {
  // Unlike the frame words, these comparisons are case-sensitive, so "Wind" yields 0.
  if (w == "wind") return VAR_T_WIND;
  if (w == "vect") return VAR_T_VECT;
  if (w == "stream" || w == "strm") return VAR_T_STRM;
  static const char *const grid[] = {
      "copy",  "max",    "min",    "add",    "sum",   "avg",    "interp", "sub",   "thick",
      "mul",   "mod",    "sqrt",   "pow",    "exp",   "log",    "log10",  "abs",   "div",
      "sin",   "cos",    "tan",    "asin",   "acos",  "atan",   "atan2",  "dx",    "dy",
      "dewp",  "rhum",   "wetblb", "show",   "wchill", "wchill2", "heat", "theta", "thetae",
      "vtemp", "thetav", "vapor",  "shum",   "mixrat", "wspd",  "spd",    "mag",   "wdir",
      "dir",   "dot",    "cross",  "ugeos",  "vgeos", "uq",     "vq",     "lapl",  "conv",
      "diverg", "def1",  "def2",   "vconv",  "rvort", "avort",  "adv",    "grad",  "vdiff"};
  for (const char *g : grid)
    if (w == g) return VAR_T_GRID;
  return 0;
}

// Top of the context stack, or NO_CONTEXT when nothing is saved.
Context current() { return V.base_ind >= 0 ? V.base[V.base_ind] : NO_CONTEXT; }

/* Saves a context whose time and level are those of data (null: the
 * current ones); false (nothing saved) when all VAR_MAX_BASE are in use. */
bool base_push(const VAR_data *data) {
  // The VAR_MAX_BASE limit on saved contexts also bounds the recursion depth of nesting and
  // definitions.
  if (V.base_ind + 1 >= VAR_MAX_BASE) {
    MESS_print(TRACE, "Variables nested too deep\n");
    return false;
  }
  // Starts from the parent so type, and with null data everything, is inherited; data replaces
  // only time and level.
  Context c = current();
  if (data != nullptr) {
    c.tstat = data->tstat;
    c.time = data->time;
    c.lstat = data->lstat;
    c.ltype = data->ltype;
    c.level = data->level;
  }
  V.base[++V.base_ind] = c;
  return true;
}

void base_pop() {
  // Popping an empty stack does nothing.
  if (V.base_ind >= 0) V.base_ind--;
}

/* The default type of an entry nothing else typed. */
void default_type(VAR_data *e) {
  if (e->type != NOT_SET) return;
  int ctx = current().type;
  // Context type is used only when positive and not PLOT_TYPE_NONE; NO_CONTEXT's NOT_SET (-9999)
  // fails the test, so def_type applies.
  e->type = ctx > 0 && ctx != PLOT_TYPE_NONE ? ctx : V.def_type;
}

/* Units, an optional type word and the format from parts[k..]. */
void set_tail(VAR_data *e, const std::vector<std::string> &parts, size_t k, bool units) {
  // Units are taken only when asked (frame words have none); a following part is a type only if
  // VAR_dec_type knows it, otherwise it begins the format. "K:cont:%4.0f" gives units K, type 11,
  // format "%4.0f".
  if (units && k < parts.size()) set_field(e->units, parts[k++].c_str());
  if (k < parts.size()) {
    int t = VAR_dec_type(parts[k].c_str());
    if (t > 0) {
      e->type = t;
      k++;
    }
  }
  if (k < parts.size()) set_field(e->format, join(parts, k, ':').c_str());
}

/* A parameter list "[units:type:format]" for entry e. */
void apply_params(VAR_data *e, const std::string &params) {
  // split always returns one part, so the units read below is never out of range.
  std::vector<std::string> parts = split(params, ':');
  size_t k = 0;
  // The ones digit of flag is the role; frame entries take no units from the list.
  if (e->flag % 10 != VAR_F_FRAME) set_field(e->units, parts[k++].c_str());
  if (k < parts.size()) {
    int t = VAR_dec_type(parts[k].c_str());
    if (t > 0) {
      long pt = FLAG_getl(FLAG_PLOT_TYPE);
      // The type word is consumed either way, but it changes the type only when no plot type is
      // chosen by the flag.
      if (pt == NOT_SET || pt == PLOT_TYPE_NONE) e->type = t;
      k++;
    }
  }
  if (k < parts.size()) set_field(e->format, join(parts, k, ':').c_str());
}

/* Fills the entry of name from the variable table: by number, or by
 * abbreviation. */
void find_numbers(VAR_data *data) {
  // The table is read on first use.
  if (!V.varfile_read) VAR_read_varfile();
  char *end = nullptr;
  errno = 0;
  long num = strtol(data->name, &end, 10);
  // Numeric only when the whole name is a decimal in int range: "12" is, "12a" is not.
  bool numeric = end != data->name && *end == '\0' && errno == 0 && num >= INT_MIN && num <= INT_MAX;
  for (const VAR_desc &d : V.var_list) {
    // Numbers match the first index, other names the abbreviation ignoring case; the first match
    // wins.
    bool hit = numeric ? d.ind[0] == num : stricmp(d.abbr, data->name) == 0;
    if (!hit) continue;
    for (int k = 0; k < VAR_NUMS; k++) data->var[k] = d.ind[k];
    return;
  }
  // An unknown number still lands in var[0]; an unknown abbreviation leaves the indices as they
  // were.
  if (numeric) data->var[0] = static_cast<int>(num);
}

void dec_var(const char *str, VAR_data *data, bool head) {
  set_field(data->name, str);
  // A leading '#' marks a constant; only a head gets typed by its grid-function word.
  if (data->name[0] == '#') {
    data->type = VAR_T_CONST;
  } else if (head) {
    int t = grid_func_type(func_word(data->name));
    if (t != 0) data->type = t;
  }
  // The table lookup runs for constants too.
  find_numbers(data);
}

/* Finds the closer of the bracket at open, counting nested pairs and
 * skipping escaped characters; npos when it is missing. */
size_t match_close(const std::string &t, size_t open, char oc, char cc) {
  // Starts at the opening bracket, so it counts as depth 1: in "f(a(b))" from the first '(', depth
  // goes 1, 2, 1, 0 and the last ')' is returned.
  int depth = 0;
  for (size_t i = open; i < t.size(); i++) {
    // An escaped character is skipped, so "\)" never closes.
    if (t[i] == '\\') {
      i++;
      continue;
    }
    if (t[i] == oc) depth++;
    if (t[i] == cc && --depth == 0) return i;
  }
  return std::string::npos;
}

/* Reads one whole line (without its line end); false at end of file. */
bool read_line(FILE *fp, std::string *line) {
  // An empty line returns true with an empty string; a last line without newline still counts;
  // '\r' is kept for callers to strip.
  line->clear();
  int c;
  bool any = false;
  while ((c = fgetc(fp)) != EOF) {
    any = true;
    if (c == '\n') break;
    line->push_back(static_cast<char>(c));
  }
  return any;
}

// Removes blanks anywhere in the text, not only at its ends.
std::string remove_blanks(const std::string &s) {
  std::string out;
  for (char c : s)
    if (c != ' ' && c != '\t' && c != '\r') out += c;
  return out;
}

/* Skips n blank-separated words of line from pos. */
size_t skip_words(const std::string &line, size_t pos, int n) {
  // Returns the index just past the nth word, or the line length when fewer words remain.
  for (int k = 0; k < n; k++) {
    pos = line.find_first_not_of(" \t", pos);
    if (pos == std::string::npos) return line.size();
    pos = line.find_first_of(" \t", pos);
    if (pos == std::string::npos) return line.size();
  }
  return pos;
}

/* Processes a head ("f(", "g{", "v<") and the text inside its brackets. */
void process_nested(const std::string &head, const std::string &inner, char open, int *target) {
  // With the list full the head and its inside are dropped unread.
  if (V.varnum >= VAR_MAX) return;
  int role = open == '(' ? VAR_F_FUNC : open == '{' ? VAR_F_GROUP : VAR_F_VECTOR;
  int idx = -1;
  if (!head.empty()) {
    // The head is built in the uncommitted entry var[varnum].
    idx = V.varnum;
    V.var[idx].flag = 10 * V.plevel + role; /* before: it tells a function head */
    // Flag 0 keeps the role set above, which VAR_process_var reads to type grid-function heads.
    VAR_process_var(head.c_str(), 0);
  }
  // The pushed context carries the head's time and level, so items inside without their own
  // inherit them.
  if (!base_push(idx >= 0 ? &V.var[idx] : nullptr)) {
    // Clearing the name keeps VAR_process from committing the head, which only advances past a
    // named entry.
    if (idx >= 0) VAR_data_init(&V.var[idx]); /* no head without its inside */
    return;
  }
  if (idx >= 0) {
    // The head is committed before its inside, so it precedes its arguments; *target lets a
    // following "[...]" go to the head.
    V.varnum++;
    *target = idx;
    if (role == VAR_F_FUNC) {
      std::string w = func_word(V.var[idx].name);
      // grad and vdiff heads get a copy right after them flagged VAR_F_SECOND at the same depth.
      if ((w == "grad" || w == "vdiff") && V.varnum < VAR_MAX) {
        V.var[V.varnum] = V.var[idx];
        V.var[V.varnum].flag = 10 * V.plevel + VAR_F_SECOND;
        V.varnum++;
      }
    }
  }
  if (role == VAR_F_FUNC) {
    MESS_print(TRACE, "Function %s ( %s )\n", head.c_str(), inner.c_str());
    // Raising plevel makes plain items inside carry 10 * plevel in their flag, and stops parameter
    // lists from applying there.
    V.plevel++;
    VAR_process(inner.c_str());
    V.plevel--;
  } else {
    if (role == VAR_F_GROUP)
      MESS_print(TRACE, "Group %s { %s }\n", head.c_str(), inner.c_str());
    else
      MESS_print(TRACE, "Vector %s < %s >\n", head.c_str(), inner.c_str());
    // vlevel becomes the ones digit of the flag of plain items inside.
    V.vlevel++;
    VAR_process(inner.c_str());
    V.vlevel--;
  }
  base_pop();
}

}  // namespace

// Null is ignored; otherwise all fields are zeroed, so tstat, lstat, flag and the strings are 0 or
// empty.
int VAR_data_init(VAR_data *data) {
  if (data == nullptr) return 0;
  memset(data, 0, sizeof *data);
  data->type = NOT_SET;
  data->time = NOT_SET;
  data->ltype = NOT_SET;
  data->level = NOT_SET;
  for (int &v : data->var) v = NOT_SET;
  return 0;
}

// Every slot is reset, not just the used ones, since an empty name is what tells VAR_process an
// entry is unused.
int VAR_init() {
  for (VAR_data &d : V.var) VAR_data_init(&d);
  return 0;
}

// The array is the shared one; its contents are rebuilt by the next VAR_setup.
VAR_data *VAR_get_vars() { return V.var; }
int VAR_get_num() { return V.varnum; }

int VAR_setup(const char *filename, const char *var_str) {
  // Order matters: labels, cleared entries, the definition file, a fresh context stack, then
  // parsing.
  VAR_param_decode();
  VAR_init();
  std::string text = var_str != nullptr ? var_str : "";
  std::string file = filename != nullptr ? filename : "";
  // "fi:my.var:T,K" names the file "my.var" and leaves "T,K"; with no second colon the rest is the
  // file name and the text is empty.
  if (str_starts_nocase(text.c_str(), "fi:")) {
    size_t colon = text.find(':', 3);
    file = text.substr(3, colon == std::string::npos ? std::string::npos : colon - 3);
    text = colon == std::string::npos ? "" : text.substr(colon + 1);
  }
  // Without a name, a file opened earlier stays in use for lookups.
  if (!file.empty()) VAR_open_file(file.c_str());

  V.varnum = 0;
  V.plevel = V.vlevel = 0;
  for (Context &c : V.base) c = {NOT_SET, NOT_SET, NOT_SET, NOT_SET, NOT_SET, NOT_SET};
  Context &c0 = V.base[0];
  c0.type = FLAG_get(FLAG_PLOT_TYPE);
  char tunits[VAR_TUNITS_LEN], lunits[VAR_TUNITS_LEN];
  // Empty texts decode to nothing: time, ltype and level NOT_SET, tstat and lstat 0, so the base
  // context only sets the type.
  c0.tstat = VAR_dec_time("", &c0.time, tunits);
  c0.lstat = VAR_dec_level("", &c0.ltype, &c0.level, lunits);
  // base[0] is current while parsing; resetting to -1 afterwards makes later calls see NO_CONTEXT.
  V.base_ind = 0;

  VAR_process(text.c_str());

  for (int i = 0; i < V.varnum; i++) {
    MESS_print(TRACE, "Var: %d -- ", i);
    VAR_print(TRACE, &V.var[i]);
  }
  V.base_ind = -1;
  // 1 when at least one entry was built, 0 otherwise.
  if (V.varnum == 0) {
    MESS_print(TRACE, "Unable to determine variables\n");
    return 0;
  }
  return 1;
}

int VAR_process(const char *text) {
  if (text == nullptr) return 0;
  const std::string t(text);
  size_t start = 0;
  int target = -1; /* the entry a parameter list belongs to */
  // Running to i == size with c = '\0' flushes the last item as a comma would; the result is
  // always 0.
  for (size_t i = 0; i <= t.size();) {
    char c = i < t.size() ? t[i] : '\0';
    if (c == '\\') {
      // The escaped character is skipped so an escaped comma or bracket does not end an item;
      // unescape removes the backslash later.
      i += i + 1 < t.size() ? 2 : 1;
      continue;
    }
    if (c == ',' || c == '\0') {
      // The item is built into var[varnum]; it is committed only when it got a name, so empty
      // items such as ",," and heads already committed add nothing.
      if (i > start && V.varnum < VAR_MAX) VAR_process_var(t.substr(start, i - start).c_str(), 1);
      if (V.varnum < VAR_MAX && V.var[V.varnum].name[0] != '\0') V.varnum++;
      target = -1;
      start = ++i;
      continue;
    }
    if (c == '[') {
      if (i > start && V.varnum < VAR_MAX) {
        VAR_process_var(t.substr(start, i - start).c_str(), 1);
        // target is the uncommitted entry just built; it is committed at the next comma or the
        // end.
        target = V.varnum;
      }
      // On an unmatched bracket parsing stops, keeping entries already committed.
      size_t close = match_close(t, i, '[', ']');
      if (close == std::string::npos) {
        MESS_print(TRACE, "Unmatched []\n");
        return 0;
      }
      std::string params = unescape(t.substr(i + 1, close - i - 1));
      MESS_print(TRACE, "Parameter [ %s ]\n", params.c_str());
      // Parameter lists apply only outside functions.
      if (V.plevel == 0 && target >= 0 && target < VAR_MAX) apply_params(&V.var[target], params);
      start = i = close + 1;
      continue;
    }
    if (c == '(' || c == '{' || c == '<') {
      char cc = c == '(' ? ')' : c == '{' ? '}' : '>';
      size_t close = match_close(t, i, c, cc);
      if (close == std::string::npos) {
        MESS_print(TRACE, c == '<' ? "Unmatched <>\n" : "Unmatched ()\n");
        return 0;
      }
      // The text before the bracket is the head, possibly empty as in "{a,b}".
      process_nested(t.substr(start, i - start), t.substr(i + 1, close - i - 1), c, &target);
      start = i = close + 1;
      continue;
    }
    i++;
  }
  return 0;
}

int VAR_process_var(const char *item, int flag) {
  // Builds var[varnum] without advancing varnum; the caller commits it. flag 1 marks a plain list
  // item, 0 a head.
  if (item == nullptr || V.varnum >= VAR_MAX) return 0;
  VAR_data *e = &V.var[V.varnum];
  std::vector<std::string> parts = split(unescape(item), ':');

  int ftype;
  // Frame words skip time, level and units: "map:%s" gives name map, its frame type and format
  // "%s".
  if (is_frame_word(parts[0], &ftype)) {
    set_field(e->name, parts[0].c_str());
    e->type = ftype;
    e->flag = 10 * V.plevel + VAR_F_FRAME;
    set_tail(e, parts, 1, false);
    return 0;
  }

  size_t k = 0;
  int time;
  char tunits[VAR_TUNITS_LEN] = "";
  // A time is tried only with at least three parts: "12:500mb:T" gives time 12, level 500 of type
  // 100 and name T, while in "12:T" the 12 is the name.
  int tstat = parts.size() > 2 ? VAR_dec_time(parts[0].c_str(), &time, tunits) : 0;
  if (tstat != 0) {
    e->tstat = tstat;
    e->time = time;
    set_field(e->tunits, tunits);
    e->lstat = VAR_dec_level(parts[1].c_str(), &e->ltype, &e->level, e->lunits);
    k = 2;
  } else {
    // Without a leading time, time and level come from the current context.
    Context c = current();
    e->tstat = c.tstat;
    e->time = c.time;
    e->lstat = c.lstat;
    e->ltype = c.ltype;
    e->level = c.level;
  }
  // k now points at the name part; the parts after it are the tail.
  const std::string &vpart = parts[k++];
  // Plain items record their depth; heads keep the flag process_nested set.
  if (flag == 1) e->flag = 10 * V.plevel + V.vlevel;

  // A '+' takes the name literally and skips the definition file.
  if (!vpart.empty() && vpart[0] == '+') {
    dec_var(vpart.c_str() + 1, e, e->flag % 10 == VAR_F_FUNC && flag == 0);
  } else if (flag == 1 && vpart != e->name) {
    /* a name the definition file defines stands for its definition */
    set_field(e->name, vpart.c_str());
    // A name that is also a type word sets the type as well.
    int t = VAR_dec_type(vpart.c_str());
    if (t > 0) e->type = t;
    char def[VAR_DEF_LEN + 1];
    // A defined name expands into the entries of its definition, built with this entry as their
    // context; an item in it whose name equals this entry's name goes to dec_var instead, which
    // stops self-expansion. If no context can be pushed the name stays plain.
    if (VAR_lookup(vpart.c_str(), def, sizeof def) && base_push(e)) {
      VAR_process(def);
      base_pop();
      return 0;
    }
    dec_var(vpart.c_str(), e, false);
  } else {
    dec_var(vpart.c_str(), e, e->flag % 10 == VAR_F_FUNC && flag == 0);
  }
  // For "T:K:cont" this sets units K and type 11.
  set_tail(e, parts, k, true);
  default_type(e);
  return 0;
}

int VAR_dec_var(const char *str, VAR_data *data) {
  if (str == nullptr || data == nullptr) return 0;
  // Grid-function typing applies when the entry's flag says it is a function.
  dec_var(str, data, data->flag % 10 == VAR_F_FUNC);
  return 1;
}

/* Forecast times: "time", "anal", "init", "in" (0 hours), "miss"
 * (missing), hours "12" or "12h", and "hN", "dN" (days), "eN" (half
 * days), each optionally followed by "-" and a range word. Encoded as
 * hours in time with tunits "h". */
int VAR_dec_time(const char *str, int *time, char *tunits) {
  int t = NOT_SET;
  int stat = 0;
  if (str != nullptr) {
    // Only the text before a '-' is decoded; the range word is ignored.
    std::string w = func_word(str);
    auto digit = [](char ch) { return ch >= '0' && ch <= '9'; };
    if (stricmp(w.c_str(), "time") == 0 || stricmp(w.c_str(), "anal") == 0 ||
        stricmp(w.c_str(), "init") == 0 || stricmp(w.c_str(), "in") == 0) {
      t = 0;
      stat = 1;
    } else if (stricmp(w.c_str(), "miss") == 0) {
      // "miss" is recognised but leaves time NOT_SET.
      stat = 1;
    } else if (!w.empty() && digit(w[0])) {
      // At most six digits are read: "12h" gives 12.
      t = atoi(w.substr(0, 6).c_str());
      stat = 1;
    } else if (w.size() > 1 && (w[0] == 'h' || w[0] == 'd' || w[0] == 'e') && digit(w[1])) {
      int n = atoi(w.substr(1, 6).c_str());
      // "d2" gives 48 hours and "e3" 36.
      t = w[0] == 'h' ? n : w[0] == 'd' ? 24 * n : 12 * n;
      stat = 1;
    }
  }
  if (time != nullptr) *time = t;
  // tunits is "h" for every recognised form, "miss" included; unknown text returns 0 with time
  // NOT_SET.
  if (tunits != nullptr) str_copy(tunits, VAR_TUNITS_LEN, stat != 0 ? "h" : "");
  return stat;
}

/* Levels: the keyword levels and numbers with a unit; ltype tells which.
 * Non-zero when the text is a level. */
int VAR_dec_level(const char *str, int *ltype, int *level, char *lunits) {
  int type = NOT_SET, lev = NOT_SET;
  const char *units = "";
  // Null or empty text leaves type and level NOT_SET and units empty.
  if (str != nullptr && str[0] != '\0') {
    static const struct {
      const char *word;
      int type;
    } words[] = {{"sfc", 1}, {"sea", 102}, {"trop", 7}, {"frz", 4}, {"lcl", 5}, {"mwnd", 6},
                 {"whole", 200}};
    // Keywords match whole and ignoring case, and set level 0 with no units.
    for (const auto &w : words)
      if (stricmp(str, w.word) == 0) {
        type = w.type;
        lev = 0;
      }
    char *end = nullptr;
    long v = strtol(str, &end, 10);
    // A number must run straight into its unit: "500mb" gives type 100, level 500, units "mb";
    // "500" or "500 mb" is no level.
    if (type == NOT_SET && end != str && v >= -999999 && v <= 999999) {
      static const struct {
        const char *unit;
        int type;
      } unit_types[] = {{"mb", 100}, {"m", 103}, {"ft", 104}, {"k", 113}, {"sig", 107},
                        {"eta", 119}};
      for (const auto &u : unit_types)
        if (stricmp(end, u.unit) == 0) {
          type = u.type;
          lev = static_cast<int>(v);
          units = u.unit;
        }
    }
  }
  if (ltype != nullptr) *ltype = type;
  if (level != nullptr) *level = lev;
  if (lunits != nullptr) str_copy(lunits, VAR_TUNITS_LEN, units);
  return type != NOT_SET ? 1 : 0;
}

int VAR_open_file(const char *file) {
  // The old file is closed first, so a failed open leaves none.
  V.ifile.reset();
  char name[FILE_NAME_LEN];
  if (file != nullptr && file[0] != '\0') {
    str_copy(name, sizeof name, file);
  } else {
    char prog[RES_PROG_LEN];
    RES_get_progname(prog, sizeof prog);
    // The precision limit leaves room for ".var" and the terminator within FILE_NAME_LEN.
    snprintf(name, sizeof name, "%.*s.var", static_cast<int>(FILE_NAME_LEN - 5), prog);
  }
  char path[FILE_NAME_LEN];
  // The name is looked up under the file_path resource.
  if (FILE_add_path(RES_get("file_path"), name, path) == 0) V.ifile.reset(FILE_open(path, "r"));
  if (!V.ifile) {
    MESS_print(FILE_WARN, "VAR_open_file: Unable to open var file: %s\n", path);
    return 0;
  }
  return 1;
}

int VAR_lookup(const char *name, char *str, size_t size) {
  if (str != nullptr && size > 0) str[0] = '\0';
  // str is cleared first so it is empty on every failure where it can be written.
  if (!V.ifile || name == nullptr || name[0] == '\0' || str == nullptr || size == 0) return 0;
  MESS_print(TRACE, "VAR_lookup: %s\n", name);
  FILE *fp = V.ifile.get();
  // Each lookup rescans from the start; the first matching line wins.
  rewind(fp);
  std::string line;
  while (read_line(fp, &line)) {
    size_t b = line.find_first_not_of(" \t");
    if (b == std::string::npos) continue;
    size_t e = line.find_first_of(" \t", b);
    // The first word must equal the name exactly, case included.
    if (line.compare(b, e == std::string::npos ? std::string::npos : e - b, name) != 0) continue;
    // The definition is the text after the first three words, with all blanks removed; a line with
    // nothing there is skipped and the search goes on.
    std::string def = remove_blanks(line.substr(skip_words(line, b, 3)));
    if (def.empty()) continue;
    /* a trailing "\" continues the definition on the next line */
    while (!def.empty() && def.back() == '\\' && def.size() <= VAR_DEF_LEN) {
      // Continuation stops once the definition passes VAR_DEF_LEN characters; str_copy then bounds
      // it to size.
      def.pop_back();
      if (!read_line(fp, &line)) break;
      def += remove_blanks(line);
    }
    str_copy(str, size, def.c_str());
    return 1;
  }
  MESS_print(TRACE, "VAR_lookup: not found\n");
  return 0;
}

int VAR_read_varfile() {
  V.varfile_read = true;
  char path[FILE_NAME_LEN];
  FilePtr fp(FILE_add_path(RES_get("file_path"), "variable.lup", path) == 0 ? FILE_open(path, "r")
                                                                          : nullptr);
  if (!fp) {
    MESS_print(FILE_WARN, "VAR_read_varfile: Unable to open file: %s\n", path);
    return 0;
  }
  // The table is cleared only after the file opened, so a failed open keeps the earlier table.
  V.var_list.clear();
  std::string line;
  try {
    // Reading stops after VAR_MAX_DESC entries.
    while (static_cast<int>(V.var_list.size()) < VAR_MAX_DESC && read_line(fp.get(), &line)) {
      size_t b1 = line.find_first_not_of(" \t\r");
      if (b1 == std::string::npos) continue;
      size_t e1 = line.find_first_of(" \t\r", b1);
      size_t b2 = e1 == std::string::npos ? e1 : line.find_first_not_of(" \t\r", e1);
      // A line needs an index field and an abbreviation; the description is optional.
      if (b2 == std::string::npos) continue; /* fewer than two fields */
      size_t e2 = line.find_first_of(" \t\r", b2);
      VAR_desc d;
      memset(&d, 0, sizeof d);
      for (int &n : d.ind) n = NOT_SET;
      // "12,3,7 T Air temperature" gives indices 12, 3, 7 (others NOT_SET), abbreviation T and
      // description "Air temperature".
      std::vector<std::string> nums = split(line.substr(b1, e1 - b1), ',');
      for (size_t k = 0; k < nums.size() && k < VAR_NUMS; k++) {
        char *end = nullptr;
        long v = strtol(nums[k].c_str(), &end, 10);
        // An index that does not parse stays NOT_SET; "12x" still gives 12.
        if (end != nums[k].c_str() && v >= INT_MIN && v <= INT_MAX) d.ind[k] = static_cast<int>(v);
      }
      set_field(d.abbr, line.substr(b2, e2 == std::string::npos ? e2 : e2 - b2).c_str());
      std::string desc;
      if (e2 != std::string::npos) {
        size_t b3 = line.find_first_not_of(" \t\r", e2);
        size_t e3 = line.find_last_not_of(" \t\r");
        // Trailing blanks of the description are trimmed.
        if (b3 != std::string::npos) desc = line.substr(b3, e3 - b3 + 1);
      }
      set_field(d.name, desc.c_str());
      V.var_list.push_back(d);
    }
  } catch (const std::bad_alloc &) {
    // On allocation failure the entries read so far are kept.
    return -1;
  }
  return 1;
}

namespace {
// Shared by VAR_dec_type and VAR_print_type; mk, track and wx repeat the numbers of mark, strm and
// symb, so printing gives the first word listed.
const struct {
  const char *word;
  int type;
} TYPE_WORDS[] = {
    {"data", 1},    {"value", 2},  {"text", 3},   {"mark", 4},   {"mk", 4},     {"map", 6},
    {"frame", 7},   {"panel", 8},  {"cont", 11},  {"ln", 12},    {"dln", 13},   {"ndln", 14},
    {"cf", 15},     {"lcf", 16},   {"gvalue", 17}, {"wind", 20}, {"vect", 21},  {"barb", 22},
    {"strm", 23},   {"track", 23}, {"plot", 30},  {"cloud", 31}, {"wbarb", 32}, {"cbarb", 33},
    {"dbarb", 34},  {"vbarb", 35}, {"symb", 36},  {"wx", 36},    {"line", 37},
};
}  // namespace

int VAR_dec_type(const char *str) {
  if (str == nullptr) return -1;
  // Case is ignored; -1 for null or unknown words, so callers test for > 0.
  for (const auto &t : TYPE_WORDS)
    if (stricmp(str, t.word) == 0) return t.type;
  return -1;
}

const char *VAR_print_type(int type) {
  // These names take precedence over the table: 12 prints "lcont", not "ln".
  switch (type) {
    case 5: return "int";
    case 10: return "grid";
    case 12: return "lcont";
    case 15: return "fcont";
    case 16: return "bcont";
    case 40: return "const";
    default: break;
  }
  for (const auto &t : TYPE_WORDS)
    if (t.type == type) return t.word;
  return "----";
}

int VAR_print(M_type level, const VAR_data *data) {
  // Nothing is formatted when the level is not enabled.
  if (data == nullptr || !MESS_check(level)) return 0;
  MESS_print(level, "V: %-10s U: %-10s FH: %7ld LT: %6d L: %7ld VN: %6d T: %5s F: %2d FM: %s\n",
             data->name, data->units, static_cast<long>(data->time), data->ltype,
             static_cast<long>(data->level), data->var[0], VAR_print_type(data->type), data->flag,
             data->format);
  return 0;
}

int VAR_param_decode() {
  int n = 0;
  char **items = nullptr;
  RES_getvals("plot_param", &n, &items);
  static const struct {
    const char *word;
    int type;
  } labels[] = {{"labm", -2}, {"labs", -1}, {"labn", 0}, {"labc", 1}};
  // A match on the first four letters, ignoring case, is enough ("labsX" gives -1); the last
  // matching item wins, and without one label_type keeps its earlier value.
  for (int i = 0; i < n; i++)
    for (const auto &l : labels)
      if (strnicmp(items[i], l.word, 4) == 0 && strlen(items[i]) >= 4) V.label_type = l.type;
  free_parsed_array(n, items);
  return 0;
}

int VAR_get_label_type() { return V.label_type; }

void VAR_reset() {
  // Closes the definition file, drops the table so it is read again, and clears every entry and
  // the stack.
  V.ifile.reset();
  V.var_list.clear();
  V.varfile_read = false;
  V.varnum = 0;
  V.plevel = V.vlevel = 0;
  V.base_ind = -1;
  V.def_type = VAR_T_VALUE;
  V.label_type = 0;
  VAR_init();
}
