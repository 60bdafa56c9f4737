/* Converted surface data files: every layout byte for byte, header
 * read-back, append rules, netCDF contents and failing writes. */
#include <gtest/gtest.h>
#include <netcdf.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <cstring>
#include <string>
#include <vector>

#include "duver/sfc_read.h"
#include "sfc_fixtures.h"
#include "testutil.h"

using testutil::read_file;
using testutil::TempDir;
using testutil::write_file;

namespace {

// Fixture for the converted-file tests: each test writes into its own TempDir, and TearDown passes
// -1 to SFC_close after every test. AppendRefusedForXmlQuorixAndMissingFiles expects that call to
// return -1 when nothing is open.
class SfcFiles : public ::testing::Test {
 protected:
  // Runs after every test, including those that stop early on a failed ASSERT and leave a
  // descriptor open.
  void TearDown() override { SFC_close(-1); }

  /* Creates a file of the type with a header and the records; returns the
   * file's bytes. */
  std::string create(int type, const std::vector<SFC_report> &recs, const Date &date = JAN5_12,
                     const char *label = JAN5_12_LABEL, const std::string &name = "out") {
    // The file name is kept in the member path so that a test can reopen the same file after
    // create returns, as the append tests do.
    path = dir.file(name);
    create_file(path, type, recs, date, label);
    return read_file(path);
  }

  /* The line a single record gives in a text layout (header dropped). */
  std::string line(int type, const SFC_report &r, const Date &date = JAN5_12) {
    std::string all = create(type, {r}, date);
    // Files of type SFC_ZEL and SFC_ZEL4 begin with two lines, the magic line and the date line.
    // The other text layouts begin with the date line alone, so one newline is skipped. For
    // example, "ZELSFC\n1200Z  5 JAN 24\nrecord" yields "record".
    size_t skip = (type == SFC_ZEL4 || type == SFC_ZEL) ? 2 : 1;
    size_t pos = 0;
    // Each find moves pos just past the next newline, so after the loop pos is the first byte of
    // the first record line.
    for (size_t i = 0; i < skip; ++i) pos = all.find('\n', pos) + 1;
    // Everything after the header is kept, so an XML result also ends with the closing "</zelsfc>"
    // line, as XmlCloudLayersAndEscapedText expects.
    return all.substr(pos);
  }

  TempDir dir;
  std::string path;
};

/* ---- text and XML layouts, byte for byte ---- */

TEST_F(SfcFiles, LayoutsMatchGoldenFiles) {
  // Pairs an output type with the golden file it must equal, read from the test data directory
  // under out/.
  struct Case {
    int type;
    const char *golden;
  } cases[] = {
      {SFC_ZEL, "zel.txt"},     {SFC_ZEL4, "zel4.txt"}, {SFC_ZEL3, "zel3.txt"},
      {SFC_SHORT, "short.txt"}, {SFC_XML, "xml.txt"},
  };
  // Each layout writes the same two records, one full and one blank, so any difference in field
  // order, width or missing-value text shows up as a byte mismatch.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.golden);
    EXPECT_EQ(create(c.type, {full_report(), blank_report("CYYZ")}),
              read_file(testutil::data_path(std::string("out/") + c.golden)));
  }
}

/* One changed field on an empty record, the whole record line compared. */
TEST_F(SfcFiles, TextValuesRoundScaleAndWiden) {
  // Each case starts from blank_report("CYYZ"), changes one field through set, and compares the
  // whole record line. For example, an altimeter of 30.02 is 3002 in hundredths and loses its
  // leading 3, so it prints as "  2.". A ZEL4 pressure of 1050.0 prints as 500, which is 50.0 in
  // tenths, while 1050.1 keeps all of 10501. ZEL3 drops the leading digit, so 940.5 prints as 405.
  // A wind of 273 degrees at 105 knots gives 270105: the direction in tens followed by three speed
  // digits.
  struct Case {
    const char *name;
    int type;
    void (*set)(SFC_report &);
    const char *expect;
  } cases[] = {
      {"temperature rounds toward zero", SFC_SHORT, [](SFC_report &r) { r.t = -3.7f; },
       "CYYZ  -3.-99.-999.-99.\n"},
      {"dew point rounds up", SFC_SHORT, [](SFC_report &r) { r.td = 55.5f; },
       "CYYZ -99. 56.-999.-99.\n"},
      {"direction missing, speed given", SFC_SHORT, [](SFC_report &r) { r.w_spd = 15; },
       "CYYZ -99.-99.-999.-99.\n"},
      {"speed missing, direction given", SFC_SHORT, [](SFC_report &r) { r.w_dir = 270; },
       "CYYZ -99.-99.-999.-99.\n"},
      {"calm wind", SFC_SHORT, [](SFC_report &r) { r.w_dir = r.w_spd = 0; },
       "CYYZ -99.-99.0000.-99.\n"},
      {"altimeter 30.02 drops the leading digit", SFC_SHORT, [](SFC_report &r) { r.alt = 30.02f; },
       "CYYZ -99.-99.-999.  2.\n"},
      {"temperature of four digits widens", SFC_SHORT, [](SFC_report &r) { r.t = 1000; },
       "CYYZ 1000.-99.-999.-99.\n"},
      {"direction missing zel4", SFC_ZEL4, [](SFC_report &r) { r.w_spd = 15; },
       "CYYZ -99 -99 -999 -99 -99 -99 -99M - $\n"},
      {"105 knots as six digits", SFC_ZEL4, [](SFC_report &r) { r.w_dir = 273, r.w_spd = 105; },
       "CYYZ -99 -99 270105 -99 -99 -99 -99M - $\n"},
      {"direction beyond any wind", SFC_ZEL4, [](SFC_report &r) { r.w_dir = 1e9f, r.w_spd = 5; },
       "CYYZ -99 -99 -999 -99 -99 -99 -99M - $\n"},
      {"direction in tens, speed in two digits", SFC_ZEL4,
       [](SFC_report &r) { r.w_dir = 275, r.w_spd = 5; }, "CYYZ -99 -99 2705 -99 -99 -99 -99M - $\n"},
      {"pressure 1050.0 modulo 1000 zel4", SFC_ZEL4, [](SFC_report &r) { r.pmb = 1050.0f; },
       "CYYZ -99 -99 -999 -99 500 -99 -99M - $\n"},
      {"pressure 1050.1 whole zel4", SFC_ZEL4, [](SFC_report &r) { r.pmb = 1050.1f; },
       "CYYZ -99 -99 -999 -99 10501 -99 -99M - $\n"},
      {"pressure 940.5 whole zel4", SFC_ZEL4, [](SFC_report &r) { r.pmb = 940.5f; },
       "CYYZ -99 -99 -999 -99 9405 -99 -99M - $\n"},
      {"pressure 1050.0 zel3", SFC_ZEL3, [](SFC_report &r) { r.pmb = 1050.0f; },
       "CYYZ -99.-99.-999.-99.500.-99.-99 . .\n"},
      {"pressure 1050.1 zel3", SFC_ZEL3, [](SFC_report &r) { r.pmb = 1050.1f; },
       "CYYZ -99.-99.-999.-99.1501.-99.-99 . .\n"},
      {"pressure 940.5 zel3", SFC_ZEL3, [](SFC_report &r) { r.pmb = 940.5f; },
       "CYYZ -99.-99.-999.-99.405.-99.-99 . .\n"},
      {"visibility 4.99 zel4", SFC_ZEL4, [](SFC_report &r) { r.vis = 4.99f; },
       "CYYZ -99 -99 -999 -99 -99 4.99 -99M - $\n"},
      {"visibility 5 zel4", SFC_ZEL4, [](SFC_report &r) { r.vis = 5; },
       "CYYZ -99 -99 -999 -99 -99 5.0 -99M - $\n"},
      {"visibility 4.99 zel3", SFC_ZEL3, [](SFC_report &r) { r.vis = 4.99f; },
       "CYYZ -99.-99.-999.-99.-99. 49.-99 . .\n"},
      {"visibility 99 zel3", SFC_ZEL3, [](SFC_report &r) { r.vis = 99; },
       "CYYZ -99.-99.-999.-99.-99. 99.-99 . .\n"},
      {"visibility 150 zel3", SFC_ZEL3, [](SFC_report &r) { r.vis = 150; },
       "CYYZ -99.-99.-999.-99.-99. 99.-99 . .\n"},
      {"single layer zel3 summary", SFC_ZEL3,
       [](SFC_report &r) { r.num_cld = 1, r.cld_height[0] = 800, r.cld_cover[0] = 'X'; },
       "CYYZ -99.-99.-999.-99.-99.-99.  8X. .\n"},
      {"layer with digit cover and missing height zel4", SFC_ZEL4,
       [](SFC_report &r) {
         // Two layers are counted, but only the first has a height: 1200 ft appears as "12:4", and
         // the second layer's missing height appears as "-99O".
         r.num_cld = 2, r.cld_height[0] = 1200, r.cld_cover[0] = '4', r.cld_cover[1] = 'O';
       },
       "CYYZ -99 -99 -999 -99 -99 -99 12:4,-99O - $\n"},
      {"negative tendency zel4", SFC_ZEL4,
       [](SFC_report &r) { r.ptend_t = 7, r.ptend = -2.5f; },
       "CYYZ -99 -99 -999 -99 -99 -99 -99M - P7-25 $\n"},
      {"negative tendency zel3", SFC_ZEL3, [](SFC_report &r) { r.ptend_t = 7, r.ptend = -2.5f; },
       "CYYZ -99.-99.-999.-99.-99.-99.-99 . .P725.\n"},
      {"tendency characteristic out of its code", SFC_ZEL3,
       [](SFC_report &r) { r.ptend_t = 30000000, r.ptend = 1; },
       "CYYZ -99.-99.-999.-99.-99.-99.-99 . .P3000000010.\n"},
      {"zero rain is a group", SFC_ZEL4, [](SFC_report &r) { r.rain6 = 0; },
       "CYYZ -99 -99 -999 -99 -99 -99 -99M - r 0 $\n"},
      {"empty weather still holds its field", SFC_ZEL4, [](SFC_report &r) { r.weather[0] = 0; },
       "CYYZ -99 -99 -999 -99 -99 -99 -99M - $\n"},
      {"time kept", SFC_ZEL4, [](SFC_report &r) { r.time = 5; },
       "CYYZ -99 -99 -999 -99 -99 -99 -99M - @0005 $\n"},
  };
  // SCOPED_TRACE tags each failure with the case name, so a mismatch inside the loop names the
  // case that caused it.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    SFC_report r = blank_report("CYYZ");
    // The lambda changes only the one field under test, and every other field keeps its blank
    // value, so the expected line differs from an empty line in that field alone.
    c.set(r);
    EXPECT_EQ(line(c.type, r), c.expect);
  }
}

// In ZEL3, the single extreme-temperature group is chosen by the hour in the file's date. Hours 0
// to 9 and 22 onward give the maximum (80), and hours 10 to 21 give the minimum (59). The table
// sits on both edges, 9/10 and 21/22.
TEST_F(SfcFiles, Zel3ExtremeTemperatureFollowsFileHour) {
  SFC_report r = blank_report("CYYZ");
  r.max_t = 80;
  r.min_t = 59;
  struct Case {
    int hour;
    const char *expect;
  } cases[] = {{0, "T80."}, {9, "T80."}, {10, "T59."}, {12, "T59."}, {21, "T59."}, {22, "T80."}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.hour);
    // Each case writes a new file whose date differs only in its hour, so the rest of the line
    // stays the same.
    EXPECT_EQ(line(SFC_ZEL3, r, make_date(2024, 1, 5, c.hour, 0)),
              std::string("CYYZ -99.-99.-999.-99.-99.-99.-99 . .") + c.expect + "\n");
  }
}

// XML writes one attribute pair per cloud layer, and a blank cover character comes out as "M". The
// characters <, & and " in the comment are written as entities. line keeps the closing tag, so it
// is part of the expected text.
TEST_F(SfcFiles, XmlCloudLayersAndEscapedText) {
  SFC_report r = blank_report("CYYZ");
  r.num_cld = 2;
  r.cld_height[0] = 1500;
  r.cld_cover[0] = 'F';
  r.cld_cover[1] = ' ';
  r.cld_height[1] = 3000;
  strcpy(r.comment, "A<B & \"C\"");
  EXPECT_EQ(line(SFC_XML, r),
            "<obs id=\"CYYZ\" ncld=\"2\" cld_hgt_1.ft=\"1500\" cld_cov_1=\"F\" "
            "cld_hgt_2.ft=\"3000\" cld_cov_2=\"M\" comment=\"A&lt;B &amp; &quot;C&quot;\" />\n"
            "</zelsfc>\n");
}

/* Text fields without terminators, absurd counts and values that do not
 * fit: every layout stays within the record and within its line. */
TEST_F(SfcFiles, BadRecordsStayBounded) {
  // Every text field is filled to its full size with no terminator, and the counts and values are
  // far beyond range. The checks below expect each layout to cut these down rather than run past
  // the record.
  SFC_report r = blank_report("");
  memset(r.id, 'I', sizeof r.id);
  memset(r.area, 'A', sizeof r.area);
  memset(r.weather, 'W', sizeof r.weather);
  memset(r.comment, 'C', sizeof r.comment);
  // The newline inside the comment is expected back as a space at the same position (see
  // comment[50] below), so the record stays on one line.
  r.comment[50] = '\n';
  r.num_cld = 99;
  for (float &h : r.cld_height) h = 1e30f;
  r.t = 1e30f;
  r.alt = -1e30f;
  r.pmb = 3e9f;
  // The expected cut-off lengths: the ZEL line carries 11 identifier characters, 21 weather
  // characters and 100 comment characters.
  const std::string id(11, 'I'), wx(21, 'W');
  std::string comment(100, 'C');
  comment[50] = ' ';

  std::string zel = line(SFC_ZEL, r);
  EXPECT_EQ(zel.rfind(id + " ", 0), 0u) << zel;
  EXPECT_NE(zel.find(" " + wx + " #" + comment + " $\n"), std::string::npos) << zel;
  // Exactly one newline means neither the oversized comment nor the embedded newline split the
  // record.
  EXPECT_EQ(std::count(zel.begin(), zel.end(), '\n'), 1);
  // num_cld is 99, yet four commas separate at most five layers.
  EXPECT_EQ(std::count(zel.begin(), zel.end(), ','), 4); /* five layers at most */

  /* Beyond any integer: written as missing. */
  EXPECT_EQ(line(SFC_SHORT, r), id + " -99.-99.-999.-99.\n");

  // XML also limits the layer count: ncld is written as 5 and no sixth layer attribute appears.
  std::string xml = line(SFC_XML, r);
  EXPECT_NE(xml.find("<obs id=\"" + id + "\" "), std::string::npos);
  EXPECT_NE(xml.find("ncld=\"5\" "), std::string::npos);
  EXPECT_EQ(xml.find("cld_hgt_6"), std::string::npos);
  EXPECT_NE(xml.find("wx=\"" + wx + "\" "), std::string::npos);

  // QUORIX output is a 22-byte header followed by one 64-byte record. Its 7-byte identifier and
  // 10-byte weather fields take the first characters with no terminator.
  std::string q = create(SFC_QUORIX, {r}, make_date(2024, 1, 5, 12, 0, 0));
  ASSERT_EQ(q.size(), 22u + 64u);
  EXPECT_EQ(q.substr(22, 7), std::string(7, 'I'));
  EXPECT_EQ(q.substr(22 + 14, 10), std::string(10, 'W')); /* no room for a terminator */
}

/* ---- quorix ---- */

std::string le16(int v) {
  // Builds a 16-bit little-endian word, low byte first. For example, 0x4019 gives the bytes 0x19
  // then 0x40, and -3 gives 0xFD then 0xFF, its two's-complement form.
  std::string s(2, '\0');
  s[0] = (char)(v & 0xFF);
  s[1] = (char)((v >> 8) & 0xFF);
  return s;
}

// Joins the little-endian words in order, to write the 20 numeric words of a QUORIX record as
// expected bytes.
std::string words(std::initializer_list<int> vals) {
  std::string s;
  for (int v : vals) s += le16(v);
  return s;
}

// The header for 2003-02-01 07:05:09 is "DATE:02/01/03 07:05:09", with month first and a two-digit
// year. Each record is a 7-byte identifier, a 7-byte WMO number, 10 bytes of weather, and then 20
// little-endian words: 7 + 7 + 10 + 40 = 64 bytes.
TEST_F(SfcFiles, QuorixHeaderAndRecordsByteForByte) {
  std::string file = create(SFC_QUORIX, {full_report(), blank_report("CYYZ")},
                            make_date(2003, 2, 1, 7, 5, 9));
  std::string header = "DATE:02/01/03 07:05:09";
  std::string a = std::string("KXYZ\0\0\0", 7) + std::string("72503\0\0", 7) +
                  std::string("-RA\0\0\0\0\0\0\0", 10) +
                  words({1756, 9999, 72, 55, 270, 15, 25, 2992, 10165, 9999, 9999, 9999, 4070,
                         -7390, 0, 1000, 0x4019, 0x2032, 0x6078, 9});
  // In the blank record, every word is 9999 except the fifteenth, which is 0.
  std::string b = std::string("CYYZ\0\0\0", 7) + std::string("99999\0\0", 7) +
                  std::string(10, '\0') +
                  words({9999, 9999, 9999, 9999, 9999, 9999, 9999, 9999, 9999, 9999, 9999, 9999,
                         9999, 9999, 0, 9999, 9999, 9999, 9999, 9999});
  // Guards the byte arithmetic above, so that a wrong expected record fails here rather than as a
  // confusing comparison of the whole file.
  ASSERT_EQ(a.size(), 64u);
  EXPECT_EQ(file, header + a + b);
}

// With no records and a date that gives no minutes or seconds, the header is still 22 bytes, with
// ":00:00" filled in.
TEST_F(SfcFiles, QuorixHeaderKeepsTwentyTwoBytesWhenPartsAreMissing) {
  std::string file = create(SFC_QUORIX, {}, make_date(2024, 12, 31, 18));
  EXPECT_EQ(file, "DATE:12/31/24 18:00:00");
}

// Offsets count from the start of the record, just after the 22-byte header. Byte 7 is the WMO
// text, byte 14 the weather, and the words begin at byte 24, so offset 28 is the third word and 56
// to 60 are the cloud words. As a worked number, a height of 4500 ft with a digit cover is stored
// as 45, in hundreds of feet.
TEST_F(SfcFiles, QuorixFieldsAndCloudWords) {
  struct Case {
    const char *name;
    void (*set)(SFC_report &);
    int offset;
    std::string bytes;
  } cases[] = {
      {"WMO number below 10000 gets leading zeros", [](SFC_report &r) { r.wmo = 1234; }, 7,
       std::string("01234\0\0", 7)},
      {"WMO number out of five digits is missing", [](SFC_report &r) { r.wmo = 1234567; }, 7,
       std::string("99999\0\0", 7)},
      {"SA weather letters are kept whole", [](SFC_report &r) { strcpy(r.weather, "R-F"); }, 14,
       std::string("R-F\0\0\0\0\0\0\0", 10)},
      {"clear layer is 0", [](SFC_report &r) { r.cld_height[0] = 0, r.cld_cover[0] = 'C'; }, 56,
       le16(0)},
      {"few", [](SFC_report &r) { r.cld_height[1] = 2000, r.cld_cover[1] = 'F'; }, 58,
       le16(0x1014)},
      {"obscured", [](SFC_report &r) { r.cld_height[2] = 100, r.cld_cover[2] = 'X'; }, 60,
       le16(0x7001)},
      {"digit cover keeps the height alone",
       [](SFC_report &r) { r.cld_height[0] = 4500, r.cld_cover[0] = '7'; }, 56, le16(45)},
      {"height beyond the cover bits is missing",
       [](SFC_report &r) { r.cld_height[0] = 500000, r.cld_cover[0] = 'S'; }, 56, le16(9999)},
      {"visibility that does not fit 16 bits", [](SFC_report &r) { r.vis = 400; }, 54,
       le16(9999)},
      {"negative temperature", [](SFC_report &r) { r.t = -3.7f; }, 28, le16(-3)},
      {"elevation that does not fit", [](SFC_report &r) { r.elev = 40000; }, 62, le16(9999)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    SFC_report r = blank_report("CYYZ");
    c.set(r);
    std::string file = create(SFC_QUORIX, {r}, make_date(2024, 1, 5, 12, 0, 0));
    // 86 = 22 + 64: one header and one record, whatever the field values.
    ASSERT_EQ(file.size(), 86u);
    EXPECT_EQ(file.substr(22 + c.offset, c.bytes.size()), c.bytes);
  }
}

/* ---- open, header read-back, append ---- */

TEST_F(SfcFiles, ChktypeTellsFilesApart) {
  // A real SFC_CDF2 file is written first so the netCDF case can test genuine file bytes rather
  // than a hand-made header.
  create(SFC_CDF2, {full_report()}, JAN5_12, JAN5_12_LABEL, "cdf2");
  struct Case {
    const char *name;
    std::string content;
    int type;
  } cases[] = {
      {"date line", "1200Z  5 JAN 24\n", SFC_ZEL3},
      {"date line with a blank", " 5 JAN 24\n", SFC_ZEL3},
      {"magic line", "ZELSFC\n1200Z  5 JAN 24\n", SFC_ZEL4},
      {"netCDF surface file", read_file(dir.file("cdf2")), SFC_CDF2},
      {"C but not netCDF", "CDF garbage", -1},
      {"xml", "<zelsfc date=\"x\">\n", -1},
      {"quorix", "DATE:02/01/03 07:05:09", -1},
      {"empty", "", -1},
  };
  // All content cases reuse one file name, and each write_file replaces the previous content. XML,
  // QUORIX, a false "CDF" start and an empty file are all expected to give -1.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    write_file(dir.file("f"), c.content);
    EXPECT_EQ(SFC_chktype(dir.file("f").c_str()), c.type);
  }
  // A file that does not exist gives -1, the same as an unrecognised one.
  EXPECT_EQ(SFC_chktype(dir.file("absent").c_str()), -1);
}

TEST_F(SfcFiles, TextHeaderReadBack) {
  // The file uses CRLF line endings, yet the date is expected back without the carriage return.
  write_file(dir.file("z"), "ZELSFC\r\n1800Z  5 JAN 24\r\nKXYZ 721 $\n");
  int type = 0;
  int fd = SFC_open(dir.file("z").c_str(), SFC_READ, &type);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(type, SFC_ZEL4);
  SFC_info info = make_info(Date{}, "");
  // num_stat is preset so the test can see that SFC_getinfo overwrites it with MISSING, since the
  // text header carries no station count.
  info.num_stat = 5;
  EXPECT_EQ(SFC_getinfo(fd, &info), 0);
  EXPECT_STREQ(info.datim, "1800Z  5 JAN 24");
  EXPECT_EQ(info.num_stat, MISSING);
  // The year is expected in full, 2024, from the two-digit "24" on the date line.
  EXPECT_EQ(info.date.year, 2024);
  EXPECT_EQ(info.date.month, 1);
  EXPECT_EQ(info.date.day, 5);
  EXPECT_EQ(info.date.hour, 18);
  EXPECT_EQ(info.date.min, 0);
  SFC_report r = blank_report("X");
  int n = 0;
  // A descriptor opened with SFC_READ refuses writes, and the last check confirms that the file is
  // left byte for byte unchanged.
  EXPECT_EQ(SFC_write(fd, &r, 1, &n), -1); /* opened for reading */
  EXPECT_EQ(SFC_close(fd), 0);
  EXPECT_EQ(read_file(dir.file("z")), "ZELSFC\r\n1800Z  5 JAN 24\r\nKXYZ 721 $\n");
}

// SFC_APPEND reports in type the layout the file is continued in, which depends on the file rather
// than on the request. A ZEL or ZEL4 file continues as SFC_ZEL4, and a SHORT or ZEL3 file
// continues as SFC_ZEL3.
TEST_F(SfcFiles, AppendContinuesTextFilesInTheirOwnLayout) {
  struct Case {
    int created, requested, continued;
  } cases[] = {
      {SFC_ZEL, SFC_ZEL, SFC_ZEL4},
      {SFC_ZEL4, SFC_ZEL, SFC_ZEL4},
      {SFC_SHORT, SFC_SHORT, SFC_ZEL3},
      {SFC_ZEL3, SFC_ZEL, SFC_ZEL3},
  };
  SFC_report r = full_report();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.created);
    std::string before = create(c.created, {r});
    // line() itself calls create on the same path, so this step rewrites the file in the continued
    // layout.
    std::string expect_line = line(c.continued, r);
    // The file is created again in the original layout, because the line() call above replaced it.
    create(c.created, {r});
    int type = c.requested;
    int fd = SFC_open(path.c_str(), SFC_APPEND, &type);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(type, c.continued);
    /* the header is read back: the file's own label and hour */
    SFC_info info = make_info(Date{}, "");
    EXPECT_EQ(SFC_getinfo(fd, &info), 0);
    EXPECT_STREQ(info.datim, JAN5_12_LABEL);
    EXPECT_EQ(info.date.hour, 12);
    // An appended file already has its header, so SFC_putinfo on it returns -1.
    EXPECT_EQ(SFC_putinfo(fd, &info), -1); /* no second header */
    int n = 0;
    EXPECT_EQ(SFC_write(fd, &r, 1, &n), 0);
    EXPECT_EQ(SFC_close(fd), 0);
    // The appended record must match a record written in the continued layout, placed after the
    // original bytes.
    EXPECT_EQ(read_file(path), before + expect_line);
  }
}

// Appending to XML and QUORIX files is refused at open, and the calls that follow on the -1
// descriptor fail without touching the file.
TEST_F(SfcFiles, AppendRefusedForXmlQuorixAndMissingFiles) {
  for (int type : {SFC_XML, SFC_QUORIX}) {
    SCOPED_TRACE(type);
    std::string before = create(type, {full_report()});
    int t = type;
    EXPECT_EQ(SFC_open(path.c_str(), SFC_APPEND, &t), -1);
    SFC_report r = full_report();
    int n = 0;
    EXPECT_EQ(SFC_write(-1, &r, 1, &n), -1);
    EXPECT_EQ(SFC_close(-1), -1);
    EXPECT_EQ(read_file(path), before);
  }
  int t = SFC_ZEL;
  EXPECT_EQ(SFC_open(dir.file("absent").c_str(), SFC_APPEND, &t), -1);
  // Even in a directory where creation works, SFC_CREATE with type 0 is expected to fail.
  t = 0;
  EXPECT_EQ(SFC_open(dir.file("absent").c_str(), SFC_CREATE, &t), -1);
}

// The closing "</zelsfc>" line is written when a created file is closed. Opening the file for
// reading and closing it must not add a second closing line.
TEST_F(SfcFiles, XmlClosingLineOnlyWhenCreated) {
  std::string file = create(SFC_XML, {});
  EXPECT_EQ(file, "<zelsfc date=\"1200Z  5 JAN 24\">\n</zelsfc>\n");
  int t = SFC_XML;
  int fd = SFC_open(path.c_str(), SFC_READ, &t);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(SFC_close(fd), 0);
  EXPECT_EQ(read_file(path), file);
}

/* ---- failing writes ---- */

/* A file-size limit makes the disk "full" for this process: writes past it
 * fail with EFBIG instead of raising SIGXFSZ. */
class FileSizeLimit {
 public:
  // Saves the current limit and the SIGXFSZ handler, ignores the signal, and lowers only the soft
  // limit, keeping the hard one. Ignoring SIGXFSZ is what turns an oversized write into an EFBIG
  // error instead of the end of the process.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    handler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit lim = old_;
    lim.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lim);
  }
  // Restores the saved limit and handler, so later tests and the stderr capture file can grow
  // again.
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    signal(SIGXFSZ, handler_);
  }

 private:
  // The limits saved before the constructor changed them.
  rlimit old_;
  // The SIGXFSZ disposition saved before it was set to SIG_IGN.
  sighandler_t handler_;
};

// Each output type is written under a 4096-byte limit until writes fail. The expected results are
// a -1 from SFC_close and a message that names the file.
TEST_F(SfcFiles, FailedWritesAreReported) {
  SFC_report r = full_report();
  for (int type : {SFC_ZEL, SFC_SHORT, SFC_XML, SFC_QUORIX, SFC_CDF2}) {
    SCOPED_TRACE(type);
    std::string name = dir.file("full" + std::to_string(type));
    testing::internal::CaptureStderr();
    int failures = 0, closed = 0;
    {
      // The limit lives in this inner block, so it is lifted before stderr is read and before the
      // next type starts.
      FileSizeLimit limit(4096);
      int t = type;
      int fd = SFC_open(name.c_str(), SFC_CREATE, &t);
      ASSERT_NE(fd, -1);
      SFC_info info = make_info(JAN5_12, JAN5_12_LABEL);
      SFC_putinfo(fd, &info);
      // Counts each call to SFC_write that returns nonzero. 1000 full records are more than the
      // 4096-byte limit allows.
      for (int n = 0; n < 1000; ++n) failures += SFC_write(fd, &r, 1, &n) != 0;
      closed = SFC_close(fd);
    }
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(closed, -1);
    EXPECT_NE(err.find("Unable to write converted data file " + name), std::string::npos) << err;
    // For netCDF, only the result of SFC_close and the stderr message are checked.
    if (type != SFC_CDF2) {
      EXPECT_GT(failures, 0); /* the stream's buffer filled and failed */
    }
  }
}

// Closes the raw descriptor behind the library's back. The error is expected to surface at
// SFC_close as -1 with an "Unable to write" message.
TEST_F(SfcFiles, DescriptorClosedUnderneathIsReported) {
  int t = SFC_ZEL;
  int fd = SFC_open(dir.file("z").c_str(), SFC_CREATE, &t);
  ASSERT_GE(fd, 0);
  SFC_info info = make_info(JAN5_12, JAN5_12_LABEL);
  SFC_putinfo(fd, &info);
  SFC_report r = full_report();
  int n = 0;
  testing::internal::CaptureStderr(); /* opens its file before fd is freed */
  close(fd);
  // The result of this write is ignored: the test only requires that the failure be reported by
  // the time of close.
  SFC_write(fd, &r, 1, &n);
  EXPECT_EQ(SFC_close(fd), -1);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Unable to write"), std::string::npos);
}

// Nested directories that do not exist are made on create. A file created as SFC_ZEL reads back as
// SFC_ZEL4 because it starts with the magic line.
TEST_F(SfcFiles, MissingDirectoriesAreCreated) {
  for (int type : {SFC_ZEL, SFC_CDF2}) {
    SCOPED_TRACE(type);
    std::string name = dir.file("new" + std::to_string(type) + "/sub/out");
    create_file(name, type, {full_report()});
    EXPECT_EQ(SFC_chktype(name.c_str()), type == SFC_ZEL ? SFC_ZEL4 : SFC_CDF2);
  }
}

// /dev/null is not a directory, so nothing can be created under it. Open fails for every type, and
// the message names the path.
TEST_F(SfcFiles, UncreatablePathFailsAtOpen) {
  for (int type : {SFC_ZEL, SFC_XML, SFC_QUORIX, SFC_CDF2}) {
    SCOPED_TRACE(type);
    int t = type;
    testing::internal::CaptureStderr();
    EXPECT_EQ(SFC_open("/dev/null/sub/out", SFC_CREATE, &t), -1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("/dev/null/sub/out"), std::string::npos);
    SFC_report r = full_report();
    int n = 0;
    // After a failed open, writing to -1 must also fail.
    EXPECT_EQ(SFC_write(-1, &r, 1, &n), -1);
  }
}

}  // namespace
