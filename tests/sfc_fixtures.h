#ifndef DUVER_SFC_FIXTURES_H
#define DUVER_SFC_FIXTURES_H
/* Creating surface files in the tests. */
#include <gtest/gtest.h>

#include <vector>

#include "duver/sfc_read.h"
#include "sfc_records.h"

namespace {

/* Creates a file of the type with a header for the date and the records,
 * each step expected to succeed. */
inline void create_file(const std::string &path, int type, const std::vector<SFC_report> &recs,
                 const Date &date = JAN5_12, const char *label = JAN5_12_LABEL) {
  int t = type;
  int fd = SFC_open(path.c_str(), SFC_CREATE, &t);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(t, type);
  SFC_info info = make_info(date, label);
  EXPECT_EQ(SFC_putinfo(fd, &info), type == SFC_CDF1 ? -1 : 0);
  int n = 0;
  for (const SFC_report &r : recs) {
    EXPECT_EQ(SFC_write(fd, &r, 1, &n), type == SFC_CDF1 ? -1 : 0);
    ++n;
  }
  EXPECT_EQ(SFC_close(fd), 0);
}

}  // namespace

#endif
