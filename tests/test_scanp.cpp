#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "duver/mess.h"
#include "duver/scanp.h"
#include "testutil.h"

namespace {

/* One destination of any kind; untouched ones keep the sentinels. */
struct Slot {
  int i = 777;
  float f = 777.0f;
  char s[SCANP_CONV_MAX + 8];
  Slot() {
    std::memset(s, 0, sizeof s);
    s[0] = '#';
  }
};

constexpr size_t MAX_DEST = 6;

/* Calls scanp with one pointer per letter of kinds ('i' int, 'f' float,
 * 's' text), each pointing into its own slot. */
template <typename... P>
int call_scanp(parse_param *pp, const char *pat, const char *kinds, Slot *slots, P... ptrs) {
  constexpr size_t k = sizeof...(P);
  if (kinds[k] == '\0') return scanp(pp, pat, ptrs...);
  if constexpr (k < MAX_DEST) {
    switch (kinds[k]) {
      case 'i': return call_scanp(pp, pat, kinds, slots, ptrs..., &slots[k].i);
      case 'f': return call_scanp(pp, pat, kinds, slots, ptrs..., &slots[k].f);
      default: return call_scanp(pp, pat, kinds, slots, ptrs..., slots[k].s);
    }
  }
  ADD_FAILURE() << "too many destinations";
  return -99;
}

/* The same through a prepared pattern: one pointer per letter of kinds in
 * an array. */
struct Dests {
  void *p[MAX_DEST] = {};
  Dests(const char *kinds, Slot *slots) {
    for (size_t k = 0; kinds[k] != '\0' && k < MAX_DEST; k++) {
      switch (kinds[k]) {
        case 'i': p[k] = &slots[k].i; break;
        case 'f': p[k] = &slots[k].f; break;
        default: p[k] = slots[k].s; break;
      }
    }
  }
};

int call_prepared(parse_param *pp, const scanp_prog *prog, const char *kinds, Slot *slots) {
  return scanp_run(pp, prog, Dests(kinds, slots).p);
}

/* scanp_screen with the same destinations; false when it leaves the try
 * to the scanner. */
bool call_screen(parse_param *pp, const scanp_prog *prog, const char *kinds, Slot *slots, int *ret) {
  return scanp_screen(pp, prog, Dests(kinds, slots).p, ret) != 0;
}

std::string show(const char *kinds, const Slot *slots) {
  std::string out;
  for (size_t k = 0; kinds[k] != '\0'; k++) {
    if (k > 0) out += "|";
    char buf[32];
    switch (kinds[k]) {
      case 'i': std::snprintf(buf, sizeof buf, "%d", slots[k].i); out += buf; break;
      case 'f': std::snprintf(buf, sizeof buf, "%g", slots[k].f); out += buf; break;
      default: out += slots[k].s; break;
    }
  }
  return out;
}

struct Case {
  const char *pat;
  const char *text;
  const char *kinds; /* destinations, in pattern order */
  int ret, done, len, assigned;
  const char *values; /* destinations after the call, '|'-joined */
};

const std::string KT = "%!!(KTS|KT|MPS|KMH) ";
const std::string WIND_GUST = "%*!!(E)%3d%2!//!d%*(/|G)%2d" + KT;
const std::string WIND = "%*!!(E)%3d%2!//!d" + KT;
const char *TEMP = "%!!(M)%<3!XX!f/%!!(M)%<3!XX!f ";

const Case CASES[] = {
    // blanks: one or more white space; the end of the text is none
    {"%4d ", "1234 X", "i", 1, 1, 5, 1, "1234"},
    {"%4d ", "1234 \r\n\tX", "i", 1, 1, 8, 1, "1234"},
    {"%4d ", "1234", "i", 1, 0, 4, 1, "1234"},
    {"%4d ", "12345 ", "i", 1, 0, 4, 1, "1234"},
    {"%4d ", "123 X", "i", 0, 0, 0, 0, "777"},
    {"A B", "A\nB", "", 0, 1, 3, 0, ""},
    {"a", "A", "", 0, 0, 0, 0, ""},
    {"A  B", "A B", "", 0, 0, 2, 0, ""},
    // d: sign counts toward the width, a lone sign is no number
    {"%2d", "-5", "i", 1, 1, 2, 1, "-5"},
    {"%1d", "-5", "i", 0, 0, 0, 0, "777"},
    {"%d", "-", "i", 0, 0, 0, 0, "777"},
    {"%d%s", "12AB", "is", 2, 1, 4, 2, "12|AB"},
    {"%<3d%d", "12345", "ii", 2, 1, 5, 2, "123|45"},
    {"%3d", "12X", "i", 0, 0, 0, 0, "777"},
    {"%d", "99999999999", "i", 1, 1, 11, 1, "2147483647"},
    {"%d", "-99999999999", "i", 1, 1, 12, 1, "-2147483648"},
    // missing-value texts on numbers
    {"%3!///!d", "///", "i", 1, 1, 3, 1, "-9999"},
    {"%3!///!d%s", "ABC", "is", 1, 1, 3, 1, "777|ABC"},
    {"%2!//!d", "5/", "i", 0, 0, 0, 0, "777"},
    {"%2!///!d", "//5", "i", 1, 1, 2, 1, "-9999"},
    {"%2!!d%s", "AB", "is", 2, 1, 2, 2, "-9999|AB"},
    {"%<3!XX!f", "X5", "f", 0, 1, 0, 0, "777"},
    {"%<3!XX!f/", "XX/", "f", 1, 1, 3, 1, "-9999"},
    {"%!//!D", " //", "i", 0, 1, 0, 0, "777"},
    // D and F: blanks around the number count toward the width
    {"%D|", "  -12 |", "i", 1, 1, 7, 1, "-12"},
    {"%5D", " 12 X", "i", 0, 0, 0, 0, "777"},
    {"%5D", " 12  X", "i", 1, 1, 5, 1, "12"},
    {"%D", "   ", "i", 0, 0, 0, 0, "777"},
    {"%F", " 1.5e2 ", "f", 1, 1, 7, 1, "150"},
    // f: one '.', exponent given back without digits, exact width
    {"%f", "-1.25", "f", 1, 1, 5, 1, "-1.25"},
    {"%f%s", "1.5.3", "fs", 2, 1, 5, 2, "1.5|.3"},
    {"%f%s", "2eX", "fs", 2, 1, 3, 2, "2|eX"},
    {"%f%s", "2e+X", "fs", 2, 1, 4, 2, "2|e+X"},
    {"%f", "1E-2", "f", 1, 1, 4, 1, "0.01"},
    {"%4f", "29.92", "f", 1, 1, 4, 1, "29.9"},
    {"%f", ".5", "f", 1, 1, 2, 1, "0.5"},
    {"%f", ".", "f", 0, 0, 0, 0, "777"},
    // character classes
    {"%4s ", "KXYZ 12", "s", 1, 1, 5, 1, "KXYZ"},
    {"%4s ", "KXY 12", "s", 0, 0, 0, 0, "#"},
    {"%S", "A B\tC", "s", 1, 1, 5, 1, "A B\tC"},
    {"%A%N", "ABC123X", "ss", 2, 1, 6, 2, "ABC|123"},
    {"%A", "\xC3\xA9" "AB", "s", 0, 0, 0, 0, "#"},
    {"%W%w", " \t\nX", "ss", 2, 1, 3, 2, " \t|\n"},
    {"%[/A-+] ", "-SHRA BR", "s", 1, 1, 6, 1, "-SHRA"},
    {"%3[/A]%3!///!d ", "OVC/// ", "si", 2, 1, 7, 2, "OVC|-9999"},
    {"%3[/A]%3!///!d ", "BKN050 ", "si", 2, 1, 7, 2, "BKN|50"},
    {"%[/N]", "12N3A", "s", 1, 1, 4, 1, "12N3"},
    {"%[//]%d", "//5", "si", 2, 1, 3, 2, "//|5"},
    {"%[^ /]", "AB/CD", "s", 1, 1, 2, 1, "AB"},
    {"%[/]", "//A", "s", 1, 1, 2, 1, "//"},
    {"%4d%*[/A] ", "0800NE ", "i", 2, 1, 7, 1, "800"},
    // alternatives: first that agrees, in the order written
    {"%(KTS|KT|MPS|KMH) ", "KT ", "s", 1, 1, 3, 1, "KT"},
    {"%(KT|KTS) ", "KTS ", "s", 1, 0, 2, 1, "KT"},
    {"%(A|B)", "C", "s", 0, 0, 0, 0, "#"},
    {"%(|M)M", "M", "s", 1, 1, 1, 1, ""},
    {"%(METAR|SPECI) ", "METAR", "s", 1, 0, 5, 1, "METAR"},
    {"%(METAR|SPECI) ", "MET", "s", 0, 0, 0, 0, "#"},
    {"%<(AUTO)%s", "COR", "ss", 2, 1, 3, 1, "#|COR"},
    {"%<(AUTO) %s", "AUTO COR", "ss", 2, 1, 8, 2, "AUTO|COR"},
    {"%!XY!(A)%s", "XZ", "ss", 2, 1, 2, 2, "|Z"},
    {"%*(M|)%<3d%(SM|NM|KM) ", "M1SM ", "is", 3, 1, 5, 2, "1|SM"},
    {"%*(M|)%<3d%(SM|NM|KM) ", "10SM ", "is", 3, 1, 5, 2, "10|SM"},
    {"%*(M|)%1d/%<2d%(SM|NM) ", "M1/4SM ", "iis", 4, 1, 7, 3, "1|4|SM"},
    {"%*(M|)%1d %1d/%<2d%(SM|NM) ", "1 1/2SM ", "iiis", 5, 1, 8, 4, "1|1|2|SM"},
    {TEMP, "M05/M10 ", "sfsf", 4, 1, 8, 4, "M|5|M|10"},
    {TEMP, "12/XX ", "sfsf", 4, 1, 6, 4, "|12||-9999"},
    {TEMP, "12/ ", "sfsf", 3, 1, 4, 3, "|12||777"},
    // n: characters consumed so far
    {"%2d%n%*s%n", "12AB", "iii", 4, 1, 4, 3, "12|2|4"},
    // wind groups
    {WIND_GUST.c_str(), "27015G25KT ", "iiis", 6, 1, 11, 4, "270|15|25|KT"},
    {WIND_GUST.c_str(), "E27015G25KT ", "iiis", 6, 1, 12, 4, "270|15|25|KT"},
    {WIND_GUST.c_str(), "270//G25MPS ", "iiis", 6, 1, 12, 4, "270|-9999|25|MPS"},
    {WIND_GUST.c_str(), "27015KT ", "iiis", 3, 0, 5, 2, "270|15|777|#"},
    {WIND.c_str(), "27015 ", "iis", 4, 1, 6, 3, "270|15|"},
    {WIND.c_str(), "2701KT ", "iis", 2, 0, 3, 1, "270|777|#"},
    {"%*(VRB)%2d%!!(KTS|KT|MPS|KMH) ", "VRB03KT ", "is", 3, 1, 8, 2, "3|KT"},
    {"RVR%*d/%*s ", "RVR35/1200FT ", "", 2, 1, 13, 0, ""},
    {"R%*d%*c/%*s ", "R35L/1200FT ", "", 3, 1, 12, 0, ""},
    // surface-airways groups: missing texts of several letters, optional prefix
    {"%*!!(E)%3!M!f/%<3!M!f/%<3!M!f/%*!!(E)%2!MM!f%2!MM!f/%*!!(E)%3!M!f", "166/-04/-08/2910/M/",
     "ffffff", 9, 1, 18, 6, "166|-4|-8|29|10|-9999"},
    {"%*!!(E)%3!M!f/%<3!M!f/%<3!M!f/%*!!(E)%2!MM!f%2!MM!f", "M/M/M/MMMM/", "fffff", 7, 1, 10, 5,
     "-9999|-9999|-9999|-9999|-9999"},
    {"%*<(/)CITY %*d ", "/CITY 5 ", "", 2, 1, 8, 0, ""},
    {"%*<(/)CITY %*d ", "CITY 5 ", "", 2, 1, 7, 0, ""},
    // malformed directives fail where they stand
    {"%q", "abc", "", 0, 0, 0, 0, ""},
    {"A%3(AB", "AAB", "s", 0, 0, 1, 0, "#"},
    {"%[AB", "A", "s", 0, 0, 0, 0, "#"},
    {"%!12345678901234567890!d", "1", "i", 0, 0, 0, 0, "777"},
    {"%!1234567890123456789!d", "1", "i", 1, 1, 1, 1, "1"},
    // nothing to match
    {"", "ABC", "", -1, 0, 0, 0, ""},
};

/* How a case is run: pattern text, prepared pattern, or prepared pattern
 * with its screen answering first where it can. */
enum class Via { text, prepared, screened };

void check_case(const Case &c, parse_param *pp, Via via = Via::text) {
  Slot slots[MAX_DEST];
  int ret = 0;
  if (via != Via::text) {
    scanp_prog prog;
    scanp_compile(&prog, c.pat);
    if (via != Via::screened || !call_screen(pp, &prog, c.kinds, slots, &ret))
      ret = call_prepared(pp, &prog, c.kinds, slots);
  } else {
    ret = call_scanp(pp, c.pat, c.kinds, slots);
  }
  EXPECT_EQ(ret, c.ret);
  EXPECT_EQ(pp->matched, c.ret < 0 ? 0 : c.ret);
  EXPECT_EQ(pp->done, c.done);
  EXPECT_EQ(pp->len, c.len);
  EXPECT_EQ(pp->assigned, c.assigned);
  EXPECT_EQ(show(c.kinds, slots), c.values);
  EXPECT_EQ(pp->off, 0);
}

TEST(Scanp, PatternTable) {
  for (const Case &c : CASES) {
    SCOPED_TRACE(std::string("pattern \"") + c.pat + "\" text \"" + c.text + "\"");
    std::string text = c.text;
    parse_param pp;
    scanp_set(&pp, text.data());
    check_case(c, &pp);
  }
}

/* Runs the table against texts in buffers of exactly their length, with
 * no terminator behind them. */
void check_table_unterminated(Via via) {
  for (const Case &c : CASES) {
    SCOPED_TRACE(std::string("pattern \"") + c.pat + "\" text \"" + c.text + "\"");
    size_t n = std::strlen(c.text);
    auto buf = std::make_unique<char[]>(n);
    std::memcpy(buf.get(), c.text, n);
    parse_param pp{buf.get(), static_cast<int>(n), 0, 0, 0, 0, 0};
    check_case(c, &pp, via);
  }
}

/* The same table without terminators: the sanitizer build catches any read
 * past the end. */
TEST(Scanp, PatternTableUnterminated) { check_table_unterminated(Via::text); }

/* A prepared pattern gives what the text gives, case by case. */
TEST(Scanp, PatternTablePrepared) { check_table_unterminated(Via::prepared); }

/* What the screen answers is what the scanner gives, case by case. */
TEST(Scanp, PatternTableScreened) { check_table_unterminated(Via::screened); }

/* Reals are what the C library makes of the same characters, to the bit
 * (the sign of a negative zero included). */
TEST(Scanp, RealsAsTheLibraryReadsThem) {
  const char *texts[] = {"0", "-0", "7", "-12", "1013", "9999999", "-9999999", "16777217",
                         "123456789", "29.92", "-0.5", "1e3", "00000001"};
  for (const char *t : texts) {
    SCOPED_TRACE(t);
    std::string text = t;
    parse_param pp;
    scanp_set(&pp, text.data());
    float v = 777.0f;
    ASSERT_EQ(scanp(&pp, "%f", &v), 1);
    float want = std::strtof(t, nullptr);
    EXPECT_EQ(std::memcmp(&v, &want, sizeof v), 0) << v << " " << want;
  }
}

TEST(Scanp, MatchesFromTheCursorAndNeverMovesIt) {
  char text[] = "KXYZ 121756Z 27010KT";
  parse_param pp;
  scanp_set(&pp, text);
  char id[SCANP_CONV_MAX + 1];
  int day = 0, hhmm = 0;
  ASSERT_EQ(scanp(&pp, "%4s ", id), 1);
  EXPECT_EQ(pp.off, 0);
  scanp_inc(&pp);
  EXPECT_EQ(pp.off, 5);
  // %n counts from the cursor, not from the start of the text
  int n = 0;
  EXPECT_EQ(scanp(&pp, "%2d%4d%*(Z|UTC) %n", &day, &hhmm, &n), 4);
  EXPECT_EQ(day, 12);
  EXPECT_EQ(hhmm, 1756);
  EXPECT_EQ(n, 8);
  scanp_inc(&pp);
  EXPECT_STREQ(scanp_str(&pp), "27010KT");
}

TEST(Scanp, EndOfTextGivesMinusOneAndClearsTheCounts) {
  char text[] = "12 ";
  parse_param pp;
  scanp_set(&pp, text);
  int v = 0;
  ASSERT_EQ(scanp(&pp, "%d ", &v), 1);
  scanp_inc(&pp);
  EXPECT_EQ(pp.off, 3);
  pp.len = pp.matched = pp.assigned = pp.done = 5;
  EXPECT_EQ(scanp(&pp, "%d", &v), -1);
  EXPECT_EQ(pp.len, 0);
  EXPECT_EQ(pp.matched, 0);
  EXPECT_EQ(pp.assigned, 0);
  EXPECT_EQ(pp.done, 0);

  char empty[] = "";
  scanp_set(&pp, empty);
  EXPECT_EQ(scanp(&pp, "%d", &v), -1);
  parse_param none;
  scanp_set(&none, nullptr);
  EXPECT_EQ(scanp(&none, "%d", &v), -1);
}

TEST(Scanp, ConversionsStopAtTheBufferLimit) {
  std::string text(120, 'A');
  text += " 123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890";
  parse_param pp;
  scanp_set(&pp, text.data());
  char out[SCANP_CONV_MAX + 2];
  for (const char *pat : {"%s", "%S", "%A", "%<c", "%[/A]", "%[^ ]"}) {
    SCOPED_TRACE(pat);
    std::memset(out, '#', sizeof out);
    EXPECT_EQ(scanp(&pp, pat, out), 1);
    EXPECT_EQ(pp.len, SCANP_CONV_MAX);
    EXPECT_EQ(out[SCANP_CONV_MAX + 1], '#');  // nothing beyond limit + terminator
  }
  EXPECT_EQ(scanp(&pp, "%100s", out), 0);  // an exact width above the limit cannot be met
  scanp_off(&pp, 121);
  int v = 0;
  EXPECT_EQ(scanp(&pp, "%d", &v), 1);  // 79 digits, saturated
  EXPECT_EQ(pp.len, SCANP_CONV_MAX);
  EXPECT_EQ(v, INT_MAX);
}

TEST(Scanp, CharConversionAddsNoTerminator) {
  char text[] = "R35L/1200FT";
  parse_param pp;
  scanp_set(&pp, text);
  char out[8];
  std::memset(out, '#', sizeof out);
  int rwy = 0;
  EXPECT_EQ(scanp(&pp, "R%d%c/", &rwy, out), 2);
  EXPECT_EQ(rwy, 35);
  EXPECT_EQ(std::string(out, 3), "L##");
  std::memset(out, '#', sizeof out);
  EXPECT_EQ(scanp(&pp, "%3c", out), 1);
  EXPECT_EQ(std::string(out, 4), "R35#");
}

TEST(Scanp, CursorOperationsStayInsideTheText) {
  char text[] = "KXYZ 0VC010 RMK AO2";
  parse_param pp;
  scanp_set(&pp, text);
  EXPECT_EQ(pp.length, 19);
  scanp_inc_off(&pp, 5);
  EXPECT_EQ(scanp_get_off(&pp), 5);
  EXPECT_EQ(scanp_char(&pp, 0), '0');
  EXPECT_EQ(scanp_char(&pp, -5), 'K');
  EXPECT_EQ(scanp_char(&pp, -6), '\0');
  EXPECT_EQ(scanp_char(&pp, 14), '\0');
  EXPECT_EQ(scanp_replace(&pp, 0, 'O'), 'O');
  EXPECT_STREQ(text, "KXYZ OVC010 RMK AO2");
  EXPECT_EQ(scanp_replace(&pp, 14, 'X'), 0);
  EXPECT_EQ(scanp_replace(&pp, -6, 'X'), 0);

  // search covers the whole text, whatever the cursor
  scanp_off(&pp, 16);
  EXPECT_EQ(scanp_search(&pp, "RMK"), 1);
  EXPECT_EQ(scanp_get_off(&pp), 12);
  EXPECT_EQ(scanp_search(&pp, "SLP"), 0);
  EXPECT_EQ(scanp_get_off(&pp), 12);
  EXPECT_EQ(scanp_search(&pp, "KXYZ"), 1);
  EXPECT_EQ(scanp_get_off(&pp), 0);

  // moves are clamped to the text
  scanp_off(&pp, 500);
  EXPECT_EQ(scanp_get_off(&pp), 19);
  EXPECT_STREQ(scanp_str(&pp), "");
  scanp_inc_off(&pp, -100);
  EXPECT_EQ(scanp_get_off(&pp), 0);
}

TEST(Scanp, SearchDoesNotLookPastTheLength) {
  char text[] = "AB\0RMK";
  parse_param pp{text, 2, 0, 0, 0, 0, 0};
  EXPECT_EQ(scanp_search(&pp, "RMK"), 0);
}

TEST(Scanp, TraceOnlyAtTheDebugLevel) {
  constexpr M_type trace = 0x80000000u;
  char text[] = "27015KT 10SM";
  parse_param pp;
  scanp_set(&pp, text);
  int dir = 0, spd = 0;

  MESS_set(MESS_REMOVE_QUIET, trace);
  testing::internal::CaptureStdout();
  scanp(&pp, "%3d%2d", &dir, &spd);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

  MESS_set(MESS_ADD_QUIET, trace);
  testing::internal::CaptureStdout();
  scanp(&pp, "%3d%2d", &dir, &spd);
  std::string out = testing::internal::GetCapturedStdout();
  MESS_set(MESS_REMOVE_QUIET, trace);
  EXPECT_EQ(out,
            "     :%2d:15KT 10SM:\n"
            "     ::KT 10SM:\n"
            "SCANP:27015KT 10SM:%3d%2d:0:5:1:2:2\n");
}

TEST(Scanp, Prefix) {
  struct P {
    const char *pat;
    const char *prefix;
  } cases[] = {
      {"RVR%*d/%*s ", "RVR"},
      {"%*(RVRNO) ", "RVRNO"},
      {"%*(VRB)%2d%!!(KTS|KT|MPS|KMH) ", "VRB"},
      {"%*(SLP|SLPNO) ", "SLP"},
      {"%*(SLP)%3d", "SLP"},
      {"%(A|Q)%4f ", ""},
      {"%*!!(E)%3d", ""},
      {"%<(AUTO) ", ""},
      {"%*(M|)%<3d", ""},
      {"VV%3!///!d ", "VV"},
      {"PK WND %3d", "PK"},
      {"%d", ""},
      {"%q", ""},
  };
  for (const P &c : cases) {
    char buf[16];
    EXPECT_EQ(scanp_prefix(c.pat, buf, sizeof buf), static_cast<int>(std::strlen(c.prefix))) << c.pat;
    EXPECT_STREQ(buf, c.prefix) << c.pat;
  }
  char small[3];
  EXPECT_EQ(scanp_prefix("RVRNO", small, sizeof small), 2);
  EXPECT_STREQ(small, "RV");
}

bool admitted(const scanp_lead &l, unsigned char c) { return (l.first[c >> 6] >> (c & 63) & 1) != 0; }

/* The lead of a pattern: the bytes a text may begin with, what every
 * match begins with, and how many directives count on any other byte. */
TEST(Scanp, Lead) {
  struct L {
    const char *pat;
    const char *yes, *no; /* bytes admitted and refused */
    const char *lit;
    int plain, skipped;
    const char *stores; /* into the destinations of skipped elements ('.' nothing) */
  } cases[] = {
      {"SLP%d ", "S", "TL1 ", "SLP", 3, 0, ""},
      {"SNOINCR %*s ", "S", "N", "SNOINCR", 7, 0, ""},
      {"ABCDEFGHIJKLMNOP", "A", "B", "ABCDEFGHIJKL", 12, 0, ""},
      {"%(AO1|AO2A|AO2) ", "A", "O", "AO", 0, 0, ""},
      {"R%(VR|VV)%d", "R", "V", "RV", 1, 0, ""},
      {"%*(RNO|RM) %*d ", "R", "NM", "R", 0, 0, ""},
      {"%*(M|R|P|Q|A)%d ", "MRPQA", "B1", "", 0, 0, ""},
      /* elements that may take nothing let the next one in */
      {"%*<(/)CITY %*d ", "/C", "IT1", "", 0, 1, ""},
      {"%*(M|)%<3d%(SM|NM|KM) ", "M09-", "SA/", "", 0, 1, ""},
      {"%*!!(E)%3d%2!//!d ", "E2-", "/V.", "", 0, 1, ""},
      {"%*3!MM!d/", "M5-/", "X", "", 0, 0, ""},
      {"%*!!d%d", "5-", "X", "", 0, 1, ""},
      /* numbers, sets and words */
      {"%4f ", "0.-", "A+", "", 0, 0, ""},
      {"%4d ", "9-", ".A", "", 0, 0, ""},
      {"%D", " \t5-", "A", "", 0, 0, ""},
      {"%3[/A]%3!///!d ", "bO", "/0", "", 0, 0, ""},
      {"%[/A-+] ", "Z-+", "/0", "", 0, 0, ""},
      {"%[/N/A//]", "N/9z", "-", "", 0, 0, ""},
      {"%[^ /]", "A9", " /", "", 0, 0, ""},
      {"%s", "A/", " \n", "", 0, 0, ""},
      {" %d", " \r\n\t", "5", "", 0, 0, ""},
      /* skipped elements that store, each into its own destination */
      {"%!!(M)%<3!XX!f/%!!(M) ", "M1-.X/", "A ", "", 0, 1, "s."},
      {"%(M|)%d", "M5", "A ", "", 0, 1, "s"},
      {"%!!d%<(A)%!!F%d", "A5", "B", "", 0, 3, "i.f"},
      {"%!!d%!!d%!!d%!!d%!!d%d", "A", "", "", 0, 0, ""}, /* more than are noted */
      /* no element that must take something: every byte */
      {"%n%d", "A", "", "", 0, 0, ""},
      {"%S", "A ", "", "", 0, 0, ""},
      {"%*<(A)", "B", "", "", 0, 0, ""},
      {"%q", "A", "", "", 0, 0, ""},
      {"", "A", "", "", 0, 0, ""},
  };
  for (const L &c : cases) {
    SCOPED_TRACE(c.pat);
    scanp_prog prog;
    scanp_compile(&prog, c.pat);
    for (const char *y = c.yes; *y; y++) EXPECT_TRUE(admitted(prog.lead, *y)) << *y;
    for (const char *n = c.no; *n; n++) EXPECT_FALSE(admitted(prog.lead, *n)) << *n;
    EXPECT_EQ(std::string(prog.lead.lit, prog.lead.lit_len), c.lit);
    EXPECT_EQ(prog.lead.plain, c.plain);
    EXPECT_EQ(prog.lead.skipped, c.skipped);
    std::string stores;
    for (int i = 0; i < prog.lead.dests; i++) stores += prog.lead.store[i] != 0 ? prog.lead.store[i] : '.';
    EXPECT_EQ(stores, c.stores);
  }
  /* the elements beyond those prepared are not looked at */
  std::string long_pat;
  for (int i = 0; i < SCANP_PROG_MAX; i++) long_pat += "%*<(X)";
  long_pat += "%d";
  scanp_prog prog;
  EXPECT_EQ(scanp_compile(&prog, long_pat.c_str()), 0);
  EXPECT_TRUE(admitted(prog.lead, 'A'));
}

/* Patterns of the decoders, with their destinations. */
struct RealPattern {
const char *pat, *kinds;
};
const RealPattern REAL_PATTERNS[] = {
    {"%(METAR|SPECI|LWIS) ", "s"}, {"%4s ", "s"}, {"%*2d%4d%*(Z|UTC) ", "i"}, {"%*5d ", ""},
    {"%*!!(E)%*(VRB)%2d%*(/|G)%2d%!!(KTS|KT|MPS|KMH) ", "iis"},
    {"%*!!(E)%3d%3d%*(/|G)%2d%!!(KTS|KT|MPS|KMH) ", "iiis"},
    {"%*!!(E)%3d%2!//!d%*(/|G)%2d%!!(KTS|KT|MPS|KMH) ", "iiis"},
    {"%*!!(E)%2d%2d%!!(KTS|KT|MPS|KMH) ", "iis"}, {"%3d%*(V)%3d ", "ii"},
    {"%*(M|)%<3d%(SM|NM|KM) ", "is"}, {"%*(M|)%1d%1d/%1d%(SM|NM) ", "iiis"},
    {"%*(M|)%1d %1d/%<2d%(SM|NM) ", "iiis"}, {"%4d%*[/A] ", "i"}, {"R%*d%*c/%*s ", ""},
    {"%2d%[/A] ", "is"}, {"%[/A-+] ", "s"}, {"%1d%4[/A]%3d ", "isi"},
    {"%3[/A]%3!///!d%*[/A] ", "si"}, {"%!!(M)%<3!XX!f/%!!(M)%<3!XX!f ", "sfsf"},
    {"%(A|Q)%4f ", "sf"}, {"%4f%*(INS) ", "f"}, {"%*(SLP)%3d ", "i"},
    {"T%1d%3d%1d%3d ", "iiii"}, {"%s ", "s"}, {"%F %D %S", "fis"}, {"%<c%n%w%W", "siss"},
};

/* Decoder patterns at every group of real reports, each report also cut
 * short at every character, in buffers of exactly the text's length. The
 * sanitizer build turns any read past the end into a failure; the counts
 * must stay consistent. */
TEST(Scanp, RealReportsStayInBounds) {
  std::ifstream in(testutil::real_data("reports/metar_reports_sample.txt"));
  ASSERT_TRUE(in.good());
  std::string line;
  int reports = 0;
  while (std::getline(in, line) && reports < 60) {
    reports++;
    for (size_t cut = line.size(); cut > 0; cut--) {
      auto buf = std::make_unique<char[]>(cut);
      std::memcpy(buf.get(), line.data(), cut);
      parse_param pp{buf.get(), static_cast<int>(cut), 0, 0, 0, 0, 0};
      for (int off = 0; off < pp.length; off++) {
        if (off > 0 && buf[off - 1] != ' ') continue;
        scanp_off(&pp, off);
        for (const auto &p : REAL_PATTERNS) {
          Slot slots[MAX_DEST];
          call_scanp(&pp, p.pat, p.kinds, slots);
          ASSERT_LE(pp.len, pp.length - off) << line.substr(0, cut) << " / " << p.pat;
          ASSERT_LE(pp.assigned, pp.matched);
        }
      }
    }
  }
  EXPECT_EQ(reports, 60);
}

/* A prepared pattern and the text agree on real reports at every word:
 * count, state, stores and trace, also for a pattern longer than what is
 * prepared of it. */
TEST(Scanp, PreparedAgreesWithTextOnRealReports) {
  std::string long_pat;
  for (int i = 0; i < SCANP_PROG_MAX; i++) long_pat += "%*[/A/N] ";
  long_pat += "%d%(KT|MPS) ";
  std::vector<RealPattern> patterns(std::begin(REAL_PATTERNS), std::end(REAL_PATTERNS));
  patterns.push_back({"%4s %(A|B)%q", "ss"}); /* malformed after a match */
  patterns.push_back({long_pat.c_str(), "is"});
  std::vector<scanp_prog> progs(patterns.size());
  for (size_t i = 0; i < patterns.size(); i++)
    EXPECT_EQ(scanp_compile(&progs[i], patterns[i].pat), i + 1 < patterns.size() ? 1 : 0);

  constexpr M_type trace = 0x80000000u;
  std::ifstream in(testutil::real_data("reports/metar_reports_sample.txt"));
  ASSERT_TRUE(in.good());
  std::string line;
  int reports = 0;
  while (std::getline(in, line) && reports < 200) {
    reports++;
    parse_param pp;
    scanp_set(&pp, line.data());
    for (int off = 0; off < pp.length; off++) {
      if (off > 0 && line[off - 1] != ' ') continue;
      scanp_off(&pp, off);
      for (size_t i = 0; i < patterns.size(); i++) {
        const RealPattern &p = patterns[i];
        const bool traced = reports <= 3;
        std::string ta, tb;
        if (traced) {
          MESS_set(MESS_ADD_QUIET, trace);
          testing::internal::CaptureStdout();
        }
        Slot a[MAX_DEST], b[MAX_DEST];
        int ra = call_scanp(&pp, p.pat, p.kinds, a);
        parse_param pa = pp;
        if (traced) {
          ta = testing::internal::GetCapturedStdout();
          testing::internal::CaptureStdout();
        }
        int rb = call_prepared(&pp, &progs[i], p.kinds, b);
        if (traced) {
          tb = testing::internal::GetCapturedStdout();
          MESS_set(MESS_REMOVE_QUIET, trace);
        }
        SCOPED_TRACE(std::string(p.pat) + " at \"" + (line.c_str() + off) + "\"");
        ASSERT_EQ(ra, rb);
        ASSERT_EQ(pa.len, pp.len);
        ASSERT_EQ(pa.done, pp.done);
        ASSERT_EQ(pa.assigned, pp.assigned);
        ASSERT_EQ(show(p.kinds, a), show(p.kinds, b));
        ASSERT_EQ(ta, tb);
        if (traced) {
          ASSERT_NE(ta, "");
        }
      }
    }
  }
  EXPECT_EQ(reports, 200);
}

}  // namespace

namespace {

/* The screen answers only with what the scanner would give, on real
 * reports at every word and cut short at every character, in buffers of
 * exactly the text's length: count, state and stores. */
TEST(Scanp, ScreenAgreesWithTheScannerOnRealReports) {
  std::vector<RealPattern> patterns(std::begin(REAL_PATTERNS), std::end(REAL_PATTERNS));
  for (const RealPattern &p : std::initializer_list<RealPattern>{
           {"SLP%d ", "i"}, {"RVR%*d/%*s ", ""}, {"%(AO1|AO2A|AO2) ", "s"}, {"%*<(/)CITY %*d ", ""},
           {"VV%3!///!d ", "i"}, {"PK WND %3d", "i"}, {"%*!!(E)%3!M!f/%<3!M!f", "ff"},
           {"%*(RMK|RM) ", ""}, {"%*3!MM!d%s", "s"}, {" %d", "i"}})
    patterns.push_back(p);
  std::vector<scanp_prog> progs(patterns.size());
  for (size_t i = 0; i < patterns.size(); i++) scanp_compile(&progs[i], patterns[i].pat);

  std::ifstream in(testutil::real_data("reports/metar_reports_sample.txt"));
  ASSERT_TRUE(in.good());
  std::string line;
  int reports = 0;
  long answered = 0, partly = 0, stored = 0;
  while (std::getline(in, line) && reports < 200) {
    reports++;
    for (size_t cut = line.size(); cut > 0; cut--) {
      if (reports > 20 && cut < line.size()) break;
      auto buf = std::make_unique<char[]>(cut);
      std::memcpy(buf.get(), line.data(), cut);
      parse_param pp{buf.get(), static_cast<int>(cut), 0, 0, 0, 0, 0};
      for (int off = 0; off <= pp.length; off++) {
        if (off > 0 && off < pp.length && buf[off - 1] != ' ') continue;
        scanp_off(&pp, off);
        for (size_t i = 0; i < patterns.size(); i++) {
          parse_param ps = pp;
          int rs = 0;
          Slot screened[MAX_DEST], slots[MAX_DEST];
          if (!call_screen(&ps, &progs[i], patterns[i].kinds, screened, &rs)) {
            ASSERT_EQ(std::memcmp(&ps, &pp, sizeof ps), 0);
            continue;
          }
          answered++;
          partly += ps.len > 0;
          stored += ps.assigned > 0;
          int rr = call_prepared(&pp, &progs[i], patterns[i].kinds, slots);
          SCOPED_TRACE(std::string(patterns[i].pat) + " at \"" + line.substr(off, cut - off) + "\"");
          ASSERT_EQ(rs, rr);
          ASSERT_EQ(ps.len, pp.len);
          ASSERT_EQ(ps.matched, pp.matched);
          ASSERT_EQ(ps.assigned, pp.assigned);
          ASSERT_EQ(ps.done, pp.done);
          ASSERT_EQ(ps.off, pp.off);
          ASSERT_EQ(show(patterns[i].kinds, screened), show(patterns[i].kinds, slots));
        }
      }
    }
  }
  EXPECT_EQ(reports, 200);
  EXPECT_GT(answered, 100000);
  EXPECT_GT(partly, 100);
  EXPECT_GT(stored, 100);
}

}  // namespace
