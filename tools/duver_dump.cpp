/*
 * duver_dump: shows what the raw reader and the METAR decoder make of a
 * file, report by report: the reader's format code, bulletin class and
 * bulletin time, the report text, and every field the decoder filled.
 *
 *   duver_dump [-v] [-d] [-l] [-b class] [-t hhmm] file...
 *
 *   -v  also print the decoder's messages (what each group was taken as)
 *   -d  also print the scanner's trace of every pattern tried (very long)
 *   -l  the files hold one report per line (no bulletins): each line is
 *       decoded as a METAR of bulletin class -b (default 0) and bulletin
 *       time -t (default 0)
 *
 * SA-family reports go to the SA decoder (without the station table).
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "duver/mess.h"
#include "duver/sfc_dec.h"
#include "duver/sfc_tool.h"
#include "duver/tools.h"

namespace {

void decode_one(char *text, int format, int bulletin, int n) {
  printf("#%d format=%d bulletin=%d hour=%04d\n  text=\"%s\"\n", n, format, bulletin,
         SFC_get_prhour(), text);
  SFC_report r;
  SFC_initialize(&r);
  strcpy(r.area, "UN");
  int kind = format % 8, ret = 0;
  if (kind == SFC_FMT_METAR || kind == SFC_FMT_SPECI) {
    ret = SFC_decode_METAR(text, format, bulletin, &r);
  } else if (kind == SFC_FMT_SA || kind == SFC_FMT_SA_SPECIAL) {
    ret = SFC_decode_SA(text, format, bulletin, &r);
  } else {
    printf("  (no report)\n");
    return;
  }
  if (ret < 0 || r.type == 0) {
    printf("  (nothing decoded: NIL or no report)\n");
    return;
  }
  char line[1024];
  SFC_describe(&r, line, sizeof line);
  printf("  %s\n", line);
}

int usage() {
  fprintf(stderr, "usage: duver_dump [-v] [-d] [-l] [-b class] [-t hhmm] file...\n");
  return 2;
}

}  // namespace

int main(int argc, char **argv) {
  bool lines = false;
  int line_bulletin = 0, line_hour = 0;
  int i = 1;
  for (; i < argc && argv[i][0] == '-'; i++) {
    if (strcmp(argv[i], "-v") == 0)
      MESS_set(MESS_ADD, M_OUT4C | M_OUT4D);
    else if (strcmp(argv[i], "-d") == 0)
      MESS_set(MESS_ADD, M_DEBUGD);
    else if (strcmp(argv[i], "-l") == 0)
      lines = true;
    else if (strcmp(argv[i], "-b") == 0 && i + 1 < argc)
      line_bulletin = atoi(argv[++i]);
    else if (strcmp(argv[i], "-t") == 0 && i + 1 < argc)
      line_hour = atoi(argv[++i]);
    else
      return usage();
  }
  if (i >= argc) return usage();

  int status = 0;
  for (; i < argc; i++) {
    FileHolder<> held(fopen(argv[i], "rb"));
    FILE *f = held.get();
    if (!f) {
      fprintf(stderr, "duver_dump: Unable to open file:%s\n", argv[i]);
      status = 1;
      continue;
    }
    printf("== %s\n", argv[i]);
    SFC_raw_new_file();
    int bulletin = 0, n = 0;
    char data[SFC_RAW_DATA + 1], id[SFC_RAW_ID + 1];
    if (lines) {
      /* a bulletin time for the remarks' 3- or 6-hour choice */
      char heading[40];
      snprintf(heading, sizeof heading, "SAXX00 XXXX 01%04d", line_hour);
      SFC_chk_locate(heading, &bulletin);
      while (fgetnline(f, data, SFC_RAW_DATA) >= 0) decode_one(data, SFC_FMT_METAR, line_bulletin, ++n);
    } else {
      while (!feof(f)) {
        int format = 0;
        SFC_read_raw(f, data, id, &format, &bulletin);
        if (format > 0) decode_one(data, format, bulletin, ++n);
      }
    }
  }
  return status;
}
