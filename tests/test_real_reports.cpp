/* Real reports, one small bulletin each, through the reader and the
 * decoders as a conversion run takes them, checked field by field.
 *
 * The cases live in tests/data/real_reports*.txt, one block a case, blocks
 * separated by blank lines:
 *
 *   # what the case pins and where the report comes from
 *   heading: SAUS70 KWBC 060000
 *   report: PHSF 052358Z AUTO 30023G34KT 10SM CLR M A3035 RMK AO2
 *   hour: 2020010600
 *   want: alt=30.35 w_gust=34 !weather
 *
 * "report:" lines (several: continuation lines) follow the heading as a
 * bulletin; "hour:" (optional) names the observation hour the report comes
 * from. Each "want:" word must be a whole word of the record's description
 * (SFC_describe); "!key" means the record has no field key; "drop" means
 * the run keeps no record (NIL, undecodable or skipped by the reader).
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "duver/sfc_dec.h"
#include "duver/sfc_tool.h"
#include "testutil.h"

namespace {

struct RealCase {
  std::string where; /* file:line of the block */
  std::string heading;
  std::vector<std::string> report;
  std::string hour;
  std::vector<std::string> want;
};

std::string trim(const std::string &s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

std::vector<std::string> words(const std::string &s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

/* Every case of one file; a line the format does not know is a failure. */
std::vector<RealCase> read_cases(const std::string &path) {
  std::vector<RealCase> cases;
  std::istringstream in(testutil::read_file(path));
  std::string name = std::filesystem::path(path).filename().string();
  RealCase cur;
  bool open = false, filled = false; /* a block begun; a line other than a comment */
  int n = 0;
  auto close = [&]() {
    if (filled) cases.push_back(cur);
    cur = RealCase();
    open = filled = false;
  };
  for (std::string line; std::getline(in, line);) {
    n++;
    std::string t = trim(line);
    if (t.empty()) {
      close();
      continue;
    }
    if (!open) cur.where = name + ":" + std::to_string(n);
    open = true;
    if (t[0] == '#') continue;
    filled = true;
    size_t colon = t.find(':');
    std::string key = colon == std::string::npos ? "" : t.substr(0, colon);
    std::string value = colon == std::string::npos ? "" : trim(t.substr(colon + 1));
    if (key == "heading") {
      cur.heading = value;
    } else if (key == "report") {
      cur.report.push_back(value);
    } else if (key == "hour") {
      cur.hour = value;
    } else if (key == "want") {
      for (const std::string &w : words(value)) cur.want.push_back(w);
    } else {
      ADD_FAILURE() << name << ":" << n << ": unknown line: " << line;
    }
  }
  close();
  return cases;
}

/* The records a run keeps from the bulletin, described. */
std::vector<std::string> run_bulletin(const std::string &text, int *reports) {
  std::vector<std::string> out;
  *reports = 0;
  std::string buf = text;
  FILE *f = fmemopen(buf.data(), buf.size(), "r");
  if (!f) {
    ADD_FAILURE() << "fmemopen";
    return out;
  }
  SFC_raw_reset();
  int bulletin = SFC_BULL_US;
  char data[SFC_RAW_DATA + 1], id[SFC_RAW_ID + 1];
  for (int guard = 0; !feof(f) && !ferror(f) && guard < 100; guard++) {
    int format = 0;
    SFC_read_raw(f, data, id, &format, &bulletin);
    if (format <= 0) continue;
    ++*reports;
    SFC_report rep;
    SFC_initialize(&rep);
    strcpy(rep.area, "UN");
    switch (format % 8) {
      case 1:
      case 4: SFC_decode_SA(data, format, bulletin, &rep); break;
      case 2:
      case 5: SFC_decode_METAR(data, format, bulletin, &rep); break;
      default: break;
    }
    SFC_check_valid(&rep);
    if (rep.type == 0) continue;
    char line[1024];
    SFC_describe(&rep, line, sizeof line);
    out.push_back(line);
  }
  fclose(f);
  return out;
}

std::vector<std::string> case_files() {
  std::vector<std::string> files;
  for (const auto &e : std::filesystem::directory_iterator(DUVER_TEST_DATA)) {
    std::string name = e.path().filename().string();
    if (name.rfind("real_reports", 0) == 0 && e.path().extension() == ".txt")
      files.push_back(e.path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

TEST(RealReports, DecodeAsTheRunDoes) {
  std::vector<std::string> files = case_files();
  ASSERT_FALSE(files.empty()) << "no tests/data/real_reports*.txt";
  int total = 0;
  for (const std::string &path : files) {
    for (const RealCase &c : read_cases(path)) {
      total++;
      std::string first = c.report.empty() ? "" : c.report[0];
      SCOPED_TRACE(c.where + ": " + first);
      if (c.heading.empty() || c.report.empty() || c.want.empty()) {
        ADD_FAILURE() << "a case needs heading:, report: and want:";
        continue;
      }
      if (!c.hour.empty() &&
          (c.hour.size() != 10 || c.hour.find_first_not_of("0123456789") != std::string::npos))
        ADD_FAILURE() << "hour: is YYYYMMDDHH, not " << c.hour;
      std::string text = c.heading + "\n";
      for (const std::string &r : c.report) text += r + "\n";
      text += "\n";
      int reports = 0;
      std::vector<std::string> kept = run_bulletin(text, &reports);
      bool drop = std::find(c.want.begin(), c.want.end(), "drop") != c.want.end();
      if (drop) {
        EXPECT_TRUE(kept.empty()) << "kept: " << (kept.empty() ? "" : kept[0]);
        continue;
      }
      if (reports != 1 || kept.size() != 1) {
        ADD_FAILURE() << reports << " reports read, " << kept.size() << " kept; one expected";
        continue;
      }
      std::vector<std::string> got = words(kept[0]);
      for (const std::string &w : c.want) {
        if (w[0] == '!') {
          std::string key = w.substr(1) + "=";
          bool present = std::any_of(got.begin(), got.end(),
                                     [&](const std::string &g) { return g.rfind(key, 0) == 0; });
          EXPECT_FALSE(present) << w << " in: " << kept[0];
        } else {
          EXPECT_TRUE(std::find(got.begin(), got.end(), w) != got.end()) << w << " in: " << kept[0];
        }
      }
    }
  }
  EXPECT_GT(total, 0);
}

}  // namespace
