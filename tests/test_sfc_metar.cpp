/* METAR/SPECI decoder: single reports to record fields, the remarks and the
 * comment text. */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "duver/sfc_dec.h"
#include "duver/sfc_tool.h"
#include "raw_testutil.h"

namespace {

using testutil::set_bulletin_hour;

// One decode result: the decoder's return code, the record as SFC_describe text, and the record
// itself.
struct Decoded {
  int ret;
  std::string fields;
  SFC_report rep;
};

// Renders the record into a fixed 1024-byte buffer. The result lists only fields that hold a
// value, which is what the Case tables compare.
std::string describe(const SFC_report &r) {
  char line[1024];
  SFC_describe(&r, line, sizeof line);
  return line;
}

/* Decodes text as a report of a bulletin of that class and time. */
Decoded decode(const std::string &text, int bulletin = 0, int hour = 1200, int format = 2) {
  // Builds the bulletin context in the order format, bulletin class, hour. The class and hour
  // change how groups are read, for example whether the 6-group is a 3-hour or a 6-hour amount.
  const SFC_bulletin from{format, bulletin, hour};
  Decoded d;
  SFC_initialize(&d.rep);
  // The area is preset to "UN". Decoded reports come back as "ME", while reports rejected for a
  // bad identifier keep "UN", as the no-identifier cases show.
  strcpy(d.rep.area, "UN");
  // The decoder receives a writable copy, because it may change the text in place (see
  // CorrectsZeroForOInPlace).
  std::string buf = text;
  d.ret = SFC_decode_METAR_in(buf.data(), &from, &d.rep);
  d.fields = describe(d.rep);
  return d;
}

// Defaults describe a plain bulletin: class 0, hour 1200, format 2, and a return of 0. Only cases
// that differ set the later members.
struct Case {
  const char *text;
  const char *want; /* every field that holds a value (SFC_describe) */
  int bulletin = 0;
  int hour = 1200;
  int format = 2;
  int ret = 0;
};

/* Bodies of the tables below, so that each case shows only what it is about. */
#define HEAD "KXXX ME type=1 time=1756"
// The expected fields for the group 27010KT.
#define WIND " w_dir=270 w_spd=10"

// Worked conversions behind the expectations: 12/08 Celsius gives t=53.6 and td=46.4 Fahrenheit,
// and the remark T01220078 refines them to 12.2 and 7.8, giving 53.96 and 46.04 with flag=1.
// SLP132 gives 1013.2, Q1013 gives alt 29.9226, and 27005MPS gives 9.72 knots. A bare 0800 is
// metres, giving 0.497088 miles. With bulletin class 9, the P, 6, T and 1 groups stay in the
// comment.
const Case kCases[] = {
    /* whole reports */
    {"METAR KXXX 071753Z 27015G25KT 10SM -RA BR FEW020 BKN050 OVC080 12/08 A2992 RMK AO2 SLP132 "
     "T01220078 ",
     "KXXX ME type=1 time=1753 cld=F2000,B5000,O8000 vis=10 weather=!-RA_BR pmb=1013.2 t=53.96 "
     "td=46.04 w_dir=270 w_spd=15 w_gust=25 alt=29.92 flag=1 comment=\"AO2 \""},
    {"KXXX 121156Z 00000KT 10SM CLR 12/08 A2992 RMK AO2 SLP132 P0012 60025 T01220078 10150 21011 "
     "56015 ",
     "KXXX ME type=1 time=1156 cld=C vis=10 pmb=1013.2 t=53.96 td=46.04 w_dir=0 w_spd=0 alt=29.92 "
     "ptend_t=6 ptend=-1.5 rain1=0.12 rain6=0.25 max6_t=59 min6_t=30.02 flag=1 comment=\"AO2 \""},
    /* the 6-group is a 3-hour amount in bulletins of 0230..0344 after 03, 09, 15, 21 UTC */
    {"KXXX 120856Z 00000KT 10SM CLR 12/08 A2992 RMK AO2 60025 ",
     "KXXX ME type=1 time=856 cld=C vis=10 t=53.6 td=46.4 w_dir=0 w_spd=0 alt=29.92 rain3=0.25 "
     "comment=\"AO2 \"",
     0, 900},
    {"KXXX 121556Z 00000KT 10SM CLR 12/08 A2992 RMK 60025 ",
     "KXXX ME type=1 time=1556 cld=C vis=10 t=53.6 td=46.4 w_dir=0 w_spd=0 alt=29.92 rain6=0.25", 0,
     1545},
    /* national groups by bulletin class */
    {"KXXX 121156Z 00000KT 10SM CLR 12/08 A2992 RMK AO2 SLP132 P0012 60025 T01220078 10150 ",
     "KXXX ME type=1 time=1156 cld=C vis=10 pmb=1013.2 t=53.6 td=46.4 w_dir=0 w_spd=0 alt=29.92 "
     "comment=\"AO2 P0012 60025 T01220078 10150 \"",
     9},
    {"CXXX 121156Z 00000KT 10SM CLR 12/08 A2992 RMK AO2 SLP132 P0012 T01220078 10150 ",
     "CXXX ME type=1 time=1156 cld=C vis=10 pmb=1013.2 t=53.96 td=46.04 w_dir=0 w_spd=0 alt=29.92 "
     "flag=1 comment=\"AO2 P0012 10150 \"",
     1},

    /* report type, identifier, time */
    {"SPECI KXXX 121756Z 27010KT ", HEAD WIND},
    {"SPECI KXXX 121756Z 27010KT ", "KXXX ME type=2 time=1756" WIND, 0, 1200, 5},
    {"KXXX SPECI 121756Z 27010KT ", "KXXX ME type=2 time=1756" WIND},
    {"METAR COR KXXX 121756Z AUTO CCA 27010KT ", HEAD WIND},
    {"KXXX 121756Z COR 27010KT ", HEAD WIND},
    {"\x1e  KXXX 1756Z 27010KT ", HEAD WIND},
    {"KXXX 121756 27010KT ", HEAD WIND},
    {"KXXX NIL ", "KXXX ME type=0 time=1200", 0, 1200, 2, -1},
    {"KXXX 121756Z NIL ", "KXXX ME type=0 time=1756", 0, 1200, 2, -1},
    {"KXXX 121756Z AUTO NIL ", "KXXX ME type=0 time=1756", 0, 1200, 2, -1},
    /* no station identifier: nothing is decoded */
    {"METAR KXXXX 121756Z 27010KT ", "KXXX UN type=0", 0, 1200, 2, -1},
    {"METAR K 121756Z 27010KT ", " UN type=0", 0, 1200, 2, -1},
    {"METAR 1234 121756Z 27010KT ", "1234 UN type=0", 0, 1200, 2, -1},
    /* four digits without a time group are the time; five are a wind */
    {"KXXX 2710 10SM ", "KXXX ME type=1 time=2710 vis=10"},
    {"KXXX 27010G20KT 10SM ", "KXXX ME type=1 time=1200 vis=10 w_dir=270 w_spd=10 w_gust=20"},

    /* wind */
    {"KXXX 121756Z 27005MPS ", HEAD " w_dir=270 w_spd=9.72"},
    {"KXXX 121756Z 27010KMH ", HEAD " w_dir=270 w_spd=5.3996"},
    {"KXXX 121756Z 27010 ", HEAD " w_dir=270 w_spd=5.3996"},
    {"KXXX 121756Z 2710 ", HEAD " w_dir=270 w_spd=5.3996"},
    {"KXXX 121756Z 35010KTS ", HEAD " w_dir=350 w_spd=10"},
    {"KXXX 121756Z 27015G25MPS ", HEAD " w_dir=270 w_spd=29.16 w_gust=48.6"},
    {"KXXX 121756Z E27015/25KT ", HEAD " w_dir=270 w_spd=15 w_gust=25"},
    {"KXXX 121756Z VRB03KT ", HEAD " w_dir=0 w_spd=3"},
    {"KXXX 121756Z VRB12G22KT ", HEAD " w_dir=0 w_spd=12 w_gust=22"},
    {"KXXX 121756Z CALM ", HEAD " w_dir=0 w_spd=0"},
    {"KXXX 121756Z 270//KT ", HEAD " w_dir=270"},
    {"KXXX 121756Z ///15KT ", HEAD " w_spd=15"},
    {"KXXX 121756Z /////KT 5SM ", HEAD " vis=5"},
    {"KXXX 121756Z 270100KT 5SM ", HEAD " vis=5 w_dir=270 w_spd=100"},
    {"KXXX 121756Z 27080G110KT 5SM ", HEAD " vis=5 w_dir=270 w_spd=80 w_gust=110"},
    {"KXXX 121756Z VRB05G//KT 5SM ", HEAD " vis=5 w_dir=0 w_spd=5"},
    {"KXXX 121756Z CALMKT 5SM ", HEAD " vis=5 w_dir=0 w_spd=0"},
    {"KXXX 121756Z M 5SM ", HEAD " vis=5"},
    {"KXXX 121756Z 27010KT9999 BKN010 ", HEAD " cld=B1000" WIND},
    /* four digits without a unit: a wind only with a direction of 00-36 */
    {"KXXX 121756Z 3610 5SM ", HEAD " vis=5 w_dir=360 w_spd=5.3996"},
    {"KXXX 121756Z 3710 BKN010 ", HEAD " cld=B1000 vis=2.30525"},
    {"KXXX 121756Z 9999 BKN010 ", HEAD " cld=B1000"},
    /* a group that is no wind is left for the later steps */
    {"KXXX 121756Z 27010G 5SM ", HEAD " comment=\"27010G 5SM \""},

    /* visibility */
    {"KXXX 121756Z 27010KT 1 1/2SM ", HEAD " vis=1.5" WIND},
    {"KXXX 121756Z 27010KT 11/2SM ", HEAD " vis=1.5" WIND},
    {"KXXX 121756Z 27010KT M1/4SM ", HEAD " vis=0.25" WIND},
    {"KXXX 121756Z 27010KT 3/0SM ", HEAD " vis=3" WIND},
    {"KXXX 121756Z 27010KT 1/2NM ", HEAD " vis=0.5754" WIND},
    {"KXXX 121756Z 27010KT 10KM ", HEAD " vis=6.2137" WIND},
    {"KXXX 121756Z 27010KT 1/2 ", HEAD " vis=0.5" WIND},
    {"KXXX 121756Z 27010KT 5 ", HEAD " vis=5" WIND},
    {"KXXX 121756Z 27010KT 0800 ", HEAD " vis=0.497088" WIND},
    {"KXXX 121756Z 27010KT 0800NE 1200SW FG ", HEAD " vis=0.497088 weather=!FG" WIND},
    {"KXXX 121756Z 27010KT 9999 ", HEAD WIND},
    {"KXXX 121756Z 27010KT //// ", HEAD WIND},
    {"KXXX 121756Z 27010KT P6SM ", HEAD WIND},
    {"KXXX 121756Z 27010KT P5000 BKN010 ", HEAD " cld=B1000" WIND},
    {"KXXX 121756Z 27010KT ////SM BKN010 ", HEAD " cld=B1000" WIND},
    {"KXXX 121756Z 27010KT M BKN010 ", HEAD " cld=B1000" WIND},
    {"KXXX 121756Z 27010KT 10 SM BKN010 ", HEAD " cld=B1000 vis=10" WIND},
    {"KXXX 121756Z 27010KT 9999 0350// FG ", HEAD " weather=!FG" WIND},
    {"KXXX 121756Z 27010KT 180V/// 5SM ", HEAD " vis=5" WIND},
    {"KXXX 121756Z 27010KT ///V240 5SM ", HEAD " vis=5" WIND},
    {"KXXX 121756Z 27010KT CAVOK 12/08 ", HEAD " cld=C vis=10 t=53.6 td=46.4" WIND},
    {"KXXX 121756Z 27010KT 220V280 CAVOK 12/08 ", HEAD " cld=C vis=10 t=53.6 td=46.4" WIND},
    {"KXXX 121756Z 27010KT 12/08 ", HEAD " t=53.6 td=46.4" WIND},

    /* weather */
    {"KXXX 121756Z 27010KT 10SM +TSRA BR BKN010 ", HEAD " cld=B1000 vis=10 weather=!+TSRA_BR" WIND},
    {"KXXX 121756Z 27010KT 10SM VCSH BKN010 ", HEAD " cld=B1000 vis=10 weather=!VCSH" WIND},
    {"KXXX 121756Z 27010KT 10SM // BKN010 ", HEAD " cld=B1000 vis=10" WIND},
    {"KXXX 121756Z 27010KT 10SM 61RA BKN010 ", HEAD " cld=B1000 vis=10 weather=61RA" WIND},
    {"KXXX 121756Z 27010KT 10SM +SHRASNPL -FZRA BR FG BKN010 ",
     HEAD " cld=B1000 vis=10 weather=!+SHRASNPL_-FZRA_BR_" WIND},
    {"KXXX 121756Z 27010KT 9999 NSC 12/08 Q1013 ", HEAD " cld=C t=53.6 td=46.4" WIND " alt=29.9226"},
    {"KXXX 121756Z 27010KT 9999 BR NCD 12/08 ",
     HEAD " cld=C weather=!BR t=53.6 td=46.4" WIND},
    {"KXXX 121756Z 27010KT 10SM -RA A2992 ", HEAD " vis=10 weather=!-RA" WIND " alt=29.92"},
    {"KXXX 121756Z 27010KT 10SM M -RA M BKN010 ", HEAD " cld=B1000 vis=10 weather=!-RA" WIND},
    {"KXXX 121756Z 27010KT 10SM /// BKN010 ", HEAD " cld=B1000 vis=10" WIND},
    /* a word that is no weather ends the weather; out of its place, it
     * stops the body up to the temperature */
    {"KXXX 121756Z 27010KT 10SM -RA RERA BKN010 12/08 ",
     HEAD " vis=10 weather=!-RA t=53.6 td=46.4" WIND},
    {"KXXX 121756Z 27010KT 10SM CLOUDY BKN010 12/08 ", HEAD " vis=10 t=53.6 td=46.4" WIND},
    {"KXXX 121756Z 27010KT CACOK 12/08 Q1013 ", HEAD " t=53.6 td=46.4" WIND " alt=29.9226"},
    {"KXXX 121756Z 27010KT 10SM SN- BKN010 ", HEAD " vis=10" WIND " comment=\"SN- BKN010 \""},

    /* the altimeter wherever it stands before the remarks */
    {"KXXX 121756Z 27010KT 10SM CLR M A2992 RMK A3001 ",
     HEAD " cld=C vis=10" WIND " alt=29.92 comment=\"A3001 \""},
    {"KXXX 121756Z 27010KT 10SM CLR ///// ///// Q1013 ", HEAD " cld=C vis=10" WIND " alt=29.9226"},
    {"KXXX 121756Z 27010KT 10SM Q1013 CLR 12/08 NOSIG ",
     HEAD " vis=10 t=53.6 td=46.4" WIND " alt=29.9226 comment=\"NOSIG \""},

    /* runway visual range goes to the comment */
    {"KXXX 121756Z 27010KT 1/2SM R35L/1200FT RVRNO FG R28/P6000FT VV002 M01/M02 A2992 ",
     HEAD " cld=X200 vis=0.5 weather=!FG t=30.2 td=28.4" WIND
          " alt=29.92 comment=\"R35L/1200FT RVRNO R28/P6000FT \""},

    /* sky condition */
    {"KXXX 121756Z 27010KT 10SM VV/// 12/08 ", HEAD " cld=X vis=10 t=53.6 td=46.4" WIND},
    {"KXXX 121756Z 27010KT 10SM 0VC010 12/08 ", HEAD " cld=O1000 vis=10 t=53.6 td=46.4" WIND},
    {"KXXX 121756Z 27010KT 10SM FEW020CB SCT030TCU BKN040/// OVC/// 12/08 ",
     HEAD " cld=F2000,S3000,B4000,O vis=10 t=53.6 td=46.4" WIND},
    {"KXXX 121756Z 27010KT 10SM 8ST010 9ST/// 12/08 ",
     HEAD " cld=81000,X0 vis=10 t=53.6 td=46.4" WIND},
    {"KXXX 121756Z 27010KT 10SM SKC 12/08 ", HEAD " cld=C vis=10 t=53.6 td=46.4" WIND},
    {"KXXX 121756Z 27010KT 10SM ////// 12/08 ", HEAD " vis=10 t=53.6 td=46.4" WIND},
    {"KXXX 121756Z 27010KT 10SM BKN010 (ACC) 12/08 ",
     HEAD " cld=B1000 vis=10 t=53.6 td=46.4" WIND " comment=\"ACC \""},
    {"KXXX 121756Z 27010KT 10SM FEW010 SCT020 BKN030 BKN040 OVC050 OVC060 12/08 ",
     HEAD " cld=F1000,S2000,B3000,B4000,O5000 vis=10 t=53.6 td=46.4" WIND},

    /* temperature and dew point */
    {"KXXX 121756Z 27010KT 10SM CLR M05/M10 A2992 ", HEAD " cld=C vis=10 t=23 td=14" WIND " alt=29.92"},
    {"KXXX 121756Z 27010KT 10SM CLR M00/M01 A2992 ", HEAD " cld=C vis=10 t=32 td=30.2" WIND " alt=29.92"},
    {"KXXX 121756Z 27010KT 10SM CLR 12/ A2992 ", HEAD " cld=C vis=10 t=53.6" WIND " alt=29.92"},
    {"KXXX 121756Z 27010KT 10SM CLR 12/// A2992 ", HEAD " cld=C vis=10 t=53.6" WIND " alt=29.92"},
    {"KXXX 121756Z 27010KT 10SM CLR XX/XX A2992 ", HEAD " cld=C vis=10" WIND " alt=29.92"},
    /* found further on: the groups passed over are lost */
    {"KXXX 121756Z 27010KT 10SM CLR 1234X FEW010 12/08 A2992 ",
     HEAD " cld=C vis=10 t=53.6 td=46.4" WIND " alt=29.92"},
    {"KXXX 121756Z 27010KT 10SM CLR A2992 RMK 12/08 ",
     HEAD " cld=C vis=10" WIND " alt=29.92 comment=\"12/08 \""},

    /* altimeter */
    {"KXXX 121756Z 27010KT 10SM CLR 12/08 Q1013 ", HEAD " cld=C vis=10 t=53.6 td=46.4" WIND " alt=29.9226"},
    {"KXXX 121756Z 27010KT 10SM CLR 12/08 1013 ", HEAD " cld=C vis=10 t=53.6 td=46.4" WIND " alt=29.9226"},
    {"KXXX 121756Z 27010KT 10SM CLR 12/08 2992 ", HEAD " cld=C vis=10 t=53.6 td=46.4" WIND " alt=29.92"},
    {"KXXX 121756Z 27010KT 10SM CLR 12/08 2992INS ", HEAD " cld=C vis=10 t=53.6 td=46.4" WIND " alt=29.92"},
    {"KXXX 121756Z 27010KT 10SM CLR 12/08 / A3002 ", HEAD " cld=C vis=10 t=53.6 td=46.4" WIND " alt=30.02"},
};

// A complete body ending in RMK, so each remark case tests only what follows it.
#define RMK_HEAD " KXXX 121756Z 27010KT 10SM CLR 12/08 A2992 RMK "
// The expected fields for RMK_HEAD, followed by whatever the remark under test adds.
#define RMK_WANT(f) HEAD " cld=C vis=10 t=53.6 td=46.4" WIND " alt=29.92" f

// Worked remarks: "OBS TAKEN +5" moves the time from 1756 to 1801. SLP982 gives 998.2, while
// SLP1100 is dropped. 402280117 gives 22.8 and 11.7 Celsius, that is 73.04 and 53.06. A leading 1
// marks a negative value, so 410501083 gives -5.0 and -8.3 Celsius, that is 23 and 17.06. A lone
// "$" vanishes and "A$B" becomes "A B".
const Case kRemarks[] = {
    {RMK_HEAD " OBS TAKEN +5 ", "KXXX ME type=1 time=1801 cld=C vis=10 t=53.6 td=46.4" WIND " alt=29.92"},
    {RMK_HEAD " SLP982 ", HEAD " cld=C vis=10 pmb=998.2 t=53.6 td=46.4" WIND " alt=29.92"},
    {RMK_HEAD " SLP1100 ", RMK_WANT("")},
    {RMK_HEAD " SLPNO ", RMK_WANT(" comment=\"SLPNO \"")},
    {RMK_HEAD " WEA:RW-F ", HEAD " cld=C vis=10 weather=RW-F t=53.6 td=46.4" WIND " alt=29.92"},
    {RMK_HEAD " WEA: SLP132 ", HEAD " cld=C vis=10 pmb=1013.2 t=53.6 td=46.4" WIND " alt=29.92"},
    {RMK_HEAD " WEA:NONE ", RMK_WANT("")},
    {RMK_HEAD " 8/6// ", RMK_WANT(" cld_type=6--")},
    {RMK_HEAD " 4/012 933036 ", RMK_WANT(" scover=12")},
    {RMK_HEAD " 933036 ", RMK_WANT(" scover=36")},
    {RMK_HEAD " 931011 ", RMK_WANT(" comment=\"931011 \"")},
    {RMK_HEAD " 70125 ", RMK_WANT(" rain24=1.25")},
    {RMK_HEAD " 7//// 6//// ", RMK_WANT("")},
    {RMK_HEAD " 402280117 ", RMK_WANT(" max_t=73.04 min_t=53.06")},
    {RMK_HEAD " 410501083 ", RMK_WANT(" max_t=23 min_t=17.06")},
    {RMK_HEAD " 98120 ", RMK_WANT(" solar=120")},
    {RMK_HEAD " 52008/ ", RMK_WANT(" ptend_t=2 ptend=0.8")},
    {RMK_HEAD " T11221150 ", HEAD " cld=C vis=10 t=10.04 td=5" WIND " alt=29.92 flag=1"},
    {RMK_HEAD " PK WND 28045/1955 WSHFT 1715 PRESFR ",
     RMK_WANT(" comment=\"PK WND 28045/1955 WSHFT 1715 PRESFR \"")},
    {RMK_HEAD " AO2 $ TSNO A$B ", RMK_WANT(" comment=\"AO2 TSNO A B \"")},
    {RMK_HEAD " A0A AO2A ", RMK_WANT(" comment=\"A0A AO2A \"")},
    {RMK_HEAD " SLP132 AO2 ", HEAD " cld=C vis=10 pmb=1013.2 t=53.6 td=46.4" WIND " alt=29.92 comment=\"AO2 \"",
     9},
};

// Runs one case and checks both the return code and the described fields. SCOPED_TRACE names the
// report text on failure.
void check(const Case &c) {
  SCOPED_TRACE(c.text);
  Decoded d = decode(c.text, c.bulletin, c.hour, c.format);
  EXPECT_EQ(d.ret, c.ret);
  EXPECT_EQ(d.fields, c.want);
}

// Body groups, from the report type through the altimeter.
TEST(MetarDecoder, Body) {
  for (const Case &c : kCases) check(c);
}

// Remark groups after RMK.
TEST(MetarDecoder, Remarks) {
  for (const Case &c : kRemarks) check(c);
}

/* The bulletin's time is what the decoder is given, whatever heading the
 * reader saw last; the entry without a context takes the reader's. */
TEST(MetarDecoder, BulletinTimeIsGiven) {
  // The text has no time group, so the report time comes from the bulletin hour. The 6-group
  // becomes rain6 at 1200 and rain3 at 900.
  const char *text = "KXXX 00000KT 10SM CLR 12/08 A2992 RMK 60025 ";
  const std::string body = " cld=C vis=10 t=53.6 td=46.4 w_dir=0 w_spd=0 alt=29.92";
  // set_bulletin_hour affects only the entry point without a context, which gives time 300 and
  // reads the 6-group as rain3.
  set_bulletin_hour(300);
  EXPECT_EQ(decode(text, 0, 1200).fields, "KXXX ME type=1 time=1200" + body + " rain6=0.25");
  EXPECT_EQ(decode(text, 0, 900).fields, "KXXX ME type=1 time=900" + body + " rain3=0.25");

  SFC_report r;
  SFC_initialize(&r);
  strcpy(r.area, "UN");
  std::string buf = text;
  EXPECT_EQ(SFC_decode_METAR(buf.data(), 2, 0, &r), 0);
  EXPECT_EQ(describe(r), "KXXX ME type=1 time=300" + body + " rain3=0.25");
}

/* The cover "0VC" is corrected in the report text itself. */
TEST(MetarDecoder, CorrectsZeroForOInPlace) {
  // A char array rather than a literal, because the decoder rewrites "0VC" to "OVC" in this
  // buffer.
  char text[] = "KXXX 121756Z 27010KT 10SM 0VC010 12/08 ";
  SFC_report r;
  SFC_initialize(&r);
  SFC_decode_METAR(text, 2, 0, &r);
  EXPECT_STREQ(text, "KXXX 121756Z 27010KT 10SM OVC010 12/08 ");
}

// Thirty 9-character groups (270 characters) leave the comment at 99 characters, and it starts
// with the first groups.
TEST(MetarDecoder, CommentKeepsItsLimit) {
  std::string text = RMK_HEAD;
  for (int i = 0; i < 30; i++) text += "ABCDEFGH ";
  Decoded d = decode(text);
  EXPECT_EQ(strlen(d.rep.comment), 99u);
  EXPECT_EQ(std::string(d.rep.comment).substr(0, 18), "ABCDEFGH ABCDEFGH ");

  SFC_report r;
  SFC_initialize(&r);
  // Both words of "PK WND" fit within three sections and come back followed by a space.
  SFC_add_remark_sections(&r, "PK WND", 3);
  EXPECT_STREQ(r.comment, "PK WND ");
  SFC_initialize(&r);
  // The 25-letter word is expected to be split after 20 letters. Only two pieces are kept, so "Z"
  // is dropped.
  SFC_add_remark_sections(&r, "ABCDEFGHIJKLMNOPQRSTUVWXY Z", 2);
  EXPECT_STREQ(r.comment, "ABCDEFGHIJKLMNOPQRST UVWXY ");
  SFC_initialize(&r);
  // 97 characters are already used, so of "ABC" only "AB" fits, bringing the comment to 99
  // characters.
  memset(r.comment, 'x', 97);
  r.comment[97] = '\0';
  SFC_add_remarks(&r, "ABC");
  EXPECT_STREQ(r.comment + 95, "xxAB");
  // A comment already at its 99-character limit takes nothing more.
  SFC_add_remarks(&r, "D");
  EXPECT_EQ(strlen(r.comment), 99u);
}

}  // namespace
