#include <gtest/gtest.h>

#include "testutil.h"

TEST(Program, PrintsBanner) {
  testutil::TempDir dir; /* the run makes its output file here */
  auto r = testutil::run("cd " + dir.path() + " && " + testutil::duver(), "exit\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("SURFACE METAR/SA DATA CONVERSION PROGRAM"), std::string::npos) << r.out;
}
