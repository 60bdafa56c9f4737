// Report listings: the five layouts with their headers, from small fixture
// records, line for line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "duver/mess.h"
#include "duver/sfc_tool.h"

namespace {

// Every print below uses this level unless a test passes another, and SetUp adds it through
// MESS_set so that SFC_print_line writes to stdout.
constexpr M_type LISTING = M_OUT3A;  // off by default

// The expected lines use this to write long padding as a count, so "DEN    " followed by
// blanks(74) is an empty pln line.
std::string blanks(size_t n) { return std::string(n, ' '); }

// A routine METAR with most groups present.
SFC_report full() {
  SFC_report r;
  // Fields not assigned below keep the state SFC_initialize gives them, and the layouts print
  // those fields as blanks or dashes.
  SFC_initialize(&r);
  std::strcpy(r.id, "KDEN");
  r.type = SFC_ROUTINE;
  r.wmo = 72469;
  r.lat = 39.87f;
  r.lon = -104.67f;
  r.elev = 1656;
  r.time = 1753;
  r.t = 72;
  r.td = 52;
  r.w_dir = 270;
  r.w_spd = 10;
  r.w_gust = 18;
  r.alt = 30.02f;
  r.pmb = 1016.5f;
  r.vis = 10;
  r.num_cld = 2;
  r.cld_cover[0] = 'S';
  r.cld_height[0] = 5000;
  r.cld_cover[1] = 'B';
  r.cld_height[1] = 12000;
  // psyn prints the code as "!-RA", plns as "-RA" and pln as "R-", while psimp and pfull turn it
  // into "light rain".
  std::strcpy(r.weather, "!-RA");
  r.max_t = 80;
  r.min6_t = 60;
  r.ptend = 1.2f;
  r.rain3 = 0.02f;
  r.rain6 = 0.1f;
  r.rain24 = 0.5f;
  r.scover = 2;
  // Three bytes with no terminator, one per level; plns and psyn print them as "1:-:2" and pfull
  // as "Low:1 Medium:- High:2".
  std::memcpy(r.cld_type, "1-2", 3);
  std::strcpy(r.comment, "AO2 SLP165");
  return r;
}

// A marked special with nothing decoded.
SFC_report empty() {
  SFC_report r;
  SFC_initialize(&r);
  std::strcpy(r.id, "DEN");
  // With the marked bit added, plns prints the kind as "SP*".
  r.type = SFC_SPECIAL | SFC_MARKED;
  return r;
}

// Calm, low visibility, a cover in eighths and a WMO weather number.
SFC_report calm() {
  SFC_report r;
  SFC_initialize(&r);
  std::strcpy(r.id, "CYYZ");
  // A raw kind value that plns lists as "RS".
  r.type = 3;
  r.time = 5;
  r.t = 30;
  r.td = 28;
  r.w_dir = 0;
  r.w_spd = 0;
  r.alt = 29.92f;
  r.pmb = 1013.2f;
  r.vis = 2.5f;
  r.num_cld = 1;
  // A digit cover counts eighths: pln prints "6/8", psimp "BKN" and pfull "broken", and the
  // 800-foot height shows as 8 in the hundreds-of-feet columns.
  r.cld_cover[0] = '6';
  r.cld_height[0] = 800;
  // A numeric weather code; psyn prints it as given, and psimp and pfull print it as "light rain".
  std::strcpy(r.weather, "61");
  return r;
}

class Listing : public testing::Test {
 protected:
  // The message levels and the print layout are global, so each test starts from a reset and then
  // switches LISTING on.
  void SetUp() override {
    MESS_reset();
    SFC_print_reset();
    MESS_set(MESS_ADD, LISTING);
  }
  // Resetting again keeps the level and layout from reaching tests in other files.
  void TearDown() override {
    MESS_reset();
    SFC_print_reset();
  }
  // Sets the layout, captures stdout around SFC_print_line, checks that it returns 0 and hands
  // back the text. A null report prints the layout's header instead of a record.
  static std::string print(int layout, const SFC_report *r, M_type level = LISTING) {
    SFC_set_print(layout);
    testing::internal::CaptureStdout();
    EXPECT_EQ(SFC_print_line(level, r), 0);
    return testing::internal::GetCapturedStdout();
  }
};

struct Case {
  const char *name;
  int layout;
  // A builder rather than a record, so each case prints a fresh copy.
  SFC_report (*record)();
  std::string expect;
};

// In "pln full", 49 is the humidity from 72 F and 52 F. The altimeter 30.02 shows as 002 and the
// pressure 1016.5 as 165. CIL is 120 because the broken layer at 12000 feet sets the ceiling,
// while the scattered one at 5000 feet does not.
const Case kCases[] = {
    // "pln": one line with humidity and coded pressures.
    {"pln full", SFC_PRINT_PLN, full,
     "KDEN   1753  72  52  49 270  10  18 002 165  10 120  BKN R-   80  60 0.10 0.50  2\n"},
    {"pln empty", SFC_PRINT_PLN, empty, "DEN    " + blanks(74) + "\n"},
    {"pln calm", SFC_PRINT_PLN, calm,
     "CYYZ   0005  30  28  92   0   0     992 132 2.5   8 6/8 R-  " + blanks(20) + "\n"},

    // "plns": observation line, cloud/precipitation line, remarks.
    {"plns full", SFC_PRINT_PLNS, full,
     "KDEN SA 1753  10.0    -RA  1016.5  72  52  270-10 18 30.02  1.2   80  60 \n"
     "     50 SCT 120 BKN " + blanks(24) + "  1:-:2  0.02 0.10      0.50  2\n"
     "   COMMENT: AO2 SLP165\n"},
    {"plns empty", SFC_PRINT_PLNS, empty,
     " DEN SP*" + blanks(5 + 7 + 6 + 8 + 8) + "    -      " + blanks(6 + 6 + 8) + "\n" +
         blanks(4 + 40) + "   : :   " + blanks(20) + "  \n"},
    {"plns calm", SFC_PRINT_PLNS, calm,
     "CYYZ RS 0005   2.5     61  1013.2  30  28    0- 0    29.92 " + blanks(6 + 8) + "\n" +
         "      8 6/8 " + blanks(32) + "   : :   " + blanks(20) + "  \n"},

    // "psyn": station-plot order.
    {"psyn full", SFC_PRINT_PSYN, full,
     "KDEN    50 S  10.0  !-RA 1016.5  72  52 270-10 18 80  1.2 0.10 0.50  2 1:-:2\n"},
    {"psyn empty", SFC_PRINT_PSYN, empty,
     "DEN   " + blanks(7 + 7 + 4 + 8 + 8) + "   -      " + blanks(4 + 4 + 6 + 5 + 2) + "\n"},
    {"psyn calm", SFC_PRINT_PSYN, calm,
     "CYYZ     8 6   2.5    61 1013.2  30  28   0- 0    " + blanks(4 + 4 + 6 + 5 + 2) + "\n"},

    // "psimp": dashes for missing values, words for cloud and weather.
    {"psimp full", SFC_PRINT_PSIMP, full,
     " KDEN   72   52  270 at 10  1016.5  120  BKN  0.10 light rain\n"},
    {"psimp empty", SFC_PRINT_PSIMP, empty,
     "  DEN  ---  ---  ---    --  ------  ---       ---- \n"},
    {"psimp calm", SFC_PRINT_PSIMP, calm,
     " CYYZ   30   28    0 at  0  1013.2    8  BKN  ---- light rain\n"},

    // "pfull": the labelled block.
    {"pfull full", SFC_PRINT_PFULL, full,
     "Data for: KDEN\n"
     "WMO number: 72469\n"
     "LAT:   39.87 N  LON: -104.67 E\n"
     "Elevation:    1656 m\n"
     "-----------------------------------\n"
     "Report time:        1753 Z\n"
     "Temperature:          72 F = 22.2 C\n"
     "Dewpoint:             52 F = 11.1 C\n"
     "Winds:               270 deg at 10 knt Gusts: 18 knt\n"
     "Altimeter setting:    30.02 in Hg\n"
     "Sea level pressure: 1016.5 mb\n"
     "Clouds:level 1:   5000 feet scattered\n"
     "       level 2:  12000 feet broken\n"
     "Visibility:           10.00 miles\n"
     "Present weather:     light rain\n"
     "Pressure tendency:     1.2 mb\n"
     "3/6 hour precip:       0.10 in\n"
     "24 hour precip:        0.50 in\n"
     "Max temperature:      80 F\n"
     " 6 hr Min temp:       60 F\n"
     "Snow cover:            2 in.\n"
     "Cloud types- Low:1 Medium:- High:2\n"
     "Remarks: AO2 SLP165\n"},
    {"pfull empty", SFC_PRINT_PFULL, empty,
     "Data for: DEN\n"
     "-----------------------------------\n"},
    {"pfull calm", SFC_PRINT_PFULL, calm,
     "Data for: CYYZ\n"
     "-----------------------------------\n"
     "Report time:        0005 Z\n"
     "Temperature:          30 F = -1.1 C\n"
     "Dewpoint:             28 F = -2.2 C\n"
     "Winds:               calm\n"
     "Altimeter setting:    29.92 in Hg\n"
     "Sea level pressure: 1013.2 mb\n"
     "Clouds:level 1:    800 feet broken\n"
     "Visibility:            2.50 miles\n"
     "Present weather:     light rain\n"},
};

TEST_F(Listing, EachLayoutPrintsItsLines) {
  for (const Case &c : kCases) {
    // Names the failing case, since the loop runs every layout and fixture in one test.
    SCOPED_TRACE(c.name);
    const SFC_report r = c.record();
    EXPECT_EQ(print(c.layout, &r), c.expect);
  }
}

TEST_F(Listing, Headers) {
  // pfull has no header, so its expected text is empty.
  struct H { int layout; std::string expect; } cases[] = {
      {SFC_PRINT_PLN,
       "ID     TIME   T  TD  RH DIR SPD GST ALT SLP VIS CIL  COV WX  MAX MIN  PR6 PR24 SC\n"},
      {SFC_PRINT_PLNS,
       "  ID Tp Time  Vis    PWx   SLPres   T  Td   WD-WS WG  Alt   PT  Max Min\n"
       "     CHt CCv CHt CCv CHt CCv CHt CCv CHt CCv  L:M:H  Rn3  Rn6 Rn12 Rn24 SC\n"},
      {SFC_PRINT_PFULL, ""},
      {SFC_PRINT_PSYN,
       " ID   Cht Cv  Vis   PWx  SLPres   T  Td  WD-WS WG  Te  PT   Rn6 Rn24 SC L:M:H\n"},
      {SFC_PRINT_PSIMP,
       " ID   Temp  Dew  Winds       Press   Clouds   Prec  Weather\n"
       "        F    F   deg   knt     mb  100ft cov   in\n"},
  };
  for (const H &c : cases) {
    SCOPED_TRACE(c.layout);
    // A null report asks for the header of the layout just set.
    EXPECT_EQ(print(c.layout, nullptr), c.expect);
  }
}

// 0x200000 is never added by SetUp, so neither records nor headers may print at it on any of the
// layouts numbered 1 to 5.
TEST_F(Listing, NothingWhenTheLevelIsOff) {
  const SFC_report r = full();
  for (int layout = 1; layout <= 5; layout++) {
    SCOPED_TRACE(layout);
    EXPECT_EQ(print(layout, &r, 0x200000u), "");
    EXPECT_EQ(print(layout, nullptr, 0x200000u), "");
  }
}

// Cells of the two-line layout for covers with and without heights; a
// layer of blank cover with a height prints "M".
TEST_F(Listing, PlnsCloudCells) {
  SFC_report r = empty();
  r.num_cld = 5;
  // Layer by layer: 'X' at 200 gives "2 X"; 'x' with no height gives "-X"; a blank at 3000 gives
  // "M"; '7' at 4500 gives "45 7/8"; 'F' with no height gives "-FEW".
  std::memcpy(r.cld_cover, "Xx 7F", 5);
  r.cld_height[0] = 200;
  r.cld_height[2] = 3000;
  r.cld_height[3] = 4500;
  const std::string out = print(SFC_PRINT_PLNS, &r);
  // Keeps only what follows the first newline, which is the cloud and precipitation line.
  const std::string second = out.substr(out.find('\n') + 1);
  EXPECT_EQ(second, "      2 X      -X       M    45 7/8    -FEW    : :   " + blanks(20) + "  \n");
}

// A layer of unknown cover leaves its line open for the next one.
TEST_F(Listing, PfullBlankCoverJoinsTheNextLayer) {
  SFC_report r = empty();
  r.num_cld = 3;
  std::memcpy(r.cld_cover, "S O", 3);
  r.cld_height[0] = 5000;
  r.cld_height[1] = 8000;
  r.cld_height[2] = 10000;
  // Layer 2 has a height but no cover word, so no newline ends it and level 3 follows on the same
  // line.
  EXPECT_EQ(print(SFC_PRINT_PFULL, &r),
            "Data for: DEN\n"
            "-----------------------------------\n"
            "Clouds:level 1:   5000 feet scattered\n"
            "       level 2:   8000 feet        level 3:  10000 feet overcast\n");
}

// The value printed on a "Wind chill:" or "Heat index:" line, or -999 when
// there is no such line.
double derived(const std::string &out, const std::string &label) {
  const size_t at = out.find(label);
  // atof reads the number just after the label and stops at its end. A missing label gives -999,
  // so the near-checks also prove that a line is absent.
  return at == std::string::npos ? -999.0 : std::atof(out.c_str() + at + label.size());
}

TEST_F(Listing, PfullWindChillAndHeatIndexOnlyPastTheirThresholds) {
  struct C { float t, td, spd; double chill, heat; } cases[] = {
      {20, 10, 20, 3.3, -999},   // 20 F at 20 knots
      {38, 30, 5, -999, -999},   // chill of 38 F at 5 knots stays above 30
      {30, 20, 0, -999, -999},   // calm: the chill is the temperature, not below 30
      {95, 73, 5, -999, 105.0},  // 95 F at about 50 %
      {75, 55, 0, -999, -999},   // heat index below 75
  };
  for (const C &c : cases) {
    SCOPED_TRACE(testing::Message() << c.t << " " << c.td << " " << c.spd);
    SFC_report r = empty();
    r.t = c.t;
    r.td = c.td;
    // A direction is set in every case, so only the speed varies and zero gives a calm wind.
    r.w_dir = 180;
    r.w_spd = c.spd;
    const std::string out = print(SFC_PRINT_PFULL, &r);
    // Both checks run in every case. An expected -999 therefore asserts that the line is not
    // printed at all.
    EXPECT_NEAR(derived(out, "Wind chill:           "), c.chill, 1.0);
    EXPECT_NEAR(derived(out, "Heat index:           "), c.heat, 2.0);
  }
}

TEST_F(Listing, PrintReportAlwaysAtPrintLevel) {
  // A null report is refused with -1 before anything is printed.
  EXPECT_EQ(SFC_print_report(nullptr), -1);
  const SFC_report r = empty();
  testing::internal::CaptureStdout();
  EXPECT_EQ(SFC_print_report(&r), 0);
  // The empty report prints the same block as the pfull layout.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Data for: DEN\n-----------------------------------\n");
}

// Texts filling their whole field without a terminator stay inside it.
TEST_F(Listing, UnterminatedTextsAreBounded) {
  SFC_report r = empty();
  // Each text fills its whole array with no terminator, so any read up to a '\0' would run past
  // the field.
  std::memset(r.id, 'I', sizeof r.id);
  std::memset(r.weather, 'W', sizeof r.weather);
  std::memset(r.comment, 'C', sizeof r.comment);
  for (int layout = 1; layout <= 5; layout++) {
    SCOPED_TRACE(layout);
    const std::string out = print(layout, &r);
    // Only non-empty output is checked; the test shows that every layout returns and prints with
    // such fields.
    EXPECT_FALSE(out.empty());
  }
}

}  // namespace
