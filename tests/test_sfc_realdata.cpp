/* Real feed data through the raw reader and the METAR decoder, and random
 * and mutated reports through both (fixed seeds, bounded loops). */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "duver/sfc_dec.h"
#include "duver/sfc_tool.h"
#include "raw_testutil.h"
#include "testutil.h"

namespace {

using Raw = testutil::RawReport;

/* All reports of a file that a decoder takes. */
std::vector<Raw> read_reports(const std::string &path) {
  // Reports whose format is not positive are dropped.
  return testutil::read_raw_reports(path, [](int format) { return format > 0; });
}

/* The bulletin time the decoder sees, set as a heading sets it. */
void set_hour(int hhmm) {
  // Builds a heading such as "SAXX00 XXXX 010030" for hhmm = 30. SFC_chk_locate takes the bulletin
  // hour from it, and the decoder then reads that hour. The bulletin class it returns is
  // discarded.
  char heading[40];
  snprintf(heading, sizeof heading, "SAXX00 XXXX 01%04d", hhmm);
  int bulletin = 0;
  SFC_chk_locate(heading, &bulletin);
}

// Formats 2 and 5, and any other value with the same remainder mod 8 (for example 10 or 13), go to
// the METAR decoder.
bool is_metar(int format) { return format % 8 == 2 || format % 8 == 5; }

/* Decodes text as the driver does; the text buffer may be changed. */
int decode(std::string &text, int format, int bulletin, SFC_report *r) {
  // The record is reset and its area set to "UN" before each decode. The decoder writes into
  // text's buffer, which is why callers pass copies.
  SFC_initialize(r);
  strcpy(r->area, "UN");
  return SFC_decode_METAR(text.data(), format, bulletin, r);
}

std::string describe(const SFC_report &r) {
  char line[1024];
  SFC_describe(&r, line, sizeof line);
  return line;
}

/* Bounds every decoded record keeps, whatever the input. */
void check_record(const SFC_report &r, const std::string &text) {
  // The id must keep a NUL inside its array. Weather is at most 20 characters, the comment at most
  // 99, and there are 0 to 5 cloud layers.
  EXPECT_LT(strnlen(r.id, sizeof r.id), sizeof r.id) << text;
  EXPECT_LE(strnlen(r.weather, sizeof r.weather), 20u) << text;
  EXPECT_LE(strnlen(r.comment, sizeof r.comment), 99u) << text;
  EXPECT_GE(r.num_cld, 0) << text;
  EXPECT_LE(r.num_cld, 5) << text;
}

// Loaded once into a static cache on the first call and returned as a copy. Empty lines are
// skipped.
std::vector<std::string> real_reports() {
  static std::vector<std::string> lines;
  if (lines.empty()) {
    std::string all = testutil::read_file(testutil::real_data("reports/metar_reports_sample.txt"));
    size_t p = 0;
    while (p < all.size()) {
      size_t e = all.find('\n', p);
      if (e == std::string::npos) e = all.size();
      // The trailing blank gives each line the same ending as a report from the raw reader.
      if (e > p) lines.push_back(all.substr(p, e - p) + " ");
      p = e + 1;
    }
  }
  return lines;
}

/* Restores the decoder's screening switch whatever happens in a test. */
struct ScreeningOn {
  // Runs on scope exit, including an ASSERT's early return, so screening is back on for the next
  // test.
  ~ScreeningOn() { SFC_decode_fast(1); }
};

TEST(RealData, FeedHour) {
  SFC_raw_reset();
  auto reports = read_reports(testutil::real_data("bulletins/2020010600_sao.wmo"));
  std::map<int, int> by_format;
  std::map<std::string, std::string> first; /* identifier -> decoded fields */
  std::map<std::string, int> first_ret;
  // Every report is counted by format and must have an id no longer than SFC_RAW_DATA. Only METAR
  // and SPECI formats are decoded, each at its own bulletin hour.
  for (const Raw &raw : reports) {
    by_format[raw.format]++;
    EXPECT_FALSE(raw.id.empty()) << raw.text;
    EXPECT_LE(raw.text.size(), static_cast<size_t>(SFC_RAW_DATA));
    if (!is_metar(raw.format)) continue;
    std::string text = raw.text;
    set_hour(raw.prhour);
    SFC_report r;
    int ret = decode(text, raw.format, raw.bulletin, &r);
    check_record(r, raw.text);
    // The decoded id is the first four characters of the reader's id.
    EXPECT_EQ(std::string(r.id), raw.id.substr(0, 4)) << raw.text;
    // Only the first report of each identifier is kept, so the spot checks below always see the
    // same report.
    if (!first.count(raw.id)) {
      first[raw.id] = describe(r);
      first_ret[raw.id] = ret;
    }
  }
  EXPECT_EQ(by_format[1], 2069);
  EXPECT_EQ(by_format[2], 17845); /* not the 3 lines "METAR 060000" */
  EXPECT_EQ(by_format[4], 0);
  EXPECT_EQ(by_format[5], 1080);

  /* Checked group by group against the report texts. */
  const std::pair<const char *, const char *> spot[] = {
      {"KJFK",
       "KJFK ME type=1 time=2351 cld=S5000,S25000 vis=10 pmb=1015.9 t=37.04 td=19.94 w_dir=320 "
       "w_spd=13 w_gust=20 alt=30 ptend_t=1 ptend=2.9 max6_t=42.98 min6_t=37.04 flag=1 "
       "comment=\"AO2 PK WND 32026/2306 \""},
      {"CWPE",
       "CWPE ME type=1 time=0 pmb=1003.2 t=24.26 td=17.6 w_dir=320 w_spd=13 w_gust=21 flag=1 "
       "comment=\"AO1 SOG 02 3047 PK WND 30021/2353 \""},
      {"LFPG",
       "LFPG ME type=1 time=0 cld=C vis=10 t=39.2 td=32 w_dir=150 w_spd=5 alt=30.4838 "
       "comment=\"TEMPO 4000 BR \""},
      {"MMMX",
       "MMMX ME type=1 time=2353 cld=F20000 vis=10 pmb=1017.7 t=68 td=14 w_dir=50 w_spd=3 alt=30.37 "
       "comment=\"NOSIG RMK 57007 970 8/002 HZY \""},
      {"RJTT", "RJTT ME type=1 time=0 cld=F5000 t=46.4 td=28.4 w_dir=350 w_spd=14 alt=30.3066 comment=\"NOSIG \""},
      {"HLLT", "HLLT ME type=0 time=0"},
  };
  for (auto &s : spot) {
    ASSERT_TRUE(first.count(s.first)) << s.first;
    EXPECT_EQ(first[s.first], s.second);
  }
  // HLLT is described even though its decode returned -1.
  EXPECT_EQ(first_ret["HLLT"], -1);
}

TEST(RealData, SmallBulletins) {
  const char *files[] = {"badchars.txt", "collective.txt", "collective2.txt", "first.txt", "kawn.txt",
                         "kmwn.txt",     "nullbyte.txt",   "rtd_bbb.txt",     "sa.txt"};
  for (const char *name : files) {
    SCOPED_TRACE(name);
    SFC_raw_reset();
    for (const Raw &raw : read_reports(testutil::real_data(std::string("bulletins/small/") + name))) {
      if (!is_metar(raw.format)) continue;
      std::string text = raw.text;
      SFC_report r;
      set_hour(raw.prhour);
      decode(text, raw.format, raw.bulletin, &r);
      check_record(r, raw.text);
      EXPECT_EQ(std::string(r.id), raw.id.substr(0, 4)) << raw.text;
    }
  }
  /* by hand: the report whose closing "=" never came, and the SPECI with
   * a NUL byte in its remarks */
  SFC_raw_reset();
  auto kmwn = read_reports(testutil::real_data("bulletins/small/kmwn.txt"));
  ASSERT_EQ(kmwn.size(), 1u);
  SFC_report r;
  decode(kmwn[0].text, kmwn[0].format, kmwn[0].bulletin, &r);
  EXPECT_EQ(describe(r),
            "KMWN ME type=1 time=350 cld=X0 vis=0 weather=!-SN_FZFG_BLSN t=5 td=5 w_dir=310 w_spd=37 "
            "w_gust=65 comment=\"VRY LGT ICG \"");
  // The reader is reset between files, so no heading or collective kind carries over.
  SFC_raw_reset();
  auto nul = read_reports(testutil::real_data("bulletins/small/nullbyte.txt"));
  ASSERT_EQ(nul.size(), 1u);
  decode(nul[0].text, nul[0].format, nul[0].bulletin, &r);
  EXPECT_EQ(describe(r),
            "KNZY ME type=2 time=1401 cld=O1000 vis=5 weather=!BR t=60.8 td=55.4 w_dir=170 "
            "w_spd=4 alt=29.94 comment=\"A)&HCCT01560133 \"");
}

/* Skipping tries by their first byte must not change a single field. */
TEST(RealData, ScreeningChangesNoResult) {
  // Each text is decoded with screening on and then off. The return value, the changed text buffer
  // and every byte of the record must all match. Every text is decoded as format 2.
  ScreeningOn restore;
  std::vector<std::pair<std::string, int>> texts; /* text, bulletin */
  for (const std::string &s : real_reports()) texts.push_back({s, 0});
  SFC_raw_reset();
  for (const Raw &raw : read_reports(testutil::real_data("bulletins/2020010600_sao.wmo")))
    if (is_metar(raw.format)) texts.push_back({raw.text, raw.bulletin});
  size_t differ = 0;
  for (const auto &[text, bulletin] : texts) {
    std::string a = text, b = text;
    SFC_report ra, rb;
    SFC_decode_fast(1);
    int reta = decode(a, 2, bulletin, &ra);
    SFC_decode_fast(0);
    int retb = decode(b, 2, bulletin, &rb);
    if (reta != retb || a != b || memcmp(&ra, &rb, sizeof ra) != 0) {
      // Only the first four differences are printed. The count still covers all of them.
      if (++differ < 5) ADD_FAILURE() << text << "\n" << describe(ra) << "\n" << describe(rb);
    }
  }
  EXPECT_EQ(differ, 0u);
  // More than 20000 texts shows that both sources were actually read.
  EXPECT_GT(texts.size(), 20000u);
}

/* ---- random and mutated input ---- */

const char kMetarBytes[] = "0123456789/ KTSMGVRBPAQCLRFEWSCTBKNOVC-+$=()";

std::string mutate(std::mt19937 &rng, std::string s, const std::vector<std::string> &pool) {
  // pick(0) returns 0, avoiding a modulo by zero on an empty string.
  auto pick = [&](size_t n) { return n ? static_cast<size_t>(rng() % n) : 0; };
  // Each call makes 1 to 8 edits, each chosen from the seven kinds below.
  int edits = 1 + static_cast<int>(rng() % 8);
  for (int e = 0; e < edits; e++) {
    switch (rng() % 7) {
      case 0: /* any byte at all */
        // This can write a NUL. DecoderTakesAnyText cuts its text at the first NUL before
        // decoding.
        if (!s.empty()) s[pick(s.size())] = static_cast<char>(rng() % 256);
        break;
      case 1: /* a byte that reports are made of */
        if (!s.empty()) s[pick(s.size())] = kMetarBytes[pick(sizeof kMetarBytes - 1)];
        break;
      case 2: /* drop a span */
        if (!s.empty()) {
          size_t at = pick(s.size());
          // std::string::erase clamps the count, so a span that runs past the end removes only up
          // to the end.
          s.erase(at, pick(12) + 1);
        }
        break;
      case 3: /* repeat a span */
        if (!s.empty()) {
          size_t at = pick(s.size());
          s.insert(at, s.substr(at, pick(20) + 1));
        }
        break;
      case 4: /* cut the report short */
        s.resize(pick(s.size() + 1));
        break;
      case 5: /* splice in the tail of another report */
      {
        const std::string &other = pool[pick(pool.size())];
        // The tail starts somewhere in the other report's first 40 characters.
        s += other.substr(pick(std::min<size_t>(40, other.size())));
      }
        break;
      case 6: /* a long run of digits, letters or slashes */
        // The run is 1 to 300 copies of '9', 'A', '/' or ' ', inserted at any position including
        // the end.
        s.insert(pick(s.size() + 1), std::string(pick(300) + 1, "9A/ "[rng() % 4]));
        break;
    }
  }
  return s;
}

// The fixed seed makes the 20000 inputs the same on every run. Every tenth input is random bytes 1
// to 255, under 300 long; the rest are mutated real reports.
TEST(Fuzz, DecoderTakesAnyText) {
  ScreeningOn restore;
  std::mt19937 rng(20200106);
  const auto &pool = real_reports();
  const int bulletins[] = {0, 1, 2, 9};
  for (int i = 0; i < 20000; i++) {
    std::string text;
    if (i % 10 == 0) {
      text.resize(rng() % 300);
      for (char &ch : text) ch = static_cast<char>(1 + rng() % 255);
    } else {
      text = mutate(rng, pool[rng() % pool.size()], pool);
    }
    /* the decoder takes a NUL-terminated text */
    text = std::string(text.c_str());
    int bulletin = bulletins[rng() % 4];
    int format = rng() % 2 ? 2 : 5;
    // Hours run from 0 to 2399, so invalid minutes such as 1275 are included.
    set_hour(static_cast<int>(rng() % 2400));

    std::string a = text, c = text;
    SFC_report ra, rc;
    SFC_decode_fast(1);
    int reta = decode(a, format, bulletin, &ra);
    SFC_decode_fast(0);
    int retc = decode(c, format, bulletin, &rc);
    ASSERT_TRUE(reta == 0 || reta == -1) << text;
    check_record(ra, text);
    // Decoding may change characters in the buffer but never its length.
    EXPECT_EQ(a.size(), text.size());
    ASSERT_TRUE(reta == retc && a == c && memcmp(&ra, &rc, sizeof ra) == 0)
        << "screening changed the result of: " << text;
  }
}

// Each of the 300 files is read through to EOF. Every fifth file is random bytes, under 4000 long.
// The rest are a 200- to 3199-byte slice of the feed, mutated, sometimes with a run of up to 5999
// 'K's or up to 19 NULs inserted.
TEST(Fuzz, ReaderTakesAnyFile) {
  std::mt19937 rng(1600);
  std::string feed = testutil::read_file(testutil::real_data("bulletins/2020010600_sao.wmo"));
  const auto &pool = real_reports();
  testutil::TempDir dir;
  const std::string path = dir.file("raw");
  for (int i = 0; i < 300; i++) {
    std::string raw;
    if (i % 5 == 0) {
      raw.resize(rng() % 4000);
      for (char &ch : raw) ch = static_cast<char>(rng() % 256);
    } else {
      size_t at = rng() % feed.size();
      raw = mutate(rng, feed.substr(at, 200 + rng() % 3000), pool);
      if (rng() % 4 == 0) raw.insert(rng() % (raw.size() + 1), std::string(rng() % 6000, 'K'));
      if (rng() % 4 == 0) raw.insert(rng() % (raw.size() + 1), std::string(rng() % 20, '\0'));
    }
    testutil::write_file(path, raw);
    SFC_raw_reset();
    FILE *f = fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    int bulletin = 0;
    char data[SFC_RAW_DATA + 1], id[SFC_RAW_ID + 1];
    long calls = 0;
    while (!feof(f)) {
      // Each call must consume input. More calls than the file's bytes plus 10 means the reader is
      // not advancing.
      ASSERT_LT(++calls, static_cast<long>(raw.size()) + 10) << "reader loops on input " << i;
      int format = 0;
      SFC_read_raw(f, data, id, &format, &bulletin);
      ASSERT_LE(strlen(data), static_cast<size_t>(SFC_RAW_DATA));
      ASSERT_LE(strlen(id), static_cast<size_t>(SFC_RAW_ID));
      // Formats stay between -1 and 5 and are never 3. Bulletin classes are only 0, 1, 2 or 9.
      ASSERT_TRUE(format >= -1 && format <= 5 && format != 3) << format;
      ASSERT_TRUE(bulletin == 0 || bulletin == 1 || bulletin == 2 || bulletin == 9) << bulletin;
      if (is_metar(format)) {
        SFC_report r;
        std::string text = data;
        decode(text, format, bulletin, &r);
        check_record(r, text);
      }
    }
    fclose(f);
  }
}

}  // namespace

namespace {

/* The developer tool answers "what did the decoder make of this file". */
TEST(DumpTool, PrintsTextAndFields) {
  // With -v the tool prints each report's header and text, and then the decoded fields.
  auto r = testutil::run(std::string(DUVER_DUMP_BINARY) + " -v " +
                         testutil::real_data("bulletins/small/first.txt"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("#1 format=2 bulletin=0 hour=0030\n  text=\"KSPS 302352Z 10015KT"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("\nSea level Pressure\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  KALO ME type=1 time=1 cld=F3000,S11000 vis=10 pmb=1008.8 "), std::string::npos)
      << r.out;
  // An unreadable input path makes the tool exit with status 1.
  EXPECT_EQ(testutil::run(std::string(DUVER_DUMP_BINARY) + " /nonexistent").status, 1);
}

}  // namespace
