/* The program end to end: the built duver run on real and crafted bulletin
 * files in a fresh directory, with the project's own configuration (etc/:
 * name conventions and station file) and no other defaults file. */
#include <gtest/gtest.h>
#include <netcdf.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "testutil.h"

namespace {

namespace fs = std::filesystem;

/* The crafted hour 2024-01-05 18 UTC, window -15/+4 minutes:
 *   KDEN 1753, KBOS 1745 (first minute in), KSEA 1804 (last minute in): written
 *   KORD 1744, KPHX 1805: outside;  KJFK NIL;  KMSP 1758 SPECI: a special */
const std::string kHour = testutil::data_path("e2e/2024010518_sao.wmo");
/* The same stations repeated, corrected and followed by a special. */
const std::string kRepeats = testutil::data_path("e2e/repeats.wmo") + "#2024010518";
/* The real hour 2020-01-06 00 UTC of a world-wide feed. */
const std::string kRealHour = testutil::real_data("bulletins/2020010600_sao.wmo");
/* The output name of those hours under the site conventions, by layout. */
const std::string kText = "24010518_sao.txt";

std::vector<std::string> lines_of(const std::string &text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

/* Identifiers of the records of a text file (the lines after the header). */
std::vector<std::string> text_ids(const std::string &text, int header_lines) {
  std::vector<std::string> ids;
  auto lines = lines_of(text);
  for (size_t i = static_cast<size_t>(header_lines); i < lines.size(); i++)
    ids.push_back(lines[i].substr(0, lines[i].find(' ')));
  return ids;
}

/* The zel record line of a station. */
std::string zel_line(const std::string &text, const std::string &id) {
  for (const auto &l : lines_of(text))
    if (l.rfind(id + " ", 0) == 0) return l;
  return "";
}

std::string summary_of(const std::string &out) {
  for (const auto &l : lines_of(out))
    if (l.rfind("Summary: ", 0) == 0) return l;
  return "";
}

/* A netCDF file of the run, read through the library. */
class Cdf {
 public:
  explicit Cdf(const std::string &path) { ok_ = nc_open(path.c_str(), NC_NOWRITE, &id_) == NC_NOERR; }
  ~Cdf() {
    if (ok_) nc_close(id_);
  }
  Cdf(const Cdf &) = delete;
  Cdf &operator=(const Cdf &) = delete;
  bool ok() const { return ok_; }
  size_t records() const {
    int dim;
    size_t n = 0;
    if (nc_inq_unlimdim(id_, &dim) == NC_NOERR) nc_inq_dimlen(id_, dim, &n);
    return n;
  }
  std::string text(const char *var, size_t rec) const {
    int v, dims[2];
    size_t len = 0;
    if (nc_inq_varid(id_, var, &v) != NC_NOERR || nc_inq_vardimid(id_, v, dims) != NC_NOERR ||
        nc_inq_dimlen(id_, dims[1], &len) != NC_NOERR)
      return "?";
    std::string s(len, '\0');
    size_t start[2] = {rec, 0}, count[2] = {1, len};
    nc_get_vara_text(id_, v, start, count, s.data());
    return s.c_str();
  }
  float num(const char *var, size_t rec) const {
    int v;
    float f = -1e30f;
    if (nc_inq_varid(id_, var, &v) == NC_NOERR) nc_get_var1_float(id_, v, &rec, &f);
    return f;
  }
  /* Record of the first report of station id, or -1. */
  long find(const std::string &id) const {
    for (size_t r = 0; r < records(); r++)
      if (text("id", r) == id) return static_cast<long>(r);
    return -1;
  }

 private:
  int id_ = -1;
  bool ok_ = false;
};

class E2E : public ::testing::Test {
 protected:
  testutil::TempDir dir;

  /* duver in the test's directory, batch mode, the project's configuration
   * and nothing from installed defaults files. */
  testutil::RunResult duver(const std::string &args) {
    return testutil::run("cd " + dir.path() + " && zeldefault=" + dir.path() + " " +
                         testutil::duver() + " -ba -fp " + DUVER_SOURCE_DIR + "/etc " + args);
  }
  std::string out(const std::string &name) { return testutil::read_file(dir.file(name)); }
  bool exists(const std::string &name) { return fs::exists(dir.file(name)); }
};

TEST_F(E2E, EveryOutputLayout) {
  const struct Case {
    const char *args;
    const char *file;
    const char *starts; /* the file's first bytes */
  } cases[] = {
      {"-ou short", kText.c_str(), "1800Z  5 JAN 24\nKDEN  35. 19.1614."},
      {"-ou zel3", kText.c_str(), "1800Z  5 JAN 24\nKDEN  35. 19.1614.  8.190."},
      {"-ou zel4", kText.c_str(), "ZELSFC\n1800Z  5 JAN 24\nKDEN 351 190 1614   8 190 10.0 120F,220F"},
      {"", kText.c_str(), "ZELSFC\n1800Z  5 JAN 24\nKDEN 351 190 1614   8 190 10.0 120F,220F"},
      {"-ou xml", "24010518_sao.xml", "<zelsfc date=\"1800Z  5 JAN 24\">\n"},
      {"-ou quorix", "24010518_sao.quorix", "DATE:01/05/24 18:00:00"},
      {"-ou cdf", "24010518_sao.cdf", "CDF"},
      {"-ou cdf2", "24010518_sao.cdf", "CDF"},
      {"-ou cdf1", "24010518_sao.cdf", "CDF"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.args);
    fs::remove(dir.file(c.file));
    auto r = duver(std::string(c.args) + " " + kHour);
    ASSERT_EQ(r.status, 0) << r.err;
    std::string text = out(c.file);
    EXPECT_EQ(text.substr(0, strlen(c.starts)), c.starts);
    std::string type = c.args;
    if (type == "-ou quorix") {
      EXPECT_EQ(text.size(), 22u + 3 * 64);
    } else if (type == "-ou xml") {
      EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 5); /* open, 3 reports, close */
      EXPECT_TRUE(text.ends_with("</zelsfc>\n"));
    } else if (type.rfind("-ou cdf", 0) == 0) {
      Cdf cdf(dir.file(c.file));
      ASSERT_TRUE(cdf.ok());
      EXPECT_EQ(cdf.records(), type == "-ou cdf1" ? 0u : 3u);
    } else {
      int header = text.rfind("ZELSFC", 0) == 0 ? 2 : 1;
      EXPECT_EQ(text_ids(text, header), (std::vector<std::string>{"KDEN", "KBOS", "KSEA"}));
    }
  }
}

TEST_F(E2E, TimeWindowSpecialsAndTheSummary) {
  const struct Case {
    const char *param;
    std::vector<std::string> ids;
    const char *summary_tail;
  } cases[] = {
      {"", {"KDEN", "KBOS", "KSEA"},
       "3 written; dropped: 1 NIL or undecodable, 2 outside the time window, 1 specials, 0 by "
       "the identifier filter"},
      {"-pa spec", {"KDEN", "KBOS", "KSEA", "KMSP"},
       "4 written; dropped: 1 NIL or undecodable, 2 outside the time window, 0 specials, 0 by "
       "the identifier filter"},
      {"-pa range=-16:5", {"KDEN", "KBOS", "KORD", "KSEA", "KPHX"},
       "5 written; dropped: 1 NIL or undecodable, 0 outside the time window, 1 specials, 0 by "
       "the identifier filter"},
      {"-pa range=-5", {"KSEA"},
       "1 written; dropped: 1 NIL or undecodable, 4 outside the time window, 1 specials, 0 by "
       "the identifier filter"},
      {"-pa range=-30:10,range", {"KDEN", "KBOS", "KSEA"}, "3 written;"},
      {"-id kden,KSEA", {"KDEN", "KSEA"},
       "2 written; dropped: 0 NIL or undecodable, 0 outside the time window, 0 specials, 5 by "
       "the identifier filter"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.param);
    auto r = duver(std::string("-me +mess ") + c.param + " -pf over " + kHour);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(text_ids(out(kText), 2), c.ids);
    std::string summary = summary_of(r.out);
    EXPECT_EQ(summary.rfind("Summary: 1 file read, 0 unreadable; reports: ", 0), 0u) << summary;
    EXPECT_NE(summary.find(c.summary_tail), std::string::npos) << summary;
  }
}

TEST_F(E2E, NotimeClearsTheTimeOfTextFilesOnly) {
  ASSERT_EQ(duver("-pa notime " + kHour).status, 0);
  std::string text = out(kText);
  EXPECT_EQ(text_ids(text, 2).size(), 3u); /* the window still used the real times */
  EXPECT_EQ(text.find('@'), std::string::npos) << text;

  ASSERT_EQ(duver("-pa notime -ou cdf " + kHour).status, 0);
  Cdf cdf(dir.file("24010518_sao.cdf"));
  ASSERT_EQ(cdf.records(), 3u);
  EXPECT_EQ(cdf.text("time", 0), "1753Z  5 JAN 24");
}

TEST_F(E2E, MergingRepeatedAndCorrectedReports) {
  /* Without merging every copy is written; "update" keeps one record per
   * observation and takes the correction's groups; "dup" keeps the first
   * record and takes only comments. The special stays out either way. */
  auto r = duver("-pa all " + kRepeats);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(text_ids(out(kText), 2), (std::vector<std::string>{"KDEN", "KBOS", "KDEN", "KBOS"}));

  r = duver("-me +mess -pf over -pa update " + kRepeats);
  ASSERT_EQ(r.status, 0) << r.err;
  std::string text = out(kText);
  EXPECT_EQ(text_ids(text, 2), (std::vector<std::string>{"KDEN", "KBOS"}));
  /* KBOS: precise temperatures 1.7/-7.8 C, the gust and the sea-level pressure */
  EXPECT_EQ(zel_line(text, "KBOS"), "KBOS 351 180 3015 982  97 10.0 -99C - @1754 G 25 #AO2  $");
  EXPECT_NE(summary_of(r.out).find("5 read, 5 decoded, 2 merged, 2 written; dropped: 0 NIL or "
                                   "undecodable, 0 outside the time window, 1 specials"),
            std::string::npos)
      << r.out;

  r = duver("-pf over -pa dup " + kRepeats);
  ASSERT_EQ(r.status, 0) << r.err;
  text = out(kText);
  EXPECT_EQ(text_ids(text, 2), (std::vector<std::string>{"KDEN", "KBOS"}));
  EXPECT_EQ(zel_line(text, "KBOS"), "KBOS 356 176 3015 982 -99 10.0 -99C - @1754 #AO2  $");

  /* a level names the groups merged: 2 takes kind and time only, 0 is no
   * merging at all */
  r = duver("-pf over -pa update=2 " + kRepeats);
  text = out(kText);
  EXPECT_EQ(zel_line(text, "KBOS"), "KBOS 356 176 3015 982 -99 10.0 -99C - @1754 #AO2  $");
  r = duver("-pf over -pa update,update=0 " + kRepeats);
  EXPECT_EQ(text_ids(out(kText), 2).size(), 4u);

  /* merged records go out at the end, with specials if asked for */
  r = duver("-pf over -pa update,spec " + kRepeats);
  EXPECT_EQ(text_ids(out(kText), 2), (std::vector<std::string>{"KDEN", "KBOS", "KDEN"}));

  /* each merged record keeps the text of the report that opened it */
  r = duver("-pf over -pa update,spec -of csv:m.csv " + kRepeats);
  ASSERT_EQ(r.status, 0) << r.err;
  auto rows = lines_of(out("m.csv"));
  ASSERT_EQ(rows.size(), 4u);
  const char *texts[] = {"KDEN 051753Z 16014KT", "KBOS 051754Z 30015KT", "KDEN 051758Z 16020G28KT"};
  for (int i = 0; i < 3; i++)
    EXPECT_NE(rows[i + 1].find(std::string(",") + texts[i]), std::string::npos) << rows[i + 1];
}

/* A station's observations are merged with every one of its stored
 * records, not only the first few: twelve hourly reports, each sent twice,
 * make twelve records. */
TEST_F(E2E, MergingLooksAtEveryStoredRecordOfAStation) {
  std::string text = "SAUS70 KWBC 060000\n";
  for (int copy = 0; copy < 2; copy++)
    for (int h = 12; h < 24; h++)
      text += "KDEN 05" + std::to_string(h) + "53Z 16014KT 10SM FEW120 02/M07 A3008=\n";
  testutil::write_file(dir.file("day.wmo"), text);
  auto r = duver("-me +mess -pa update,range=-720:720 day.wmo#2020010600");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(summary_of(r.out).find("24 read, 24 decoded, 12 merged, 12 written"), std::string::npos)
      << r.out;
  EXPECT_EQ(text_ids(out("20010600_sao.txt"), 2).size(), 12u);
}

/* A Canadian automatic station whose three letters are those of a US
 * station (ABH, KABH in Colorado) keeps Canadian units and its gust, and
 * gets no US position from the shipped station file. */
TEST_F(E2E, CanadianSaStationIsNoUsStation) {
  testutil::write_file(dir.file("abh.wmo"),
                       "SACN88 CWAO 060000 RRY\n"
                       "ABH SA 0000 AUTO8 M M M 735/-02/-02/0622+33/M/0024 PK WND 0534 2328Z=\n");
  auto r = duver("-pa city abh.wmo#2020010600");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(zel_line(out("20010600_sao.txt"), "ABH"),
            "ABH 284 284 0622 -99 735 -99 -99M - @0000 G 33 #0024 PK WND 0534 2328Z  $");
}

TEST_F(E2E, AppendingContinuesTheFile) {
  ASSERT_EQ(duver(kHour).status, 0);
  auto r = duver("-me +mess -pf app " + kHour);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Appending to output file: ./" + kText), std::string::npos) << r.out;
  std::string text = out(kText);
  /* one header; the file continues in the zel4 layout of its magic line */
  EXPECT_EQ(text_ids(text, 2), (std::vector<std::string>{"KDEN", "KBOS", "KSEA", "KDEN", "KBOS",
                                                         "KSEA"}));
  EXPECT_EQ(text.find("ZELSFC", 1), std::string::npos);

  ASSERT_EQ(duver("-ou cdf " + kHour).status, 0);
  ASSERT_EQ(duver("-ou cdf -pf app -pa spec " + kHour).status, 0);
  Cdf cdf(dir.file("24010518_sao.cdf"));
  ASSERT_EQ(cdf.records(), 7u);
  EXPECT_EQ(cdf.text("id", 2), "KSEA");
  EXPECT_EQ(cdf.text("id", 3), "KDEN"); /* the second run starts behind the first */
  EXPECT_EQ(cdf.text("id", 6), "KMSP");
}

TEST_F(E2E, ExistingOutputInBatchModeIsKept) {
  testutil::write_file(dir.file(kText), "keep me\n");
  auto r = duver(kHour);
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.err.find("SFC_cvt_out_file: Unable to overwrite converted data file\n"
                       "SFC_cvt_out_file: ./" + kText + " exists and is kept: give -pf over to "
                       "replace it, -pf app to append to it, or -pf use"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(out(kText), "keep me\n");
  /* "-pf use" says the same in so many words */
  r = duver("-pf use " + kHour);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(out(kText), "keep me\n");
}

TEST_F(E2E, OutFileItemsChooseTypeAndName) {
  const struct Case {
    const char *args;
    const char *file;
    const char *starts;
  } cases[] = {
      {"-of zel4:sub/four.txt", "sub/four.txt", "ZELSFC\n1800Z  5 JAN 24\nKDEN "},
      {"-of short", kText.c_str(), "1800Z  5 JAN 24\nKDEN  35."},
      {"-of cdf2:f.nc", "f.nc", "CDF"},
      {"-ou xml -of mine.dat", "mine.dat", "<zelsfc"},  /* no prefix: the name, type kept */
      {"-of xml", "24010518_sao.xml", "<zelsfc"},
      {"-of ZEL:", kText.c_str(), "ZELSFC\n"},          /* a separator and no name */
      {"-of cf:day/h.nc", "day/h.nc", "\x89HDF"},        /* netCDF-4 */
      {"-of csv:t.csv", "t.csv", "time,station_id,report_type,"},
      {"-ou csv -of csvdata.txt", "csvdata.txt", "time,"}, /* a name, not a layout */
      {"-ou zel -of cfg.txt", "cfg.txt", "ZELSFC\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.args);
    auto r = duver(std::string(c.args) + " -pf over " + kHour);
    ASSERT_EQ(r.status, 0) << r.err;
    std::string text = out(c.file);
    EXPECT_EQ(text.substr(0, strlen(c.starts)), c.starts);
  }
}

TEST_F(E2E, ListingsInEveryStyle) {
  std::vector<std::string> seen;
  for (const char *style : {"pln", "plns", "pfull", "psyn", "psimp"}) {
    SCOPED_TRACE(style);
    /* "pfull" blocks print at the print level whatever the listing level */
    auto r = duver(std::string("-me none,+print,+out3a -pf over -pa ") + style + " " + kHour);
    ASSERT_EQ(r.status, 0) << r.err;
    /* every decoded report is listed, written or not */
    for (const char *id : {"KDEN", "KBOS", "KORD", "KSEA", "KPHX", "KMSP"})
      EXPECT_NE(r.out.find(id), std::string::npos) << id << "\n" << r.out;
    EXPECT_EQ(r.out.find("KJFK"), std::string::npos);
    EXPECT_EQ(std::find(seen.begin(), seen.end(), r.out), seen.end()) << "same as another style";
    seen.push_back(r.out);
  }
  /* the default style is "pln": one heading, one line a report */
  auto r = duver("-me none,+print,+out3a -pf over " + kHour);
  EXPECT_EQ(r.out, seen[0]);
  EXPECT_EQ(lines_of(r.out).size(), 7u) << r.out;
}

TEST_F(E2E, HelpAndStartUp) {
  auto r = duver("-h");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("duver: This program converts raw surface observations\n", 0), 0u);
  EXPECT_EQ(r.out.find("SURFACE METAR/SA"), std::string::npos);
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST_F(E2E, AFileNameWithoutDateKeepsEveryReport) {
  fs::copy_file(kHour, dir.file("plain.wmo"));
  auto r = duver("plain.wmo");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.err.find("No date in the input file name ./plain.wmo"), std::string::npos) << r.err;
  /* every routine report, whatever its time; the special still stays out */
  EXPECT_EQ(text_ids(out("00000000_sao.txt"), 2),
            (std::vector<std::string>{"KDEN", "KBOS", "KORD", "KSEA", "KPHX"}));
  /* a date given with the name brings the window back */
  r = duver("-pf over 'plain.wmo#2024010518'");
  EXPECT_EQ(text_ids(out(kText), 2), (std::vector<std::string>{"KDEN", "KBOS", "KSEA"}));
}

TEST_F(E2E, FailuresEndWithAStatusAndAReason) {
  fs::create_directory(dir.file("adir"));
  testutil::write_file(dir.file("afile"), "x");
  testutil::write_file(dir.file("garbage.txt"), "\x7f" "ELF not a surface file\n");
  const struct Case {
    const char *args;
    int status;
    const char *message;
  } cases[] = {
      {"2024010519_sao.wmo", 2,
       "SFC_decode_file: Unable to open file:./2024010519_sao.wmo: No such file or directory\n"},
      {"adir", 2, "SFC_decode_file: Unable to read file:"},
      {"-of zel:afile/x.txt ", 1, "afile/x.txt: Not a directory"},
      {"-of zel:garbage.txt -pf app", 1,
       "garbage.txt: not a converted data file that can be appended to"},
      {"-of cdf:afile -pf app", 1, "afile: not a converted data file that can be appended to"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.args);
    std::string args = c.args;
    if (args.find(".wmo") == std::string::npos && args != "adir") args += " " + kHour;
    auto r = duver(args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  EXPECT_EQ(out("garbage.txt"), "\x7f" "ELF not a surface file\n");
  EXPECT_EQ(out("afile"), "x");

  /* one readable file of two is enough */
  auto r = duver(kHour + " " + dir.file("nope.wmo"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("Unable to open file:" + dir.file("nope.wmo")), std::string::npos);
}

TEST_F(E2E, AFullDiskStopsTheRun) {
  /* Files may grow to 8 KiB only (writes beyond fail, as on a full disk);
   * the real hour's output is far larger. The first failed write ends the
   * run: not every report is read. */
  auto r = testutil::run("trap '' XFSZ; ulimit -f 8; cd " + dir.path() + " && zeldefault=" +
                         dir.path() + " " + testutil::duver() + " -ba -me +mess -fp " +
                         DUVER_SOURCE_DIR + "/etc " + kRealHour);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Unable to write converted data file ./20010600_sao.txt: File too large"),
            std::string::npos)
      << r.err;
  std::string summary = summary_of(r.out);
  EXPECT_EQ(summary.find("20994 read"), std::string::npos) << summary;
  /* nothing half written is left under the name */
  EXPECT_FALSE(exists("20010600_sao.txt"));
}

TEST_F(E2E, GarbageStationFile) {
  testutil::write_file(dir.file("bad.cty"),
                       "KDEN\n\x01\x02\xff garbage 1 2 3\nDENVER CO US KDEN x y z\n"
                       "ONLY_NAME\n" + std::string(600, 'A') + "\n");
  auto r = duver("-cf bad.cty -ou cdf " + kHour);
  ASSERT_EQ(r.status, 0) << r.err;
  Cdf cdf(dir.file("24010518_sao.cdf"));
  ASSERT_EQ(cdf.records(), 3u);
  EXPECT_EQ(cdf.num("lat", 0), -9999.0f);
}

/* Station data and values of the real hour, checked by hand against the raw
 * reports:
 *   KDEN 052353Z 16014KT 10SM FEW120 FEW220 02/M07 A3008 RMK AO2
 *        SLP190 T00171072 10067 20017 56015=
 *   KBOS 052354Z 30015G22KT 10SM CLR 02/M08 A2982 RMK AO2 SLP097
 *        T00171078 10044 20017 51025=
 *   EICK 060000Z 19016G29KT 6000 -RADZ FEW004 BKN012 BKN020 08/07
 *        Q1018 TEMPO BKN007=
 * and the station file: DENVER CO US KDEN 39.83 -104.65 1656 m 72565. */
TEST_F(E2E, RealHourHandChecked) {
  auto r = duver("-me +mess -pa city " + kRealHour);
  ASSERT_EQ(r.status, 0) << r.err;
  std::string text = out("20010600_sao.txt");
  /* T 1.7 C = 35.06 F, TD -7.2 C = 19.04 F, 160/14, 30.08, 1019.0 mb, 10 mi,
   * two layers, 2353Z, tendency 6 -1.5 mb, 6-hour max 6.7 C, min 1.7 C */
  EXPECT_EQ(zel_line(text, "KDEN"),
            "KDEN 351 190 1614   8 190 10.0 120F,220F - @2353 L398,-1046 P6-15 x44.1 n35.1 "
            "#AO2  $");
  EXPECT_EQ(zel_line(text, "KBOS"),
            "KBOS 351 180 3015 982  97 10.0 -99C - @2354 L424,-710 P1 25 x39.9 n35.1 G 22 "
            "#AO2  $");
  /* 8/7 C; Q1018 = 30.07 inHg; 6000 m = 3.73 mi */
  EXPECT_EQ(zel_line(text, "EICK").rfind("EICK 464 446 1916   7 -99 3.73 4F,12B,20B ", 0), 0u)
      << zel_line(text, "EICK");
  EXPECT_NE(summary_of(r.out).find("reports: 20994 read"), std::string::npos) << r.out;

  ASSERT_EQ(duver("-ou cdf " + kRealHour).status, 0);
  const std::string cdf_name = dir.file("20010600_sao.cdf");
  Cdf cdf(cdf_name);
  ASSERT_TRUE(cdf.ok());
  long den = cdf.find("KDEN");
  ASSERT_GE(den, 0);
  EXPECT_FLOAT_EQ(cdf.num("lat", den), 39.83f);
  EXPECT_FLOAT_EQ(cdf.num("lon", den), -104.65f);
  EXPECT_FLOAT_EQ(cdf.num("elev", den), 1656.0f);
  EXPECT_NEAR(cdf.num("T", den), 1.7f, 0.01f);
  EXPECT_NEAR(cdf.num("TD", den), -7.2f, 0.01f);
  EXPECT_NEAR(cdf.num("PSL", den), 1019.0f, 0.01f);
  EXPECT_EQ(cdf.text("time", den), "2353Z  5 JAN 20");

  /* ncdump reads the file and counts the same records as the text run */
  auto dump = testutil::run("ncdump -h " + cdf_name);
  ASSERT_EQ(dump.status, 0) << dump.err;
  size_t written = text_ids(text, 2).size();
  EXPECT_NE(dump.out.find("report = UNLIMITED ; // (" + std::to_string(written) + " currently)"),
            std::string::npos)
      << dump.out;
  EXPECT_NE(dump.out.find(":filetime = \"0000Z  6 JAN 20\""), std::string::npos);
}

}  // namespace

namespace {

/* The installed program finds its configuration through the defaults file
 * that the installation writes; here under a temporary prefix, which a
 * user points zeldefault at (the prefix /usr/local needs nothing). */
TEST(Install, TheInstalledProgramFindsItsConfiguration) {
  testutil::TempDir prefix, work;
  std::string build = fs::path(testutil::duver()).parent_path().string();
  auto r = testutil::run("cmake --install " + build + " --prefix " + prefix.path());
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const std::string etc = prefix.file("zel/etc");
  for (const char *f : {"zel.cfg", "name_conv", "sao.cty"})
    EXPECT_TRUE(fs::exists(etc + "/" + f)) << f;
  EXPECT_NE(testutil::read_file(etc + "/zel.cfg").find("*file_path: \"" + etc + "/\""),
            std::string::npos);

  fs::copy_file(kHour, work.file("2024010518_sao.wmo"));
  r = testutil::run("cd " + work.path() + " && zeldefault=" + etc + " " + prefix.file("bin/duver") +
                    " -ba -ou cdf 2024010518_sao.wmo");
  ASSERT_EQ(r.status, 0) << r.err;
  Cdf cdf(work.file("24010518_sao.cdf"));
  ASSERT_EQ(cdf.records(), 3u);
  EXPECT_EQ(cdf.text("id", 0), "KDEN");
  EXPECT_FLOAT_EQ(cdf.num("lat", 0), 39.83f); /* from the installed station file */
}

}  // namespace
