/* Real reports, one small bulletin each, through the reader and the
 * decoders as the conversion run uses them. Cases live in
 * tests/data/real_reports_more.txt, one block each:
 *
 *   # what the case pins, where the report is from
 *   heading: SACN88 CWAO 060000 RRY
 *   report: WEP SA 0000 AUTO8 M M M 899/-01/-03/MM33+41/M/0002
 *   want: w_spd=33 w_gust=41 !w_dir
 *
 * Several "report:" lines are continuation lines; "hour: YYYYMMDDHH" is
 * optional. A "want:" token key=value must be a whole token of the record's
 * description, !key means the field is absent, and "drop" means no record. */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "duver/sfc_dec.h"
#include "duver/sfc_tool.h"
#include "testutil.h"

namespace {

struct Block {
  int line = 0; /* where the block starts in the file */
  std::string heading, hour, want;
  std::vector<std::string> reports;
};

std::string after(const std::string &s, size_t n) {
  size_t b = s.find_first_not_of(' ', n);
  return b == std::string::npos ? "" : s.substr(b);
}

std::vector<Block> read_blocks(const std::string &path) {
  std::vector<Block> out;
  std::ifstream in(path);
  EXPECT_TRUE(in.good()) << path;
  Block cur;
  bool open = false;
  std::string l;
  for (int no = 1; std::getline(in, l); no++) {
    if (l.empty()) {
      if (open) out.push_back(cur);
      cur = Block();
      open = false;
      continue;
    }
    if (!open) cur.line = no;
    open = true;
    if (l[0] == '#') continue;
    if (l.rfind("heading:", 0) == 0)
      cur.heading = after(l, 8);
    else if (l.rfind("report:", 0) == 0)
      cur.reports.push_back(after(l, 7));
    else if (l.rfind("hour:", 0) == 0)
      cur.hour = after(l, 5);
    else if (l.rfind("want:", 0) == 0)
      cur.want = after(l, 5);
    else
      ADD_FAILURE() << path << ":" << no << ": unknown line: " << l;
  }
  if (open) out.push_back(cur);
  return out;
}

/* The records the run would keep from the bulletin: descriptions. */
std::vector<std::string> decode_bulletin(const Block &b) {
  testutil::TempDir t;
  std::string text = b.heading + "\n";
  for (const std::string &r : b.reports) text += r + "\n";
  testutil::write_file(t.file("b.wmo"), text);
  std::vector<std::string> out;
  FILE *f = fopen(t.file("b.wmo").c_str(), "rb");
  if (!f) return out;
  SFC_raw_reset();
  int bulletin = SFC_BULL_US;
  char data[SFC_RAW_DATA + 1], id[SFC_RAW_ID + 1];
  for (int guard = 0; !feof(f) && guard < 100; guard++) {
    int format = 0;
    SFC_read_raw(f, data, id, &format, &bulletin);
    if (format <= 0) continue;
    SFC_report r;
    SFC_initialize(&r);
    switch (format % 8) {
      case 1:
      case 4: SFC_decode_SA(data, format, bulletin, &r); break;
      case 2:
      case 5: SFC_decode_METAR(data, format, bulletin, &r); break;
      default: break;
    }
    SFC_check_valid(&r);
    if (r.type == 0) continue;
    char line[1024];
    SFC_describe(&r, line, sizeof line);
    out.push_back(line);
  }
  fclose(f);
  return out;
}

/* One case; a fatal failure ends only this case. */
void check_case(const Block &b) {
  ASSERT_FALSE(b.heading.empty() || b.reports.empty() || b.want.empty());
  std::vector<std::string> got = decode_bulletin(b);
  if (b.want == "drop") {
    EXPECT_TRUE(got.empty()) << (got.empty() ? "" : got[0]);
    return;
  }
  ASSERT_EQ(got.size(), 1u) << "records: " << got.size();
  std::string desc = " " + got[0] + " ";
  std::istringstream want(b.want);
  std::string tok;
  while (want >> tok) {
    if (tok[0] == '!')
      EXPECT_EQ(desc.find(" " + tok.substr(1) + "="), std::string::npos)
          << tok << " in: " << got[0];
    else
      EXPECT_NE(desc.find(" " + tok + " "), std::string::npos) << tok << " in: " << got[0];
  }
}

TEST(RealReportsMore, EveryCase) {
  std::string path = testutil::data_path("real_reports_more.txt");
  std::vector<Block> blocks = read_blocks(path);
  EXPECT_FALSE(blocks.empty());
  for (const Block &b : blocks) {
    SCOPED_TRACE("real_reports_more.txt:" + std::to_string(b.line) + ": " +
                 (b.reports.empty() ? std::string("(no report)") : b.reports[0]));
    check_case(b);
  }
}

}  // namespace
