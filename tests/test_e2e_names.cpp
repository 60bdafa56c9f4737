/* The program end to end on the questions every run answers first: which
 * file, which hour, and what it makes of words it does not know. The
 * built duver runs in a fresh directory with the project's configuration
 * (etc/) and no other defaults file, mostly on the real hour shipped with
 * the project. */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "testutil.h"

namespace {

namespace fs = std::filesystem;

const std::string kRealHour = testutil::real_data("bulletins/2020010600_sao.wmo");
/* The crafted hour 2024-01-05 18 UTC: three reports in the window. */
const std::string kHour = testutil::data_path("e2e/2024010518_sao.wmo");

/* What the real hour gives with the default window and no merging. */
constexpr size_t kRealRecords = 10269;
const std::string kRealLabel = "0000Z  6 JAN 20";

std::vector<std::string> lines_of(const std::string &text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

bool has(const std::string &text, const std::string &part) {
  return text.find(part) != std::string::npos;
}

class Names : public ::testing::Test {
 protected:
  testutil::TempDir dir;

  void SetUp() override {
    fs::create_directories(dir.file("raw"));
    fs::copy_file(kRealHour, dir.file("raw/2020010600_sao.wmo"));
  }
  /* duver in the test's directory, batch mode, the project's configuration. */
  testutil::RunResult duver(const std::string &args, const std::string &env = "") {
    return testutil::run("cd " + dir.path() + " && " + env + " zeldefault=" + dir.path() + " " +
                         testutil::duver() + " -ba -fp " + DUVER_SOURCE_DIR + "/etc " + args);
  }
  std::string out(const std::string &name) { return testutil::read_file(dir.file(name)); }
  /* Label and number of records of a zel text file. */
  std::pair<std::string, size_t> zel(const std::string &name) {
    auto l = lines_of(out(name));
    if (l.size() < 2) return {"", 0};
    return {l[1], l.size() - 2};
  }
};

TEST_F(Names, TypedNamesAreOpenedAsTypedAndGiveTheirHour) {
  fs::copy_file(dir.file("raw/2020010600_sao.wmo"), dir.file("raw/2020010601_sao.wmo"));
  fs::copy_file(kHour, dir.file("2020010600_sao.wmo"));      /* another file of that name */
  fs::copy_file(kHour, dir.file("2020010600_sao.wmo.1"));    /* ... and a copy beside it */
  fs::create_directories(dir.file("data/raw"));
  fs::copy_file(kRealHour, dir.file("data/raw/2020010600_sao.wmo"));
  struct Case {
    std::string arg;     /* the input as typed */
    std::string output;  /* the file made */
    std::string label;   /* its hour */
    size_t records;
    std::string processing; /* the name the listing shows */
  } cases[] = {
      {"raw/2020010600_sao.wmo", "20010600_sao.txt", kRealLabel, kRealRecords,
       "raw/2020010600_sao.wmo"},
      {"raw/2020010601_sao.wmo", "20010601_sao.txt", "0100Z  6 JAN 20", 0,
       "raw/2020010601_sao.wmo"}, /* the next hour of the loop: its own file */
      {dir.file("raw/2020010600_sao.wmo"), "20010600_sao.txt", kRealLabel, kRealRecords,
       dir.file("raw/2020010600_sao.wmo")},
      /* a relative folder lies below the data directory, when one is set */
      {"-dp " + dir.file("data") + " raw/2020010600_sao.wmo", "20010600_sao.txt", kRealLabel,
       kRealRecords, dir.file("data/raw/2020010600_sao.wmo")},
      {"'|cat raw/2020010600_sao.wmo#2020010600'", "20010600_sao.txt", kRealLabel, kRealRecords,
       "|cat raw/2020010600_sao.wmo"},
      /* the name read against the convention keeps what it cannot place */
      {"2020010600_sao.wmo.1", "20010600_sao.txt", kRealLabel, 0, "./2020010600_sao.wmo.1"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.arg);
    fs::remove(dir.file(c.output));
    auto r = duver("-me +mess " + c.arg);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(has(r.out, "Processing file: " + c.processing + "\n")) << r.out;
    auto [label, records] = zel(c.output);
    EXPECT_EQ(label, c.label);
    if (c.records) {
      EXPECT_EQ(records, c.records);
    }
    EXPECT_FALSE(has(r.err, "No date")) << r.err;
  }
  /* the .1 copy holds the crafted reports, not the real hour */
  auto r = duver("-me +mess -pf over 2020010600_sao.wmo.1");
  EXPECT_TRUE(has(r.out, "reports: 7 read")) << r.out;

  r = duver("-pf over 2020010600_sao.wmo.gz");
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(has(r.err, "Unable to open file:./2020010600_sao.wmo.gz: No such file")) << r.err;
}

TEST_F(Names, DateSuffixIsCutFromEveryName) {
  /* names that start as those of the current and latest files are files too */
  for (const char *name : {"hour.xml", "hour.all", "hourla", "hour.wmo", "cdf", "lake", "cuba.wmo"}) {
    SCOPED_TRACE(name);
    fs::copy_file(kHour, dir.file(name), fs::copy_options::overwrite_existing);
    auto r = duver(std::string("-pf over -of x.txt '") + name + "#2024010518'");
    ASSERT_EQ(r.status, 0) << r.err;
    auto [label, records] = zel("x.txt");
    EXPECT_EQ(label, "1800Z  5 JAN 24");
    EXPECT_EQ(records, 3u);
  }
}

TEST_F(Names, TheDataHourIsAWholeHourWhateverTheClockSays) {
  fs::copy_file(kRealHour, dir.file("2020010600_sao.wmo"));
  struct Case {
    std::string env, args, label;
  } cases[] = {
      {"zelcurtime=202001060010", "-cu", kRealLabel},
      {"zelcurtime=202001060050", "-cu", kRealLabel},
      {"zelcurtime=#202001060059", "", kRealLabel},          /* the latest file */
      {"", "-ho '#2020010600'", kRealLabel},                 /* no file named */
      {"", "-ho '#202001060010' 2020010600_sao.wmo", "0010Z  6 JAN 20"}, /* minutes given */
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.env + " " + c.args);
    auto r = duver("-pf over " + c.args, c.env);
    ASSERT_EQ(r.status, 0) << r.err;
    auto [label, records] = zel("20010600_sao.txt");
    EXPECT_EQ(label, c.label);
    if (c.label == kRealLabel) {
      EXPECT_EQ(records, kRealRecords);
    }
  }
}

TEST_F(Names, AnHourThatIsNoHourEndsTheRun) {
  for (const char *hour : {"2020010600", "24", "'#2020013125'"}) {
    SCOPED_TRACE(hour);
    auto r = duver(std::string("-ho ") + hour);
    EXPECT_EQ(r.status, 3);
    EXPECT_TRUE(has(r.err, "is no hour value; give the hour as -ho 12 (or 12:30), or the date "
                           "and hour as -ho '#2020010612'"))
        << r.err;
    EXPECT_TRUE(fs::is_empty(dir.path() + "/raw") == false);
    for (const auto &e : fs::directory_iterator(dir.path()))
      EXPECT_EQ(e.path().filename(), "raw") << "made " << e.path();
  }
}

TEST_F(Names, WordsItDoesNotKnowAreNamed) {
  fs::copy_file(kHour, dir.file("in.wmo"));
  const std::string in = " in.wmo#2024010518";
  struct Case {
    std::string args;
    std::vector<std::string> said; /* on standard error */
    std::string made;              /* what the run still makes, as the Parts say */
  } cases[] = {
      {"-xyz" + in,
       {"Unknown option -xyz: taken as the free resource xyz with the next argument, "
        "in.wmo#2024010518, as its value; options: -h, -ba, -me,"},
       ""},
      {"-ou cfd" + in, {"Unknown output layout cfd (ignored); known: short, zel3, zel4,"},
       "24010518_sao.txt"},
      {"-of cfd:out.txt" + in, {"cfd is no output layout (known: short, zel3,", "cfd:out.txt"},
       "cfd:out.txt"},
      {"-of xml:out.xml" + in,
       {"xml takes no file name: the output goes to the file named xml:out.xml"},
       "xml:out.xml"},
      {"-pa updat" + in, {"Unknown processing keyword updat (ignored); known: time,"},
       "24010518_sao.txt"},
      {"-pf overwrite" + in,
       {"Unknown file_param value overwrite (ignored); known: use, reuse, over,"},
       "24010518_sao.txt"},
      {"-me +mes" + in, {"Unknown message level +mes (ignored); known: none, print,"},
       "24010518_sao.txt"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.args);
    for (const auto &e : fs::directory_iterator(dir.path()))
      if (e.path().filename() != "raw" && e.path().filename() != "in.wmo") fs::remove(e.path());
    auto r = duver(c.args);
    for (const std::string &s : c.said) EXPECT_TRUE(has(r.err, s)) << r.err;
    if (!c.made.empty()) {
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(out(c.made).rfind("ZELSFC\n1800Z  5 JAN 24\nKDEN", 0), 0u) << c.made;
    }
  }
  /* the words it knows pass without a word */
  auto r = duver("-ou zel -of zel4:o.txt -pa dup,range=-16:5 -pf over -me +mess" + in);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
}

TEST_F(Names, FilesWithoutReportsAreNamedAndTheLogKeepsItsOrder) {
  testutil::write_file(dir.file("empty.wmo"), "");
  testutil::write_file(dir.file("binary.wmo"), std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
  /* a netCDF file of the real hour, whose texts would decode to junk */
  ASSERT_EQ(duver("-ou cdf -of hour.nc raw/2020010600_sao.wmo").status, 0);
  /* both streams into one log, as a cron job keeps it */
  auto r = testutil::run("cd " + dir.path() + " && zeldefault=" + dir.path() + " " +
                         testutil::duver() + " -fp " + DUVER_SOURCE_DIR +
                         "/etc -pf over -me +mess empty.wmo#2024010518 binary.wmo hour.nc "
                         "2>&1");
  EXPECT_EQ(r.status, 0);
  std::vector<std::string> want = {
      "      SURFACE METAR/SA DATA CONVERSION PROGRAM",
      "Processing file: ./empty.wmo",
      "SFC_decode_file: No bulletin or report found in file:./empty.wmo",
      "Processing file: ./binary.wmo",
      "SFC_decode_file: No bulletin or report found in file:./binary.wmo",
      "Processing file: ./hour.nc",
      "SFC_decode_file: No bulletin file:./hour.nc is a netCDF file: skipped",
      "Summary: 2 files read, 1 unreadable",
  };
  size_t at = 0;
  for (const std::string &w : want) {
    size_t p = r.out.find(w, at);
    EXPECT_NE(p, std::string::npos) << w << " in order in\n" << r.out;
    if (p != std::string::npos) at = p;
  }
}

TEST_F(Names, ExactRepeatsAreCountedInTheSummary) {
  struct Case {
    const char *param;
    const char *tail; /* the summary line from "written" on */
  } cases[] = {
      {"", "10269 written; dropped: 2489 NIL or undecodable, 8076 outside the time window, 160 "
           "specials, 0 by the identifier filter; 4972 of the written are exact repeats (same "
           "station, time and text)"},
      {"-pa dup", "5147 written; dropped: 2489 NIL or undecodable, 4379 outside the time window, "
                  "78 specials, 0 by the identifier filter\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.param);
    auto r = duver(std::string("-me +mess -pf over ") + c.param + " raw/2020010600_sao.wmo");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(has(r.out, c.tail)) << r.out;
  }
}

TEST_F(Names, NoAnswerAtThePromptIsNoFile) {
  /* interactive, and standard input is at its end */
  auto r = testutil::run("cd " + dir.path() + " && zeldefault=" + dir.path() + " " +
                         testutil::duver() + " -fp " + DUVER_SOURCE_DIR + "/etc </dev/null");
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(has(r.err, "FILE_get_file_only: No file name: standard input ended at the prompt"))
      << r.err;
  for (const auto &e : fs::directory_iterator(dir.path()))
    EXPECT_EQ(e.path().filename(), "raw") << "made " << e.path();
}

TEST_F(Names, NamesThatDoNotFitAreRefused) {
  std::string deep = "d/" + std::string(150, 'd') + "/20010600_sao.txt"; /* 169 characters */
  auto r = duver("-of " + deep + " raw/2020010600_sao.wmo");
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(has(r.err, "File name longer than 159 characters: " + deep)) << r.err;
  EXPECT_FALSE(fs::exists(dir.file("d")));

  std::string in = dir.file(std::string(160, 'i') + ".wmo");
  fs::copy_file(kHour, in);
  r = duver("-pf over '" + in + "#2024010518'");
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(has(r.err, "FILE_set_file: File name longer than 159 characters: " + in)) << r.err;
}

TEST_F(Names, LongDefaultsLinesAndValuesAreReported) {
  fs::copy_file(kHour, dir.file("in.wmo"));
  testutil::write_file(dir.file("zel.cfg"),
                       "# " + std::string(260, '-') + " *output xml\n*parameter: time\n");
  std::string ids = "KDEN";
  while (ids.size() < 250) ids = "KXXX," + ids; /* KDEN beyond 199 characters */
  auto r = duver("-pf over in.wmo#2024010518", "zelident=" + ids);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(has(r.err, dir.file("zel.cfg") + " line 1 is longer than 249 characters")) << r.err;
  EXPECT_TRUE(has(r.err, "the value of the environment variable zelident is cut to 199")) << r.err;
  EXPECT_EQ(out("24010518_sao.txt").rfind("ZELSFC\n", 0), 0u); /* the tail switched nothing */
}

TEST(Install, AnyPrefixFindsItsConfiguration) {
  testutil::TempDir prefix, work;
  auto r = testutil::run(std::string(DUVER_CMAKE) + " --install " + DUVER_BUILD_DIR +
                         " --prefix " + prefix.path());
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  fs::copy_file(kRealHour, work.file("2020010600_sao.wmo"));
  r = testutil::run("cd " + work.path() + " && env -u zeldefault " + prefix.path() +
                    "/bin/duver -ba -ou cdf 2020010600_sao.wmo");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(fs::exists(work.file("20010600_sao.cdf")));
}

}  // namespace
