/*
 * Exercises the date module: conversion between calendar fields and seconds since 1970, leap-year
 * and day-of-year arithmetic, month names, the decoding window, the decode_hour resource forms,
 * and the writing and reading of labels. The window is built in a fixed order: DATE_set_range
 * stores the minutes before and after, DATE_set_datim applies any decode_hour request to the
 * decoding date, and DATE_chk_range then tests hhmm values against that date. The fixture resets
 * the date and file modules before and after each test because both keep state between calls, such
 * as the range, the requested hour and the display zone.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <ostream>
#include <regex>
#include <string>

#include "duver/date.h"
#include "duver/datim.h"
#include "duver/files.h"
#include "resutil.h"

namespace {

// Marks a field as absent; every make argument left out becomes this value.
constexpr int32_t X = DATE_MISSING;

// The two slots between day and hour are filled with X, so only year, month, day and the time
// fields are ever set here.
Date make(int y, int mo, int d, int h = X, int mi = X, int s = X) {
  return Date{y, mo, d, X, X, h, mi, s};
}

// A nonzero return from DATE_make_label is recorded as a test failure, but the buffer is still
// returned so the comparison shows what was written.
std::string label(const Date &d) {
  char buf[DATE_LABEL_LEN];
  EXPECT_EQ(DATE_make_label(&d, buf), 0);
  return buf;
}

class DateTest : public resutil::ResTest {
 protected:
  void SetUp() override {
    ResTest::SetUp();
    DATE_reset();
    FILE_reset();
  }
  void TearDown() override {
    DATE_reset();
    FILE_reset();
    ResTest::TearDown();
  }
};

/* ---- calendar ----------------------------------------------------------- */

TEST(DateCalendar, SecondsAndRepairs) {
  // Each case gives the seconds expected and the year DATE_num_sec leaves in the struct. Two-digit
  // years 24 and 99 become 2024 and 1999, a missing year becomes 1980 (315532800), out-of-range
  // parts fall back to 1 Jan 00:00:00 (1704067200), and day 0 of March 2024 is 29 Feb 00:00,
  // 1709208000 - 43200 = 1709164800.
  struct Case {
    Date in;
    int64_t secs;
    int year; /* repaired year */
  } cases[] = {
      {make(2000, 3, 1, 0, 0, 0), 951868800, 2000},
      {make(1970, 1, 1, 0, 0, 0), 0, 1970},
      {make(24, 1, 5, 18, 10, 0), 1704478200, 2024},  /* two-digit year */
      {make(99, 12, 31, 23, 59, 59), 946684799, 1999},
      {make(X, 1, 1, 0, 0, 0), 315532800, 1980},      /* missing year */
      {make(2024, 13, 40, 25, 61, 61), 1704067200, 2024}, /* all parts out of range */
      {make(2024, 2, 29, 12, 0, 0), 1709208000, 2024},
      {make(2100, 3, 1, 0, 0, 0), 4107542400, 2100},  /* past 2038, 2100 not leap */
      {make(2024, 3, 0, 0, 0, 0), 1709164800, 2024},  /* day 0 is the day before the 1st */
  };
  // DATE_num_sec repairs the fields in place, which is why it works on a copy; converting the
  // seconds back and again must give the same count.
  for (auto &c : cases) {
    SCOPED_TRACE(c.secs);
    Date d = c.in;
    EXPECT_EQ(DATE_num_sec(&d), c.secs);
    EXPECT_EQ(d.year, c.year);
    Date back;
    DATE_get_gmdate(&c.secs, &back);
    Date again = back;
    EXPECT_EQ(DATE_num_sec(&again), c.secs);
  }
  Date d;
  // 1704067200 (1 Jan 2024) + 4*86400 + 18*3600 + 10*60 = 1704478200, so the broken-down date is 5
  // Jan, day 5 of the year, 18:10.
  int64_t t = 1704478200;
  DATE_get_gmdate(&t, &d);
  EXPECT_EQ(d.year, 2024);
  EXPECT_EQ(d.month, 1);
  EXPECT_EQ(d.day, 5);
  EXPECT_EQ(d.jday, 5);
  EXPECT_EQ(d.wday, 5); /* a Friday */
  EXPECT_EQ(d.hour, 18);
  EXPECT_EQ(d.min, 10);
}

TEST(DateCalendar, LeapYearsAndDayOfYear) {
  // 2000 is leap as a multiple of 400, while 1900 and 2100 are not, being multiples of 100 only.
  for (int y : {2000, 2024, 1996}) EXPECT_EQ(DATE_is_leap(y), 1) << y;
  for (int y : {1900, 2023, 2100}) EXPECT_EQ(DATE_is_leap(y), 0) << y;

  // Day numbers below 1 clamp to 1 Jan and numbers past the year's end clamp to 31 Dec; day 60 is
  // 29 Feb in 2024 but 1 Mar in 2023.
  struct Case {
    int year, jday, month, day;
  } cases[] = {
      {2024, 60, 2, 29}, {2023, 60, 3, 1},   {2024, 366, 12, 31}, {2023, 366, 12, 31},
      {2023, 0, 1, 1},   {2023, -5, 1, 1},   {2024, 32, 2, 1},    {2023, 365, 12, 31},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.year) + "/" + std::to_string(c.jday));
    int m = 0, d = 0;
    DATE_julian_monday(c.year, c.jday, &m, &d);
    EXPECT_EQ(m, c.month);
    EXPECT_EQ(d, c.day);
  }
  int j = 0;
  // 31 days of January + 29 of February + 1 = 61.
  DATE_monday_julian(2024, 3, 1, &j);
  EXPECT_EQ(j, 61);
  DATE_monday_julian(2023, 0, 10, &j); /* month below 1 taken as 1 */
  EXPECT_EQ(j, 10);
  // With the month clamped to 12, 31 Dec 2023 is day 334 + 31 = 365.
  DATE_monday_julian(2023, 14, 31, &j); /* above 12 taken as 12 */
  EXPECT_EQ(j, 365);
}

TEST(DateCalendar, MonthNames) {
  EXPECT_STREQ(DATE_month(1), "JAN");
  EXPECT_STREQ(DATE_month_lower(12), "dec");
  EXPECT_STREQ(DATE_month(0), "");
  EXPECT_STREQ(DATE_month_lower(13), "");

  // Case does not matter, and partial or empty names give 0. The table expects AXG to still decode
  // to August while JUX decodes to nothing.
  struct Case {
    const char *name;
    int month;
  } cases[] = {
      {"JAN", 1}, {"jan", 1}, {"Jan", 1},  {"FEB", 2},  {"MAR", 3},  {"apr", 4},
      {"MAY", 5}, {"JUN", 6}, {"Jun", 6},  {"jul", 7},  {"AUG", 8},  {"SEP", 9},
      {"oct", 10}, {"NOV", 11}, {"DEC", 12}, {"JUX", 0}, {"XYZ", 0}, {"", 0},
      {"J", 0},   {"MA", 0},  {"AXG", 8},
  };
  for (auto &c : cases) EXPECT_EQ(DATE_decode_month(c.name), c.month) << c.name;
  EXPECT_EQ(DATE_decode_month(nullptr), 0);
}

TEST(DateCalendar, CurrentString) {
  std::string s = DATE_get_current_str();
  // Day, upper-case month and two-digit year, then two blanks and a UTC time ending in Z.
  EXPECT_TRUE(std::regex_match(s, std::regex(R"(\d\d [A-Z]{3} \d\d  \d\d:\d\d:\d\dZ)"))) << s;
}

/* ---- window ------------------------------------------------------------- */

TEST_F(DateTest, WindowAroundTheDecodingHour) {
  // Fields are the decoding hour and minute, the range in minutes, the report time as hhmm and
  // whether it lies inside. With the decoding time 0000 and a range of -15 +4, 2350 is 10 minutes
  // early and inside, while 0010 is outside. A missing hhmm is never inside.
  struct Case {
    int hour, min, pre, post, hhmm, in;
  } cases[] = {
      {18, 0, -15, 4, 1745, 1}, {18, 0, -15, 4, 1804, 1}, {18, 0, -15, 4, 1800, 1},
      {18, 0, -15, 4, 1744, 0}, {18, 0, -15, 4, 1805, 0}, {18, 0, -15, 4, X, 0},
      /* across midnight, both ways */
      {0, 0, -15, 4, 2350, 1},  {0, 0, -15, 4, 10, 0},    {0, 0, -15, 4, 4, 1},
      {23, 0, -15, 70, 5, 1},   {23, 0, -15, 64, 5, 0},   /* 0005 is 65 minutes after 2300 */
      {23, 50, -15, 20, 5, 1},  {0, 10, -30, 0, 2345, 1},
      /* far hours land within twelve hours of the decoding hour */
      {12, 0, 0, 721, 1, 1},    {12, 0, 0, 720, 2359, 1},  {12, 0, -720, 0, 1, 0}, {6, 0, -60, 60, 1800, 0},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.hour) + ":" + std::to_string(c.min) + " " +
                 std::to_string(c.hhmm));
    // The range must be set before DATE_set_datim, which builds the window from it.
    DATE_set_range(c.pre, c.post);
    Date d = make(2024, 1, 5, c.hour, c.min, 0);
    DATE_set_datim(&d);
    EXPECT_EQ(DATE_chk_range(c.hhmm), c.in);
  }
}

/* The debug trace names the report's time and the window's ends in seconds
 * from the decoding date; a missing time is not traced. */
TEST_F(DateTest, WindowTestTrace) {
  // The window runs from -15*60 = -900 to 4*60 = 240 seconds around 18:00.
  DATE_set_range(-15, 4);
  Date d = make(2024, 1, 5, 18, 0, 0);
  DATE_set_datim(&d);
  MESS_set(MESS_ADD, 0x40000000);
  testing::internal::CaptureStdout();
  // 1745 lies 900 seconds before 18:00, inside; 1806 lies 360 seconds after, past 240, so it is
  // outside.
  DATE_chk_range(1745);
  DATE_chk_range(1806);
  DATE_chk_range(X);
  std::string out = testing::internal::GetCapturedStdout();
  MESS_reset();
  EXPECT_EQ(out, "1745 -900 -900-240 = 1\n1806 360 -900-240 = 0\n");
}

/* ---- decode_hour -------------------------------------------------------- */

struct HourCase {
  const char *value;
  int file_hour, file_min;
  int hour, min, pre, post;
  const char *out; /* the messages printed */
  int day;         /* day of the decoding date */
};

// Each case gives the decode_hour text, the hour and minute of the date passed in, the expected
// hour, minute and range, the printed messages and the resulting day. For -103 at 17:10, k = 1 and
// n = 3: 17 rounds down to 15, plus 1 gives 16:00. In cu-3 at 01:10, three hours back crosses
// midnight to 22:10 on the 4th. Unreadable or empty text changes nothing and prints nothing.
const HourCase kHourCases[] = {
    {"12:30-20+5", 18, 0, 12, 30, -20, 5,
     "Decoding for: 12:30Z\nDecoding range: -20 +5 mins\n", 5},
    {"12:30", 18, 0, 12, 30, -15, 4, "Decoding for: 12:30Z\n", 5},
    {"12:30-20", 18, 0, 12, 30, -20, 4, "Decoding for: 12:30Z\nDecoding range: -20 +4 mins\n", 5},
    {"6", 18, 10, 6, 0, -15, 4, "Decoding for: 06:00Z\n", 5},
    {"6-30+10", 18, 10, 6, 0, -30, 10, "Decoding for: 06:00Z\nDecoding range: -30 +10 mins\n", 5},
    /* rounding requests: -n rounds down to a multiple of n, -(100k+n) adds k */
    {"-6", 17, 10, 12, 0, -15, 4, "Decoding for: 12:00Z\n", 5},
    {"-103", 17, 10, 16, 0, -15, 4, "Decoding for: 16:00Z\n", 5},
    {"-100", 17, 10, 17, 0, -15, 4, "Decoding for: 17:00Z\n", 5}, /* no step: hour kept */
    {":-30+15", 18, 10, 18, 10, -30, 15, "Decoding range: -30 +15 mins\n", 5},
    {"cu:cu-20+5", 18, 10, 18, 10, -20, 5, "Decoding for: 18:10Z\nDecoding range: -20 +5 mins\n", 5},
    {"CU:CU", 18, 10, 18, 10, -15, 4, "Decoding for: 18:10Z\n", 5},
    {"cu-3-20+5", 18, 10, 15, 10, -20, 5, "Decoding for: 15:10Z\nDecoding range: -20 +5 mins\n", 5},
    {"cu-20+5", 18, 10, 18, 0, -20, 5, "Decoding for: 18:00Z\nDecoding range: -20 +5 mins\n", 5},
    {"cu-3", 18, 10, 15, 10, -15, 4, "Decoding for: 15:10Z\n", 5},
    {"cu-3", 1, 10, 22, 10, -15, 4, "Decoding for: 22:10Z\n", 4}, /* back into the day before */
    {"cu:45", 18, 10, 18, 45, -15, 4, "Decoding for: 18:45Z\nDecoding range: -15 +4 mins\n", 5},
    {"cu:45-20+5", 18, 10, 18, 45, -20, 5, "Decoding for: 18:45Z\nDecoding range: -20 +5 mins\n", 5},
    {"cu", 18, 10, 18, 0, -15, 4, "Decoding for: 18:00Z\n", 5},
    {":-20", 18, 10, 0, 0, -15, 4, "Decoding for: 00:00Z\n", 5},
    {"junk", 18, 10, 18, 10, -15, 4, "", 5},
    {"", 18, 10, 18, 10, -15, 4, "", 5},
};

// Lets failure messages show the decode_hour text instead of the raw bytes of the struct.
void PrintTo(const HourCase &c, std::ostream *os) { *os << '"' << c.value << '"'; }

class DecodeHour : public DateTest, public ::testing::WithParamInterface<HourCase> {};

TEST_P(DecodeHour, SetsHourMinuteAndWindow) {
  const HourCase &c = GetParam();
  // The resource must be in place before DATE_set_datim, which reads it.
  RES_put("decode_hour", c.value);
  DATE_set_range(-15, 4);
  Date d = make(2024, 1, 5, c.file_hour, c.file_min, 0);
  testing::internal::CaptureStdout();
  DATE_set_datim(&d);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), c.out);
  Date got;
  DATE_get_datim(&got);
  EXPECT_EQ(got.hour, c.hour);
  EXPECT_EQ(got.min, c.min);
  EXPECT_EQ(got.day, c.day);
  /* the window edges, seen from the decoding time */
  int at = c.hour * 100 + c.min;
  // Converts an offset in minutes from the decoding time to hhmm, wrapping across midnight. For
  // 00:00 and -15: m = -15, ((-15 % 1440) + 1440) % 1440 = 1425, which gives 2345.
  auto shift = [&](int minutes) {
    int m = c.hour * 60 + c.min + minutes;
    m = ((m % 1440) + 1440) % 1440;
    return m / 60 * 100 + m % 60;
  };
  // The decoding time and both edges are inside, and one minute beyond either edge is outside.
  EXPECT_EQ(DATE_chk_range(at), 1);
  EXPECT_EQ(DATE_chk_range(shift(c.pre)), 1);
  EXPECT_EQ(DATE_chk_range(shift(c.pre - 1)), 0);
  EXPECT_EQ(DATE_chk_range(shift(c.post)), 1);
  EXPECT_EQ(DATE_chk_range(shift(c.post + 1)), 0);
}

// Cases are named by index because the decode_hour texts contain characters that test names cannot
// hold.
INSTANTIATE_TEST_SUITE_P(Forms, DecodeHour, ::testing::ValuesIn(kHourCases),
                         [](const ::testing::TestParamInfo<HourCase> &i) {
                           return "case" + std::to_string(i.index);
                         });

// The requested hour here comes through the file module's -ho option rather than the decode_hour
// resource.
TEST_F(DateTest, RequestedHourFromTheFileModule) {
  /* "-ho 6" requests hour 6; a missing minute becomes 0 */
  init({"-ho", "06"});
  Date d = make(2024, 1, 5, 18, X, 0);
  DATE_set_datim(&d);
  Date got;
  DATE_get_datim(&got);
  EXPECT_EQ(got.hour, 6);
  EXPECT_EQ(got.min, 0);
  /* "-0:30" rounds the minute down to a multiple of 30 */
  FILE_reset_time();
  init({"-ho", "-0:30"});
  d = make(2024, 1, 5, 18, 47, 0);
  DATE_set_datim(&d);
  DATE_get_datim(&got);
  EXPECT_EQ(got.hour, 18);
  EXPECT_EQ(got.min, 30);
}

/* ---- labels ------------------------------------------------------------- */

TEST_F(DateTest, LabelsByTheSetFields) {
  // Only the fields that are set appear: the time with Z, a blank-padded day, the month name and a
  // two-digit year. A fully missing date prints 80, its repaired year 1980.
  struct Case {
    Date d;
    const char *want;
  } cases[] = {
      {make(2024, 1, 5, 18, 0), "1800Z  5 JAN 24"},
      {make(2024, 1, 15, 18, 5), "1805Z 15 JAN 24"},
      {make(2024, 1, 5, 18), "18Z  5 JAN 24"},
      {make(2024, 1, 5), " 5 JAN 24"},
      {make(2024, 1, X), "JAN 24"},
      {make(2024, X, X), "24"},
      {make(2005, 11, 30, 0, 0), "0000Z 30 NOV 05"},
      {make(X, X, X), "80"},
      /* out-of-range parts print as their defaults */
      {make(2024, 13, 40, 30, 75), "0000Z  1 JAN 24"},
  };
  for (auto &c : cases) EXPECT_EQ(label(c.d), c.want);
  // A null buffer is refused with -1.
  EXPECT_EQ(DATE_make_label(&cases[0].d, nullptr), -1);
}

TEST_F(DateTest, LabelsInTheDisplayZone) {
  // A zone is a name and an offset in hours, which may be fractional. A leading + switches to a
  // 12-hour clock, and a leading - also appends the UTC time in brackets. For 03:00 UTC at -5 the
  // label moves back to 2200 on the 4th.
  struct Case {
    const char *tz;
    Date d;
    const char *want;
  } cases[] = {
      {"EST:-5", make(2024, 1, 5, 18, 30), "1330 EST  5 JAN 24"},
      {"EST:-5", make(2024, 1, 5, 3, 0), "2200 EST  4 JAN 24"}, /* the day before */
      {"EST:-5", make(2024, 1, 5, 3), "22 EST  4 JAN 24"},
      {"EST:-5", make(2024, 1, 5), " 5 JAN 24"}, /* no time, nothing to move */
      {"IST:5.5", make(2024, 1, 5, 18, 0), "2330 IST  5 JAN 24"},
      {"+EST:-5", make(2024, 1, 5, 18, 30), "1:30 PM EST  5 JAN 24"},
      {"+EST:-5", make(2024, 1, 5, 17), "12 PM EST  5 JAN 24"},
      {"+EST:-5", make(2024, 1, 5, 5), "12 AM EST  5 JAN 24"},
      {"+EST:-5", make(2024, 1, 5, 14, 5), "9:05 AM EST  5 JAN 24"},
      {"-EST:-5", make(2024, 1, 5, 18, 30), "1:30 PM EST [1830Z]  5 JAN 24"},
      {"-EST:-5", make(2024, 1, 5, 18), "1 PM EST [18Z]  5 JAN 24"},
      {"+UTC:0", make(2024, 1, 5, 0, 15), "12:15 AM UTC  5 JAN 24"},
      {"LONGNAME:1", make(2024, 1, 5, 18, 0), "1800 LONG  5 JAN 24"}, /* name cut at 4 */
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.tz);
    // Clears the zone set by the previous case before the next one is applied.
    DATE_reset();
    DATE_set_TZ(c.tz);
    EXPECT_EQ(label(c.d), c.want);
  }
}

TEST_F(DateTest, ZoneFromTheEnvironment) {
  // The zone is taken from the environment during init; 18:00 UTC at -5 prints as 1300.
  set_env("zeltz", "EST:-5");
  init({});
  EXPECT_EQ(label(make(2024, 1, 5, 18, 0)), "1300 EST  5 JAN 24");
}

TEST(DateLabel, DecodesEveryForm) {
  // The date is found anywhere in the text. Times with or without colons and seconds and a purely
  // numeric form are accepted. An unknown month leaves month 0 but still returns 0; text with no
  // date returns -1 and leaves every field missing.
  struct Case {
    const char *text;
    int ret, year, month, day, hour, min, sec;
  } cases[] = {
      {"1800Z  5 JAN 24", 0, 2024, 1, 5, 18, 0, X},
      {"1805Z 15 NOV 99", 0, 1999, 11, 15, 18, 5, X},
      {"18Z  5 JAN 24", 0, 2024, 1, 5, 18, X, X},
      {"Run of 0630Z  5 JAN 24", 0, 2024, 1, 5, 6, 30, X},
      {" 630Z  5 JAN 24", 0, 2024, 1, 5, 6, 30, X}, /* one-digit hour */
      {"at 18:05:30Z  5 JAN 24", 0, 2024, 1, 5, 18, 5, 30},
      {"date 18Z  5 JAN 24", 0, 2024, 1, 5, 18, X, X},
      {"24 01 05 18", 0, 2024, 1, 5, 18, X, X},
      {"", -1, X, X, X, X, X, X},
      {"no date here", -1, X, X, X, X, X, X},
      {"1800Z  5 XYZ 24", 0, 2024, 0, 5, 18, 0, X},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.text);
    Date d;
    EXPECT_EQ(DATE_decode_label(c.text, &d), c.ret);
    EXPECT_EQ(d.year, c.year);
    EXPECT_EQ(d.month, c.month);
    EXPECT_EQ(d.day, c.day);
    EXPECT_EQ(d.hour, c.hour);
    EXPECT_EQ(d.min, c.min);
    EXPECT_EQ(d.sec, c.sec);
  }
}

// A label written and then read back must give the same date and time for hours and minutes at
// both ends of their ranges.
TEST_F(DateTest, LabelRoundTrip) {
  for (int h : {0, 9, 23})
    for (int mi : {0, 7, 59}) {
      Date in = make(2031, 12, 31, h, mi), out;
      DATE_decode_label(label(in).c_str(), &out);
      EXPECT_EQ(out.year, 2031);
      EXPECT_EQ(out.month, 12);
      EXPECT_EQ(out.day, 31);
      EXPECT_EQ(out.hour, h);
      EXPECT_EQ(out.min, mi);
    }
}

// Extreme inputs must give bounded results. Hours and minutes that no clock reaches are never
// inside the window, and zone and label input must never overrun the buffer.
TEST_F(DateTest, HostileValuesStayBounded) {
  Date d = make(2024, 1, 5, 18, 0);
  DATE_set_range(-15, 4);
  DATE_set_datim(&d);
  // 1899 + 61 = 1960, an hhmm whose minute is 60.
  for (int hhmm : {INT_MAX, INT_MIN, 999999, -1, 2400, 1899 + 61})
    EXPECT_EQ(DATE_chk_range(hhmm), 0) << hhmm;

  // Decode_hour values at the edges of int are only required to be handled; their printed output
  // is discarded and nothing is checked.
  for (const char *v : {"12:30--2147483648+2147483647", "-2147483648", "99999999999",
                        "cu-2147483647", "cu:-2147483648-1+1", ":-2147483648+0"}) {
    SCOPED_TRACE(v);
    RES_put("decode_hour", v);
    testing::internal::CaptureStdout();
    DATE_set_datim(&d);
    testing::internal::GetCapturedStdout();
    DATE_chk_range(1800);
  }

  for (const char *tz : {"X:1e30", "X:nan", "X:-inf", ":", "", "-", "+:5"}) {
    SCOPED_TRACE(tz);
    DATE_reset();
    DATE_set_TZ(tz);
    char buf[DATE_LABEL_LEN];
    // Every field here lies far outside any calendar range.
    Date wild = {INT_MIN, INT_MAX, INT_MIN, 0, 0, INT_MAX, INT_MIN, 0};
    EXPECT_EQ(DATE_make_label(&wild, buf), 0);
    EXPECT_LT(strlen(buf), DATE_LABEL_LEN);
    // A null date prints an empty label and still succeeds.
    EXPECT_EQ(DATE_make_label(nullptr, buf), 0); /* nothing set */
  }
  DATE_reset();
  // An offset of 1e30 hours does not move the time: 18:00 stays 1800, and only the zone name is
  // shown.
  DATE_set_TZ("X:1e30");
  EXPECT_EQ(label(make(2024, 1, 5, 18, 0)), "1800 X  5 JAN 24");

  Date out;
  // A thousand digits must be read within the string and still count as a date.
  std::string junk(1000, '9');
  EXPECT_EQ(DATE_decode_label(junk.c_str(), &out), 0); /* read as numbers, never past the text */
  EXPECT_EQ(DATE_decode_label(nullptr, &out), -1);
}

}  // namespace
