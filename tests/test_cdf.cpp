/* The netCDF wrapper: texts along the last dimension, skipped puts, bounded
 * attribute reads and the one place that reports failed library calls. */
#include <gtest/gtest.h>
#include <netcdf.h>

#include <string>

#include "duver/cdf.h"
#include "testutil.h"

namespace {

// Each test starts with a new file opened for writing (second argument 1). It has a dimension rec
// defined with size 0, a dimension len of 4, a char variable text over rec and len, and a float
// variable value over rec.
class Cdf : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(CDF_open(path.c_str(), 1), -1);
    rec = CDF_def_dim("rec", 0);
    len = CDF_def_dim("len", 4);
    // The shape in force when a variable is defined gives that variable's dimensions, so text is
    // rec by len and value is rec only.
    CDF_set_shape(2, rec, len);
    text = CDF_def_char_var("text");
    CDF_set_shape(1, rec);
    value = CDF_def_float_var("value");
  }
  void TearDown() override { CDF_close(); }

  // Reads row r of text directly through the netCDF library. text is the first variable defined,
  // hence id 0. The four bytes carry no terminator, so the string is built with an explicit
  // length.
  std::string stored(size_t r) {
    int id;
    EXPECT_EQ(nc_open(path.c_str(), NC_NOWRITE, &id), NC_NOERR);
    char buf[4];
    size_t start[2] = {r, 0}, count[2] = {1, 4};
    nc_get_vara_text(id, 0, start, count, buf);
    nc_close(id);
    return std::string(buf, 4);
  }

  testutil::TempDir dir;
  std::string path = dir.file("w.nc");
  int rec = -1, len = -1, text = -1, value = -1;
};

TEST_F(Cdf, TextsKeepTheirTerminatorOrAreCutToTheDimension) {
  CDF_put_glob_att("note", "kept");
  ASSERT_EQ(CDF_end_def(), 0);
  CDF_set_pos(1, 0);
  EXPECT_EQ(CDF_put_str(text, "AB"), 0);
  CDF_set_pos(1, 1);
  EXPECT_EQ(CDF_put_str(text, "ABCDEFG"), 0); /* refused whole by the library; cut here */
  CDF_set_pos(1, 2);
  EXPECT_EQ(CDF_put_str(-1, "XY"), 0); /* a variable the file lacks */
  EXPECT_EQ(CDF_put_float(-1, 1.0f), 0);
  EXPECT_EQ(CDF_get_errors(), 0);
  // With -1 the record count comes back. Rows 0 and 1 were written; the skipped put at row 2 added
  // none.
  EXPECT_EQ(CDF_get_dim_size(-1), 2);

  char small[3];
  // The three-byte buffer gets the first two characters and a terminator, while the return value
  // is still the full length 4.
  EXPECT_EQ(CDF_get_glob_att("note", small, sizeof small), 4);
  EXPECT_STREQ(small, "ke");
  EXPECT_EQ(CDF_get_glob_att("absent", small, sizeof small), -1);
  EXPECT_STREQ(small, "");
  EXPECT_EQ(CDF_get_var("absent"), -1);
  EXPECT_EQ(CDF_get_dim("absent"), -1);
  EXPECT_EQ(CDF_get_errors(), 0); /* absent names are answers, not failures */
  ASSERT_EQ(CDF_close(), 0);

  EXPECT_EQ(stored(0), std::string("AB\0\0", 4));
  EXPECT_EQ(stored(1), "ABCD");
}

TEST_F(Cdf, FailedCallsNameTheOperationAndObject) {
  testing::internal::CaptureStderr();
  // len already exists from SetUp, so this definition fails.
  EXPECT_EQ(CDF_def_dim("len", 9), -1);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("CDF_def_dim: len: "), std::string::npos) << err;
  EXPECT_EQ(CDF_get_errors(), 1);

  // With printing off, the failure is still counted, raising the count from 1 to 2.
  CDF_print_errors(0);
  testing::internal::CaptureStderr();
  CDF_end_def();
  CDF_set_pos(2, 0, 10);
  EXPECT_EQ(CDF_put_char(text, 'x'), -1); /* beyond the dimension */
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(CDF_get_errors(), 2);
  CDF_print_errors(1);

  testing::internal::CaptureStderr();
  EXPECT_EQ(CDF_put_char(text, 'x'), -1);
  err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("CDF_put_char: text: "), std::string::npos) << err;
}

TEST_F(Cdf, NumericGlobalAttributes) {
  int id = -1;
  const float f = 2.5f;
  const short s = -7;
  CDF_end_def();
  CDF_close();
  // The attributes are added by the netCDF library itself, then the file is reopened read-only
  // through the wrapper.
  ASSERT_EQ(nc_open(path.c_str(), NC_WRITE, &id), NC_NOERR);
  nc_redef(id);
  nc_put_att_float(id, NC_GLOBAL, "f", NC_FLOAT, 1, &f);
  nc_put_att_short(id, NC_GLOBAL, "s", NC_SHORT, 1, &s);
  nc_put_att_text(id, NC_GLOBAL, "t", 3, "2.0");
  nc_close(id);

  ASSERT_NE(CDF_open(path.c_str(), 0), -1);
  double v = 0;
  EXPECT_EQ(CDF_get_glob_num("f", &v), 0);
  EXPECT_EQ(v, 2.5);
  EXPECT_EQ(CDF_get_glob_num("s", &v), 0);
  EXPECT_EQ(v, -7);
  EXPECT_EQ(CDF_get_glob_num("t", &v), -1); /* text is not a number */
  EXPECT_EQ(CDF_get_glob_num("absent", &v), -1);
}

}  // namespace
