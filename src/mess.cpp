#include "duver/mess.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "duver/date.h"
#include "duver/fileio.h"
#include "duver/flag.h"
#include "duver/string.h"
#include "duver/version.h"

namespace mess_detail {
M_type level = M_DEFAULT_LEVEL;
}

namespace {
constexpr int DEFAULT_MAX_LINES = 22;

struct MessState {
  int mess_set = 0;                 /* explicit level choices so far */
  int mess_out = MESS_OUT_BOTH;     /* output mode */
  int page = 1;                     /* 0 never, 1 on request, 2 every screenful */
  int lines = 0;                    /* newlines since the last pause */
  int max_lines = DEFAULT_MAX_LINES;
  FILE *ofile = nullptr;            /* second log (MESS_file) */
  FILE *pfile = nullptr;            /* log of the "fi" options */
  char filename[FILE_NAME_LEN] = {}; /* log reopened per message (mode 2) */
};
MessState S;

/* A log named "" is no log at all (not the standard output it would be
 * to FILE_open). */
FILE *open_file(const char *name, const char *access) {
  return name[0] == '\0' ? nullptr : FILE_open(name, access);
}

void close_file(FILE *&f) {
  if (f != nullptr) FILE_close(f);
  f = nullptr;
}

/* A directory the file opening could not make, a log's own included: the
 * message about it must not open that log again. */
void report_dir(const char *dir) {
  static bool busy = false;
  if (busy) return;
  busy = true;
  MESS_print(M_WARN, "FILE_make_dir: Unable to create directory: %s\n", dir);
  busy = false;
}
[[maybe_unused]] const bool dir_reported = (FILE_set_report(report_dir), true);

void open_log(const char *name, const char *access, int mode) {
  close_file(S.pfile);
  S.pfile = open_file(name, access);
  S.mess_out = mode;
}

void vwrite(FILE *f, const char *format, va_list ap) {
  va_list aq;
  va_copy(aq, ap);
  vfprintf(f, format, aq);
  va_end(aq);
}

/* Highest bit of level and every bit below it. */
M_type fill_down(M_type level) {
  level |= level >> 1;
  level |= level >> 2;
  level |= level >> 4;
  level |= level >> 8;
  level |= level >> 16;
  return level;
}

struct LevelWord {
  const char *word;
  int len; /* letters that must match; the rest of the item may differ */
  M_type mask;
};
constexpr LevelWord level_words[] = {
    {"none", 4, M_NONE}, {"print", 5, M_PRINT}, {"error", 5, M_ERROR}, {"warn", 4, M_WARN},
    {"mess", 4, M_MESS}, {"out1", 4, M_OUT1},   {"out2", 4, M_OUT2},   {"out3", 4, M_OUT3},
    {"out4", 4, M_OUT4}, {"debug", 5, M_DEBUG},
};

/* The text after the option's "=" (at offset skip), or "" for a short item. */
const char *option_value(const char *item, size_t skip) {
  return strlen(item) > skip ? item + skip : "";
}

void apply_level_word(const char *item) {
  int oper = MESS_SET_QUIET;
  const char *word = item;
  if (*word == '+') oper = MESS_ADD_QUIET, word++;
  else if (*word == '-') oper = MESS_REMOVE_QUIET, word++;

  M_type mask = 0;
  bool known = false;
  for (const LevelWord &w : level_words)
    if (strnicmp(word, w.word, w.len) == 0) {
      mask = w.mask;
      known = true;
      break;
    }
  if (!known) {
    MESS_print(M_WARN,
               "MESS_set_str: Unknown message level %s (ignored); known: none, print, error, "
               "warn, mess, out1, out2, out3, out4, debug (+ adds, - removes, a to d a "
               "sub-level), fi=file, +fi=file, -fi=file, @fi=file, dfi=file, page, nopage, "
               "line=n\n",
               item);
  }
  size_t n = strlen(word);
  if (n > 0) {
    switch (word[n - 1]) {
      case 'a': case 'A': mask &= M_SUB_A; break;
      case 'b': case 'B': mask &= M_SUB_B; break;
      case 'c': case 'C': mask &= M_SUB_C; break;
      case 'd': case 'D': mask &= M_SUB_D; break;
      default: break;
    }
  }
  MESS_set(oper, mask);
}

void apply_item(const char *item) {
  if (strnicmp(item, "@fi", 3) == 0) open_log(option_value(item, 4), "a", MESS_OUT_STAMPED);
  else if (strnicmp(item, "+fi", 3) == 0) open_log(option_value(item, 4), "a", MESS_OUT_BOTH);
  else if (strnicmp(item, "-fi", 3) == 0) open_log(option_value(item, 4), "w", MESS_OUT_BOTH);
  else if (strnicmp(item, "dfi", 3) == 0) {
    str_copy(S.filename, sizeof S.filename, option_value(item, 4));
    S.mess_out = MESS_OUT_REOPEN;
  } else if (strnicmp(item, "fi", 2) == 0) open_log(option_value(item, 3), "a", MESS_OUT_LOG);
  else if (stricmp(item, "nopage") == 0) S.page = 0;
  else if (stricmp(item, "page") == 0) S.page = 2;
  else if (strnicmp(item, "line", 4) == 0) {
    int n = atoi(option_value(item, 5));
    S.max_lines = n > 0 ? n : DEFAULT_MAX_LINES;
  } else apply_level_word(item);
}
}  // namespace

/* Every destination formats the message afresh from its own copy of the
 * arguments. Nothing is formatted when the level is off. */
int MESS_print(M_type type, const char *format, ...) {
  if (!MESS_check(type)) return 0;
  va_list ap;
  va_start(ap, format);
  if (S.ofile != nullptr) vwrite(S.ofile, format, ap);

  FILE *log = S.pfile;
  if (S.mess_out == MESS_OUT_REOPEN) log = open_file(S.filename, "a");
  if (log != nullptr) {
    if (S.mess_out == MESS_OUT_STAMPED) {
      fprintf(log, "%s -- ", DATE_get_current_str());
    }
    vwrite(log, format, ap);
    if (S.mess_out == MESS_OUT_REOPEN) close_file(log);
  }
  if (S.mess_out == MESS_OUT_LOG) {
    va_end(ap);
    return 0;
  }
  if (type & (M_ERROR | M_WARN)) {
    /* in a log that joins both streams, what came before comes first */
    fflush(stdout);
    vwrite(stderr, format, ap);
  } else {
    vwrite(stdout, format, ap);
  }
  va_end(ap);

  if (S.page == 2) {
    for (const char *p = format; *p != '\0'; p++)
      if (*p == '\n') S.lines++;
    if (S.lines > S.max_lines) MESS_hold(type, "Press return to continue\n");
  }
  return 1;
}

/* oper: set (0, 10, 20), add (1, 11, 21), remove (-1, 9, 19). Up to 4 the
 * choice is explicit and counted; from 16 on it is a default that yields to
 * an explicit choice. Set turns on the highest bit given and all below. */
int MESS_set(int oper, M_type level) {
  if (oper <= 4) S.mess_set++;
  if (oper >= 16 && S.mess_set != 0) return 0;
  switch (oper) {
    case MESS_SET: case MESS_SET_QUIET: case MESS_SET_DEFAULT:
      mess_detail::level = fill_down(level);
      break;
    case MESS_ADD: case MESS_ADD_QUIET: case MESS_ADD_DEFAULT:
      mess_detail::level |= level;
      break;
    case MESS_REMOVE: case MESS_REMOVE_QUIET: case MESS_REMOVE_DEFAULT:
      mess_detail::level &= ~level;
      break;
    default:
      break;
  }
  return 0;
}

/* Empty items (as in "warn,,+out3") are skipped: read as a level word they
 * would switch every message off. */
int MESS_set_str(const char *str) {
  int argc = 0;
  char **argv = nullptr;
  if (parse_string(str, ',', &argc, &argv) != 0) argc = 0;
  S.mess_set++;
  for (int i = 0; i < argc; i++)
    if (argv[i][0] != '\0') apply_item(argv[i]);
  free_parsed_array(argc, argv);
  return 0;
}

M_type MESS_get() { return mess_detail::level; }
int MESS_check_set() { return S.mess_set; }

int MESS_file(const char *name, const char *access) {
  close_file(S.ofile);
  if (name != nullptr && access != nullptr) S.ofile = open_file(name, access);
  return 0;
}

int MESS_file_close() {
  close_file(S.ofile);
  return 0;
}

int MESS_set_out(int mode) {
  S.mess_out = mode;
  return 0;
}

int MESS_set_page(int value) {
  S.page = value;
  return 0;
}

int MESS_get_max_lines() { return S.max_lines; }

int MESS_hold(M_type type, const char *text) {
  if (!MESS_check(type) || S.mess_out == MESS_OUT_LOG || FLAG_batch() || S.page == 0) return 0;
  FILE *out = ((type & M_ERROR) && (type & M_WARN)) ? stderr : stdout;
  if (text != nullptr) fputs(text, out);
  fflush(out);
  getchar();
  S.lines = 0;
  return 0;
}

int MESS_print_prog(const char *title) {
  MESS_print(M_MESS, "      %s (Ver %s)\n\n", title, ZEL_version());
  return 0;
}

void MESS_reset() {
  close_file(S.ofile);
  close_file(S.pfile);
  S = MessState();
  mess_detail::level = M_DEFAULT_LEVEL;
}
