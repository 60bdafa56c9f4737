/*
 * Defaults files: entries "pattern value" matched against full resource
 * names, with tags (DEF, UNDEF) and conditional sections (IF, ELIF, ELSE,
 * END). The tags and the open sections carry over from one file to the
 * next within one decoding.
 */
#include "duver/def_read.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "duver/files.h"
#include "duver/mess.h"
#include "duver/resrc.h"
#include "duver/string.h"

namespace {

constexpr int LINE_LEN = 249;     /* characters of a defaults-file line */

/* Section states on the condition stack. */
constexpr int SEC_OFF = 0;   /* no branch taken yet, inactive */
constexpr int SEC_ON = 1;    /* the branch being read is active */
constexpr int SEC_DONE = 99; /* a branch was taken, the rest is inactive */

struct DefState {
  FILE *file = nullptr;
  std::string path; /* of the open file, for messages */
  long line = 0;    /* lines read from it */
  std::string prog_name = "Zel";  /* last component of the program's path */
  std::string prog_title;         /* from the "name" option; "+t" extends */
  std::vector<std::string> tags;   /* at most DEF_MAX_TAGS */
  int match[DEF_MAX_LEVELS] = {};
  int num_match = 0;
  int overflow = 0;                /* IF sections opened beyond the stack */
  bool matches = true;
};
DefState S;

/* The name a program's resources are known by: prog, title, or
 * prog.title for a title "+title". */
std::string owner() {
  if (S.prog_title.empty()) return S.prog_name;
  if (S.prog_title[0] == '+') return S.prog_name + "." + S.prog_title.substr(1);
  return S.prog_title;
}

/* The full name of a resource for this program: owner "." resource. */
std::string full_name(const char *resrc) { return owner() + "." + resrc; }

/* Matches a pattern with "*" against a full name. Each "*" jumps to the
 * first occurrence of the text that follows it (up to the next "*"), so
 * a trailing "*" matches nothing further. */
bool match_full(const char *full, const char *pattern) {
  const char *f = full;
  const char *p = pattern;
  while (*f != '\0' && *p != '\0') {
    if (*p == '*') {
      p++;
      const char *end = strchr(p, '*');
      std::string seg(p, end ? static_cast<size_t>(end - p) : strlen(p));
      const char *hit = strstr(f, seg.c_str());
      if (hit == nullptr) return false;
      f = hit;
      continue;
    }
    if (*f != *p) return false;
    f++;
    p++;
  }
  return *f == '\0' && *p == '\0';
}

/* The last component of a pattern: after its last "." or "*", or null
 * when it has neither. */
const char *last_component(const char *pattern) {
  const char *dot = strrchr(pattern, '.');
  const char *star = strrchr(pattern, '*');
  const char *last = dot > star ? dot : star;
  return last ? last + 1 : nullptr;
}

bool tag_defined(const char *word) {
  for (const auto &t : S.tags)
    if (stricmp(t.c_str(), word) == 0) return true;
  return false;
}

void recompute_matches() {
  S.matches = S.overflow == 0;
  for (int k = 0; k < S.num_match; k++)
    if (S.match[k] != SEC_ON) S.matches = false;
}

/* Splits a line into its first two words; rest points at the start of the
 * second word. Words are cut to fit; *cut1 tells whether the first was. */
int split_words(const char *line, char *w1, size_t n1, char *w2, size_t n2, const char **rest,
                bool *cut1) {
  const char *p = line;
  int n = 0;
  w1[0] = w2[0] = '\0';
  *rest = nullptr;
  *cut1 = false;
  for (int k = 0; k < 2; k++) {
    while (*p != '\0' && c_isspace(*p)) p++;
    if (*p == '\0') break;
    const char *start = p;
    while (*p != '\0' && !c_isspace(*p)) p++;
    if (k == 0) {
      *cut1 = static_cast<size_t>(p - start) >= n1;
      str_copy_n(w1, n1, start, static_cast<size_t>(p - start));
    } else {
      str_copy_n(w2, n2, start, static_cast<size_t>(p - start));
      *rest = start;
    }
    n++;
  }
  return n;
}

/* Handles a control line; false when the line is no control line. */
bool control_line(const char *w1, const char *w2, int nwords) {
  bool has_tag = nwords >= 2;
  if (strcmp(w1, "DEF") == 0 && has_tag) {
    if (static_cast<int>(S.tags.size()) < DEF_MAX_TAGS) S.tags.emplace_back(w2);
    return true;
  }
  if (strcmp(w1, "UNDEF") == 0 && has_tag) {
    for (auto it = S.tags.begin(); it != S.tags.end(); ++it)
      if (stricmp(it->c_str(), w2) == 0) {
        S.tags.erase(it);
        break;
      }
    return true;
  }
  if (strcmp(w1, "IF") == 0 && has_tag) {
    if (S.num_match < DEF_MAX_LEVELS)
      S.match[S.num_match++] = tag_defined(w2) ? SEC_ON : SEC_OFF;
    else
      S.overflow++; /* too deep to follow: the whole section stays inactive */
  } else if (strcmp(w1, "ELIF") == 0 && has_tag) {
    if (S.num_match == 0)
      MESS_print(M_WARN, "DEF_get: elif without an if\n");
    else if (S.overflow == 0)
      S.match[S.num_match - 1] = S.match[S.num_match - 1] != SEC_OFF ? SEC_DONE
                                 : tag_defined(w2)                    ? SEC_ON
                                                                      : SEC_OFF;
  } else if (strcmp(w1, "ELSE") == 0) {
    if (S.num_match == 0)
      MESS_print(M_WARN, "DEF_get: else without an if\n");
    else if (S.overflow == 0)
      S.match[S.num_match - 1] = S.match[S.num_match - 1] != SEC_OFF ? SEC_DONE : SEC_ON;
  } else if (strcmp(w1, "END") == 0) {
    if (S.overflow > 0)
      S.overflow--;
    else if (S.num_match == 0)
      MESS_print(M_WARN, "DEF_get: end without an if\n");
    else
      S.num_match--;
  } else {
    return false;
  }
  recompute_matches();
  return true;
}

bool is_directory(const char *name) {
  struct stat st;
  return stat(name, &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

int DEF_prog() {
  char buf[RES_PROG_LEN];
  RES_get_progname(buf, sizeof buf);
  S.prog_name = buf;
  return 0;
}

int DEF_name(const char *name) {
  S.prog_title = name ? name : "";
  return 0;
}

int DEF_title(const char *name) { return DEF_name(name); }

int DEF_clr_tag() {
  S.tags.clear();
  return 0;
}

int DEF_tag(const char *tag) {
  if (tag == nullptr) return 0;
  if (static_cast<int>(S.tags.size()) >= DEF_MAX_TAGS) return -1;
  S.tags.emplace_back(tag);
  return 0;
}

int DEF_reset() {
  DEF_close();
  S = DefState{};
  return 0;
}

int DEF_open(const char *filename) {
  std::string name = (filename && filename[0]) ? filename : ".zeldef";
  if (is_directory(name.c_str())) {
    if (name.back() != '/') name += '/';
    std::string dir = name;
    for (const char *f : {"zel.cfg", ".zeldef", "Zel.res"}) {
      name = dir + f;
      if (FILE_exist(name.c_str())) break;
    }
  }
  DEF_close();
  S.file = FILE_open(name.c_str(), "r");
  S.path = name;
  S.line = 0;
  return S.file ? 0 : -1;
}

int DEF_close() {
  if (S.file != nullptr) FILE_close(S.file);
  S.file = nullptr;
  return 0;
}

int DEF_get(char *resrc, char *value) {
  if (resrc == nullptr || value == nullptr || S.file == nullptr) return -1;
  char line[LINE_LEN + 2];
  while (fgets(line, LINE_LEN + 1, S.file) != nullptr) {
    S.line++;
    size_t len = strlen(line);
    if (len > 0 && line[len - 1] != '\n' && !feof(S.file)) {
      /* Longer than a line may be: its tail is no entry of its own. */
      MESS_print(M_WARN,
                 "DEF_get: %s line %ld is longer than %d characters; the rest of it is "
                 "ignored\n",
                 S.path.c_str(), S.line, LINE_LEN);
      int c;
      while ((c = fgetc(S.file)) != EOF && c != '\n') {
      }
    }
    while (len > 0 && (line[len - 1] == '\n' || line[len - 1] == '\r')) line[--len] = '\0';
    if (line[0] == '#') continue;
    char w1[DEF_RES_LEN];
    char w2[DEF_VAL_LEN];
    const char *rest;
    bool cut;
    int nwords = split_words(line, w1, sizeof w1, w2, sizeof w2, &rest, &cut);
    if (nwords == 0) continue;
    if (control_line(w1, w2, nwords)) continue;
    if (nwords < 2 || !S.matches) continue;
    if (cut) continue; /* a pattern cut to the limit could name another resource */
    size_t vlen;
    if (rest[0] == '"') {
      const char *end = strchr(rest + 1, '"');
      vlen = end ? static_cast<size_t>(end - rest - 1) : strlen(rest + 1);
      str_copy_n(value, DEF_VAL_LEN, rest + 1, vlen);
    } else {
      vlen = strcspn(rest, " \t\r\n\v\f");
      str_copy(value, DEF_VAL_LEN, w2);
    }
    if (vlen >= DEF_VAL_LEN)
      MESS_print(M_WARN, "DEF_get: %s line %ld: the value of %s is cut to %zu characters\n",
                 S.path.c_str(), S.line, w1, DEF_VAL_LEN - 1);
    for (char *c = w1; *c; c++) *c = c_tolower(*c);
    size_t plen = strlen(w1);
    if (plen > 0 && w1[plen - 1] == ':') w1[plen - 1] = '\0';
    str_copy(resrc, DEF_RES_LEN, w1);
    return 1;
  }
  return -1;
}

int DEF_cmp(const char *resrc, const char *pattern) {
  if (resrc == nullptr || pattern == nullptr) return 0;
  return match_full(full_name(resrc).c_str(), pattern) ? 1 : 0;
}

int DEF_valid(const char *pattern) {
  if (pattern == nullptr || pattern[0] == '\0') return 0;
  const char *last = last_component(pattern);
  if (last == nullptr) last = pattern + 1;
  return match_full(full_name(last).c_str(), pattern) ? 1 : 0;
}

int DEF_parse_name(const char *pattern, char *out) {
  if (out == nullptr) return 0;
  if (pattern == nullptr) {
    out[0] = '\0';
    return 1;
  }
  const char *last = last_component(pattern);
  str_copy(out, DEF_RES_LEN, last ? last : pattern);
  return 1;
}

int DEF_env(const char *resrc, const char *env, char *value) {
  if (resrc == nullptr || value == nullptr) return 0;
  std::string names[3];
  names[0] = "zel" + full_name(resrc);
  if (env != nullptr) names[1] = env;
  names[2] = std::string("zel") + resrc;
  for (const auto &n : names) {
    if (n.empty()) continue;
    const char *v = getenv(n.c_str());
    if (v != nullptr) {
      str_copy(value, DEF_VAL_LEN, v);
      if (strlen(v) >= DEF_VAL_LEN)
        MESS_print(M_WARN, "DEF_env: the value of the environment variable %s is cut to %zu "
                           "characters\n",
                   n.c_str(), DEF_VAL_LEN - 1);
      return 1;
    }
  }
  return 0;
}
