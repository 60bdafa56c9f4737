/*
 * Converts weather reports between forms: a WMO number or a METAR group (marked by a leading '!')
 * becomes a short letter code, and a letter code becomes a WMO number or an English phrase with a
 * weight. normalise is the shared first step: text led by a digit goes through WX_wmo_weather,
 * text led by '!' through WX_metar_weather, and any other text is taken as letters already.
 * WX_weather_wmo and WX_weather_text then decide from the first few letters, read from a
 * zero-filled copy. No state is kept between calls.
 */
#include "duver/wx_tool.h"

#include <cstring>

#include "duver/string.h"

namespace {

constexpr int WMO_COPY = 9;  /* letters consulted by WX_weather_wmo, + NUL */
constexpr int TEXT_COPY = 14; /* letters consulted by WX_weather_text, + NUL */

/* Leading decimal digits of s as a number, saturating well above 99. */
int leading_number(const char *s) {
  int v = 0;
  for (; *s >= '0' && *s <= '9'; s++)
    if (v < 100000) v = v * 10 + (*s - '0');
  return v;
}

/* Brings a weather text in any form to surface-airways letters in out
 * (size bytes, zero-filled so that the characters after the letters read
 * as NUL). */
void normalise(const char *str, char *out, int size) {
  char letters[WX_STR_LEN];
  // The zero fill matters because the callers' switches read c[1] to c[4] past the letters.
  std::memset(out, 0, static_cast<size_t>(size));
  // A digit-led text is a WMO number: "63" becomes "R".
  if (str[0] >= '0' && str[0] <= '9') {
    WX_wmo_weather(leading_number(str), letters);
    str_copy(out, static_cast<size_t>(size), letters);
  } else if (str[0] == '!') {
    WX_metar_weather(str, letters);
    str_copy(out, static_cast<size_t>(size), letters);
  } else {
    str_copy(out, static_cast<size_t>(size), str);
  }
}

/* Wording for a sign: '+' heavy, '-' light, else moderate. */
const char *strength(char sign) { return sign == '+' ? "heavy " : sign == '-' ? "light " : "moderate "; }

/* Writes prefix + words into out (WX_TEXT_LEN bytes). */
void put_words(char *out, const char *prefix, const char *words) {
  str_copy(out, WX_TEXT_LEN, prefix);
  strmcat(out, words, WX_TEXT_LEN - 1);
}

}  // namespace

/*
 * A METAR group is read two letters at a time into four slots: intensity,
 * descriptor, precipitation, obscuration. The first pair not recognised
 * ends the scan, so only the first group of "!-SHRA_BR" counts, and a
 * second precipitation pair (RASN) or hail (GR) ends it too.
 */
int WX_metar_weather(const char *wx, char *wx_str) {
  // Intensity, descriptor and obscuration are single letters; precipitation can be two.
  char intensity = 0, descriptor = 0, obscuration = 0;
  const char *precip = "";
  const char *p = wx;
  if (*p == '!') p++;
  wx_str[0] = '\0';
  for (;;) {
    // A sign anywhere in the group sets the intensity; the last one wins.
    if (*p == '-' || *p == '+') {
      intensity = *p++;
      continue;
    }
    // A trailing odd letter is ignored.
    if (p[0] == '\0' || p[1] == '\0') break;
    const char a = p[0], b = p[1];
    auto is = [&](const char *pair) { return a == pair[0] && b == pair[1]; };
    const bool dry = precip[0] == '\0';
    // Returns with wx_str empty.
    if (is("VC")) return 0; /* in the vicinity: no weather at the station */
    // MI and BC are accepted but add nothing.
    if (is("MI") || is("BC")) {
    } else if (is("DR") || is("BL")) {
      descriptor = 'B';
    } else if (is("TS")) {
      descriptor = 'T';
    } else if (is("SH")) {
      descriptor = 'W';
    } else if (is("FZ")) {
      descriptor = 'Z';
    } else if (dry && is("DZ")) {
      precip = "L";
    } else if (dry && is("RA")) {
      precip = "R";
    } else if (dry && is("SN")) {
      precip = "S";
    } else if (dry && is("SG")) {
      precip = "SG";
    } else if (dry && (is("GS") || is("PE") || is("PL"))) {
      precip = "IP";
    } else if (dry && is("IC")) {
      precip = "IC";
    } else if (is("FG")) {
      obscuration = 'F';
    } else if (is("BR") || is("HZ")) {
      obscuration = 'H';
    } else if (is("SA") || is("DU")) {
      obscuration = 'D';
    } else if (is("FU")) {
      obscuration = 'K';
    } else {
      break;
    }
    p += 2;
  }

  // "-SHRA" gives "RW-", "+TSRA" "TR+", "FZRA" "ZR", "BR" "H" and "TS" alone "T"; an obscuration
  // shows only without precipitation, so "RABR" gives "R".
  char *o = wx_str;
  if (precip[0] == '\0' && obscuration != 0) {
    *o++ = obscuration;
  } else if (precip[0] == '\0' && descriptor == 'T') {
    *o++ = 'T';
  } else if (descriptor == 'W') {
    for (const char *q = precip; *q != '\0'; q++) *o++ = *q;
    *o++ = 'W';
    if (intensity != 0) *o++ = intensity;
  } else {
    if (descriptor != 0) *o++ = descriptor;
    for (const char *q = precip; *q != '\0'; q++) *o++ = *q;
    if (intensity != 0) *o++ = intensity;
  }
  *o = '\0';
  return 0;
}

int WX_wmo_weather(int wx, char *wx_str) {
  /* upper bound of each range of WMO numbers and its letters */
  static const struct {
    int upto;
    const char *letters;
  } table[] = {
      {3, " "},     {4, "K"},      {5, "H"},     {9, "D"},      {12, "F"},    {16, " "},
      {17, "T"},    {27, " "},     {28, "F"},    {29, "T"},     {35, "D"},    {39, "BS"},
      {49, "F"},    {51, "L-"},    {53, "L"},    {55, "L+"},    {56, "ZL-"},  {57, "ZL"},
      {58, "L-R"},  {59, "LR"},    {61, "R-"},   {63, "R"},     {65, "R+"},   {66, "ZR-"},
      {67, "ZR"},   {68, "R-L"},   {69, "RL"},   {71, "S-"},    {73, "S"},    {75, "S+"},
      {76, "IC"},   {77, "SG"},    {78, "IC"},   {79, "IP"},    {80, "RW-"},  {81, "RW"},
      {82, "RW+"},  {83, "RW-SW-"}, {84, "RWSW"}, {85, "SW-"},  {86, "SW"},   {88, "IPW"},
      {90, "A"},    {91, "R-"},    {92, "R"},    {93, "S-"},    {94, "S"},    {95, "TRW-"},
      {96, "TRW"},  {97, "TRW+"},  {98, "TRWD"}, {99, "TRW+A"},
  };
  const char *letters = " ";
  // The first range whose bound is at least wx wins: 62 falls under 63 and gives "R", 87 under 88
  // gives "IPW"; negatives take the first entry and numbers above 99 the default " ".
  for (const auto &r : table) {
    if (wx <= r.upto) {
      letters = r.letters;
      break;
    }
  }
  str_copy(wx_str, WX_STR_LEN, letters);
  return 0;
}

int WX_weather_wmo(const char *str) {
  char c[WMO_COPY];
  normalise(str, c, WMO_COPY);
  // Unknown letters give 0. "RW-" gives 80, and "!+TSRA", normalised to "TR+", gives 97 via the
  // last T test.
  switch (c[0]) {
    case 'K': return 4;
    case 'H': return 5;
    case 'F': return 44;
    case 'G': return c[1] == 'F' ? 12 : 0;
    case 'T':
      if (c[1] != 'R') return c[1] == '+' ? 97 : 17;
      // "TRW+A" gives 99, "TRW+" 97, and "TRW" 95.
      if (c[2] == 'W') return c[3] != '+' ? 95 : (c[4] == 'A' ? 99 : 97);
      return c[2] == '+' ? 97 : 95;
    case 'R':
      if (c[1] == 'W') return c[2] == '-' ? 80 : 81;
      return c[1] == '+' ? 65 : c[1] == '-' ? 61 : 63;
    case 'S':
      if (c[1] == 'W') return c[2] == '-' ? 85 : 86;
      if (c[1] == '+') return 75;
      if (c[1] == '-') return 71;
      return (c[1] == 'G' || c[1] == 'P') ? 77 : 73;
    case 'L': return c[1] == '+' ? 55 : c[1] == '-' ? 51 : 53;
    case 'Z':
      if (c[1] == 'R') return c[2] == '-' ? 66 : 67;
      if (c[1] == 'L') return c[2] == '-' ? 56 : 57;
      return 0;
    case 'B': return c[1] == 'D' ? 7 : c[1] == 'S' ? 38 : 0;
    case 'I': return c[1] == 'P' ? 79 : c[1] == 'C' ? 78 : c[1] == 'F' ? 44 : 0;
    case 'D': return 6;
    default: return 0;
  }
}

int WX_weather_text(const char *str, char *out_str) {
  char c[TEXT_COPY];
  normalise(str, c, TEXT_COPY);
  // out_str stays empty and 0 is returned when the letters are not known.
  out_str[0] = '\0';
  auto say = [&](const char *words, int weight) {
    str_copy(out_str, WX_TEXT_LEN, words);
    return weight;
  };
  // A '+' or '-' gives heavy or light wording and the higher weight; anything else gives moderate
  // and the lower one.
  auto say_strength = [&](char sign, const char *words, int signed_weight, int plain_weight) {
    put_words(out_str, strength(sign), words);
    return (sign == '+' || sign == '-') ? signed_weight : plain_weight;
  };
  switch (c[0]) {
    case 'A': return say("hail", 1);
    case 'K': return say("smoke", 1);
    case 'H': return say("haze", 1);
    case 'F': return say("fog", 1);
    case 'G': return c[1] == 'F' ? say("ground fog", 1) : 0;
    case 'T':
      // "TRW+" gives "heavy thunderstorm" with weight 4, "TR" "moderate thunderstorm" with weight
      // 2.
      if (c[1] == 'R' && c[2] == 'W') return say_strength(c[3], "thunderstorm", 4, 3);
      if (c[1] == 'R') return say_strength(c[2], "thunderstorm", 3, 2);
      if (c[1] == '+') return say("heavy thunder", 2);
      if (c[1] == '-') return say("light thunder", 2);
      return say("thunder", 1);
    case 'R':
      if (c[1] == 'W') return say_strength(c[2], "rain showers", 3, 2);
      // "R" gives "moderate rain" with weight 1, since c[1] is the zero fill.
      return say_strength(c[1], "rain", 2, 1);
    case 'S':
      if (c[1] == 'W') return say_strength(c[2], "snow showers", 3, 2);
      if (c[1] == 'G') return say("snow grains", 2);
      if (c[1] == 'P') return say("snow pellets", 2);
      return say_strength(c[1], "snow", 2, 1);
    case 'L': return say_strength(c[1], "drizzle", 2, 1);
    case 'Z':
      if (c[1] == 'R' || c[1] == 'L') return say_strength(c[2], "freezing rain", 3, 2);
      return 0;
    case 'B':
      if (c[1] == 'D') return say("blowing dust", 2);
      if (c[1] == 'S') return say("blowing snow", 2);
      return 0;
    case 'I':
      if (c[1] == 'P') return say("ice pellets", 2);
      if (c[1] == 'C') return say("ice crystals", 2);
      if (c[1] == 'F') return say("ice fog", 2);
      return 0;
    case 'D': return say("dust", 1);
    default: return 0;
  }
}
