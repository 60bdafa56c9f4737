/* The netCDF surface file: variables by the file's hour, values and fill
 * values read back through the library and through ncdump, time labels,
 * append after the stored records, and the cdf1 header read-back. */
#include <gtest/gtest.h>
#include <netcdf.h>

#include <string>
#include <vector>

#include "duver/sfc_read.h"
#include "sfc_fixtures.h"
#include "testutil.h"

using testutil::read_file;
using testutil::TempDir;

namespace {

/* Read access to a netCDF file through the library's own interface. */
class NcFile {
 public:
  // Opens the file read-only; a failed open is only a non-fatal test failure, so construction
  // still finishes and the later reads report their own failures.
  explicit NcFile(const std::string &path) { EXPECT_EQ(nc_open(path.c_str(), NC_NOWRITE, &id_), NC_NOERR); }
  // Copying is deleted so each opened id is closed exactly once, by the one object that opened it.
  ~NcFile() { nc_close(id_); }
  NcFile(const NcFile &) = delete;
  NcFile &operator=(const NcFile &) = delete;

  // Variable ids run from 0 in definition order, so the list keeps the file's order and tests
  // compare it as an exact sequence. The name buffer leaves room for the terminator.
  std::vector<std::string> var_names() const {
    int n = 0;
    nc_inq_nvars(id_, &n);
    std::vector<std::string> names;
    for (int v = 0; v < n; ++v) {
      char name[NC_MAX_NAME + 1];
      nc_inq_varname(id_, v, name);
      names.push_back(name);
    }
    return names;
  }
  // The length of the unlimited dimension is the number of station records written so far.
  size_t records() const {
    int dim = -1;
    size_t len = 0;
    nc_inq_unlimdim(id_, &dim);
    nc_inq_dimlen(id_, dim, &len);
    return len;
  }
  // Returns -1 for an unknown name instead of failing, so a test can check whether a variable
  // exists.
  int var(const char *name) const {
    int v = -1;
    return nc_inq_varid(id_, name, &v) == NC_NOERR ? v : -1;
  }
  // Reads one value at [rec, i]; i is the second index of [record, n] variables such as ZCL, and
  // the library reads only idx[0] for variables that have just the record dimension.
  float f(const char *name, size_t rec, size_t i = 0) const {
    size_t idx[2] = {rec, i};
    float x = 0;
    EXPECT_EQ(nc_get_var1_float(id_, var(name), idx, &x), NC_NOERR) << name;
    return x;
  }
  // Bytes are read as signed char and widened to int, so a fill byte compares equal to the
  // negative NC_FILL_BYTE.
  int b(const char *name, size_t rec, size_t i = 0) const {
    size_t idx[2] = {rec, i};
    signed char x = 0;
    EXPECT_EQ(nc_get_var1_schar(id_, var(name), idx, &x), NC_NOERR) << name;
    return x;
  }
  // Reads a single code character, such as one cloud cover, cloud type or pressure tendency code.
  char c(const char *name, size_t rec, size_t i = 0) const {
    size_t idx[2] = {rec, i};
    char x = 0;
    EXPECT_EQ(nc_get_var1_text(id_, var(name), idx, &x), NC_NOERR) << name;
    return x;
  }
  /* The text of a [record, length] char variable, up to its first NUL. */
  std::string s(const char *name, size_t rec) const {
    int v = var(name);
    int dims[2];
    size_t len = 0;
    // The second dimension of the variable gives the string length, so one whole row is read back.
    nc_inq_vardimid(id_, v, dims);
    nc_inq_dimlen(id_, dims[1], &len);
    std::string text(len, '\0');
    size_t start[2] = {rec, 0}, count[2] = {1, len};
    EXPECT_EQ(nc_get_vara_text(id_, v, start, count, text.data()), NC_NOERR) << name;
    // With no NUL in the row, find yields npos and substr keeps the full length.
    return text.substr(0, text.find('\0'));
  }
  // A missing attribute returns "(absent)" so the comparison fails with a readable value. Text
  // attributes carry no terminator, so the stored length is used as it stands.
  std::string att(const char *name) const {
    size_t len = 0;
    if (nc_inq_attlen(id_, NC_GLOBAL, name, &len) != NC_NOERR) return "(absent)";
    std::string text(len, '\0');
    nc_get_att_text(id_, NC_GLOBAL, name, text.data());
    return text;
  }

 private:
  int id_ = -1;
};

// Each test gets its own temporary directory. path is declared after dir, so dir already exists
// when path is built from it. TearDown hands -1 to SFC_close after every test, whether it passed
// or not.
class SfcNetcdf : public ::testing::Test {
 protected:
  void TearDown() override { SFC_close(-1); }
  TempDir dir;
  std::string path = dir.file("out.cdf");
};

// Variables present at every file hour, in the order the file defines them; the hour-dependent
// ones come after these.
const std::vector<std::string> ALWAYS_FIRST = {"id",  "region", "time", "lat", "lon", "elev",
                                               "T",   "TD",     "PSL",  "ALTIM", "SPD", "DIR",
                                               "GUST", "WX",    "ZCL",  "CC", "cloudtype", "VIS"};

// Builds the expected name list: the fixed variables, then the extras for one hour, then remarks,
// which always comes last.
std::vector<std::string> with(std::vector<std::string> extra) {
  std::vector<std::string> all = ALWAYS_FIRST;
  all.insert(all.end(), extra.begin(), extra.end());
  all.push_back("remarks");
  return all;
}

// The variable set depends on the file's hour. For example, hour 13 adds nothing, hour 7 adds only
// Tmax and Tmin, and hour 8 adds sunshine as well.
TEST_F(SfcNetcdf, VariablesFollowTheFileHour) {
  struct Case {
    int hour;
    std::vector<std::string> vars;
  } cases[] = {
      {0, with({"Ptend", "delP", "PRECIP", "reftime_PRECIP", "SNOW", "SST", "wave_per", "wave_hgt",
                "Tmax", "Tmin", "Tmax6", "Tmin6"})},
      {3, with({"Ptend", "delP", "PRECIP", "reftime_PRECIP"})},
      {7, with({"Tmax", "Tmin"})},
      {8, with({"Tmax", "Tmin", "sunshine"})},
      {12, with({"Ptend", "delP", "PRECIP", "reftime_PRECIP", "SNOW", "SST", "wave_per",
                 "wave_hgt", "Tmax", "Tmin", "Tmax6", "Tmin6"})},
      {13, with({})},
      {18, with({"Ptend", "delP", "PRECIP", "reftime_PRECIP", "SST", "wave_per", "wave_hgt",
                 "Tmax6", "Tmin6"})},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.hour);
    // Each case rewrites the same path with one report, so records() must come back as 1 every
    // time.
    create_file(path, SFC_CDF2, {full_report()}, make_date(2024, 1, 5, c.hour, 0));
    NcFile nc(path);
    EXPECT_EQ(nc.var_names(), c.vars);
    EXPECT_EQ(nc.records(), 1u);
  }
}

/* The whole file as ncdump prints it: dimensions, every variable with its
 * attributes, global attributes, values and fill values. */
TEST_F(SfcNetcdf, DumpMatchesGoldenFile) {
  // `command -v` exits nonzero when the program is absent, and the test is skipped rather than
  // failed.
  auto have = testutil::run("command -v ncdump");
  if (have.status != 0) GTEST_SKIP() << "ncdump not installed";
  SFC_report a = full_report();
  a.time = 1152;
  a.weather[0] = ' '; /* WX 0 in the first layer element, fill values behind */
  SFC_report b = blank_report("CYYZ");
  b.rain6 = 0.75f;
  create_file(path, SFC_CDF2, {a, b});
  // Running ncdump from inside the directory keeps the temporary directory out of the dump, so it
  // can match a fixed golden file.
  auto r = testutil::run("cd " + dir.path() + " && ncdump out.cdf");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, read_file(testutil::data_path("out/cdf2_h12.cdl")));
}

TEST_F(SfcNetcdf, ValuesAndFillValues) {
  SFC_report a = full_report();
  SFC_report b = blank_report("CYYZ");
  b.rain6 = 0.75f;
  create_file(path, SFC_CDF2, {a, b});
  NcFile nc(path);
  ASSERT_EQ(nc.records(), 2u);

  EXPECT_EQ(nc.s("id", 0), "KXYZ");
  EXPECT_EQ(nc.s("region", 0), "ME NY 01");
  EXPECT_FLOAT_EQ(nc.f("lat", 0), 40.7f);
  EXPECT_FLOAT_EQ(nc.f("lon", 0), -73.9f);
  EXPECT_FLOAT_EQ(nc.f("elev", 0), 9.5f);
  // Values come back in metric units: temperatures in °C, altimeter inches times 33.85399 give
  // hPa, knots times 0.5144 give m/s, and 16.0934 km is ten miles of visibility.
  EXPECT_NEAR(nc.f("T", 0), 22.2778f, 1e-3);
  EXPECT_NEAR(nc.f("TD", 0), 12.9444f, 1e-3);
  EXPECT_FLOAT_EQ(nc.f("PSL", 0), 1016.5f);
  EXPECT_NEAR(nc.f("ALTIM", 0), 29.92 * 33.85399, 1e-3);
  EXPECT_NEAR(nc.f("SPD", 0), 15 * 0.5144, 1e-4);
  EXPECT_FLOAT_EQ(nc.f("DIR", 0), 270);
  EXPECT_NEAR(nc.f("GUST", 0), 25 * 0.5144, 1e-4);
  EXPECT_NEAR(nc.f("VIS", 0), 16.0934, 1e-4);
  EXPECT_EQ(nc.b("WX", 0), 61); /* !-RA, light rain */
  EXPECT_EQ(nc.b("WX", 0, 1), NC_FILL_BYTE);
  // Cloud heights are stored in metres: 762 m is 2500 ft and 3657.6 m is 12000 ft. The fourth
  // layer holds -9999.
  EXPECT_NEAR(nc.f("ZCL", 0, 0), 762.0, 1e-3);
  EXPECT_NEAR(nc.f("ZCL", 0, 2), 3657.6, 1e-3);
  EXPECT_FLOAT_EQ(nc.f("ZCL", 0, 3), -9999);
  std::string cc, types;
  // CC and cloudtype are [record, 4] character arrays, read one character at a time so that
  // embedded NULs and '/' stay visible.
  for (int i = 0; i < 4; ++i) cc += nc.c("CC", 0, i);
  for (int i = 0; i < 4; ++i) types += nc.c("cloudtype", 0, i);
  EXPECT_EQ(cc, "268/");
  EXPECT_EQ(types, std::string("52-\0", 4)); /* the fourth stays unwritten */
  EXPECT_EQ(nc.c("Ptend", 0), 2); /* the code itself, not its digit */
  EXPECT_FLOAT_EQ(nc.f("delP", 0), 1.5f);
  EXPECT_FLOAT_EQ(nc.f("reftime_PRECIP", 0), 24);
  // Precipitation is in millimetres, and reftime_PRECIP gives its period in hours; here that is
  // 24, with 63.5 mm, which is 2.5 inches.
  EXPECT_NEAR(nc.f("PRECIP", 0), 63.5, 1e-4);
  EXPECT_NEAR(nc.f("SNOW", 0), 50.8, 1e-4);
  EXPECT_NEAR(nc.f("Tmax", 0), 26.6667, 1e-3);
  EXPECT_FLOAT_EQ(nc.f("Tmin", 0), 15);
  EXPECT_NEAR(nc.f("Tmax6", 0), 25.8333, 1e-3);
  EXPECT_NEAR(nc.f("Tmin6", 0), 16.6667, 1e-3);
  EXPECT_FLOAT_EQ(nc.f("SST", 0), 18.5f);
  EXPECT_FLOAT_EQ(nc.f("wave_per", 0), 7);
  EXPECT_FLOAT_EQ(nc.f("wave_hgt", 0), 1.5f);
  EXPECT_EQ(nc.s("remarks", 0), "AO2 SLP165");

  /* Nothing observed: -9999 where a value is missing, "/" for codes. */
  for (const char *v : {"lat", "T", "TD", "PSL", "ALTIM", "SPD", "DIR", "GUST", "VIS", "delP",
                        "SNOW", "Tmax", "Tmin", "SST", "wave_hgt"}) {
    SCOPED_TRACE(v);
    EXPECT_FLOAT_EQ(nc.f(v, 1), -9999);
  }
  EXPECT_EQ(nc.b("WX", 1), 0);
  EXPECT_EQ(nc.c("Ptend", 1), '/');
  EXPECT_EQ(nc.c("CC", 1, 0), '/');
  EXPECT_EQ(nc.c("cloudtype", 1, 2), '/');
  // Only rain6 is set on the blank report, so the period is 6 hours and 0.75 inch becomes 19.05
  // mm.
  EXPECT_FLOAT_EQ(nc.f("reftime_PRECIP", 1), 6);
  EXPECT_NEAR(nc.f("PRECIP", 1), 19.05, 1e-4);
  EXPECT_EQ(nc.s("time", 1), ""); /* no time, no label */
  EXPECT_EQ(nc.s("remarks", 1), "");

  EXPECT_EQ(nc.att("title"), "Surface converted data");
  EXPECT_EQ(nc.att("version"), "2.0");
  EXPECT_EQ(nc.att("history"), "Surface converted file from ZEL decoders");
  // filetime is the label of create_file's default date, 12Z on 5 Jan 2024.
  EXPECT_EQ(nc.att("filetime"), "1200Z  5 JAN 24");
}

// The report's hhmm is placed on the day that puts it at most 12 hours before the file time and
// less than 12 hours after it. With a 00Z file, 1159 stays on the 5th, but 1200 would be exactly
// 12 hours ahead, so it falls back to the 4th. At 23Z on 31 Dec 2023, 0015 goes forward into 2024.
// At 00Z on 1 Mar 2024, 2359 becomes 29 Feb.
TEST_F(SfcNetcdf, TimeLabelPlacesTheReportNearTheFileHour) {
  struct Case {
    Date file;
    int time;
    const char *label;
  } cases[] = {
      {make_date(2024, 1, 5, 12, 0), 1152, "1152Z  5 JAN 24"},
      {make_date(2024, 1, 5, 12, 0), 1207, "1207Z  5 JAN 24"},
      {make_date(2024, 1, 5, 12, 0), 1030, "1030Z  5 JAN 24"}, /* its own hour, not the file's */
      {make_date(2024, 1, 5, 12, 0), 2359, "2359Z  5 JAN 24"}, /* 12 hours ahead at most */
      {make_date(2024, 1, 5, 12, 0), 0, "0000Z  5 JAN 24"},    /* 12 hours back stays behind */
      {make_date(2024, 1, 5, 0, 0), 1159, "1159Z  5 JAN 24"},
      {make_date(2024, 1, 5, 0, 0), 1200, "1200Z  4 JAN 24"},
      {make_date(2023, 12, 31, 23, 0), 15, "0015Z  1 JAN 24"}, /* into the next year */
      {make_date(2024, 1, 5, 0, 0), 2352, "2352Z  4 JAN 24"},
      {make_date(2024, 3, 1, 0, 0), 2359, "2359Z 29 FEB 24"},
      {make_date(2024, 1, 5, 0, 0), 5, "0005Z  5 JAN 24"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    SFC_report r = blank_report("KXYZ");
    r.time = c.time;
    create_file(path, SFC_CDF2, {r}, c.file);
    NcFile nc(path);
    EXPECT_EQ(nc.s("time", 0), c.label);
  }
}

/* Appending reads the stored header back and places the new records after
 * the old ones, in the variables that the file has. */
TEST_F(SfcNetcdf, AppendAfterStoredRecords) {
  // Hours 12 and 7 give different variable sets; 12 has Ptend and 7 does not, which checks that an
  // append writes only the variables the file already has.
  for (int hour : {12, 7}) {
    SCOPED_TRACE(hour);
    Date date = make_date(2024, 1, 5, hour, 0);
    char label[40];
    // Builds the same label form the file stores, for example "0700Z  5 JAN 24".
    snprintf(label, sizeof label, "%2.2d00Z  5 JAN 24", hour);
    SFC_report a = full_report(), b = blank_report("CYYZ"), c = full_report();
    strcpy(c.id, "KNEW");
    c.t = 32;
    create_file(path, SFC_CDF2, {a, b}, date, label);

    int type = SFC_CDF1; /* the file's own type wins */
    int fd = SFC_open(path.c_str(), SFC_APPEND, &type);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(type, SFC_CDF2);
    // info starts with an empty date and label, so the values checked below must come from the
    // stored header.
    SFC_info info = make_info(Date{}, "");
    EXPECT_EQ(SFC_getinfo(fd, &info), 0);
    EXPECT_EQ(info.num_stat, 2);
    EXPECT_STREQ(info.datim, label);
    EXPECT_EQ(info.date.hour, hour);
    EXPECT_EQ(info.date.day, 5);
    // The write is given the stored record count, and KNEW lands in record 2, after the two
    // records already there.
    int n = info.num_stat;
    EXPECT_EQ(SFC_write(fd, &c, 1, &n), 0);
    EXPECT_EQ(SFC_close(fd), 0);

    NcFile nc(path);
    ASSERT_EQ(nc.records(), 3u);
    EXPECT_EQ(nc.s("id", 0), "KXYZ");
    EXPECT_EQ(nc.s("id", 1), "CYYZ");
    EXPECT_EQ(nc.s("id", 2), "KNEW");
    EXPECT_NEAR(nc.f("T", 0), 22.2778f, 1e-3);
    EXPECT_FLOAT_EQ(nc.f("T", 1), -9999);
    EXPECT_FLOAT_EQ(nc.f("T", 2), 0);
    EXPECT_NEAR(nc.f("Tmax", 2), 26.6667, 1e-3); /* defined at both hours */
    // Ptend exists only in the hour-12 file; the append does not add it to the hour-7 file.
    EXPECT_EQ(nc.var("Ptend") != -1, hour == 12);
  }
}

// Creating a cdf1 file writes no variables at all. The second half builds a cdf1 file by hand and
// checks that its header is read back.
TEST_F(SfcNetcdf, Cdf1IsCreatedEmptyAndItsHeaderReadBack) {
  create_file(path, SFC_CDF1, {full_report()});
  {
    NcFile nc(path);
    EXPECT_TRUE(nc.var_names().empty());
  }

  /* A cdf1 file as other programs write it. */
  int id, station, strlen_dim, var;
  ASSERT_EQ(nc_create(path.c_str(), NC_CLOBBER, &id), NC_NOERR);
  nc_def_dim(id, "station", NC_UNLIMITED, &station);
  // The id variable is [station, 12] characters along the unlimited station dimension.
  nc_def_dim(id, "string_len", 12, &strlen_dim);
  int dims[2] = {station, strlen_dim};
  nc_def_var(id, "id", NC_CHAR, 2, dims, &var);
  const float mf = -999.0f;
  const int mi = -999;
  nc_put_att_float(id, NC_GLOBAL, "missing_val_f", NC_FLOAT, 1, &mf);
  nc_put_att_int(id, NC_GLOBAL, "missing_val_i", NC_INT, 1, &mi);
  nc_put_att_text(id, NC_GLOBAL, "missing_val_c", 1, "M");
  nc_put_att_text(id, NC_GLOBAL, "datetime", 15, "0600Z  7 FEB 03");
  nc_enddef(id);
  size_t start[2] = {2, 0}, count[2] = {1, 5};
  nc_put_vara_text(id, var, start, count, "KXYZ");
  nc_close(id);

  EXPECT_EQ(SFC_chktype(path.c_str()), SFC_CDF1);
  int type = 0;
  int fd = SFC_open(path.c_str(), SFC_READ, &type);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(type, SFC_CDF1);
  SFC_info info = make_info(Date{}, "");
  EXPECT_EQ(SFC_getinfo(fd, &info), 0);
  EXPECT_EQ(info.num_stat, 3);
  EXPECT_STREQ(info.datim, "0600Z  7 FEB 03");
  // The two-digit year "03" in the datetime attribute is read back as 2003.
  EXPECT_EQ(info.date.year, 2003);
  EXPECT_EQ(info.date.month, 2);
  EXPECT_EQ(info.date.hour, 6);
  SFC_report r = full_report();
  int n = 3;
  EXPECT_EQ(SFC_write(fd, &r, 1, &n), -1); /* no record writer */
  EXPECT_EQ(SFC_close(fd), 0);
}

}  // namespace
