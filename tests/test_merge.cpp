// Merging of repeated reports: difference codes, the per-level merge, the
// precision rule, the withdrawal of precipitation and the trace messages.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "duver/mess.h"
#include "duver/sfc_tool.h"
#include "sfc_testutil.h"

namespace {

// A complete routine report, every compared field present.
SFC_report base() {
  SFC_report r;
  // Fields left unassigned, such as flag, keep the state SFC_initialize gives them, which the
  // merge tests compare against.
  SFC_initialize(&r);
  std::strcpy(r.id, "KXYZ");
  std::strcpy(r.area, "ME CO US");
  r.type = SFC_ROUTINE;
  r.wmo = 72469;
  r.lat = 39.9f;
  r.lon = -104.7f;
  r.elev = 1656;
  r.prior = 1;
  r.time = 1756;
  r.num_cld = 2;
  // Five cover bytes, with blanks for the unused layers 3 to 5.
  std::memcpy(r.cld_cover, "SB   ", 5);
  r.cld_height[0] = 5000;
  r.cld_height[1] = 12000;
  r.vis = 10;
  std::strcpy(r.weather, "!-RA");
  r.pmb = 1016.5f;
  r.t = 72;
  r.td = 52;
  r.w_dir = 270;
  r.w_spd = 10;
  r.w_gust = 18;
  r.alt = 30.02f;
  r.ptend_t = 2;
  r.ptend = 1.2f;
  r.rain1 = 0.01f;
  r.rain3 = 0.02f;
  r.rain6 = 0.1f;
  r.rain12 = 0.2f;
  r.rain24 = 0.5f;
  // rain, rain_per, rain1 and cld_low lie outside every merge group and stay as stored at any
  // level.
  r.rain = 0.3f;
  r.rain_per = 2;
  r.cld_low = '3';
  std::memcpy(r.cld_type, "1-2", 3);
  r.max_t = 80;
  r.min_t = 50;
  r.max6_t = 78;
  r.min6_t = 60;
  r.scover = 2;
  r.solar = 120;
  r.sst = 12;
  r.wav_per = 5;
  r.wav_hgt = 1.5f;
  std::strcpy(r.comment, "AO2 SLP165");
  return r;
}

using Edit = std::function<void(SFC_report &)>;

// Every merged field different from base(); the station fields too.
SFC_report changed() {
  // Starting from base() keeps any field not reassigned below equal to the stored record.
  SFC_report r = base();
  std::strcpy(r.id, "KABC");
  std::strcpy(r.area, "ME NM US");
  r.type = SFC_SPECIAL;
  r.wmo = 1;
  // The chained assignment gives lat, lon and elev all the value 1, so the station fields differ
  // too.
  r.lat = r.lon = r.elev = 1;
  r.prior = 5;
  r.time = 1810;
  r.t = 70;
  r.td = 51;
  r.pmb = 1015;
  r.alt = 29.98f;
  r.w_dir = 280;
  r.w_spd = 12;
  r.w_gust = 25;
  std::strcpy(r.weather, "!TSRA");
  r.num_cld = 3;
  // Three covered layers with heights, against two in base(); the clouds group is merged as a
  // whole.
  std::memcpy(r.cld_cover, "FSO  ", 5);
  r.cld_height[0] = 3000;
  r.cld_height[1] = 6000;
  r.cld_height[2] = 9000;
  r.vis = 3;
  r.ptend_t = 7;
  r.ptend = -0.5f;
  r.rain1 = r.rain = 0.9f;
  r.rain_per = 4;
  r.rain3 = 0.03f;
  r.rain6 = 0.11f;
  r.rain12 = 0.21f;
  r.rain24 = 0.51f;
  r.cld_low = '5';
  r.max_t = 81;
  r.min_t = 49;
  r.max6_t = 77;
  r.min6_t = 59;
  r.scover = 3;
  r.solar = 60;
  r.sst = 13;
  r.wav_per = 6;
  r.wav_hgt = 2;
  std::memcpy(r.cld_type, "573", 3);
  std::strcpy(r.comment, "AO2 PK WND");
  return r;
}

class Merge : public testing::Test {
 protected:
  void SetUp() override { MESS_reset(); }
  void TearDown() override { MESS_reset(); }
  // Runs f with the merge traces switched on; returns what they printed.
  static std::string traced(const std::function<void()> &f) {
    // The trace level is added only for f and removed afterwards, so later calls in the same test
    // print nothing.
    MESS_set(MESS_ADD, SFC_MERGE_TRACE);
    testing::internal::CaptureStdout();
    f();
    std::string out = testing::internal::GetCapturedStdout();
    MESS_set(MESS_REMOVE, SFC_MERGE_TRACE);
    return out;
  }
};

struct CompareCase {
  const char *name;
  // new_rep edits the first argument of SFC_compare and stored edits the second, starting from two
  // copies of base().
  Edit new_rep, stored;
  int code;
};

// Codes run from 1 for kind to 16 for comment, and the lowest differing group wins. A change to
// both time and t gives 2, and a change to altimeter and visibility gives 4. A missing value in
// the new report is no difference for most fields, but it is for precipitation, and two missing
// values are equal. A blank weather, cover or cloud type and an empty comment count as no
// difference.
const CompareCase kCompare[] = {
    {"identical", [](SFC_report &) {}, [](SFC_report &) {}, 0},
    {"missing t is no difference", [](SFC_report &r) { r.t = MISSING_F; }, [](SFC_report &) {}, 0},
    {"missing rain6 is a difference", [](SFC_report &r) { r.rain6 = MISSING_F; },
     [](SFC_report &) {}, 10},
    {"both rain24 missing", [](SFC_report &r) { r.rain24 = MISSING_F; },
     [](SFC_report &r) { r.rain24 = MISSING_F; }, 0},
    {"special against routine: kind first", [](SFC_report &r) { r = changed(); },
     [](SFC_report &) {}, 1},
    {"kind 0 is no difference", [](SFC_report &r) { r.type = 0; }, [](SFC_report &) {}, 0},
    {"time", [](SFC_report &r) { r.time = 1800; r.t = 1; }, [](SFC_report &) {}, 2},
    {"missing time", [](SFC_report &r) { r.time = MISSING; }, [](SFC_report &) {}, 0},
    {"dew point", [](SFC_report &r) { r.td = 50; }, [](SFC_report &) {}, 3},
    {"altimeter", [](SFC_report &r) { r.alt = 30.01f; r.vis = 1; }, [](SFC_report &) {}, 4},
    {"gust", [](SFC_report &r) { r.w_gust = 20; }, [](SFC_report &) {}, 5},
    {"weather", [](SFC_report &r) { std::strcpy(r.weather, "!SN"); }, [](SFC_report &) {}, 6},
    {"no weather is no difference", [](SFC_report &r) { std::strcpy(r.weather, " "); },
     [](SFC_report &) {}, 0},
    {"cloud height of layer 2", [](SFC_report &r) { r.cld_height[1] = 11000; },
     [](SFC_report &) {}, 7},
    {"cloud cover", [](SFC_report &r) { r.cld_cover[1] = 'O'; }, [](SFC_report &) {}, 7},
    {"blank cover is no difference", [](SFC_report &r) { r.cld_cover[1] = ' '; },
     [](SFC_report &) {}, 0},
    {"visibility", [](SFC_report &r) { r.vis = 7; }, [](SFC_report &) {}, 8},
    {"tendency type", [](SFC_report &r) { r.ptend_t = 3; }, [](SFC_report &) {}, 9},
    {"rain3 against none", [](SFC_report &) {}, [](SFC_report &r) { r.rain3 = MISSING_F; }, 10},
    {"6-hour minimum", [](SFC_report &r) { r.min6_t = 61; }, [](SFC_report &) {}, 11},
    {"snow cover", [](SFC_report &r) { r.scover = 0; }, [](SFC_report &) {}, 12},
    {"sunshine", [](SFC_report &r) { r.solar = 0; }, [](SFC_report &) {}, 13},
    {"wave height", [](SFC_report &r) { r.wav_hgt = 3; }, [](SFC_report &) {}, 14},
    {"cloud type", [](SFC_report &r) { r.cld_type[2] = '9'; }, [](SFC_report &) {}, 15},
    {"blank cloud type", [](SFC_report &r) { r.cld_type[2] = ' '; }, [](SFC_report &) {}, 0},
    {"comment", [](SFC_report &r) { std::strcpy(r.comment, "AO1"); }, [](SFC_report &) {}, 16},
    {"empty comment", [](SFC_report &r) { r.comment[0] = '\0'; }, [](SFC_report &) {}, 0},
    {"fields never compared",
     [](SFC_report &r) {
       // None of these fields enter the comparison, so all these edits together still give 0.
       std::strcpy(r.id, "KABC");
       r.rain1 = 1;
       r.rain = 2;
       r.rain_per = 3;
       r.cld_low = '9';
       r.num_cld = 5;
       r.flag = SFC_PRECISE_T;
       r.lat = 0;
       r.wmo = 1;
     },
     [](SFC_report &) {}, 0},
};

TEST_F(Merge, CompareGivesTheFirstDifferingGroup) {
  for (const CompareCase &c : kCompare) {
    SCOPED_TRACE(c.name);
    SFC_report a = base(), b = base();
    c.new_rep(a);
    c.stored(b);
    // The copies let the test prove that SFC_compare leaves both records unchanged.
    const SFC_report a0 = a, b0 = b;
    EXPECT_EQ(SFC_compare(&a, &b), c.code);
    EXPECT_TRUE(testutil::same_report(a, a0));
    EXPECT_TRUE(testutil::same_report(b, b0));
  }
}

TEST_F(Merge, CompareTracesEveryDifference) {
  SFC_report a = base(), b = base();
  b.type = SFC_SPECIAL;
  b.t = 60;
  b.rain6 = MISSING_F;
  b.cld_height[0] = 100;
  b.cld_height[1] = 200;
  int code = -1;
  // The trace lists every difference, not just the first. Each differing layer height prints its
  // own line, while the return value is still the first code, 1.
  EXPECT_EQ(traced([&] { code = SFC_compare(&a, &b); }),
            "Different types: 1 2\n"
            "Different temperatures\n"
            "Different cloud heights\n"
            "Different cloud heights\n"
            "Different 6 hr precip\n");
  EXPECT_EQ(code, 1);
  // Off by default: nothing printed.
  testing::internal::CaptureStdout();
  SFC_compare(&a, &b);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// For each field group, the lowest level that merges it, and whether the
// stored record holds the new value.
struct Group {
  const char *name;
  // The same numbering as the compare codes: a merge at level lev takes every group whose number
  // is lev or less.
  int level;
  std::function<bool(const SFC_report &)> is_new;
};

const Group kGroups[] = {
    {"type", 1, [](const SFC_report &r) { return r.type == SFC_SPECIAL; }},
    {"time", 2, [](const SFC_report &r) { return r.time == 1810; }},
    {"temperatures", 3, [](const SFC_report &r) { return r.t == 70 && r.td == 51; }},
    {"pressures", 4, [](const SFC_report &r) { return r.pmb == 1015 && r.alt == 29.98f; }},
    {"wind", 5,
     [](const SFC_report &r) { return r.w_dir == 280 && r.w_spd == 12 && r.w_gust == 25; }},
    {"weather", 6, [](const SFC_report &r) { return std::strcmp(r.weather, "!TSRA") == 0; }},
    {"clouds", 7,
     [](const SFC_report &r) {
       return r.num_cld == 3 && std::memcmp(r.cld_cover, "FSO", 3) == 0 &&
              r.cld_height[2] == 9000;
     }},
    {"visibility", 8, [](const SFC_report &r) { return r.vis == 3; }},
    {"tendency", 9, [](const SFC_report &r) { return r.ptend_t == 7 && r.ptend == -0.5f; }},
    {"precipitation", 10,
     [](const SFC_report &r) {
       return r.rain3 == 0.03f && r.rain6 == 0.11f && r.rain12 == 0.21f && r.rain24 == 0.51f;
     }},
    {"extremes", 11,
     [](const SFC_report &r) {
       return r.max_t == 81 && r.min_t == 49 && r.max6_t == 77 && r.min6_t == 59;
     }},
    {"snow cover", 12, [](const SFC_report &r) { return r.scover == 3; }},
    {"sunshine", 13, [](const SFC_report &r) { return r.solar == 60; }},
    {"sea", 14,
     [](const SFC_report &r) { return r.sst == 13 && r.wav_per == 6 && r.wav_hgt == 2; }},
    {"cloud types", 15, [](const SFC_report &r) { return std::memcmp(r.cld_type, "573", 3) == 0; }},
};

TEST_F(Merge, UpdateMergesTheGroupsUpToItsLevel) {
  // -1 and 0 merge no group. Level 9 takes kind through tendency but not precipitation, and 15 and
  // above take every group.
  for (int lev : {-1, 0, 1, 2, 3, 5, 8, 9, 10, 14, 15, 16, 17, 20}) {
    SFC_report stored = base();
    const SFC_report fresh = changed();
    EXPECT_EQ(SFC_update(&stored, &fresh, lev), 0);
    for (const Group &g : kGroups) {
      SCOPED_TRACE(testing::Message() << "level " << lev << ", " << g.name);
      EXPECT_EQ(g.is_new(stored), lev >= g.level);
    }
    SCOPED_TRACE(testing::Message() << "level " << lev);
    // The comment runs the other way: it is replaced at 16 and below, including -1, and kept at 17
    // and 20.
    EXPECT_EQ(std::strcmp(stored.comment, "AO2 PK WND") == 0, lev <= 16);
    // Station data and the fields outside the groups stay as stored.
    const SFC_report b = base();
    EXPECT_STREQ(stored.id, b.id);
    EXPECT_STREQ(stored.area, b.area);
    EXPECT_EQ(stored.wmo, b.wmo);
    EXPECT_EQ(stored.lat, b.lat);
    EXPECT_EQ(stored.lon, b.lon);
    EXPECT_EQ(stored.elev, b.elev);
    EXPECT_EQ(stored.prior, b.prior);
    EXPECT_EQ(stored.rain1, b.rain1);
    EXPECT_EQ(stored.rain, b.rain);
    EXPECT_EQ(stored.rain_per, b.rain_per);
    EXPECT_EQ(stored.cld_low, b.cld_low);
    EXPECT_EQ(stored.flag, b.flag);
  }
}

TEST_F(Merge, MissingValuesNeverOverwrite) {
  SFC_report stored = base(), fresh;
  SFC_initialize(&fresh);
  // An initialized report has every value missing. Level 20 still changes nothing, so missing
  // values never overwrite and do not withdraw precipitation.
  SFC_update(&stored, &fresh, 20);
  EXPECT_TRUE(testutil::same_report(stored, base())) << "an empty report changed the record";
}

TEST_F(Merge, LevelThreeTakesTheTemperatureOnly) {
  SFC_report stored = base(), fresh = base();
  fresh.t = 75;
  fresh.pmb = 1010;
  // Level 3 reaches the temperatures but not the pressures, which are group 4.
  SFC_update(&stored, &fresh, 3);
  EXPECT_EQ(stored.t, 75);
  EXPECT_EQ(stored.pmb, 1016.5f);
}

TEST_F(Merge, PreciseTemperaturesWin) {
  // Only a precise stored value meeting a whole-degree new one keeps the stored temperatures.
  struct Case { int stored_flag, new_flag; bool replaced; } cases[] = {
      {0, 0, true},
      {0, SFC_PRECISE_T, true},
      {SFC_PRECISE_T, SFC_PRECISE_T, true},
      {SFC_PRECISE_T, 0, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.stored_flag << " <- " << c.new_flag);
    for (int lev : {3, 20}) {
      SFC_report stored = base(), fresh = base();
      stored.flag = c.stored_flag;
      fresh.flag = c.new_flag;
      fresh.t = 71.6f;
      fresh.td = 51.8f;
      SFC_update(&stored, &fresh, lev);
      EXPECT_EQ(stored.t == 71.6f && stored.td == 51.8f, c.replaced);
      // Checking both outcomes rules out t and td being replaced one without the other.
      EXPECT_EQ(stored.t == 72 && stored.td == 52, !c.replaced);
    }
  }
}

TEST_F(Merge, PreciseTemperatureSurvivesALaterWholeDegreeReport) {
  SFC_report stored = base(), precise = base(), whole = base();
  precise.flag = SFC_PRECISE_T;
  precise.t = 71.6f;
  whole.t = 73;
  SFC_update(&stored, &precise, 20);
  // 71.6 survives the second merge, so the record keeps the precision of the first one.
  SFC_update(&stored, &whole, 20);
  EXPECT_EQ(stored.t, 71.6f);
}

TEST_F(Merge, SynopticReportWithoutPrecipitationWithdrawsIt) {
  struct Case {
    const char *name;
    Edit fresh;
    int lev;
    float rain6, rain24;
  } cases[] = {
      {"tendency, no precipitation", [](SFC_report &r) { r.ptend = 1.0f; }, 20, MISSING_F,
       MISSING_F},
      {"cloud type only", [](SFC_report &r) { r.cld_type[1] = '5'; }, 20, MISSING_F, MISSING_F},
      {"6-hour amount only", [](SFC_report &r) { r.rain6 = 0.2f; }, 20, 0.2f, MISSING_F},
      {"level 9 keeps the amounts", [](SFC_report &r) { r.ptend = 1.0f; }, 9, 0.1f, 0.5f},
      {"no synoptic group at all", [](SFC_report &r) { r.t = 60; }, 20, 0.1f, 0.5f},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    SFC_report stored = base(), fresh;
    SFC_initialize(&fresh);
    c.fresh(fresh);
    SFC_update(&stored, &fresh, c.lev);
    EXPECT_EQ(stored.rain6, c.rain6);
    EXPECT_EQ(stored.rain24, c.rain24);
  }
}

TEST_F(Merge, UpdateTraces) {
  SFC_report stored = base(), fresh;
  SFC_initialize(&fresh);
  fresh.ptend = 1.0f;
  fresh.rain6 = 0.3f;
  fresh.cld_height[2] = 4000;
  fresh.cld_cover[2] = 'B';
  fresh.cld_type[2] = '8';
  std::strcpy(fresh.comment, "NEW");
  // Layer and cloud-type indexes print zero-based, so 2 is the third. The tendency sets off
  // deletion of every missing amount, while rain6 is updated.
  EXPECT_EQ(traced([&] { SFC_update(&stored, &fresh, 16); }),
            "Updated cloud height: 2\n"
            "Updated cloud cover: 2\n"
            "Updated pressure tendency\n"
            "Deleted 3 hr precip\n"
            "Updated 6 hr precip\n"
            "Deleted 12 hr precip\n"
            "Deleted 24 hr precip\n"
            "Updated cloud type: 2\n"
            "Updated comments\n");
}

TEST_F(Merge, CommentRules) {
  struct Case { int lev; const char *fresh, *expect; } cases[] = {
      {20, "NEW", "AO2 SLP165"}, {17, "NEW", "AO2 SLP165"}, {16, "NEW", "NEW"},
      {-1, "NEW", "NEW"},        {16, "", "AO2 SLP165"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.lev << " " << c.fresh);
    SFC_report stored = base(), fresh;
    SFC_initialize(&fresh);
    std::strcpy(fresh.comment, c.fresh);
    SFC_update(&stored, &fresh, c.lev);
    EXPECT_STREQ(stored.comment, c.expect);
  }
}

TEST_F(Merge, DupLevelMergesNoValue) {
  SFC_report stored = base();
  const SFC_report fresh = changed();
  SFC_update(&stored, &fresh, -1);
  // At -1 only the comment changes; every other field matches base().
  SFC_report expect = base();
  std::strcpy(expect.comment, fresh.comment);
  EXPECT_TRUE(testutil::same_report(stored, expect));
}

TEST_F(Merge, CloudLayerSetsTheLayerCount) {
  SFC_report stored = base(), fresh;
  stored.num_cld = 5;
  std::memcpy(stored.cld_cover, "FSBBO", 5);
  SFC_initialize(&fresh);
  fresh.cld_cover[2] = 'O';
  SFC_update(&stored, &fresh, 20);
  // A new cover at index 2 sets the count to 3, yet covers 4 and 5 keep their old bytes "BO".
  EXPECT_EQ(stored.num_cld, 3);
  EXPECT_EQ(std::string(stored.cld_cover, 5), "FSOBO");
}

// Over-long texts in the new report stay inside the stored fields.
TEST_F(Merge, UnterminatedTextsStayInTheirFields) {
  SFC_report stored = base(), fresh = base();
  std::memset(fresh.weather, 'W', sizeof fresh.weather);
  std::memset(fresh.comment, 'C', sizeof fresh.comment);
  SFC_update(&stored, &fresh, 16);
  // Texts that fill their fields are cut to one byte less than the array and terminated.
  EXPECT_EQ(std::strlen(stored.weather), sizeof stored.weather - 1);
  EXPECT_EQ(std::strlen(stored.comment), sizeof stored.comment - 1);
}

}  // namespace
