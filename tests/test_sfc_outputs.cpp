/* The layouts for general tools ("cf" netCDF, "csv"), and netCDF records
 * written in blocks: values read back through the library, the same
 * variables whatever the hour, each record's observation time, texts a
 * reader can decode, RFC 4180 rows. */
#include <gtest/gtest.h>
#include <netcdf.h>

#include <sstream>
#include <string>
#include <vector>

#include "duver/sfc_read.h"
#include "sfc_fixtures.h"
#include "testutil.h"

using testutil::read_file;
using testutil::TempDir;

namespace {

/* Blocks hold this many records (the writer's constant). */
constexpr int BLOCK = 4096;

// Looks up a variable's id by name. A missing name records a non-fatal failure that carries the
// name, and returns -1, so the caller's next netCDF call fails as well instead of the test
// stopping.
int nc_var(int id, const char *name) {
  int v = -1;
  EXPECT_EQ(nc_inq_varid(id, name, &v), NC_NOERR) << name;
  return v;
}

// Counts the records in the file as the length of the unlimited dimension. Neither call's status
// is checked, so only the caller's expected count catches a file without one.
size_t nc_records(int id) {
  int dim = -1;
  size_t len = 0;
  nc_inq_unlimdim(id, &dim);
  nc_inq_dimlen(id, dim, &len);
  return len;
}

// Reads one float at (rec, i). netCDF uses only as many indices as the variable has dimensions, so
// i matters only for per-layer variables. For example, ("ZCL", k, 2) is the third cloud layer of
// record k.
float nc_float(int id, const char *name, size_t rec, size_t i = 0) {
  size_t idx[2] = {rec, i};
  float x = 0;
  EXPECT_EQ(nc_get_var1_float(id, nc_var(id, name), idx, &x), NC_NOERR) << name;
  return x;
}

double nc_double(int id, const char *name, size_t rec) {
  size_t idx[1] = {rec};
  double x = 0;
  EXPECT_EQ(nc_get_var1_double(id, nc_var(id, name), idx, &x), NC_NOERR) << name;
  return x;
}

// Reads the whole character row of record rec, taking its width from the variable's second
// dimension. The row is cut at its first NUL, so padding disappears and a row that was never
// written comes back as "".
std::string nc_text(int id, const char *name, size_t rec) {
  int v = nc_var(id, name);
  int dims[2];
  size_t len = 0;
  nc_inq_vardimid(id, v, dims);
  nc_inq_dimlen(id, dims[1], &len);
  std::string text(len, '\0');
  size_t start[2] = {rec, 0}, count[2] = {1, len};
  EXPECT_EQ(nc_get_vara_text(id, v, start, count, text.data()), NC_NOERR) << name;
  return text.substr(0, text.find('\0'));
}

// Reads an attribute as raw text of its stored length, without trimming. A missing attribute
// becomes the marker "(absent)" so that layouts still show it.
std::string nc_att(int id, int var, const char *name) {
  size_t len = 0;
  if (nc_inq_attlen(id, var, name, &len) != NC_NOERR) return "(absent)";
  std::string text(len, '\0');
  nc_get_att_text(id, var, name, text.data());
  return text;
}

/* Everything of the file but its data and "history": the variables with
 * every attribute, in order, and the global attributes. */
std::string nc_layout(int id) {
  // The layout comes out as one line per variable, name first, with attributes in stored order.
  std::ostringstream out;
  int nvars = 0, natts = 0;
  nc_inq_nvars(id, &nvars);
  // Starting at -1 (NC_GLOBAL) puts the global attributes first, on the line labelled "(global)".
  // "filetime" is left out along with "history", so files written for different hours can compare
  // equal.
  for (int v = -1; v < nvars; ++v) {
    char name[NC_MAX_NAME + 1] = "(global)";
    if (v >= 0) nc_inq_varname(id, v, name);
    nc_inq_varnatts(id, v, &natts);
    out << name << ":";
    for (int a = 0; a < natts; ++a) {
      char att[NC_MAX_NAME + 1];
      nc_inq_attname(id, v, a, att);
      if (std::string(att) == "history" || std::string(att) == "filetime") continue;
      out << " " << att << "=" << nc_att(id, v, att);
    }
    out << "\n";
  }
  return out.str();
}

// Each test writes into its own TempDir. TearDown calls SFC_close(-1) after every test, including
// one that stopped on an ASSERT before its own close.
class Outputs : public ::testing::Test {
 protected:
  void TearDown() override { SFC_close(-1); }
  TempDir dir;
};

/* Records past a block, then an index that jumps (a writer that skips),
 * then appended records after a reopening: every record in its place. */
/* A file of layout type at 12 UTC, 5 Jan 2024, holding a (with a report
 * text) and b (without one). */
void write_pair(const std::string &path, int type, const SFC_report &a, const SFC_report &b) {
  // The text set here goes with the next SFC_write. It is cleared before writing b, so record 0
  // carries the report text and record 1 has none. The ASSERTs only leave this helper, so callers
  // wrap it in ASSERT_NO_FATAL_FAILURE.
  SFC_set_text("KXYZ 051756Z 27015G25KT");
  int fd = SFC_open(path.c_str(), SFC_CREATE, &type);
  ASSERT_GE(fd, 0);
  SFC_info info = make_info(JAN5_12, JAN5_12_LABEL);
  ASSERT_EQ(SFC_putinfo(fd, &info), 0);
  int n = 0;
  EXPECT_EQ(SFC_write(fd, &a, 1, &n), 0);
  SFC_set_text(nullptr);
  // n is the record index that b is written to.
  n = 1;
  EXPECT_EQ(SFC_write(fd, &b, 1, &n), 0);
  EXPECT_EQ(SFC_close(fd), 0);
}

// BLOCK + 3 records cross the first block boundary. Record k gets the id "S<k>" and t = k, so
// every record's place can be checked from its own values.
TEST_F(Outputs, CdfBlocksKeepEveryRecordInItsPlace) {
  const std::string path = dir.file("out.cdf");
  std::vector<SFC_report> recs;
  for (int k = 0; k < BLOCK + 3; ++k) {
    SFC_report r = full_report();
    snprintf(r.id, sizeof r.id, "S%d", k);
    r.t = (float)k;
    recs.push_back(r);
  }
  create_file(path, SFC_CDF2, recs);

  int type = SFC_CDF2;
  int fd = SFC_open(path.c_str(), SFC_APPEND, &type);
  ASSERT_GE(fd, 0);
  // The blank info is only a target for SFC_getinfo. num_stat then gives the record count, which
  // is also the first free index (BLOCK + 3).
  SFC_info info = make_info(Date{}, "");
  ASSERT_EQ(SFC_getinfo(fd, &info), 0);
  ASSERT_EQ(info.num_stat, BLOCK + 3);
  SFC_report a = blank_report("APP1"), b = blank_report("APP2");
  int n = info.num_stat;
  EXPECT_EQ(SFC_write(fd, &a, 1, &n), 0);
  n += 2; /* one record left out */
  EXPECT_EQ(SFC_write(fd, &b, 1, &n), 0);
  EXPECT_EQ(SFC_close(fd), 0);

  int id;
  ASSERT_EQ(nc_open(path.c_str(), NC_NOWRITE, &id), NC_NOERR);
  // Records 0 to BLOCK + 5 exist: BLOCK + 3 original records, APP1, the record left out, and APP2.
  EXPECT_EQ(nc_records(id), (size_t)BLOCK + 6);
  // The first two records, the last of block one, the first of block two, and the last original
  // record.
  for (int k : {0, 1, BLOCK - 1, BLOCK, BLOCK + 2}) {
    SCOPED_TRACE(k);
    EXPECT_EQ(nc_text(id, "id", k), std::string("S").append(std::to_string(k)));
    // t = k comes back converted from Fahrenheit to Celsius. For k = 4096 that is 5 × 4064 / 9 ≈
    // 2257.78.
    EXPECT_NEAR(nc_float(id, "T", k), 5.0 * (k - 32.0) / 9.0, 1e-3);
    // The third cloud base: 12000 ft × 0.3048 = 3657.6 m.
    EXPECT_NEAR(nc_float(id, "ZCL", k, 2), 3657.6, 1e-3);
  }
  EXPECT_EQ(nc_text(id, "id", BLOCK + 3), "APP1");
  EXPECT_EQ(nc_text(id, "id", BLOCK + 4), ""); /* the record left out */
  EXPECT_EQ(nc_text(id, "id", BLOCK + 5), "APP2");
  // blank_report leaves T missing, stored as the fill value -9999.
  EXPECT_FLOAT_EQ(nc_float(id, "T", BLOCK + 5), -9999);
  nc_close(id);
}

// A file is written at each hour. The first file's layout becomes the reference that all the
// others must match.
TEST_F(Outputs, CfHasTheSameLayoutAtEveryHour) {
  std::string first;
  for (int hour : {0, 7, 8, 13}) {
    SCOPED_TRACE(hour);
    const std::string path = dir.file(std::string("h").append(std::to_string(hour)).append(".nc"));
    create_file(path, SFC_CF, {full_report()}, make_date(2024, 1, 5, hour, 0));
    int id;
    ASSERT_EQ(nc_open(path.c_str(), NC_NOWRITE, &id), NC_NOERR);
    std::string layout = nc_layout(id);
    if (first.empty()) first = layout;
    EXPECT_EQ(layout, first);
    nc_close(id);
  }
  /* Conventions, and on every variable a long name and a fill value; a
   * coordinates attribute on all but the coordinates. */
  EXPECT_NE(first.find("(global): Conventions=CF-1.8 featureType=point"), std::string::npos)
      << first;
  std::istringstream lines(first);
  std::string line;
  while (std::getline(lines, line)) {
    // The long-name, fill-value and coordinates rules apply to variables only.
    if (line.rfind("(global)", 0) == 0) continue;
    SCOPED_TRACE(line);
    EXPECT_NE(line.find(" long_name="), std::string::npos);
    EXPECT_NE(line.find(" _FillValue="), std::string::npos);
    // The four coordinate variables must lack the coordinates attribute, and every other variable
    // must carry it. EXPECT_EQ compares the presence of the attribute with !coord.
    bool coord = line.rfind("time:", 0) == 0 || line.rfind("latitude:", 0) == 0 ||
                 line.rfind("longitude:", 0) == 0 || line.rfind("altitude:", 0) == 0;
    EXPECT_EQ(line.find(" coordinates=time latitude longitude altitude") != std::string::npos,
              !coord);
  }
}

// Record 0 holds the full report with the report text. Record 1 holds a blank report for CYYZ
// without one.
TEST_F(Outputs, CfValuesInSiUnitsAndFillValues) {
  const std::string path = dir.file("out.nc");
  SFC_report a = full_report();
  // The leading "!" is dropped and "_" separates phenomena, so the file holds "-SHRA BR".
  strcpy(a.weather, "!-SHRA_BR");
  // The expected remarks "AO2?SLP165" show the byte stored as "?".
  a.comment[3] = '\xe9'; /* a byte that is not text */
  SFC_report b = blank_report("CYYZ");
  ASSERT_NO_FATAL_FAILURE(write_pair(path, SFC_CF, a, b));

  int id;
  ASSERT_EQ(nc_open(path.c_str(), NC_NOWRITE, &id), NC_NOERR);
  ASSERT_EQ(nc_records(id), 2u);
  EXPECT_EQ(nc_text(id, "station_id", 0), "KXYZ");
  EXPECT_EQ(nc_text(id, "report_type", 0), "METAR");
  EXPECT_EQ(nc_text(id, "report", 0), "KXYZ 051756Z 27015G25KT");
  EXPECT_EQ(nc_text(id, "present_weather", 0), "-SHRA BR");
  EXPECT_EQ(nc_text(id, "remarks", 0), "AO2?SLP165");
  EXPECT_DOUBLE_EQ(nc_double(id, "time", 0), 1704477360.0); /* 2024-01-05 17:56 */
  struct Value {
    const char *var;
    double want;
  } values[] = {
      {"air_temperature", 22.2778},       {"dew_point_temperature", 12.9444},
      {"wind_speed", 15 * 0.5144},        {"wind_speed_of_gust", 25 * 0.5144},
      {"wind_from_direction", 270},       {"visibility", 16093.4},
      {"altimeter_setting", 1012.91},     {"air_pressure_at_mean_sea_level", 1016.5},
      {"precipitation_6h", 19.05},        {"precipitation_24h", 63.5},
      {"air_temperature_max_24h", 26.6667}, {"snow_depth", 50.8},
      {"altitude", 9.5},                  {"pressure_change_3h", 1.5},
  };
  // Units are SI. 10 mi of visibility becomes 16093.4 m, 0.75 in of 6-hour precipitation becomes
  // 19.05 mm, and 15 kt becomes 15 × 0.5144 m/s.
  for (const Value &v : values) {
    SCOPED_TRACE(v.var);
    EXPECT_NEAR(nc_float(id, v.var, 0), v.want, 2e-3);
    EXPECT_FLOAT_EQ(nc_float(id, v.var, 1), -9999); /* nothing observed */
  }
  // The second layer (index 1) has base 5000 ft × 0.3048 = 1524 m. Its cover "B" is stored as
  // 0.75.
  EXPECT_NEAR(nc_float(id, "cloud_base_height", 0, 1), 1524.0, 1e-3);
  EXPECT_FLOAT_EQ(nc_float(id, "cloud_area_fraction", 0, 1), 0.75f);
  // The full report has three cloud layers, so index 3 holds the fill value.
  EXPECT_FLOAT_EQ(nc_float(id, "cloud_area_fraction", 0, 3), -9999); /* no fourth layer */
  // The blank report has no time, so the coordinate holds the fill value too.
  EXPECT_DOUBLE_EQ(nc_double(id, "time", 1), -9999.0);
  EXPECT_EQ(nc_text(id, "report", 1), "");
  EXPECT_EQ(nc_att(id, NC_GLOBAL, "featureType"), "point");
  nc_close(id);

  /* Created only: an existing cf file is not continued. */
  int t = SFC_CF;
  EXPECT_EQ(SFC_open(path.c_str(), SFC_APPEND, &t), -1);
}

/* The observation time: the day that puts hh:mm nearest the file's hour. */
TEST_F(Outputs, CfTimeIsTheDateNearestTheFileHour) {
  // Each case writes one blank report with time hhmm into a file dated c.file. It then reads back
  // the "time" variable as seconds since 1970 UTC.
  struct Case {
    Date file;
    int hhmm;
    const char *when; /* ISO, or "" for the fill value */
  } cases[] = {
      {make_date(2020, 1, 6, 0, 0), 2353, "2020-01-05T23:53"},
      {make_date(2020, 1, 6, 0, 0), 5, "2020-01-06T00:05"},
      {make_date(2020, 3, 1, 0, 0), 2359, "2020-02-29T23:59"},
      {make_date(2020, 12, 31, 23, 0), 10, "2021-01-01T00:10"},
      {make_date(2020, 1, 6, 12, 0), 1030, "2020-01-06T10:30"},
      {make_date(2020, 1, 6, 6, 0), 1800, "2020-01-05T18:00"}, /* a tie: the earlier */
      {make_date(2020, 1, 6, 6, 0), 1759, "2020-01-06T17:59"},
      {make_date(2020, 1, 6, 0, 0), MISSING, ""},
      {make_date(2020, 1, 6, 0, 0), 1275, ""}, /* no such minute */
      {make_date(DATE_MISSING, DATE_MISSING, DATE_MISSING, DATE_MISSING), 1200, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.when);
    SCOPED_TRACE(c.hhmm);
    // Every case writes the same path, which create_file rewrites each time.
    const std::string path = dir.file("t.nc");
    SFC_report r = blank_report("KXYZ");
    r.time = c.hhmm;
    create_file(path, SFC_CF, {r}, c.file);
    int id;
    ASSERT_EQ(nc_open(path.c_str(), NC_NOWRITE, &id), NC_NOERR);
    double secs = nc_double(id, "time", 0);
    nc_close(id);
    // An empty expectation means the fill value -9999 rather than a date.
    if (c.when[0] == '\0') {
      EXPECT_EQ(secs, -9999.0);
      continue;
    }
    time_t tt = (time_t)secs;
    char iso[32];
    strftime(iso, sizeof iso, "%Y-%m-%dT%H:%M", gmtime(&tt));
    EXPECT_STREQ(iso, c.when);
  }
}

/* One row a record, RFC 4180 quoting, empty fields for missing values. */
TEST_F(Outputs, CsvRows) {
  // The remarks contain both quotes and a comma, so the field must be quoted with its inner quotes
  // doubled: "AO2 ""TS"" OHD, MOV E".
  const std::string path = dir.file("out.csv");
  SFC_report a = full_report();
  strcpy(a.comment, "AO2 \"TS\" OHD, MOV E");
  SFC_report b = blank_report("CYYZ");
  ASSERT_NO_FATAL_FAILURE(write_pair(path, SFC_CSV, a, b));

  // Rows end in CRLF. The blank report fills only station_id and weather_wmo_code (0), and leaves
  // every other field empty.
  const std::string want =
      "time,station_id,report_type,wmo_id,lat_deg,lon_deg,elev_m,temp_C,dewpoint_C,wind_dir_deg,"
      "wind_speed_kt,wind_gust_kt,visibility_mi,slp_hPa,altimeter_inHg,ptend_code,ptend_3h_hPa,"
      "precip_1h_in,precip_3h_in,precip_6h_in,precip_12h_in,precip_24h_in,precip_in,"
      "precip_period_h,tmax_24h_C,tmin_24h_C,tmax_6h_C,tmin_6h_C,snow_depth_in,sunshine_min,"
      "sst_C,wave_period_s,wave_height_m,weather,weather_wmo_code,cloud1_cover,cloud1_base_ft,"
      "cloud2_cover,cloud2_base_ft,cloud3_cover,cloud3_base_ft,cloud4_cover,cloud4_base_ft,"
      "cloud5_cover,cloud5_base_ft,low_cloud_amount,cloud_types,remarks,report\r\n"
      "2024-01-05T17:56:00Z,KXYZ,METAR,72503,40.7,-73.9,9.5,22.3,12.9,270,15,25,10,1016.5,"
      "29.92,2,1.5,0.25,0.5,0.75,1.25,2.5,,,26.7,15,25.8,16.7,2,120,18.5,7,1.5,-RA,61,S,2500,"
      "B,5000,O,12000,,,,,,52-,\"AO2 \"\"TS\"\" OHD, MOV E\",KXYZ 051756Z 27015G25KT\r\n"
      ",CYYZ,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,0,,,,,,,,,,,,,,\r\n";
  // The whole file is compared byte for byte, header included.
  EXPECT_EQ(read_file(path), want);

  /* Created only. */
  int t = SFC_CSV;
  EXPECT_EQ(SFC_open(path.c_str(), SFC_APPEND, &t), -1);
}

}  // namespace
