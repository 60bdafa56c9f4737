/* Raw bulletin reader: line classes, headings, and splitting raw files into
 * single reports. */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "duver/sfc_dec.h"
#include "raw_testutil.h"
#include "testutil.h"

namespace {

using Report = testutil::RawReport;

/* Reports that no decoder would take (format not positive) are kept out
 * unless asked for. */
std::vector<Report> read_file_reports(const std::string &path, bool all = false) {
  return testutil::read_raw_reports(path, [all](int format) { return all || format > 0; });
}

class Reader : public ::testing::Test {
 protected:
  void SetUp() override { SFC_raw_reset(); }
  std::vector<Report> read(const std::string &text, bool all = false) {
    testutil::write_file(dir.file("raw.txt"), text);
    return read_file_reports(dir.file("raw.txt"), all);
  }
  testutil::TempDir dir;
};

TEST_F(Reader, LineClasses) {
  struct Case {
    const char *line;
    int pr_type_line; /* 0, or a collective line read first ("METAR"/"SPECI") */
    int cls;
    const char *id;
    const char *rep_type;
  };
  const Case cases[] = {
      {"", 0, -1, "", ""},
      {"   ", 0, 0, "", ""},
      {"KXYZ 121756Z 27010KT", 0, 2, "KXYZ", "121756Z"},
      {"KXYZ 121756Z 27010KT", 5, 5, "KXYZ", "121756Z"},
      {"KXYZ 121756Z 27010KT", 2, 2, "KXYZ", "121756Z"},
      {"KXYZ AUTO 27010KT", 0, 2, "KXYZ", "AUTO"},
      {"KXYZ RMK AO2", 0, 2, "KXYZ", "RMK"},
      {"KXYZ E1756Z", 0, 2, "KXYZ", "E1756Z"},
      {"KXYZ 12A756Z", 0, 0, "KXYZ", "12A756Z"},
      {"1XYZ 121756Z", 0, 0, "1XYZ", "121756Z"},
      {"METAR KXYZ 121756Z 27010KT", 0, 2, "KXYZ", "121756Z"},
      {"SPECI KXYZ 121756Z 27010KT", 0, 5, "KXYZ", "121756Z"},
      {"METAR COR KXYZ 121756Z", 0, 2, "KXYZ", "121756Z"},
      {"LWIS KXYZ 121756Z", 0, 2, "KXYZ", "121756Z"},
      {"METAR 121800Z", 0, -1, "121800Z", "121800Z"},
      {"METAR SAUS70 121800", 0, 2, "SAUS70", "121800"},
      {"METAR 060000", 0, -1, "060000", "060000"},
      {"SPECI 060000Z", 0, -1, "060000Z", "060000Z"},
      {"SAUS70 KWBC 121800", 0, -1, "SAUS70", "KWBC"},
      {"** SAUS70 KWBC", 0, -1, "**", "SAUS70"},
      {"XYZ SA 1756 AUTO8", 0, 1, "XYZ", "SA"},
      {"XYZ RS 1756", 0, 1, "XYZ", "RS"},
      {"XYZ SP 1812", 0, 4, "XYZ", "SP"},
      {"XYZ USP 1812", 0, 4, "XYZ", "USP"},
      {"KXYZ NIL=", 0, 1, "KXYZ", "NIL="},
      {"XYZ COR 1756", 0, 1, "XYZ", "COR"},
      {"  KXYZ 121756Z", 0, 0, "KXYZ", "121756Z"},
      {"PCPN 0012 TSNO", 0, 0, "PCPN", "0012"},
      {"TSNO 1234", 0, 0, "TSNO", "1234"},
      {"T01220078 10150", 0, 0, "T01220078", "10150"},
      {"METAR", 0, 0, "METAR", ""},
      {"ABCDEFGHIJKLM 121756Z", 0, 0, "ABCDEFGHI", "JKLM"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.line);
    SFC_raw_reset();
    char id[SFC_RAW_ID + 1] = "?", rt[SFC_RAW_ID + 1] = "?";
    if (c.pr_type_line) SFC_chk_type(c.pr_type_line == 5 ? "SPECI" : "METAR", id, rt);
    EXPECT_EQ(SFC_chk_type(c.line, id, rt), c.cls);
    if (c.line[0]) {
      EXPECT_STREQ(id, c.id);
      EXPECT_STREQ(rt, c.rep_type);
    }
  }
}

TEST_F(Reader, Headings) {
  struct Case {
    const char *line;
    int ret;
    int bulletin; /* -1: left as it was (starts at -1) */
    int prhour;   /* -1: left as it was (starts at 7) */
  };
  const Case cases[] = {
      {"", 0, -1, -1},
      {"SAUS70 KWBC 121800", 1, 0, 1800},
      {"SAUS70 KWBC 121800 RRA\r\r", 1, 0, 1800},
      {"SACN96 CWAO 241400 RRB", 1, 1, 1400},
      {"SPCN31 CWAO 241412", 1, 1, 1412},
      {"SAMX10 MMMX 241400", 1, 2, 1400},
      {"SAAK41 PAWU 061200", 1, 0, 1200},
      {"SAEA20 HKNC 032100", 1, 9, 2100},
      {"SAUS70 KWBC 12", 1, 0, -1},
      {"SAUS70 KWBC", 1, 0, -1},
      {"** SAUS70 KWBC 061000", 1, 0, 1000},
      {"** SACN43 CWAO 061000", 1, 1, 1000},
      {"** SAMX10 MMMX 061000", 1, 2, 1000},
      {"** 215 CWAO 061000", 1, 1, 1000},
      {"** 217 MMMX 061000", 1, 2, 1000},
      {"** SAEW KAWN 061000", 1, 9, 1000},
      {"**SAUS70 KWBC 061000", 1, -1, 1000},
      {"KXYZ 121756Z 27010KT", 1, -1, -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.line);
    SFC_raw_reset();
    int b = -1;
    SFC_chk_locate("SAUS70 KWBC 120007", &b);
    b = -1;
    EXPECT_EQ(SFC_chk_locate(c.line, &b), c.ret);
    EXPECT_EQ(b, c.bulletin);
    EXPECT_EQ(SFC_get_prhour(), c.prhour < 0 ? 7 : c.prhour);
  }
}

/* A heading and SOH/ETX reset the collective kind that a "SPECI" line set. */
TEST_F(Reader, CollectiveKindEndsWithBulletin) {
  auto r = read(
      "SAUS70 KWBC 121800\nSPECI\nKAAA 121756Z 27010KT=\n"
      "SAUS70 KWBC 121800\nKBBB 121756Z 27010KT=\n"
      "SPECI\nKCCC 121756Z 27010KT=\n\x03\n\x01\nKDDD 121756Z 27010KT=\n");
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[0].format, 5);
  EXPECT_EQ(r[1].format, 2);
  EXPECT_EQ(r[2].format, 5);
  EXPECT_EQ(r[3].format, 2);
}

TEST_F(Reader, SplitsReports) {
  auto r = read(
      "\x01\r\r\n776 \r\r\nSAUS70 KWBC 121800\r\r\nMETAR\r\r\n"
      "KAAA 121756Z 27010KT 10SM\r\r\n     FEW250 22/11\r\r\n     A3002 RMK AO2=\r\r\n"
      "KBBB 121756Z 27010KT 10SM CLR 22/11 A3002\r\r\n"
      "KCCC 121756Z 27010KT\r\r\n\r\r\n     A3002=\r\r\n"
      "KDDD 121756Z 27010KT\r\r\n     \r\r\n A3002 RMK PCPN 0001=\r\r\n"
      "KEEE 121756Z 27010KT\r\r\n"
      "PCPN 0012 TSNO\r\r\n\x03");
  ASSERT_EQ(r.size(), 5u);
  EXPECT_EQ(r[0].text, "KAAA 121756Z 27010KT 10SM      FEW250 22/11      A3002 RMK AO2  ");
  EXPECT_EQ(r[1].text, "KBBB 121756Z 27010KT 10SM CLR 22/11 A3002 ");
  EXPECT_EQ(r[2].text, "KCCC 121756Z 27010KT ");
  EXPECT_EQ(r[3].text, "KDDD 121756Z 27010KT        A3002 RMK PCPN 0001  ");
  EXPECT_EQ(r[4].text, "KEEE 121756Z 27010KT PCPN 0012 TSNO ");
  const char *ids[] = {"KAAA", "KBBB", "KCCC", "KDDD", "KEEE"};
  for (size_t i = 0; i < r.size(); i++) {
    EXPECT_EQ(r[i].id, ids[i]);
    EXPECT_EQ(r[i].format, 2);
    EXPECT_EQ(r[i].bulletin, 0);
    EXPECT_EQ(r[i].prhour, 1800);
  }
}

/* Only the last "=" is blanked; a line that closes with "=" ends the report
 * even when a continuation line follows, but a one-line report closed by "="
 * still takes its continuation lines. */
TEST_F(Reader, EqualsSign) {
  auto r = read(
      "KAAA 121756Z 27010KT=\n   A3002=\n   RMK AO2\n"
      "KBBB 121756Z 1/2=SM\n"
      "KCCC 121756Z 27010KT\n   A3002=  \n   RMK AO2\n");
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].text, "KAAA 121756Z 27010KT=    A3002  ");
  EXPECT_EQ(r[1].text, "KBBB 121756Z 1/2 SM ");
  EXPECT_EQ(r[2].text, "KCCC 121756Z 27010KT    A3002    ");
}

TEST_F(Reader, AtMostFourContinuationLines) {
  auto r = read("KAAA 121756Z\n L1\n L2\n L3\n L4\n L5\n L6=\nKBBB 121756Z=\n");
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].text, "KAAA 121756Z  L1  L2  L3  L4 ");
  EXPECT_EQ(r[1].id, "KBBB");
}

TEST_F(Reader, SaReports) {
  auto r = read_file_reports(testutil::real_data("bulletins/small/sa.txt"));
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[0].id, "WXL");
  EXPECT_EQ(r[0].format, 1);
  EXPECT_EQ(r[0].bulletin, 1);
  EXPECT_EQ(r[0].prhour, 1400);
  EXPECT_EQ(r[0].text, "WXL SA 1400 AUTO8 M M M M/19/06/1806/M/     M 75MM  ");
  auto sp = read("SPUS70 KWBC 121812\nXYZ SP 1812 -X 1/2R-F=\n");
  ASSERT_EQ(sp.size(), 1u);
  EXPECT_EQ(sp[0].format, 4);
  EXPECT_EQ(sp[0].id, "XYZ");
  EXPECT_EQ(sp[0].prhour, 1812);
}

/* An unclassed bulletin takes its class from the identifier of each METAR
 * and keeps it for the following reports until the next heading. */
TEST_F(Reader, UnclassedBulletinSwitchedByIdentifier) {
  auto r = read(
      "SAXY31 ABCD 121800\nEGLL 121750Z 27010KT=\nCYYZ 121800Z 27010KT=\n"
      "EGLL 121750Z 27010KT=\nXYZ SA 1800 M M M=\n"
      "SAXY31 ABCD 121800\nPHNL 121800Z 27010KT=\nEGLL 121750Z 27010KT=\n");
  ASSERT_EQ(r.size(), 6u);
  const int want[] = {9, 1, 1, 1, 0, 0};
  for (size_t i = 0; i < r.size(); i++) EXPECT_EQ(r[i].bulletin, want[i]) << r[i].id;
}

TEST_F(Reader, ControlAndHighBitBytesBecomeBlanks) {
  std::string text = "KAAA 121756Z 27010KT SCT100\xC2\xA0 21/16\x02X Q1021\r\r\n NOSIG=\r\r\n";
  auto r = read(text);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].text, "KAAA 121756Z 27010KT SCT100   21/16 X Q1021  NOSIG  ");
  auto bad = read_file_reports(testutil::real_data("bulletins/small/badchars.txt"));
  ASSERT_EQ(bad.size(), 3u);
  EXPECT_EQ(bad[1].text, "METAR HRYR 032100Z 18005KT 150V210 9999 SCT026 SCT100   21/16 Q1021  NOSIG  ");
  auto nul = read_file_reports(testutil::real_data("bulletins/small/nullbyte.txt"));
  ASSERT_EQ(nul.size(), 1u);
  EXPECT_EQ(nul[0].format, 5);
  EXPECT_EQ(nul[0].id, "KNZY");
  EXPECT_EQ(nul[0].text, "SPECI KNZY 231401Z AUTO 17004KT 5SM BR OVC010 16/13 A2994 RMK A)&HCCT01560133 $ ");
}

/* A NUL inside a line is a blank like any control byte: the rest of the
 * line is kept, on a first line as on a continuation line, and a heading
 * framed by SOH still sets the bulletin. */
TEST_F(Reader, NulInsideALineKeepsTheRest) {
  std::string text = std::string("\x01\r\r\nSACN88 CWAO 060000\r\r\n") +
                     "KAAA 060000Z 27010KT 10" + '\0' + "SM SCT100\r\r\n" +
                     " 21/16" + '\0' + '\0' + "A3002=\r\r\n" + '\0' + "KBBB 060000Z 10SM=\n";
  auto r = read(text);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].text, "KAAA 060000Z 27010KT 10 SM SCT100  21/16  A3002  ");
  EXPECT_EQ(r[0].bulletin, SFC_BULL_CANADA);
  EXPECT_EQ(r[1].id, "KBBB");
  EXPECT_EQ(r[1].text, " KBBB 060000Z 10SM  ");
}

/* Raw lines are taken 160 characters at a time and a report is cut at 250. */
TEST_F(Reader, LongLinesAndLongReports) {
  std::string longline = "KAAA 121756Z " + std::string(400, 'X') + "\n";
  auto r = read(longline + "KBBB 121756Z=\n", true);
  std::vector<Report> starts;
  for (auto &x : r)
    if (x.format > 0) starts.push_back(x);
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(starts[0].text.size(), static_cast<size_t>(SFC_RAW_DATA));
  EXPECT_EQ(starts[0].text.substr(0, 20), "KAAA 121756Z XXXXXXX");
  EXPECT_EQ(starts[1].id, "KBBB");

  std::string many = "KCCC 121756Z";
  for (int i = 0; i < 4; i++) many += "\n " + std::string(100, 'A' + i);
  auto cut = read(many + "=\n");
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_EQ(cut[0].text.size(), static_cast<size_t>(SFC_RAW_DATA));
}

/* The report on the last line of a file comes out also when the line has no
 * line feed, and nothing of one file is handed out again for the next. */
TEST_F(Reader, FileEnds) {
  auto r = read("SAUS70 KWBC 121800\nKAAA 121756Z 27010KT=\nKBBB 121756Z 27010KT=");
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[1].id, "KBBB");
  EXPECT_EQ(r[1].text, "KBBB 121756Z 27010KT  ");

  auto first = read("KAAA 121756Z 27010KT=\nKBBB 121756Z");
  ASSERT_EQ(first.size(), 2u);
  auto second = read("KCCC 121756Z 27010KT=\n");
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0].id, "KCCC");

  EXPECT_TRUE(read("").empty());
  EXPECT_TRUE(read("\n\n\x03").empty());
  /* A heading on the last line of one file does not class the next. */
  read("KAAA 121756Z=\nSACN31 CWAO 121800");
  auto third = read("KCCC 121756Z 27010KT=\n");
  ASSERT_EQ(third.size(), 1u);
  EXPECT_EQ(third[0].bulletin, 0);
}

TEST_F(Reader, ReadErrorEndsTheFile) {
  FILE *f = fopen(dir.path().c_str(), "r"); /* a directory: every read fails */
  ASSERT_NE(f, nullptr);
  char data[SFC_RAW_DATA + 1], id[SFC_RAW_ID + 1];
  int format = 0, bulletin = 0;
  EXPECT_EQ(SFC_read_raw(f, data, id, &format, &bulletin), -1);
  EXPECT_LE(format, 0);
  fclose(f);
}

TEST_F(Reader, RealCollectives) {
  struct Case {
    const char *file;
    size_t reports;
    const char *first_id;
    int prhour;
  };
  const Case cases[] = {
      {"collective.txt", 12, "KSPS", 1400}, {"collective2.txt", 35, "KDMH", 0},
      {"first.txt", 2, "KSPS", 30},         {"kawn.txt", 3, "LFBA", 0},
      {"kmwn.txt", 1, "KMWN", 400},         {"rtd_bbb.txt", 1, "MUCL", 915},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.file);
    SFC_raw_reset();
    auto r = read_file_reports(testutil::real_data(std::string("bulletins/small/") + c.file));
    ASSERT_EQ(r.size(), c.reports);
    EXPECT_EQ(r[0].id, c.first_id);
    for (auto &x : r) {
      EXPECT_EQ(x.format, 2) << x.text;
      EXPECT_EQ(x.prhour, c.prhour);
      size_t last = x.text.find_last_not_of(' ');
      EXPECT_EQ(x.text.back(), ' ');
      EXPECT_NE(x.text[last], '=') << x.text;
    }
  }
}

}  // namespace
