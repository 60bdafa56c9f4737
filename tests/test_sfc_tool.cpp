// The report record: defaults after initialisation and range screening.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include "duver/sfc_tool.h"
#include "sfc_testutil.h"

namespace {

// Fills the record with the byte 0x5a before SFC_initialize, so any field the initialiser skips
// keeps that pattern and fails the default checks below. Every test here starts from a record
// built this way.
SFC_report fresh() {
  SFC_report r;
  std::memset(&r, 0x5a, sizeof r);  // garbage, so every default must be written
  SFC_initialize(&r);
  return r;
}

// Text fields must come back empty, except weather, which holds one blank. cld_cover and cld_type
// are compared over exactly 5 and 3 bytes, because they are fixed runs of blanks rather than
// terminated strings.
TEST(SfcInitialize, EveryFieldGetsItsDefault) {
  SFC_report r = fresh();
  EXPECT_STREQ(r.id, "");
  EXPECT_STREQ(r.area, "");
  EXPECT_STREQ(r.comment, "");
  EXPECT_STREQ(r.weather, " ");
  EXPECT_EQ(r.type, 0);
  EXPECT_EQ(r.flag, 0);
  EXPECT_EQ(r.num_cld, 0);
  EXPECT_EQ(std::string(r.cld_cover, 5), "     ");
  EXPECT_EQ(std::string(r.cld_type, 3), "   ");
  EXPECT_EQ(r.cld_low, ' ');
  // Integer fields must hold MISSING and float fields MISSING_F. Each is compared exactly, so a
  // near value fails.
  for (int v : {r.wmo, r.prior, r.time, r.ptend_t, r.rain_per}) EXPECT_EQ(v, MISSING);
  for (float h : r.cld_height) EXPECT_EQ(h, MISSING_F);
  for (float v : {r.lat, r.lon, r.elev, r.vis, r.pmb, r.t, r.td, r.w_dir, r.w_spd, r.w_gust,
                  r.alt, r.ptend, r.rain1, r.rain3, r.rain6, r.rain12, r.rain24, r.rain,
                  r.max_t, r.min_t, r.max6_t, r.min6_t, r.scover, r.solar, r.sst, r.wav_per,
                  r.wav_hgt})
    EXPECT_EQ(v, MISSING_F);
}

// Each case sets fields of an initialised record, screens it and checks
// the value that must result; bounds are inclusive.
struct ScreenCase {
  const char *name;
  // Writes the values under test into a record that is already initialised.
  std::function<void(SFC_report &)> set;
  // Reads back the screened field as float, so integer and float fields share the one expect
  // column.
  std::function<float(const SFC_report &)> get;
  float expect;
};

// Builds the getter for a field by casting it to float; for example, time 2400 is compared as
// 2400.0f.
#define FIELD(f) [](const SFC_report &r) { return static_cast<float>(r.f); }

// td is screened against t after t itself is screened. With t=50 and td=55, td is lowered to 50.
// With t=151, t becomes missing first, so td is left with no t and goes missing too. rain1 and
// rain are not screened, so 12 and 99 stay. NaN fails every range test and ends as MISSING_F.
const ScreenCase kScreen[] = {
    {"time 2400 stays", [](SFC_report &r) { r.time = 2400; }, FIELD(time), 2400},
    {"time 2401 missing", [](SFC_report &r) { r.time = 2401; }, FIELD(time), MISSING_F},
    {"time -1 missing", [](SFC_report &r) { r.time = -1; }, FIELD(time), MISSING_F},
    {"t 150 stays", [](SFC_report &r) { r.t = 150.0f; }, FIELD(t), 150.0f},
    {"t 150.1 missing", [](SFC_report &r) { r.t = 150.1f; }, FIELD(t), MISSING_F},
    {"t NaN missing", [](SFC_report &r) { r.t = std::numeric_limits<float>::quiet_NaN(); },
     FIELD(t), MISSING_F},
    {"td -100 stays below t", [](SFC_report &r) { r.t = 0; r.td = -100.0f; }, FIELD(td), -100.0f},
    {"td above t lowered", [](SFC_report &r) { r.t = 50; r.td = 55; }, FIELD(td), 50.0f},
    {"td without t missing", [](SFC_report &r) { r.td = 30; }, FIELD(td), MISSING_F},
    {"td lowered to screened t", [](SFC_report &r) { r.t = 151; r.td = 40; }, FIELD(td), MISSING_F},
    {"pmb 899.9 missing", [](SFC_report &r) { r.pmb = 899.9f; }, FIELD(pmb), MISSING_F},
    {"pmb 1150 stays", [](SFC_report &r) { r.pmb = 1150.0f; }, FIELD(pmb), 1150.0f},
    {"alt 25.99 missing", [](SFC_report &r) { r.alt = 25.99f; }, FIELD(alt), MISSING_F},
    {"alt 33 stays", [](SFC_report &r) { r.alt = 33.0f; }, FIELD(alt), 33.0f},
    {"w_dir 360 stays", [](SFC_report &r) { r.w_dir = 360; }, FIELD(w_dir), 360.0f},
    {"w_dir 361 missing", [](SFC_report &r) { r.w_dir = 361; }, FIELD(w_dir), MISSING_F},
    {"w_spd 101 missing", [](SFC_report &r) { r.w_spd = 101; }, FIELD(w_spd), MISSING_F},
    {"w_gust 120 stays", [](SFC_report &r) { r.w_gust = 120; }, FIELD(w_gust), 120.0f},
    {"vis 150.5 missing", [](SFC_report &r) { r.vis = 150.5f; }, FIELD(vis), MISSING_F},
    {"vis 0 stays", [](SFC_report &r) { r.vis = 0; }, FIELD(vis), 0.0f},
    {"ptend_t 9 stays", [](SFC_report &r) { r.ptend_t = 9; }, FIELD(ptend_t), 9},
    {"ptend_t 10 missing", [](SFC_report &r) { r.ptend_t = 10; }, FIELD(ptend_t), MISSING_F},
    {"ptend -10.1 missing", [](SFC_report &r) { r.ptend = -10.1f; }, FIELD(ptend), MISSING_F},
    {"rain1 12 not screened", [](SFC_report &r) { r.rain1 = 12; }, FIELD(rain1), 12.0f},
    {"rain3 10.01 missing", [](SFC_report &r) { r.rain3 = 10.01f; }, FIELD(rain3), MISSING_F},
    {"rain6 15 stays", [](SFC_report &r) { r.rain6 = 15; }, FIELD(rain6), 15.0f},
    {"rain12 20.5 missing", [](SFC_report &r) { r.rain12 = 20.5f; }, FIELD(rain12), MISSING_F},
    {"rain24 -0.01 missing", [](SFC_report &r) { r.rain24 = -0.01f; }, FIELD(rain24), MISSING_F},
    {"rain not screened", [](SFC_report &r) { r.rain = 99; }, FIELD(rain), 99.0f},
    {"min6_t -101 missing", [](SFC_report &r) { r.min6_t = -101; }, FIELD(min6_t), MISSING_F},
    {"max_t 150 stays", [](SFC_report &r) { r.max_t = 150; }, FIELD(max_t), 150.0f},
    {"solar 151 missing", [](SFC_report &r) { r.solar = 151; }, FIELD(solar), MISSING_F},
    {"sst -2 stays", [](SFC_report &r) { r.sst = -2; }, FIELD(sst), -2.0f},
    {"wav_per 10.5 missing", [](SFC_report &r) { r.wav_per = 10.5f; }, FIELD(wav_per), MISSING_F},
    {"wav_hgt 20 stays", [](SFC_report &r) { r.wav_hgt = 20; }, FIELD(wav_hgt), 20.0f},
};

// Each case starts from a fresh record so no earlier case leaks into it. SFC_check_valid returns 0
// even when it blanks out a value.
TEST(SfcCheckValid, ScreensEachFieldAgainstItsRange) {
  for (const ScreenCase &c : kScreen) {
    SCOPED_TRACE(c.name);
    SFC_report r = fresh();
    c.set(r);
    EXPECT_EQ(SFC_check_valid(&r), 0);
    EXPECT_EQ(c.get(r), c.expect);
  }
}

// Each of the num_cld layers is screened against 0..35000 inclusive: 35001 and -1 become
// MISSING_F. The layer count and the cover codes are not altered.
TEST(SfcCheckValid, CloudHeightsScreenedPerLayerOnly) {
  SFC_report r = fresh();
  r.num_cld = 3;
  std::memcpy(r.cld_cover, "FSB  ", 5);
  r.cld_height[0] = 35000.0f;
  r.cld_height[1] = 35001.0f;
  r.cld_height[2] = -1.0f;
  SFC_check_valid(&r);
  EXPECT_EQ(r.cld_height[0], 35000.0f);
  EXPECT_EQ(r.cld_height[1], MISSING_F);
  EXPECT_EQ(r.cld_height[2], MISSING_F);
  EXPECT_EQ(r.num_cld, 3);
  EXPECT_EQ(std::string(r.cld_cover, 5), "FSB  ");
}

// Screening a freshly initialised record must change nothing, so the missing markers themselves
// are never treated as out of range.
TEST(SfcCheckValid, LeavesAnInitialisedRecordUnchanged) {
  SFC_report a = fresh(), b = fresh();
  SFC_check_valid(&b);
  EXPECT_TRUE(testutil::same_report(a, b));
}

}  // namespace
