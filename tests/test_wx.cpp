/*
 * Checks the weather-code helpers against tables of inputs and expected outputs: METAR weather
 * groups to letter codes, WMO present-weather numbers to letters and back, letter codes to English
 * words with a weight, and a list of cloud layers reduced to one cover letter and height. Each
 * test walks its table, calls the function once per row and attaches the row's input to any
 * failure message. Output buffers are filled with '#' first, so an unterminated result or a write
 * past the allowed length shows up as a mismatch.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "duver/sfc_dec.h"
#include "duver/wx_tool.h"

namespace {

// Most inputs carry a leading '!', but "BLSN" has none and still yields "BS"; "", "!" and "!R" all
// expect an empty result with a zero return.
TEST(WxMetar, GroupsToLetters) {
  struct {
    const char *metar, *letters;
  } cases[] = {
      {"!+TSRA", "TR+"},   {"!-SHSN", "SW-"},  {"!BR", "H"},      {"!VCSH", ""},
      {"!TS", "T"},        {"!RASN", "R"},     {"!-FZDZ_BR", "ZL-"}, {"!-SHRA_BR", "RW-"},
      {"BLSN", "BS"},      {"!-", "-"},        {"!+", "+"},       {"!GR", ""},
      {"!TSGR", "T"},      {"!-RABR", "R-"},   {"!FG", "F"},      {"!MIFG", "F"},
      {"!FU", "K"},        {"!DU", "D"},       {"!BCFG", "F"},    {"!-PL", "IP-"},
      {"!SG", "SG"},       {"!IC", "IC"},      {"!+SHGS", "IPW+"}, {"!DRSA", "D"},
      {"!-TSRAVC", ""},    {"!R", ""},         {"", ""},          {"!", ""},
  };
  for (const auto &c : cases) {
    char out[WX_STR_LEN];
    // The '#' fill makes STREQ fail whenever the call leaves the buffer unterminated, rather than
    // reading leftover stack bytes.
    std::memset(out, '#', sizeof out);
    EXPECT_EQ(WX_metar_weather(c.metar, out), 0);
    EXPECT_STREQ(out, c.letters) << c.metar;
  }
}

TEST(WxWmo, NumbersToLetters) {
  struct {
    int ww;
    const char *letters;
  } cases[] = {
      {-5, " "},  {0, " "},    {3, " "},     {4, "K"},      {5, "H"},      {6, "D"},   {9, "D"},
      {10, "F"},  {12, "F"},   {13, " "},    {16, " "},     {17, "T"},     {18, " "},  {27, " "},
      {28, "F"},  {29, "T"},   {30, "D"},    {35, "D"},     {36, "BS"},    {39, "BS"}, {40, "F"},
      {49, "F"},  {50, "L-"},  {52, "L"},    {55, "L+"},    {56, "ZL-"},   {57, "ZL"}, {58, "L-R"},
      {59, "LR"}, {60, "R-"},  {63, "R"},    {64, "R+"},    {66, "ZR-"},   {67, "ZR"}, {68, "R-L"},
      {69, "RL"}, {70, "S-"},  {73, "S"},    {75, "S+"},    {76, "IC"},    {77, "SG"}, {78, "IC"},
      {79, "IP"}, {80, "RW-"}, {81, "RW"},   {82, "RW+"},   {83, "RW-SW-"}, {84, "RWSW"},
      {85, "SW-"}, {86, "SW"}, {87, "IPW"},  {88, "IPW"},   {89, "A"},     {90, "A"},  {91, "R-"},
      {92, "R"},  {93, "S-"},  {94, "S"},    {95, "TRW-"},  {96, "TRW"},   {97, "TRW+"},
      {98, "TRWD"}, {99, "TRW+A"}, {100, " "}, {12345, " "},
  };
  for (const auto &c : cases) {
    char out[WX_STR_LEN];
    // Every row expects a zero return, including out-of-range numbers such as -5, 100 and 12345,
    // which expect a single space.
    EXPECT_EQ(WX_wmo_weather(c.ww, out), 0);
    EXPECT_STREQ(out, c.letters) << c.ww;
  }
}

// The input may be a letter code, a METAR group or a number as text; "61", "95" and "99" come back
// as the same number, while "83" expects 80 and "100" expects 0.
TEST(WxWmo, WeatherTextToNumber) {
  struct {
    const char *wx;
    int ww;
  } cases[] = {
      {"!-SHRA", 80}, {"RW+", 81},    {"61", 61},    {" ", 0},      {"A", 0},      {"", 0},
      {"K", 4},       {"H", 5},       {"F", 44},     {"GF", 12},    {"G", 0},      {"T", 17},
      {"T+", 97},     {"TR", 95},     {"TR+", 97},   {"TRW", 95},   {"TRW-", 95},  {"TRW+", 97},
      {"TRW+A", 99},  {"RW-", 80},    {"R+", 65},    {"R-", 61},    {"R", 63},     {"SW-", 85},
      {"SW", 86},     {"S+", 75},     {"S-", 71},    {"SG", 77},    {"SP", 77},    {"S", 73},
      {"L+", 55},     {"L-", 51},     {"L", 53},     {"ZR", 67},    {"ZR-", 66},   {"ZL", 57},
      {"ZL-", 56},    {"Z", 0},       {"BD", 7},     {"BS", 38},    {"B", 0},      {"IP", 79},
      {"IC", 78},     {"IF", 44},     {"I", 0},      {"D", 6},      {"!+TSRA", 97}, {"99", 99},
      {"95", 95},     {"83", 80},     {"100", 0},    {"!VCSH", 0},  {"RW+SW+ABCDEFGHIJ", 81},
  };
  for (const auto &c : cases) EXPECT_EQ(WX_weather_wmo(c.wx), c.ww) << c.wx;
}

TEST(WxText, WeatherTextToWords) {
  struct {
    const char *wx, *words;
    int weight;
  } cases[] = {
      {"ZL-", "light freezing rain", 3},   {"ZR", "moderate freezing rain", 2},
      {"ZR+", "heavy freezing rain", 3},   {"Z", "", 0},
      {"A", "hail", 1},                    {"K", "smoke", 1},
      {"H", "haze", 1},                    {"F", "fog", 1},
      {"GF", "ground fog", 1},             {"G", "", 0},
      {"TRW+", "heavy thunderstorm", 4},   {"TRW-", "light thunderstorm", 4},
      {"TRW", "moderate thunderstorm", 3}, {"TR+", "heavy thunderstorm", 3},
      {"TR-", "light thunderstorm", 3},    {"TR", "moderate thunderstorm", 2},
      {"T+", "heavy thunder", 2},          {"T-", "light thunder", 2},
      {"T", "thunder", 1},                 {"RW+", "heavy rain showers", 3},
      {"RW-", "light rain showers", 3},    {"RW", "moderate rain showers", 2},
      {"R+", "heavy rain", 2},             {"R-", "light rain", 2},
      {"R", "moderate rain", 1},           {"SW+", "heavy snow showers", 3},
      {"SW-", "light snow showers", 3},    {"SW", "moderate snow showers", 2},
      {"S+", "heavy snow", 2},             {"S-", "light snow", 2},
      {"SG", "snow grains", 2},            {"SP", "snow pellets", 2},
      {"S", "moderate snow", 1},           {"L+", "heavy drizzle", 2},
      {"L-", "light drizzle", 2},          {"L", "moderate drizzle", 1},
      {"BD", "blowing dust", 2},           {"BS", "blowing snow", 2},
      {"B", "", 0},                        {"IP", "ice pellets", 2},
      {"IC", "ice crystals", 2},           {"IF", "ice fog", 2},
      {"I", "", 0},                        {"D", "dust", 1},
      {"X", "", 0},                        {" ", "", 0},
      {"!-SHRA_BR", "light rain showers", 3}, {"95", "light thunderstorm", 4},
      {"99", "heavy thunderstorm", 4},     {"!VCFG", "", 0},
  };
  for (const auto &c : cases) {
    // Eight spare bytes lie past WX_TEXT_LEN so that a write reaching index WX_TEXT_LEN lands
    // inside the buffer and can be caught by the guard check below.
    char out[WX_TEXT_LEN + 8];
    std::memset(out, '#', sizeof out);
    // The return is a weight that grows with the form of the code: "TR" expects 2, "TR+" 3 and
    // "TRW+" 4, while unknown codes such as "X" or "Z" expect 0 with empty text.
    EXPECT_EQ(WX_weather_text(c.wx, out), c.weight) << c.wx;
    EXPECT_STREQ(out, c.words) << c.wx;
    // Even the longest phrase must leave the byte at WX_TEXT_LEN untouched.
    EXPECT_EQ(out[WX_TEXT_LEN], '#') << c.wx;
  }
}

// One cloud row: the layer count and cover letters placed in the report, up to five heights, the
// expected cover and height, and the expected return.
struct Layers {
  int n;
  const char *covers;
  float heights[5];
  char cover;
  float height;
  int ret;
};

TEST(WxCloud, Summary) {
  const Layers cases[] = {
      {4, "FSBO", {2000, 3500, 5000, 8000}, 'O', 5000, 0},
      {2, "SF", {3000, 5000}, 'F', 3000, 0},
      {1, "X", {100}, 'X', 100, -1},
      {0, "", {}, ' ', -9999, -1},
      {2, "CC", {-9999, -9999}, 'C', -9999, 0},
      {2, "CB", {-9999, 4000}, 'B', 4000, 0},
      {2, "BX", {1000, 300}, 'X', 300, 0},
      {3, "XFB", {100, 2000, 3000}, 'B', 3000, 0},
      {3, "148", {1200, 2500, 4000}, 'O', 2500, 0},
      {2, "0F", {-9999, 700}, 'F', 700, 0},
      {2, "93", {200, 900}, 'S', 200, 0},
      {9, "FSBOO", {1, 2, 3, 4, 5}, 'O', 3, 0},
  };
  for (const Layers &c : cases) {
    // Value-initialising zeroes the report, so cld_cover bytes past the copied letters are zero,
    // since memcpy below copies no terminator.
    SFC_report r{};
    r.num_cld = c.n;
    std::memcpy(r.cld_cover, c.covers, std::strlen(c.covers));
    for (int i = 0; i < 5; i++) r.cld_height[i] = c.heights[i];
    // Starting values that no row expects mean each row checks that both outputs are written, even
    // on the rows that return -1 (a lone 'X' layer and no layers at all).
    char cover = '?';
    float h = 0;
    EXPECT_EQ(WX_set_cloud(&r, &cover, &h), c.ret) << c.covers;
    EXPECT_EQ(cover, c.cover) << c.covers;
    EXPECT_EQ(h, c.height) << c.covers;
  }
}

}  // namespace
