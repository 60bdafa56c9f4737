// Regions: domain texts against the templates, named regions, region files
// and the menu, station centres, and the station priority of a domain.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "duver/cty_tool.h"
#include "duver/files.h"
#include "duver/flag.h"
#include "duver/mess.h"
#include "duver/region.h"
#include "duver/resrc.h"
#include "resutil.h"
#include "testutil.h"

namespace {

constexpr float M = -9999.0f;

class RegionTest : public resutil::ResTest {
 protected:
  void SetUp() override {
    resutil::ResTest::SetUp();
    reset_modules();
  }
  void TearDown() override {
    reset_modules();
    resutil::ResTest::TearDown();
  }
  static void reset_modules() {
    DOM_reset();
    CTY_reset();
    FILE_reset();
  }
  /* Region file and station file of the fixtures, found through file_path. */
  static void use_fixtures() { RES_put("file_path", testutil::data_path("region").c_str()); }
};

struct DomCase {
  const char *text;
  int result;
  int proj;
  float clat, clon;
  float nx, ny;  // grid points; float so that M can stand for missing
  float dx, dy;
  float plat, plon;
  int ellipse;
};

void PrintTo(const DomCase &c, std::ostream *os) { *os << '"' << c.text << '"'; }

// Every template, its fill-ins, the named and station forms and rejected
// texts. Run with the fixture directory as file_path (its zel.reg and
// sao.cty).
const DomCase kDomCases[] = {
    // 1: size, nx, ny
    {"size,640,480", 1, 51, M, M, 640, 480, M, M, M, M, 0},
    // 2: proj, plon, clat, clon, nx, ny, dx, dy
    {"ll,-100,40,-100,30,20,1.5,1.0", 1, 2, 40, -100, 30, 20, 1.5f, 1.0f, M, -100, 0},
    // 3: proj, clat, clon, nx, ny, dx, dy
    {"ps,40,-100,30,20,1.5,1.5", 1, 1, 40, -100, 30, 20, 1.5f, 1.5f, M, M, 0},
    // 4: proj, plon, clat, clon, dx, dy (+ 25 x 17)
    {"ps,-105,40,-100,1.5,2", 1, 1, 40, -100, 25, 17, 1.5f, 2, M, -105, 0},
    // 5: proj, clat, clon, nx, ny, dx — reached when 4 fails (a station centre)
    {"ps,id:KDEN,30,20,1.5", 1, 1, 39.83f, -104.65f, 30, 20, 1.5f, 1.5f, M, M, 0},
    // 6: clat, clon, nx, ny, dx, dy (+ proj 1)
    {"40,-100,30,20,1.5,1.25", 1, 1, 40, -100, 30, 20, 1.5f, 1.25f, M, M, 0},
    // 7: proj, clat, clon, dx, dy; the projection item with "e", plat, plon
    {"lc:e:25:-95,35,-95,1.0,1.0", 1, 4, 35, -95, 25, 17, 1, 1, 25, -95, 1},
    // 8: clat, clon, nx, ny, dx (+ proj 1, dy = dx)
    {"40,-100,30,20,1.5", 1, 1, 40, -100, 30, 20, 1.5f, 1.5f, M, M, 0},
    // 9: proj, clat, clon, dx (+ 25 x 17, dy = dx)
    {"me,40,-100,2", 1, 3, 40, -100, 25, 17, 2, 2, M, M, 0},
    // 10: clat, clon, nx, ny (+ proj 1, spacing 1.2)
    {"40,-100,30,20", 1, 1, 40, -100, 30, 20, 1.2f, 1.2f, M, M, 0},
    // 11: clat, clon, dx
    {"40,-100,2", 1, 1, 40, -100, 25, 17, 2, 2, M, M, 0},
    {"id:KDEN,2.0", 1, 1, 39.83f, -104.65f, 25, 17, 2, 2, M, M, 0},
    // 12: proj, clat, clon; "zoom" spacing 1, "size" as grid size
    {"ps:-105,40,-100", 1, 1, 40, -100, 25, 17, 1.2f, 1.2f, M, -105, 0},
    {"zoom,40,-100", 1, 50, 40, -100, 25, 17, 1, 1, M, M, 0},
    {"size,640.5,abc", -1, 51, M, M, M, M, M, M, M, M, 0},
    // 13: clat, clon; an "id:" item stands for both
    {"39,-97", 1, 1, 39, -97, 25, 17, 1.2f, 1.2f, M, M, 0},
    {"id:KDEN", 1, 1, 39.83f, -104.65f, 25, 17, 1.2f, 1.2f, M, M, 0},
    {"id:kbos", 1, 1, 42.37f, -71.0f, 25, 17, 1.2f, 1.2f, M, M, 0},
    // 14: "none" fits the one-item station template without a station
    {"none", 1, 1, M, M, 25, 17, 1.2f, 1.2f, M, M, 0},
    // 15: named regions: region file first, then built in, else unknown
    {"co", 2, 1, 39, -105, 25, 17, 0.5f, 0.5f, M, M, 0},
    {"TX", 2, 4, 31, -100, 40, 30, 1, 1, 25, -100, 0},
    {"den", 2, 1, 39.83f, -104.65f, 25, 17, 0.8f, 0.8f, M, M, 0},
    {"us", 2, 1, 45, -90, 25, 17, 1.2f, 1.2f, M, M, 0},
    {"ne", 2, 1, 42, -76, 25, 17, 0.9f, 0.9f, M, -76, 0},
    {"SP", 2, 1, 32.5f, -100, 25, 17, 1.2f, 1.2f, M, -100, 0},
    {"after", 2, -1, M, M, M, M, M, M, M, M, 0},  // behind the blank line
    {"nowhere", 2, -1, M, M, M, M, M, M, M, M, 0},
    // missing texts
    {"miss", -9999, -9999, M, M, M, M, M, M, M, M, 0},
    {"", -9999, -9999, M, M, M, M, M, M, M, M, 0},
    // nothing fits
    {"ps,abc,-100,1,1", -1, 1, M, M, M, M, M, M, M, M, 0},
    {"id:NOWHERE", -1, -9999, M, M, M, M, M, M, M, M, 0},
    {"1,2,3,4,5,6,7,8,9", -1, -9999, M, M, M, M, M, M, M, M, 0},
    {"bogus,40,-100,1,1", -1, 1, M, M, M, M, M, M, M, M, 0},
};

class DomDecode : public RegionTest, public ::testing::WithParamInterface<DomCase> {};

TEST_P(DomDecode, FillsTheDomain) {
  const DomCase &c = GetParam();
  use_fixtures();
  Domain d;
  testing::internal::CaptureStderr();
  int result = DOM_decode(c.text, &d);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(result, c.result);
  if (c.result == -1) {
    EXPECT_EQ(err, "DOM_decode: Invalid plot domain\n");
    EXPECT_EQ(FLAG_get(FLAG_REGION), -1);
    return;  // the domain holds what the last attempt left
  }
  EXPECT_EQ(err, "");
  EXPECT_EQ(d.proj, c.proj);
  EXPECT_NEAR(d.clat, c.clat, 1e-4);
  EXPECT_NEAR(d.clon, c.clon, 1e-4);
  EXPECT_EQ(d.nx, static_cast<int>(c.nx));
  EXPECT_EQ(d.ny, static_cast<int>(c.ny));
  EXPECT_NEAR(d.dx, c.dx, 1e-6);
  EXPECT_NEAR(d.dy, c.dy, 1e-6);
  EXPECT_NEAR(d.plat, c.plat, 1e-6);
  EXPECT_NEAR(d.plon, c.plon, 1e-6);
  EXPECT_EQ(d.ellipse, c.ellipse);
  if (c.result != -9999) {
    EXPECT_EQ(FLAG_get(FLAG_REGION), c.result);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, DomDecode, ::testing::ValuesIn(kDomCases),
                         [](const ::testing::TestParamInfo<DomCase> &info) {
                           return "case" + std::to_string(info.index);
                         });

TEST_F(RegionTest, BuiltInRegionWithoutRegionFileSetsFlagAndPriority) {
  Domain d;
  EXPECT_EQ(DOM_decode("us", &d), 2);
  EXPECT_EQ(d.proj, 1);
  EXPECT_FLOAT_EQ(d.clat, 39);
  EXPECT_FLOAT_EQ(d.plon, -97);
  EXPECT_FLOAT_EQ(d.dx, 2.3f);
  EXPECT_EQ(FLAG_get(FLAG_REGION), 2);
  EXPECT_EQ(DOM_get_prior(), 2);  // (17 - 1) * 2.3 = 36.8
}

/* A region among the resources is read as DOM_decode reads it. */
TEST_F(RegionTest, ResourceConversionReadsRegions) {
  for (DEF_convert cvt : {CV_domain, CV_region}) {
    Domain d;
    ASSERT_EQ(RES_conv_data("us", &d, cvt), 1);
    EXPECT_EQ(d.proj, 1);
    EXPECT_FLOAT_EQ(d.clat, 39);
    EXPECT_FLOAT_EQ(d.dx, 2.3f);
    EXPECT_EQ(FLAG_get(FLAG_REGION), 2);
  }
}

TEST_F(RegionTest, ProjectionItemTakesAtMostFourParameters) {
  Domain d;
  ASSERT_EQ(DOM_decode("lc:1:2:3::4:5:6:7:8:9,40,-100", &d), 1);
  EXPECT_EQ(d.proj, 4);
  EXPECT_FLOAT_EQ(d.plat, 1);
  EXPECT_FLOAT_EQ(d.plon, 2);
  EXPECT_FLOAT_EQ(d.param[0], 3);  // the empty part is skipped
  EXPECT_FLOAT_EQ(d.param[3], 6);
  EXPECT_FLOAT_EQ(d.param[4], M);
}

TEST_F(RegionTest, ProjectionKeywords) {
  const struct {
    const char *word;
    int code;
  } cases[] = {{"ll", 2},     {"LATLON", 2}, {"polar", 1},  {"ps", 1},     {"sat", 9},
               {"lambert", 4}, {"lc", 4},    {"lab", 8},    {"gn", 6},     {"ortho", 5},
               {"moll", 7},   {"merc", 3},   {"pixel", 99}, {"xy", 20},    {"xlogp", 22},
               {"skewt", 40}, {"rteph", 44}, {"therm", 40}, {"vert", 22},  {"xp", 25},
               {"xpx", -1},   {"zoom", 50},  {"size", 51},  {"miss", -9999}, {"missing", -1},
               {"l", -1},     {"", -1},      {"39", -1}};
  for (const auto &c : cases) EXPECT_EQ(DOM_proj_str(c.word), c.code) << c.word;
  EXPECT_EQ(DOM_proj_str(nullptr), -1);
}

TEST_F(RegionTest, SetParamsReportsTheFailingField) {
  const char *items[] = {"ps", "40", "x"};
  Domain d;
  EXPECT_EQ(DOM_set_params(3, items, &d, DOM_F_PROJ, DOM_F_CLAT, DOM_F_CLON), DOM_F_CLON);
  EXPECT_EQ(DOM_set_params(3, items, &d, DOM_F_PROJ, DOM_F_CLAT), -1);
  const char *bad_proj[] = {"what", "40", "-100"};
  EXPECT_EQ(DOM_set_params(3, bad_proj, &d, DOM_F_PROJ, DOM_F_CLAT, DOM_F_CLON), DOM_F_PROJ);
  EXPECT_EQ(d.proj, 1);
  const char *huge[] = {"99999999999999999999", "17"};
  EXPECT_EQ(DOM_set_params(2, huge, &d, DOM_F_NX, DOM_F_NY), DOM_F_NX);
}

TEST_F(RegionTest, RegionFileForms) {
  std::string reg = testutil::data_path("region/zel.reg");
  Domain d;
  // "fi:" takes the first domain text of the file
  EXPECT_EQ(DOM_decode(("fi:" + reg).c_str(), &d), 2);
  EXPECT_FLOAT_EQ(d.clat, 39);
  EXPECT_FLOAT_EQ(d.dx, 0.5f);
  // file:abbr
  EXPECT_EQ(DOM_decode((reg + ":tx").c_str(), &d), 2);
  EXPECT_EQ(d.nx, 40);
  // file: only loads the menu
  EXPECT_EQ(DOM_decode((reg + ":").c_str(), &d), 2);
  EXPECT_EQ(d.proj, -9999);
  int n = 0;
  const MENU_item *menu = DOM_get_menu(&n);
  EXPECT_EQ(n, 6);  // co, tx, den, bad, Us kept; "nn" and "zz" dropped
  EXPECT_STREQ(menu[2].name, "Texas And Beyond");
  EXPECT_STREQ(menu[2].abbr, "tx");
  EXPECT_EQ(menu[5].index, 5);
  EXPECT_STREQ(menu[6].name, "");
  // an abbreviation the file lacks leaves the region unknown
  EXPECT_EQ(DOM_decode((reg + ":qq").c_str(), &d), 2);
  EXPECT_EQ(d.proj, -1);
}

TEST_F(RegionTest, SearchFileCutsLongLinesAndTexts) {
  testutil::write_file(file("long.reg"), "aa A 1 40,-100" + std::string(600, ' ') +
                                             "zz Z 9 1,1\nbb B 2 40,-90\n" + "cc C 3 " +
                                             std::string(600, 'y') + "\n");
  char text[16];
  EXPECT_EQ(DOM_search_file(file("long.reg").c_str(), "bb", text, sizeof text), 1);
  EXPECT_STREQ(text, "40,-90");
  // the rest of a line beyond 500 characters is not read as a line of its own
  EXPECT_EQ(DOM_search_file(file("long.reg").c_str(), "zz", text, sizeof text), 0);
  EXPECT_EQ(DOM_search_file(file("long.reg").c_str(), "cc", text, sizeof text), 1);
  EXPECT_EQ(std::string(text), std::string(15, 'y'));
  EXPECT_EQ(DOM_search_file(file("missing.reg").c_str(), nullptr, text, sizeof text), 0);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(DOM_read_menu(file("missing.reg").c_str()), 0);
  // a number field that is not an integer yields the line's first word
  std::string reg = testutil::data_path("region/zel.reg");
  EXPECT_EQ(DOM_search_file(reg.c_str(), "NN", text, sizeof text), 1);
  EXPECT_STREQ(text, "nn");
}

TEST_F(RegionTest, MenuHoldsNineteenEntriesAndCutsLongFields) {
  std::string text;
  for (int i = 1; i <= 30; i++)
    text += "abbreviation" + std::to_string(i) + " " + std::string(40, 'N') + " " +
            std::to_string(i) + " 40,-100\n";
  testutil::write_file(file("many.reg"), text);
  ASSERT_EQ(DOM_read_menu(file("many.reg").c_str()), 1);
  int n = 0;
  const MENU_item *menu = DOM_get_menu(&n);
  EXPECT_EQ(n, DOM_MENU_SIZE);
  EXPECT_STREQ(menu[1].abbr, "abbre");
  EXPECT_EQ(std::string(menu[19].name), std::string(20, 'N'));
  EXPECT_EQ(menu[19].index, 19);
}

TEST_F(RegionTest, RegionFileNamingItselfEndsWithAnUnknownRegion) {
  testutil::write_file(file("loop.reg"), "lp Loop 1 fi:" + file("loop.reg") + "\n");
  Domain d;
  testing::internal::CaptureStderr();
  EXPECT_EQ(DOM_decode(("fi:" + file("loop.reg")).c_str(), &d), 2);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(d.proj, -1);
  EXPECT_NE(err.find("nested too deep"), std::string::npos);
}

TEST_F(RegionTest, OverlongAndMalformedTextsDoNotCrash) {
  Domain d;
  std::string many;
  for (int i = 0; i < 5000; i++) many += "1,";
  EXPECT_EQ(DOM_decode(many.c_str(), &d), -1);
  EXPECT_EQ(DOM_decode(std::string(20000, 'z').c_str(), &d), 2);
  EXPECT_EQ(DOM_decode(",,,,", &d), 2);  // one empty item: an unknown name
  EXPECT_EQ(DOM_decode("id:,1", &d), -1);
  EXPECT_EQ(DOM_decode("size,.5e30,-.5e30", &d), 1);  // grid size beyond int: missing
  EXPECT_EQ(d.nx, -9999);
  EXPECT_EQ(d.ny, -9999);
  EXPECT_EQ(DOM_decode("ps,1e30,-1e30", &d), 1);
  EXPECT_FLOAT_EQ(d.clat, 1e30f);
}

TEST_F(RegionTest, StationPriorityFromExtentAndStatPrior) {
  const struct {
    float size;
    const char *adjust;  // resource "stat_prior", null for none
    int prior;
  } cases[] = {{51, nullptr, 1}, {50, nullptr, 2},  {26, nullptr, 2}, {13, nullptr, 3},
               {7, nullptr, 4},  {3.5f, nullptr, 5}, {3, nullptr, 6},  {51, "+2", 3},
               {3, "-4", 2},     {13, "7", 7},      {13, "85", 8},    {13, "+x", 3},
               {13, "", 3}};
  for (const auto &c : cases) {
    RES_reset();
    if (c.adjust) RES_put("stat_prior", c.adjust);
    DOM_set_base_prior(c.size);
    EXPECT_EQ(DOM_get_prior(), c.prior) << c.size << " " << (c.adjust ? c.adjust : "-");
  }
  DOM_set_prior(9);
  EXPECT_EQ(DOM_get_prior(), 9);
}

}  // namespace
