#ifndef DUVER_RAW_TESTUTIL_H
#define DUVER_RAW_TESTUTIL_H
/* Raw bulletin files read the way the conversion run reads them, and the
 * bulletin time set the way a heading sets it. */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "duver/sfc_dec.h"

namespace testutil {

struct RawReport {
  int format;   /* the reader's format code */
  int bulletin; /* bulletin class after the report */
  int prhour;   /* bulletin time */
  std::string id;
  std::string text;
};

/* Every report of a file whose format code keep() accepts: a bulletin class
 * of 0 at the start, then reports until the stream is at its end. */
template <typename Keep>
std::vector<RawReport> read_raw_reports(const std::string &path, Keep keep) {
  std::vector<RawReport> out;
  FILE *f = fopen(path.c_str(), "rb");
  if (!f) {
    ADD_FAILURE() << "cannot open " << path;
    return out;
  }
  SFC_raw_new_file();
  int bulletin = 0;
  char data[SFC_RAW_DATA + 1], id[SFC_RAW_ID + 1];
  for (long guard = 0; !feof(f); guard++) {
    if (guard > 1000000) {
      ADD_FAILURE() << "reader does not reach the end of " << path;
      break;
    }
    int format = 0;
    SFC_read_raw(f, data, id, &format, &bulletin);
    EXPECT_LE(strlen(data), static_cast<size_t>(SFC_RAW_DATA));
    if (keep(format)) out.push_back({format, bulletin, SFC_get_prhour(), id, data});
  }
  fclose(f);
  return out;
}

/* Sets the bulletin time the way a heading does. */
inline void set_bulletin_hour(int hhmm) {
  char heading[40];
  snprintf(heading, sizeof heading, "SAUS70 KWBC 12%04d", hhmm);
  int b = 0;
  SFC_chk_locate(heading, &b);
}

}  // namespace testutil

#endif
