/* SA, SP and RS reports: single reports to record fields, the remark
 * groups, the station table's say in the national practice, the Canadian
 * automatic-station reports of a real feed hour, and garbage. */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "duver/cty_tool.h"
#include "duver/mess.h"
#include "duver/resrc.h"
#include "duver/sfc_dec.h"
#include "duver/sfc_tool.h"
#include "raw_testutil.h"
#include "testutil.h"

namespace {

using testutil::set_bulletin_hour;

std::string describe(const SFC_report &r) {
  char line[1024];
  SFC_describe(&r, line, sizeof line);
  return line;
}

struct Case {
  const char *text;
  const char *want; /* every field that holds a value (SFC_describe) */
  int bulletin = SFC_BULL_US;
  int hour = 1200;
  int ret = 0;
};

void check(const Case &c) {
  SCOPED_TRACE(c.text);
  set_bulletin_hour(c.hour);
  SFC_report r;
  SFC_initialize(&r);
  EXPECT_EQ(SFC_decode_SA(c.text, 1, c.bulletin, &r), c.ret);
  EXPECT_EQ(describe(r), c.want);
}

/* Pieces that the cases below share, so that each shows what it is about. */
#define SLASH " 132/72/56/2710/992 "
#define SLASH_WANT " pmb=1013.2 t=72 td=56 w_dir=270 w_spd=10 alt=29.92"
#define US_HEAD "KXXX SA 1750 25 SCT 7 H "
#define US_WANT "KXXX SA type=1 time=1750 cld=S2500 vis=7 weather=H"
#define MX_HEAD "MMXX SA 1800 20 SCT 10 "
#define MX_WANT "MMXX SA type=1 time=1800 cld=S2000 vis=10"
#define CN_HEAD "CXXX SA 1800 25 SCT 15 "
#define CN_WANT "CXXX SA type=1 time=1800 cld=S2500 vis=15"

/* Whole reports: heading words, sky, visibility, weather, final units. */
const Case kReports[] = {
    {"KXXX SA 1750 25 SCT 250 -BKN 7 H 132/72/56/2710/992 ",
     "KXXX SA type=1 time=1750 cld=S2500,b25000 vis=7 weather=H" SLASH_WANT},
    /* report kinds; words around the time are stepped over */
    {"KXXX SP 1750 COR CLR 7" SLASH, "KXXX SP type=2 time=1750 cld=C vis=7" SLASH_WANT},
    {"KXXX RS 1750 CLR 7" SLASH, "KXXX RS type=3 time=1750 cld=C vis=7" SLASH_WANT},
    {"KXXX SM COR 1750 SA 1745 AUTOB AMOS CLR 7" SLASH, "KXXX SM type=1 time=1750 cld=C vis=7" SLASH_WANT},
    {"\x1e  KXXX SA 1750 RADAT AWOS AO2 COR CLR 7" SLASH,
     "KXXX SA type=1 time=1750 cld=C vis=7" SLASH_WANT},
    /* no identifier and type word: refused, the record untouched */
    {"KXXX NIL ", "  type=0", 0, 1200, -1},
    {"", "  type=0", 0, 1200, -1},
    {"KXXXX SA 1750 ", "  type=0", 0, 1200, -1},
    {"KXXX SAX 1750 ", "  type=0", 0, 1200, -1},
    /* sky: missing, clear, ceiling letters, variable, obscured, thin */
    {"KXXX SA 1750 M 7 H" SLASH, "KXXX SA type=1 time=1750 vis=7 weather=H" SLASH_WANT},
    {"KXXX SA 1750 MMMM 7" SLASH, "KXXX SA type=1 time=1750 vis=7" SLASH_WANT},
    {"KXXX SA 1750 CLR BLO 120 7" SLASH, "KXXX SA type=1 time=1750 cld=C vis=7" SLASH_WANT},
    {"KXXX SA 1750 M25 OVC 7" SLASH, "KXXX SA type=1 time=1750 cld=O2500 vis=7" SLASH_WANT},
    {"KXXX SA 1750 E25 V BKN 7" SLASH, "KXXX SA type=1 time=1750 cld=B2500 vis=7" SLASH_WANT},
    {"KXXX SA 1750 W5 X 1/4 F" SLASH,
     "KXXX SA type=1 time=1750 cld=X500 vis=0.25 weather=F" SLASH_WANT},
    {"KXXX SA 1750 -X 12 SCT 7" SLASH, "KXXX SA type=1 time=1750 cld=x,S1200 vis=7" SLASH_WANT},
    {"KXXX SA 1750 5 0VC 20 BRK 7" SLASH, "KXXX SA type=1 time=1750 cld=O500,B2000 vis=7" SLASH_WANT},
    /* six layers keep five, the fifth being the last reported; the
     * visibility after them is no layer */
    {"KXXX SA 1750 10 SCT 20 SCT 30 BKN 40 BKN 50 OVC 60 -OVC 7" SLASH,
     "KXXX SA type=1 time=1750 cld=S1000,S2000,B3000,B4000,o6000 vis=7" SLASH_WANT},
    {"KXXX SA 1750 10 SCT 20 SCT 30 BKN 40 BKN 50 OVC CLR 7" SLASH,
     "KXXX SA type=1 time=1750 cld=S1000,S2000,B3000,B4000,C vis=7" SLASH_WANT},
    /* visibility */
    {"KXXX SA 1750 CLR 1/2 F" SLASH, "KXXX SA type=1 time=1750 cld=C vis=0.5 weather=F" SLASH_WANT},
    {"KXXX SA 1750 CLR 1 1/2 F" SLASH, "KXXX SA type=1 time=1750 cld=C vis=1.5 weather=F" SLASH_WANT},
    {"KXXX SA 1750 CLR 11/2 F" SLASH, "KXXX SA type=1 time=1750 cld=C vis=1.5 weather=F" SLASH_WANT},
    {"KXXX SA 1750 CLR <1/4 F" SLASH, "KXXX SA type=1 time=1750 cld=C vis=0.25 weather=F" SLASH_WANT},
    {"KXXX SA 1750 CLR 3/0" SLASH, "KXXX SA type=1 time=1750 cld=C vis=3" SLASH_WANT},
    {"KXXX SA 1750 CLR BV3" SLASH, "KXXX SA type=1 time=1750 cld=C vis=3" SLASH_WANT},
    {"KXXX SA 1750 CLR 15+" SLASH, "KXXX SA type=1 time=1750 cld=C vis=15" SLASH_WANT},
    {"KXXX SA 1750 CLR 2 V TRW+AH" SLASH,
     "KXXX SA type=1 time=1750 cld=C vis=2 weather=TRW+AH" SLASH_WANT},
    /* sky, visibility and weather all reported missing */
    {"KXXX SA 1750 M M M" SLASH, "KXXX SA type=1 time=1750" SLASH_WANT},
    /* altimeter in front of the weather; a missing pressure */
    {"KXXX SA 1750 CLR 7 ALSTG 013 MMM/72/56/2710/992 ",
     "KXXX SA type=1 time=1750 cld=C vis=7 t=72 td=56 w_dir=270 w_spd=10 alt=29.92"},
    {"KXXX SA 1750 CLR 7 ALSTG 013 H ", "KXXX SA type=1 time=1750 cld=C vis=7 weather=H alt=30.13"},
    /* pressure and altimeter: leading digits, and the pressure moved by
     * 100 hPa when the altimeter says otherwise */
    {US_HEAD "512/72/56/2710/992 ", US_WANT " pmb=951.2 t=72 td=56 w_dir=270 w_spd=10 alt=29.92"},
    {US_HEAD "512/72/56/2710/025 ", US_WANT " pmb=1051.2 t=72 td=56 w_dir=270 w_spd=10 alt=30.25"},
    {US_HEAD "032/72/56/2710/895 ", US_WANT " pmb=903.2 t=72 td=56 w_dir=270 w_spd=10 alt=28.95"},
    /* a dew point above the temperature, a temperature out of range */
    {US_HEAD "132/56/72/2710/992 ", US_WANT " pmb=1013.2 t=56 w_dir=270 w_spd=10 alt=29.92"},
    {US_HEAD "132/135/56/2710/992 ", US_WANT " pmb=1013.2 td=56 w_dir=270 w_spd=10 alt=29.92"},
    /* a dew point without temperature is kept */
    {US_HEAD "132/M/56/2710/992 ", US_WANT " pmb=1013.2 td=56 w_dir=270 w_spd=10 alt=29.92"},
    /* "=" right behind the slash group: no remarks */
    {US_HEAD "132/72/56/2710/992=123 ", US_WANT SLASH_WANT},
    /* Canada and Mexico report degrees Celsius */
    {CN_HEAD "132/12/08/2710/992 ", CN_WANT " pmb=1013.2 t=53.6 td=46.4 w_dir=270 w_spd=10 alt=29.92",
     SFC_BULL_CANADA},
    /* Mexico: Spanish sky words, "/" for a high layer, "MAS" behind the
     * visibility, altimeter in tenths of hPa */
    {"MMXX SA 1800 20 NUB / DESP 10 MAS 132/25/12/2710/992 ",
     "MMXX SA type=1 time=1800 cld=B2000,C25000 vis=10 pmb=1013.2 t=77 td=53.6 w_dir=270 "
     "w_spd=10 alt=29.515",
     SFC_BULL_MEXICO},
    {"MMXX SA 1800 20 -CDO 15 MNU DSP X 10 V 132/25/12/2710/992 ",
     "MMXX SA type=1 time=1800 cld=o2000,S1500,C,X vis=10 pmb=1013.2 t=77 td=53.6 w_dir=270 "
     "w_spd=10 alt=29.515",
     SFC_BULL_MEXICO},
};

/* The slash group: every layout once, and the class gates. */
const Case kSlashGroups[] = {
    {US_HEAD "E132/72/56/E2710/E992 ", US_WANT SLASH_WANT},
    {US_HEAD "132/72/56/CALM/992 ", US_WANT " pmb=1013.2 t=72 td=56 w_dir=0 w_spd=0 alt=29.92"},
    {US_HEAD "132/72/56/2710G20/992 ",
     US_WANT " pmb=1013.2 t=72 td=56 w_dir=270 w_spd=10 w_gust=20 alt=29.92"},
    {US_HEAD "132/72/56/2710 ", US_WANT " pmb=1013.2 t=72 td=56 w_dir=270 w_spd=10"},
    {US_HEAD "132/72/MM/MMMM ", US_WANT " pmb=1013.2 t=72"},
    {US_HEAD "72/56/2710/992 ", US_WANT " t=72 td=56 w_dir=270 w_spd=10 alt=29.92"},
    {US_HEAD "MM/MM/MMMM/MMM ", US_WANT},
    {US_HEAD "72/56/CALM/992 ", US_WANT " t=72 td=56 w_dir=0 w_spd=0 alt=29.92"},
    {US_HEAD "72/56/2710G20/992 ", US_WANT " t=72 td=56 w_dir=270 w_spd=10 w_gust=20 alt=29.92"},
    {US_HEAD "2710/992 ", US_WANT " w_dir=270 w_spd=10 alt=29.92"},
    {US_HEAD "2710G20/992 ", US_WANT " w_dir=270 w_spd=10 w_gust=20 alt=29.92"},
    {US_HEAD "2710G20 ", US_WANT " w_dir=270 w_spd=10 w_gust=20"},
    {US_HEAD "2710 ", US_WANT " w_dir=270 w_spd=10"},
    /* Mexico */
    {MX_HEAD "132 25/12 C 155 ", MX_WANT " pmb=1013.2 t=77 td=53.6 w_dir=0 w_spd=0 alt=29.9965",
     SFC_BULL_MEXICO},
    {MX_HEAD "132 25/12 2710 155 ",
     MX_WANT " pmb=1013.2 t=77 td=53.6 w_dir=270 w_spd=10 alt=29.9965", SFC_BULL_MEXICO},
    {MX_HEAD "132 25/122710 155 ",
     MX_WANT " pmb=1013.2 t=77 td=53.6 w_dir=270 w_spd=10 alt=29.9965", SFC_BULL_MEXICO},
    {MX_HEAD "25/12 C 155 ", MX_WANT " t=77 td=53.6 w_dir=0 w_spd=0 alt=29.9965", SFC_BULL_MEXICO},
    {MX_HEAD "25/12 2710MAS20 155 ",
     MX_WANT " t=77 td=53.6 w_dir=270 w_spd=10 w_gust=20 alt=29.9965", SFC_BULL_MEXICO},
    {MX_HEAD "25/12 2710 155 ", MX_WANT " t=77 td=53.6 w_dir=270 w_spd=10 alt=29.9965",
     SFC_BULL_MEXICO},
    {MX_HEAD "25/122710 155 ", MX_WANT " t=77 td=53.6 w_dir=270 w_spd=10 alt=29.9965",
     SFC_BULL_MEXICO},
    /* Canada */
    {CN_HEAD "132/MMM/08/2710+20/992 ",
     CN_WANT " pmb=1013.2 td=46.4 w_dir=270 w_spd=10 w_gust=20 alt=29.92", SFC_BULL_CANADA},
    {CN_HEAD "132/12/08/2710+20/M ", CN_WANT " pmb=1013.2 t=53.6 td=46.4 w_dir=270 w_spd=10 w_gust=20",
     SFC_BULL_CANADA},
    {CN_HEAD "132/12/08/2710E/992 ",
     CN_WANT " pmb=1013.2 t=53.6 td=46.4 w_dir=270 w_spd=10 alt=29.92", SFC_BULL_CANADA},
    {CN_HEAD "132/12<08/2710/992 ",
     CN_WANT " pmb=1013.2 t=53.6 td=46.4 w_dir=270 w_spd=10 alt=29.92", SFC_BULL_CANADA},
    {CN_HEAD "132/12/08<2710+20/992 ",
     CN_WANT " pmb=1013.2 t=53.6 td=46.4 w_dir=270 w_spd=10 w_gust=20 alt=29.92", SFC_BULL_CANADA},
    {CN_HEAD "132/12/08/2710+20/- ",
     CN_WANT " pmb=1013.2 t=53.6 td=46.4 w_dir=270 w_spd=10 w_gust=20", SFC_BULL_CANADA},
    /* the national layouts are not read in other classes: the rest of the
     * group reaches the comment */
    {CN_HEAD "132/12/08/2710+20/M ",
     "CXXX SA type=1 time=1800 cld=S2500 vis=15 pmb=1013.2 t=12 td=8 w_dir=270 w_spd=10 "
     "comment=\"+20/M \"",
     SFC_BULL_OTHER},
    {MX_HEAD "25/12 2710MAS20 155 ", MX_WANT " comment=\"25/12 2710MAS20 155 \"", SFC_BULL_OTHER},
};

#define RMK_HEAD "KXXX SA 1750 CLR 7 132/72/56/2710/992 "
#define RMK_WANT(f) "KXXX SA type=1 time=1750 cld=C vis=7" SLASH_WANT f

/* Remark groups of United States reports (bulletin hour 1200 unless
 * given). */
const Case kRemarks[] = {
    {RMK_HEAD "SLP 155 ", "KXXX SA type=1 time=1750 cld=C vis=7 pmb=1015.5 t=72 td=56 w_dir=270 "
                          "w_spd=10 alt=29.92"},
    {RMK_HEAD "SLP 1200 ", RMK_WANT("")},
    {RMK_HEAD "WEA: RW-F ", "KXXX SA type=1 time=1750 cld=C vis=7 weather=RW-F" SLASH_WANT},
    {RMK_HEAD "/WEA  TRW+AHFKD ", "KXXX SA type=1 time=1750 cld=C vis=7 weather=TRW+AHFKD" SLASH_WANT},
    {RMK_HEAD "8/6// 8/123 ", RMK_WANT(" cld_type=6-- comment=\"8/123 \"")},
    {RMK_HEAD "8/123 1BCD ", RMK_WANT(" cld_type=123 comment=\"1BCD \"")},
    {RMK_HEAD "1B/D ", RMK_WANT(" cld_type=B-D")},
    {RMK_HEAD "4/012 933036 ", RMK_WANT(" scover=12")},
    {RMK_HEAD "933036 ", RMK_WANT(" scover=36")},
    {RMK_HEAD "4/012 90405 ", RMK_WANT(" scover=12 comment=\"90405 \"")},
    {RMK_HEAD "90405 ", RMK_WANT(" scover=5")},
    {RMK_HEAD "90212 ", RMK_WANT(" scover=12")},
    {RMK_HEAD "98120 ", RMK_WANT(" solar=120")},
    {RMK_HEAD "931011 PRESFR PRESRR ", RMK_WANT(" comment=\"931011 PRESFR PRESRR \"")},
    /* pressure tendency: new form, repeated, old forms */
    {RMK_HEAD "52008/ 52015 ", RMK_WANT(" ptend_t=2 ptend=0.8")},
    {RMK_HEAD "52008 57015 ", RMK_WANT(" ptend_t=2 ptend=0.8 comment=\"57015 \"")},
    {RMK_HEAD "123 ", RMK_WANT(" ptend_t=1 ptend=2.3")},
    {RMK_HEAD "623 ", RMK_WANT(" ptend_t=6 ptend=-2.3")},
    /* old tendency with precipitation, whole inches in words */
    {RMK_HEAD "71205 ONE ", RMK_WANT(" ptend_t=7 ptend=-1.2 rain6=1.05")},
    {RMK_HEAD "71205 ", RMK_WANT(" ptend_t=7 ptend=-1.2 rain3=0.05"), 0, 1800 + 300},
    {RMK_HEAD "///05 ", RMK_WANT(" rain6=0.05")},
    /* implausible ones are something else: here a maximum and minimum */
    {RMK_HEAD "41203 ", RMK_WANT(" max_t=112 min_t=103")},
    {RMK_HEAD "71005 ", RMK_WANT(" rain24=10.05")},
    /* precipitation: 6 or 3 hours by the bulletin time, 24 hours */
    {RMK_HEAD "6025/ X ", RMK_WANT(" rain6=0.25 comment=\"X \"")},
    {RMK_HEAD "6025/ ", RMK_WANT(" rain3=0.25"), 0, 900},
    {RMK_HEAD "6///// 7//// ", RMK_WANT("")},
    {RMK_HEAD "70125 ", RMK_WANT(" rain24=1.25")},
    {RMK_HEAD "72600/ ", RMK_WANT("")},
    {RMK_HEAD "20125 ", RMK_WANT(" rain24=1.25")},
    {RMK_HEAD "52008 20125 ", RMK_WANT(" ptend_t=2 ptend=0.8 comment=\"20125 \"")},
    /* groups copied as they stand */
    {RMK_HEAD "25 BKN V OVC R14VR20 PK WND 2835 1745Z SNOINCR 1/10 P012 ",
     RMK_WANT(" comment=\"25 BKN V OVC R14VR20 PK WND 2835 1745Z SNOINCR 1/10 P012 \"")},
    {RMK_HEAD "PCPN 0012 WSHFT 1715 /CITY 75 RADAR 5 ",
     RMK_WANT(" comment=\"PCPN 0012 WSHFT 1715 /CITY 75 RADAR 5 \"")},
    {RMK_HEAD "TWR ALSTG 992 TWR VSBY 3 RNO 1 RM 1 ",
     RMK_WANT(" comment=\"TWR ALSTG 992 TWR VSBY 3 RNO 1 RM 1 \"")},
    /* extremes: 24 hours, 6 hours, and the hundreds restored by the
     * present temperature */
    {RMK_HEAD "400780045 ", RMK_WANT(" max_t=78 min_t=45")},
    {RMK_HEAD "410121015 ", RMK_WANT(" max_t=88 min_t=85")},
    {RMK_HEAD "47845 ", RMK_WANT(" max_t=78 min_t=45")},
    {RMK_HEAD "10078 20045 ", RMK_WANT(" max6_t=78 min6_t=45")},
    {RMK_HEAD "20045 10078 ", RMK_WANT(" rain24=0.45 max6_t=78")},
    {RMK_HEAD "52008 10078 20045 ", RMK_WANT(" ptend_t=2 ptend=0.8 max6_t=78 min6_t=45")},
    {RMK_HEAD "10065 ", RMK_WANT(" comment=\"10065 \"")},
    {RMK_HEAD "52008 11010 20080 ", RMK_WANT(" ptend_t=2 ptend=0.8 comment=\"11010 20080 \"")},
    {RMK_HEAD "24 HR MAX 78 24 HR MIN 45 ", RMK_WANT(" max_t=78 min_t=45")},
    {RMK_HEAD "MRNG MIN 45 ", RMK_WANT(" min_t=45")},
    {RMK_HEAD "MAX78 MIN45 ", RMK_WANT(" max_t=78 min_t=45")},
    {RMK_HEAD "MAX05 ", RMK_WANT(" max_t=105")},
    /* a bare two-digit group: the minimum in the morning bulletins, else
     * the maximum; the other one once one is known */
    {RMK_HEAD "45 78 ", RMK_WANT(" max_t=78 min_t=45")},
    {RMK_HEAD "78 45 ", RMK_WANT(" max_t=78 min_t=45"), 0, 0},
    /* "$" words are kept, every "$" blanked */
    {RMK_HEAD "A$B $ ", RMK_WANT(" comment=\"A B   \"")},
    /* AMOS stations have no old tendency group */
    {"KXXX SA 1750 AMOS CLR 7 132/72/56/2710/992 123 ", RMK_WANT(" comment=\"123 \"")},
    /* other classes: words only */
    {"KXXX SA 1750 CLR 7 132/72/56/2710/992 SLP 155 47845 PK WND 2835 ",
     "KXXX SA type=1 time=1750 cld=C vis=7 pmb=1013.2 t=72 td=56 w_dir=270 w_spd=10 alt=29.92 "
     "comment=\"SLP 155 47845 PK WND 2835 \"",
     SFC_BULL_OTHER},
};

TEST(SaDecoder, Reports) {
  for (const Case &c : kReports) check(c);
}

TEST(SaDecoder, SlashGroups) {
  for (const Case &c : kSlashGroups) check(c);
}

TEST(SaDecoder, Remarks) {
  for (const Case &c : kRemarks) check(c);
}

/* The text is only read; the comment keeps its limit. */
TEST(SaDecoder, LeavesTextAndKeepsCommentLimit) {
  std::string text = RMK_HEAD;
  for (int i = 0; i < 30; i++) text += "ABCDEFGH ";
  const std::string before = text;
  SFC_report r;
  SFC_initialize(&r);
  ASSERT_EQ(SFC_decode_SA(text.c_str(), 1, SFC_BULL_OTHER, &r), 0);
  EXPECT_EQ(text, before);
  EXPECT_EQ(strlen(r.comment), 99u);
}

/* ---- the station table ---- */

class SaStations : public ::testing::Test {
 protected:
  void SetUp() override {
    RES_reset();
    CTY_reset();
    MESS_set(MESS_SET, M_ERROR | M_WARN);
    ASSERT_GT(CTY_store(testutil::data_path("sa/stations.cty").c_str(), 1, nullptr, 10), 0);
    SFC_set_table(1);
  }
  void TearDown() override {
    SFC_set_table(0);
    CTY_reset();
    RES_reset();
    MESS_reset();
  }
};

/* A station found in the table brings its state, country and number, and
 * its country decides how the report is read, whatever the bulletin. */
TEST_F(SaStations, CountryDecidesTheClass) {
  const Case cases[] = {
      /* United States station in a Canadian bulletin: degrees F, the US
       * remark groups */
      {"KDEN SP 1750 CLR 7 132/72/56/2710/992 47845 ",
       "KDEN SPCO US type=2 wmo=72565 time=1750 cld=C vis=7" SLASH_WANT " max_t=78 min_t=45",
       SFC_BULL_CANADA},
      /* Canadian station in a bulletin of no known practice */
      {"WPO SA 0000 AUTO8 M M M 166/-04/-08/2410+20/M/ 47845 ",
       "WPO SANS CN type=1 wmo=71307 time=0 pmb=1016.6 t=24.8 td=17.6 w_dir=240 w_spd=10 "
       "w_gust=20 comment=\"47845 \"",
       SFC_BULL_OTHER},
      /* Mexican station: altimeter in tenths of hPa */
      {"MMMX SA 1800 20 NUB 10 MAS 132 25/12 C 155 ",
       "MMMX SADF MX type=1 wmo=76679 time=1800 cld=B2000 vis=10 pmb=1013.2 t=77 td=53.6 w_dir=0 "
       "w_spd=0 alt=29.9965",
       SFC_BULL_US},
      /* another country keeps the bulletin's class */
      {"ENGM SA 1800 CLR 7 132/12/08/2710/992 ",
       "ENGM SA-- NO type=1 wmo=1384 time=1800 cld=C vis=7 pmb=1013.2 t=53.6 td=46.4 w_dir=270 "
       "w_spd=10 alt=29.92",
       SFC_BULL_CANADA},
      /* a three-letter US line is not taken for a Canadian bulletin's
       * station: Canadian units, the gust kept */
      {"ABH SA 0000 AUTO8 M M M 735/-02/-02/0622+33/M/0024 ",
       "ABH SA type=1 time=0 pmb=973.5 t=28.4 td=28.4 w_dir=60 w_spd=22 w_gust=33 comment=\"0024 \"",
       SFC_BULL_CANADA},
      /* not in the table: nothing added */
      {"KXYZ SA 1750 CLR 7 132/12/08/2710/992 ",
       "KXYZ SA type=1 time=1750 cld=C vis=7 pmb=1013.2 t=53.6 td=46.4 w_dir=270 w_spd=10 alt=29.92",
       SFC_BULL_CANADA},
  };
  for (const Case &c : cases) check(c);

  /* the switch off: no lookup */
  SFC_set_table(0);
  check({"KDEN SA 1750 CLR 7 132/12/08/2710/992 ",
         "KDEN SA type=1 time=1750 cld=C vis=7 pmb=1013.2 t=53.6 td=46.4 w_dir=270 w_spd=10 "
         "alt=29.92",
         SFC_BULL_CANADA});
}

/* ---- what the decoder is given ---- */

/* A station lookup that knows one Canadian station and counts its calls. */
int g_lookups = 0;
int one_station(const char *id, CTY_data *st) {
  g_lookups++;
  if (strcmp(id, "WPO") != 0) return 0;
  *st = CTY_data{};
  strcpy(st->state, "NS");
  strcpy(st->region, "CN");
  st->wmo = 71307;
  return 1;
}

/* The bulletin and the station lookup are what the decoder is given; the
 * reader's last heading is not looked at. */
TEST(SaDecoder, BulletinAndLookupAreGiven) {
  struct Given {
    const char *text;
    SFC_bulletin from;
    bool lookup;
    const char *want;
  };
#define WPO "WPO SA 0000 AUTO8 M M M 166/-04/-08/2410+20/M/ 47845 "
  const Given cases[] = {
      /* found: its country makes the report Canadian */
      {WPO, {1, SFC_BULL_OTHER, 0}, true,
       "WPO SANS CN type=1 wmo=71307 time=0 pmb=1016.6 t=24.8 td=17.6 w_dir=240 w_spd=10 "
       "w_gust=20 comment=\"47845 \""},
      /* no lookup: the bulletin's class stays */
      {WPO, {1, SFC_BULL_OTHER, 0}, false,
       "WPO SA type=1 time=0 pmb=1016.6 t=-4 td=-8 w_dir=240 w_spd=10 comment=\"+20/M/ 47845 \""},
      /* not found: nothing added */
      {RMK_HEAD, {1, SFC_BULL_US, 1200}, true, RMK_WANT("")},
      /* the bulletin time decides between 6- and 3-hour amounts and reads
       * a bare extreme */
      {RMK_HEAD "6025/ ", {1, SFC_BULL_US, 1200}, false, RMK_WANT(" rain6=0.25")},
      {RMK_HEAD "6025/ ", {4, SFC_BULL_US, 900}, false, RMK_WANT(" rain3=0.25")},
      {RMK_HEAD "47 ", {1, SFC_BULL_US, 300}, false, RMK_WANT(" max_t=47")},
      {RMK_HEAD "47 ", {1, SFC_BULL_US, 1500}, false, RMK_WANT(" min_t=47")},
  };
#undef WPO
  set_bulletin_hour(2100);
  for (const Given &c : cases) {
    SCOPED_TRACE(c.text);
    g_lookups = 0;
    SFC_report r;
    SFC_initialize(&r);
    EXPECT_EQ(SFC_decode_SA_in(c.text, &c.from, c.lookup ? one_station : nullptr, &r), 0);
    EXPECT_EQ(describe(r), c.want);
    EXPECT_EQ(g_lookups, c.lookup ? 1 : 0);
  }
}

TEST_F(SaStations, Messages) {
  MESS_set(MESS_ADD, 0x400000u);
  SFC_report r;
  testing::internal::CaptureStdout();
  SFC_initialize(&r);
  SFC_decode_SA("WPO SA 0000 CLR 7 ", 1, SFC_BULL_US, &r);
  SFC_initialize(&r);
  SFC_decode_SA("KXYZ SA 0000 CLR 7 ", 1, SFC_BULL_US, &r);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Station WPO location: CN\nStation not in database: KXYZ\n");
}

/* Remark groups that METAR and SA reports of the United States write
 * alike are read alike: taken as the same group, into the same fields. */
TEST(SaDecoder, SharedRemarkGroupsReadAsInMetar) {
  struct Group {
    const char *text;
    const char *msg; /* what the group is taken as */
  };
  const Group groups[] = {
      {"4/012 ", "New Snow cover\n"},
      {"933036 ", "New Liquid eq Snow cover\n"},
      {"931011 ", "931 Group\n"},
      {"PRESFR ", "Old PresFR\n"},
      {"PRESRR ", "Old PresRR\n"},
      {"98120 ", "Old/New Sunshine\n"},
      {"12 BKN V OVC ", "Variable Ceiling\n"},
      {"R04VR20FT ", "Runway Visual Range\n"},
      {"PK WND 27045/15 ", "Peak Wind\n"},
      {"SNOINCR 2/10 ", "Snow Increasing Rapidly\n"},
      {"PCPN 0012 ", "Hourly Precipitation\n"},
      {"WSHFT 1715 ", "Wind Shift\n"},
      {"/CITY 27 ", "City Temp\n"},
      {"TWR ALSTG 2992 ", "Tower Altimeter setting\n"},
      {"RNO 1 ", "AMOS Status\n"},
  };
  struct Read {
    std::string msgs;
    float scover, solar;
    std::string comment;
  };
  auto read = [](bool sa, const std::string &group) {
    static const SFC_bulletin from{1, SFC_BULL_US, 1200};
    std::string text = (sa ? RMK_HEAD : "KXXX 121756Z 27010KT 10SM CLR 12/08 A2992 RMK ");
    text += group;
    SFC_report r;
    SFC_initialize(&r);
    testing::internal::CaptureStdout();
    if (sa)
      SFC_decode_SA_in(text.c_str(), &from, nullptr, &r);
    else
      SFC_decode_METAR_in(text.data(), &from, &r);
    return Read{testing::internal::GetCapturedStdout(), r.scover, r.solar, r.comment};
  };
  MESS_set(MESS_SET, 0x4000000u);
  for (const Group &g : groups) {
    SCOPED_TRACE(g.text);
    Read sa = read(true, g.text), metar = read(false, g.text);
    EXPECT_EQ(sa.msgs, g.msg);
    EXPECT_EQ(metar.msgs, g.msg);
    EXPECT_EQ(sa.scover, metar.scover);
    EXPECT_EQ(sa.solar, metar.solar);
    EXPECT_EQ(sa.comment, metar.comment);
  }
  MESS_reset();
}

/* ---- real feed data ---- */

using Raw = testutil::RawReport;

/* The SA-family reports of a file (format 1 or 4), read as the conversion
 * run reads them. */
std::vector<Raw> sa_reports(const std::string &path) {
  SFC_raw_reset();
  return testutil::read_raw_reports(path, [](int format) { return format % 8 == 1 || format % 8 == 4; });
}

/* Bounds every decoded record keeps, whatever the input. */
void check_record(const SFC_report &r, const std::string &text) {
  EXPECT_LE(strnlen(r.id, sizeof r.id), 4u) << text;
  EXPECT_LT(strnlen(r.area, sizeof r.area), sizeof r.area) << text;
  EXPECT_LE(strnlen(r.weather, sizeof r.weather), 9u) << text;
  EXPECT_LE(strnlen(r.comment, sizeof r.comment), 99u) << text;
  EXPECT_GE(r.num_cld, 0) << text;
  EXPECT_LE(r.num_cld, 5) << text;
}

int decode_raw(const Raw &raw, SFC_report *r) {
  set_bulletin_hour(raw.prhour);
  SFC_initialize(r);
  return SFC_decode_SA(raw.text.c_str(), raw.format, raw.bulletin, r);
}

/* The Canadian automatic stations of one hour of the feed: every report
 * decodes and its slash group is read, except the few whose layout (a
 * missing direction with a gust) no known layout has. */
TEST(SaRealData, FeedHour) {
  std::map<std::string, std::string> got;
  int decoded = 0, refused = 0, unread = 0;
  for (const Raw &raw : sa_reports(testutil::real_data("bulletins/2020010600_sao.wmo"))) {
    SFC_report r;
    int ret = decode_raw(raw, &r);
    check_record(r, raw.text);
    if (ret != 0) {
      /* the only other SA-family texts of the hour are NIL reports */
      EXPECT_NE(raw.text.find(" NIL"), std::string::npos) << raw.text;
      refused++;
      continue;
    }
    decoded++;
    char head[40];
    snprintf(head, sizeof head, "%s SA %04d AUTO8 M M M ", r.id, r.time);
    EXPECT_EQ(raw.text.rfind(head, 0), 0u) << raw.text;
    EXPECT_EQ(raw.bulletin, SFC_BULL_CANADA) << raw.text;
    if (is_missing(r.t)) {
      EXPECT_NE(raw.text.find(" M/M/M/"), std::string::npos) << raw.text;
    }
    if (strchr(r.comment, '/')) unread++;
    got[r.id] = describe(r);
  }
  EXPECT_EQ(decoded, 716);
  EXPECT_EQ(refused, 1353);
  EXPECT_EQ(unread, 0);

  /* checked group by group against the report texts */
  const std::pair<const char *, const char *> spot[] = {
      {"WPO", /* WPO SA 0000 AUTO8 M M M 166/-04/-08/2910/M/     PK WND 2818 2303Z SOG 12 ... */
       "WPO SA type=1 time=0 pmb=1016.6 t=24.8 td=17.6 w_dir=290 w_spd=10 "
       "comment=\"PK WND 2818 2303Z SOG 12 1002 97MM \""},
      {"PBM", /* ... 140/00/-08/2412+20/M/     PK WND 2328 2302Z 6025 -34MM= */
       "PBM SA type=1 time=0 pmb=1014 t=32 td=17.6 w_dir=240 w_spd=12 w_gust=20 "
       "comment=\"PK WND 2328 2302Z 6025 -34MM \""},
      {"NTL", /* ... M/-20/-22/MMMM/M/0006 M 93MM= */
       "NTL SA type=1 time=0 t=-4 td=-7.6 comment=\"0006 M 93MM \""},
      {"WKA", /* ... M/M/M/0000/M/ M MMMM= */
       "WKA SA type=1 time=0 w_dir=0 w_spd=0 comment=\"M MMMM \""},
      {"WQV", /* ... M/M/M/MM11+24/M/ PK WND MM24 2350Z M MMMM= */
       "WQV SA type=1 time=0 w_spd=11 w_gust=24 comment=\"PK WND MM24 2350Z M MMMM \""},
  };
  for (auto &s : spot) {
    ASSERT_TRUE(got.count(s.first)) << s.first;
    EXPECT_EQ(got[s.first], s.second);
  }
}

TEST(SaRealData, SmallBulletin) {
  std::vector<std::string> got;
  for (const Raw &raw : sa_reports(testutil::real_data("bulletins/small/sa.txt"))) {
    SFC_report r;
    EXPECT_EQ(decode_raw(raw, &r), 0) << raw.text;
    got.push_back(describe(r));
  }
  const std::vector<std::string> want = {
      /* WXL SA 1400 AUTO8 M M M M/19/06/1806/M/     M 75MM= */
      "WXL SA type=1 time=1400 t=66.2 td=42.8 w_dir=180 w_spd=6 comment=\"M 75MM \"",
      /* WZR SA 1400 AUTO8 M M M 046/01/00/0401/M/M 1005 6-4MM= */
      "WZR SA type=1 time=1400 pmb=1004.6 t=33.8 td=32 w_dir=40 w_spd=1 "
      "comment=\"M 1005 6-4MM \"",
      /* XEL SA 1400 AUTO8 M M M 073/18/14/MM10/M/M 6004 88MM= */
      "XEL SA type=1 time=1400 pmb=1007.3 t=64.4 td=57.2 w_spd=10 comment=\"M 6004 88MM \"",
      /* XPS SA 1400 AUTO8 M M M 044/15/M/2601/M/     6002 5MMM= */
      "XPS SA type=1 time=1400 pmb=1004.4 t=59 w_dir=260 w_spd=1 comment=\"6002 5MMM \"",
  };
  EXPECT_EQ(got, want);
}

/* ---- garbage ---- */

const char kSaBytes[] = "0123456789/ MSCTBKNOVCLRXEGHFRWAP+-<=$";

/* A few random edits of s: any byte, report bytes, dropped, repeated and
 * cut spans, long runs. */
std::string mutate(std::mt19937 &rng, std::string s) {
  auto pick = [&](size_t n) { return n ? static_cast<size_t>(rng() % n) : 0; };
  for (int e = 1 + static_cast<int>(rng() % 6); e > 0; e--) {
    switch (rng() % 6) {
      case 0:
        if (!s.empty()) s[pick(s.size())] = static_cast<char>(1 + rng() % 255);
        break;
      case 1:
        if (!s.empty()) s[pick(s.size())] = kSaBytes[pick(sizeof kSaBytes - 1)];
        break;
      case 2:
        if (!s.empty()) s.erase(pick(s.size()), pick(10) + 1);
        break;
      case 3:
        if (!s.empty()) {
          size_t at = pick(s.size());
          s.insert(at, s.substr(at, pick(30) + 1));
        }
        break;
      case 4:
        s.resize(pick(s.size() + 1));
        break;
      case 5:
        s.insert(pick(s.size() + 1), std::string(pick(400) + 1, "9M/ -"[rng() % 5]));
        break;
    }
  }
  return s;
}

void decode_both_ways(const std::string &text, int bulletin) {
  SFC_report fast, slow;
  SFC_initialize(&fast);
  SFC_initialize(&slow);
  SFC_decode_fast(1);
  int ret = SFC_decode_SA(text.c_str(), 1, bulletin, &fast);
  SFC_decode_fast(0);
  int ret_slow = SFC_decode_SA(text.c_str(), 1, bulletin, &slow);
  SFC_decode_fast(1);
  ASSERT_TRUE(ret == 0 || ret == -1) << text;
  check_record(fast, text);
  /* skipping tries by their first byte changes no field */
  ASSERT_TRUE(ret == ret_slow && memcmp(&fast, &slow, sizeof fast) == 0) << text;
}

TEST(SaFuzz, DecoderTakesAnyText) {
  std::vector<std::string> pool;
  for (const Case &c : kReports) pool.push_back(c.text);
  for (const Case &c : kSlashGroups) pool.push_back(c.text);
  for (const Case &c : kRemarks) pool.push_back(c.text);
  for (const Raw &raw : sa_reports(testutil::real_data("bulletins/small/sa.txt")))
    pool.push_back(raw.text);

  std::mt19937 rng(19960701);
  const int bulletins[] = {SFC_BULL_US, SFC_BULL_CANADA, SFC_BULL_MEXICO, SFC_BULL_OTHER};
  for (int i = 0; i < 20000; i++) {
    std::string text;
    if (i % 10 == 0) {
      text = "KXXX SA ";
      text.resize(8 + rng() % 300);
      for (size_t k = 8; k < text.size(); k++) text[k] = static_cast<char>(1 + rng() % 255);
    } else {
      text = mutate(rng, pool[rng() % pool.size()]);
    }
    text = std::string(text.c_str()); /* the decoder takes a terminated text */
    set_bulletin_hour(static_cast<int>(rng() % 2400));
    decode_both_ways(text, bulletins[rng() % 4]);
    if (HasFatalFailure()) return;
  }
}

/* Long runs of one group kind: many layers, endless remarks, one long word. */
TEST(SaFuzz, LongTexts) {
  std::string layers = "KXXX SA 1750 ";
  for (int i = 0; i < 400; i++) layers += "25 -BKN ";
  std::string remarks = RMK_HEAD;
  for (int i = 0; i < 400; i++) remarks += "10078 PK WND 52008 $ 45 ";
  const std::string texts[] = {
      layers + "7 H 132/72/56/2710/992 ",
      remarks,
      "KXXX SA 1750 " + std::string(3000, 'M'),
      "KXXX SA 1750 " + std::string(3000, '/'),
      "KXXX SA 1750 " + std::string(3000, '9'),
      std::string(RMK_HEAD) + std::string(3000, 'A'),
      "KXXX SA 1750 CLR 7 " + std::string(500, '-') + " 132/72/56/2710/992",
  };
  for (const std::string &t : texts)
    for (int bulletin : {SFC_BULL_US, SFC_BULL_CANADA, SFC_BULL_MEXICO}) decode_both_ways(t, bulletin);

  SFC_report r;
  SFC_initialize(&r);
  SFC_decode_SA(texts[0].c_str(), 1, SFC_BULL_US, &r);
  EXPECT_EQ(describe(r), "KXXX SA type=1 time=1750 cld=b2500,b2500,b2500,b2500,b2500 vis=7 weather=H" SLASH_WANT);
}

}  // namespace
