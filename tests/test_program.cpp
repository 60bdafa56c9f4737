#include <gtest/gtest.h>

#include "testutil.h"

TEST(Program, PrintsBanner) {
  auto r = testutil::run(testutil::duver());
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("SURFACE METAR/SA DATA CONVERSION PROGRAM"), std::string::npos) << r.out;
}
