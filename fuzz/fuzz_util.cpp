/*
 * Sets up one temporary directory per process for the fuzz targets. It registers the directory as
 * the "file_path" resource, fills it with fixture files, and silences standard input and messages.
 * work_dir links the helpers, so fuzz_path and fuzz_write_file need fuzz_init to have run first.
 * fuzz_report splits the fuzzer bytes into a format, a control byte, a bulletin class and report
 * text.
 */
#include "fuzz_util.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "duver/mess.h"
#include "duver/resrc.h"
#include "duver/sfc_dec.h"

namespace {
/* Small fixtures the code under test looks for in the working directory. */
const char kStations[] =
    "DENVER               CO US KDEN    0*  39.83 -104.65 1656 72565     1\n"
    "BOSTON               MA US KBOS    0*  42.37  -71.00    6 72509     2\n"
    "TORONTO              ON CN CYYZ    1   43.67  -79.63  173 71624     3\n";
const char kRegions[] =
    "# abbr  name               number  domain\n"
    "co      Colorado           1       ps,39,-105,0.5\n"
    "tx      Texas              2       lc:25:-100,31,-100,40,30,1.0,1.0\n"
    "den     Denver_Station     3       id:KDEN,0.8\n"
    "loop    Loop               4       loop\n";
const char kVarTable[] =
    "11,0 TEMP  Temperature\n"
    "17   dewp  Dew point\n"
    "32,33 wspd Wind speed\n";

std::string work_dir;

void remove_work_dir() {
  if (work_dir.empty()) return;
  // The name is filled in by mkdtemp from the template below, which has no single quote, so the
  // quoting holds.
  std::string cmd = "rm -rf '" + work_dir + "'";
  if (system(cmd.c_str()) != 0) fprintf(stderr, "fuzz: cannot remove %s\n", work_dir.c_str());
}
}  // namespace

std::string fuzz_path(const char *name) { return work_dir + "/" + name; }

void fuzz_write_file(const char *name, const void *data, size_t size) {
  FILE *f = fopen(fuzz_path(name).c_str(), "wb");
  if (f == nullptr) {
    perror(name);
    abort();
  }
  // Empty data skips fwrite, so an empty file is still created.
  if (size > 0 && fwrite(data, 1, size, f) != size) abort();
  fclose(f);
}

void fuzz_init() {
  // The fuzzer calls the target once per input, so this guard keeps every later call from making
  // another directory.
  static bool done = false;
  if (done) return;
  done = true;
  if (freopen("/dev/null", "r", stdin) == nullptr) abort();

  char tmpl[] = "/tmp/duver_fuzz.XXXXXX";
  if (mkdtemp(tmpl) == nullptr) {
    perror("fuzz: temporary directory");
    abort();
  }
  work_dir = tmpl;
  // Registered only after work_dir is set, so the cleanup sees the name.
  atexit(remove_work_dir);
  RES_put("file_path", (work_dir + "/").c_str());
  // The minus one leaves out the literal's closing NUL.
  fuzz_write_file("sao.cty", kStations, sizeof kStations - 1);
  fuzz_write_file("zel.reg", kRegions, sizeof kRegions - 1);
  fuzz_write_file("variable.lup", kVarTable, sizeof kVarTable - 1);

  MESS_set_str("fi=/dev/null");
  MESS_set(MESS_SET_QUIET, M_OUT4 | M_OUT3 | M_OUT2 | M_OUT1 | M_MESS | M_WARN | M_ERROR | M_PRINT);
  MESS_set_page(0);
}

bool fuzz_unsafe_name(const std::string &text) {
  return text.find_first_of("|/~") != std::string::npos;
}

void fuzz_fail(const char *what, const std::string &input) {
  fprintf(stderr, "fuzz: %s\ninput: \"", what);
  for (unsigned char c : input) {
    // Other bytes print as hex escapes, so a NUL shows as \x00 and a quote as \x22.
    if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\')
      fputc(c, stderr);
    else
      fprintf(stderr, "\\x%02x", c);
  }
  fprintf(stderr, "\"\n");
  abort();
}

bool fuzz_report(FuzzInput &in, const int (&formats)[8], int *format, int *bulletin, uint8_t *ctl,
                 std::string *text) {
  // The control byte modulo 4 picks the class, so 6 picks index 2, SFC_BULL_MEXICO.
  static const int bulletins[] = {SFC_BULL_US, SFC_BULL_CANADA, SFC_BULL_MEXICO, SFC_BULL_OTHER};
  *format = formats[in.byte() % 8];
  *ctl = in.byte();
  *bulletin = bulletins[*ctl % 4];
  *text = in.rest();
  // Text stops at its first NUL, so "AB\0CD" (size 5) becomes "AB".
  text->resize(strnlen(text->c_str(), text->size()));
  return text->size() <= static_cast<size_t>(SFC_RAW_DATA);
}
