/*
 * Exercises the file-naming module through its C interface: conventions read from a name_conv
 * file, templates expanded from dates, user specifications read back into dates, and names
 * relative to a current time taken from zelcurtime. It also covers iteration over hour ranges,
 * overwrite prompts, and opening pipes, streams, files and directories. The FilesTest fixture
 * resets the date and file modules and clears zelcurtime around every test. Its helpers wrap calls
 * that fill FILE_NAME_LEN buffers into std::string values. StdinFeed points descriptor 0 at a
 * scripted file so prompts read fixed answers, and Iteration replays a driver's call order before
 * iterating.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <pwd.h>
#include <stdio_ext.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "duver/date.h"
#include "duver/files.h"
#include "duver/flag.h"
#include "duver/resrc.h"
#include "resutil.h"
#include "testutil.h"

namespace {

// Marks a date field as absent; the expected names show absent fields expanding to zeros.
constexpr int32_t X = DATE_MISSING;

// Fills the aggregate's year, month, day, hour and minute slots from the arguments and sets the
// remaining three slots to X, so callers give only the parts a case needs.
Date make(int y, int mo, int d, int h = X, int mi = X) { return Date{y, mo, d, X, X, h, mi, X}; }

/* Feeds text to standard input for the length of one scope. */
class StdinFeed {
 public:
  // The real stdin is kept with dup(0) and the file is put on descriptor 0. __fpurge drops bytes
  // the stdin FILE buffer already read from the old descriptor, and clearerr drops an end-of-file
  // left by an earlier feed, so the next read starts at the new text.
  explicit StdinFeed(const std::string &text) {
    testutil::write_file(file_.file("in"), text);
    fflush(stdout);
    saved_ = dup(0);
    int fd = open(file_.file("in").c_str(), O_RDONLY);
    dup2(fd, 0);
    close(fd);
    __fpurge(stdin);
    clearerr(stdin);
  }
  // Restores the saved descriptor and purges again, so unread scripted text cannot reach later
  // reads of stdin.
  ~StdinFeed() {
    dup2(saved_, 0);
    close(saved_);
    __fpurge(stdin);
    clearerr(stdin);
  }

 private:
  testutil::TempDir file_;
  int saved_;
};

class FilesTest : public resutil::ResTest {
 protected:
  // zelcurtime fixes "now" for tests that set it, so it is cleared before and after each test; the
  // date and file modules are reset so conventions, keys and requested times don't leak between
  // tests.
  void SetUp() override {
    ResTest::SetUp();
    unsetenv("zelcurtime");
    DATE_reset();
    FILE_reset();
  }
  void TearDown() override {
    unsetenv("zelcurtime");
    FILE_reset();
    DATE_reset();
    ResTest::TearDown();
  }
  /* RES_init with the fixture's name-convention file and the given args. */
  void init_conv(std::vector<std::string> args) {
    // Puts -fp first so the conventions come from the test data directory; the later arguments are
    // the case's own.
    args.insert(args.begin(), {"-fp", testutil::data_path("files")});
    init(args);
  }
  static std::string expand(const Date &d) {
    char out[FILE_NAME_LEN];
    FILE_set_date(&d, out);
    return out;
  }
  static std::string set_file(const char *spec) {
    char out[FILE_NAME_LEN];
    FILE_set_file(spec, out);
    return out;
  }
  static Date file_date() {
    Date d;
    FILE_get_date(&d);
    return d;
  }
  /* Every name the iteration gives, from the date. */
  static std::vector<std::string> iterate(const Date &first) {
    std::vector<std::string> names;
    FILE_first(&first);
    char name[FILE_NAME_LEN];
    while (FILE_get_next(name) > 0 && names.size() < 50) names.emplace_back(name);
    return names;
  }
  // Creates missing parent directories first; the byte count matters because the "latest usable"
  // search skips files that are too small.
  void touch(const std::string &path, size_t bytes) const {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    testutil::write_file(path, std::string(bytes, 'x'));
  }
};

/* ---- conventions -------------------------------------------------------- */

TEST_F(FilesTest, ConventionsFromTheFile) {
  // Conventions are looked up without regard to case, as SFC_DAT shows. A leading "@" makes the
  // rest a literal template. A name with no convention returns 0 and expands to itself, except
  // that "none" expands to "filename".
  init_conv({"-dp", "/data", "-cp", "/con"});
  struct Case {
    const char *name;
    int found;
    const char *want; /* the name for 2024-01-05 18:10 */
  } cases[] = {
      {"sfc_dat", 1, "/data/24010518_sao.dat"},
      {"SFC_DAT", 1, "/data/24010518_sao.dat"},
      {"sfc_cvt_zel", 1, "/con/24010518_zel.txt"}, /* its own line */
      {"sfc_cvt_xml", 1, "/con/24010518.xml"},     /* the sfc_cvt line, extension xml */
      {"sfc_cvt_quorix", 1, "/con/24010518.quorix"},
      {"sfc_3h", 1, "/data/24010518.sao"},
      {"sfc_month", 1, "/data/2024jan.txt"},
      {"sfc_std", 1, "-"},
      {"@/tmp/%y%m%d.x", 1, "/tmp/240105.x"},      /* the template itself */
      {"out.dat", 0, "out.dat"},                   /* no convention: a literal name */
      {"none", 0, "filename"},                     /* no template, no name yet */
  };
  // Every case expands the same date at 18:10; none of the expected names carries the minutes.
  for (auto &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FILE_set_name(c.name), c.found);
    EXPECT_EQ(expand(make(2024, 1, 5, 18, 10)), c.want);
  }
}

// Uses the site conventions from the source tree's etc directory against the bundled bulletins, so
// a digits-only spec must resolve to a real file whose date is then read back.
TEST_F(FilesTest, SiteConventionsFindTheBundledBulletins) {
  init({"-fp", std::string(DUVER_SOURCE_DIR) + "/etc", "-dp", testutil::real_data("bulletins"),
        "-cp", "/con"});
  ASSERT_EQ(FILE_set_name("sfc_dat"), 1);
  std::string name = set_file("2020010600");
  EXPECT_EQ(name, testutil::real_data("bulletins/2020010600_sao.wmo"));
  EXPECT_EQ(FILE_exist(name.c_str()), 1);
  Date d = file_date();
  EXPECT_EQ(d.year, 2020);
  EXPECT_EQ(d.hour, 0);
  // The date read from the bulletin is reused under other conventions to name the converted files.
  ASSERT_EQ(FILE_set_name("sfc_cvt_xml"), 1);
  EXPECT_EQ(expand(d), "/con/20010600_sao.xml");
  ASSERT_EQ(FILE_set_name("sfc_cvt_zel"), 1);
  EXPECT_EQ(expand(d), "/con/20010600_sao.txt");
}

TEST_F(FilesTest, KeysInTheConventionName) {
  init_conv({"-dp", "/data"});
  // Text after each colon sets a key (s=KXYZ, g=abc d) and is cut from the convention name. "%2g"
  // then takes the first two characters of g, giving "ab", and the unset key k expands to "0".
  EXPECT_EQ(FILE_set_name("sfc_dat:s=KXYZ:g=abc d"), 1); /* keys cut off, sfc_dat found */
  EXPECT_EQ(expand(make(2024, 1, 5, 18)), "/data/24010518_sao.dat");
  EXPECT_EQ(FILE_set_name("@%s_%2g_%k.txt"), 1);
  EXPECT_EQ(expand(make(2024, 1, 5, 18)), "KXYZ_ab_0.txt");
  /* a literal template keeps its colons */
  EXPECT_EQ(FILE_set_name("@x:s=1"), 1);
  EXPECT_EQ(expand(make(2024, 1, 5, 18)), "x:s=1");
}

// When the convention file is missing, a message names the path it tried, the call returns 0, and
// the requested name itself becomes the expansion.
TEST_F(FilesTest, MissingConventionFile) {
  init({"-fp", "/nonexistent/dir"});
  testing::internal::CaptureStderr();
  EXPECT_EQ(FILE_set_name("sfc_dat"), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "FILE_set_name: No file name convention file: /nonexistent/dir/name_conv\n");
  EXPECT_EQ(expand(make(2024, 1, 5, 18)), "sfc_dat");
}

// sfc_cvt takes its extension from the spec read by FILE_set_file. Saving and then restoring
// brings back extension abc after the xml convention has been used, and the restored state still
// follows a new date (hour 19).
TEST_F(FilesTest, SaveAndRestoreTheInputConvention) {
  init_conv({"-dp", "/data", "-cp", "/con"});
  FILE_set_name("sfc_cvt");
  FILE_set_file("24010518.abc", nullptr); /* reads the extension abc */
  FILE_save_name_conv();
  FILE_set_name("sfc_cvt_xml");
  EXPECT_EQ(expand(make(2024, 1, 5, 18)), "/con/24010518.xml");
  FILE_restore_name_conv();
  EXPECT_EQ(expand(make(2024, 1, 5, 19)), "/con/24010519.abc");
}

/* ---- templates ---------------------------------------------------------- */

TEST_F(FilesTest, TemplateFields) {
  // Sets the data, raw and converted paths and key k for the field cases below.
  init({"-dp", "/data", "-rp", "/raw/", "-cp", "/con"});
  FILE_set_key('k', "abc");
  struct Case {
    const char *tmpl;
    Date date;
    const char *want;
  } cases[] = {
      {"%D/%y%m%d%h_x.dat", make(2024, 1, 5, 18, 10), "/data/24010518_x.dat"},
      {"%R/%y%m%d%h", make(2024, 1, 5, 18), "/raw/24010518"}, /* no doubled "/" */
      {"%T/%y", make(2024, 1, 5), "./24"},                   /* unset path: "." */
      {"%{con_path}/x.%{no_such}y", make(2024, 1, 5), "/con/x.y"},
      {"%3h", make(2024, 1, 5, 17), "15"},
      {"%15n %2Y", make(2023, 1, 5, 17, 44), "30_2022"},
      {"a b{c}", make(2024, 1, 5), "a_bc"},
      {"%b%j.%Y%%", make(2024, 3, 1), "mar061.2024%"},
      {"%k%2k%z%5z", make(2024, 1, 5), "abcab00"},
      {"%y%m%d%h%n", make(X, X, X, X, X), "0000000000"},
      {"%b%Y", make(X, 13, 1), "xxx0000"},
      {"%h%", make(2024, 1, 5, 7), "07"}, /* a lone "%" at the end */
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.tmpl);
    FILE_set_name((std::string("@") + c.tmpl).c_str());
    EXPECT_EQ(expand(c.date), c.want);
  }
}

// A negative requested hour rounds the given hour down to that multiple: -6 turns 17 into 12. A
// positive day and hour replace those parts of the given date, and FILE_get_date then reports the
// replaced day.
TEST_F(FilesTest, RequestedDateWinsOverTheGivenOne) {
  FILE_set_name("@%y%m%d%h");
  Date req = make(X, X, X, -6);
  FILE_set_time(&req); /* round the hour down to a multiple of 6 */
  EXPECT_EQ(expand(make(2024, 1, 5, 17)), "24010512");
  req = make(X, X, 7, 3);
  FILE_set_time(&req);
  EXPECT_EQ(expand(make(2024, 1, 5, 17)), "24010703");
  EXPECT_EQ(file_date().day, 7);
  FILE_reset_time();
  EXPECT_EQ(expand(make(2024, 1, 5, 17)), "24010517");
  /* a date without a year keeps the current name */
  EXPECT_EQ(expand(make(X, 2, 6, 10)), "24010517");
}

// The out buffer is filled with '#' before each call, so an empty string proves the call wrote a
// terminator at the start instead of leaving a partial name.
TEST_F(FilesTest, OverlongNamesAreRefusedNotCut) {
  /* A cut name is another file's name: refused, with a message. */
  testing::internal::CaptureStderr();
  FILE_set_key('a', std::string(FILE_KEY_LEN - 1, 'a').c_str());
  FILE_set_name("@%a%a%a%a%a%a"); /* 174 characters */
  char out[FILE_NAME_LEN + 8];
  memset(out, '#', sizeof out);
  EXPECT_EQ(FILE_set_date(nullptr, out), -1);
  EXPECT_STREQ(out, "");

  FILE_set_name("@%D/%y%m%d%h.x");
  std::string spec = "/" + std::string(400, 'd') + "/24010518.x";
  memset(out, '#', sizeof out);
  EXPECT_EQ(FILE_set_file(spec.c_str(), out), -1);
  EXPECT_STREQ(out, "");
  // One slash, FILE_NAME_LEN-13 characters and an 11-character "/24010518.x" make FILE_NAME_LEN-1
  // in all, the longest name accepted.
  std::string just = "/" + std::string(FILE_NAME_LEN - 13, 'd') + "/24010518.x"; /* 159 */
  ASSERT_EQ(just.size(), FILE_NAME_LEN - 1);
  EXPECT_EQ(FILE_set_file(just.c_str(), out), 0);
  EXPECT_EQ(std::string(out), just);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("FILE_set_date: File name longer than 159 characters: " +
                     std::string(6 * (FILE_KEY_LEN - 1), 'a')), std::string::npos) << err;
  EXPECT_NE(err.find("FILE_set_file: File name longer than 159 characters: " + spec),
            std::string::npos) << err;

  // A key longer than FILE_KEY_LEN-1 is stored cut to that length rather than refused.
  FILE_set_key('k', std::string(100, 'v').c_str());
  FILE_set_name("@%k");
  EXPECT_EQ(expand(make(2024, 1, 5)), std::string(FILE_KEY_LEN - 1, 'v'));
}

// Feeds extreme ranges, an all-INT_MIN requested date, huge offsets and a malformed spec. Only the
// end of the iteration within ten steps is asserted; the other calls must simply return.
TEST_F(FilesTest, HostileRequestsAndRanges) {
  testutil::TempDir dir;
  init_conv({"-dp", dir.path(), "-nh", "-2147483648:-2147483648,2147483647:1"});
  setenv("zelcurtime", "#2024010518", 1);
  FILE_set_name("sfc_dat");
  Date req = make(INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN);
  FILE_set_time(&req);
  char out[FILE_NAME_LEN];
  FILE_set_date(nullptr, out);
  FILE_set_current("+999999999d999999:99999", out);
  FILE_set_file("99999999#99999999999999999999", out);
  FILE_reset_time();
  FILE_first(nullptr);
  int n = 0;
  while (FILE_get_next(out) && n < 10) n++;
  EXPECT_LT(n, 10);
}

/* ---- reading a user's file specification -------------------------------- */

struct SpecCase {
  // Each case holds the convention, the user's spec, the expected full name, and the date parts
  // read back, with X where the spec gives none.
  const char *conv;
  const char *spec;
  const char *want;
  int year, month, day, hour;
};

TEST_F(FilesTest, ReadsSpecsAgainstTheTemplate) {
  init_conv({"-dp", "/data", "-cp", "/con"});
  // These cases show how specs are read against the template. Bare digits fill the template, and
  // year "99" reads as 1999. A full or "./" path keeps its directory, and a name with its own
  // suffix keeps it. "2401" yields only year and month. A "#date" after a plain name supplies the
  // date, but a date already read from the name wins over it. For "%Y%j", day 060 of 2024 is Feb
  // 29. A prefix mismatch such as "sfc" yields no date.
  const SpecCase cases[] = {
      {"sfc_dat", "24010518", "/data/24010518_sao.dat", 2024, 1, 5, 18},
      {"sfc_dat", "24010518_sao.dat", "/data/24010518_sao.dat", 2024, 1, 5, 18},
      {"sfc_dat", "99123123_sao.dat", "/data/99123123_sao.dat", 1999, 12, 31, 23},
      {"sfc_dat", "/obs/raw/24010518_sao.dat", "/obs/raw/24010518_sao.dat", 2024, 1, 5, 18},
      {"sfc_dat", "./24010518_sao.dat", "./24010518_sao.dat", 2024, 1, 5, 18},
      {"sfc_dat", "24010518.raw", "/data/24010518.raw", 2024, 1, 5, 18}, /* own suffix */
      {"sfc_dat", "mine.dat", "/data/mine.dat", X, X, X, X},
      {"sfc_dat", "2401", "/data/2401", 2024, 1, X, X}, /* digits run out */
      {"sfc_dat", "mine.dat#2024010518", "/data/mine.dat", 2024, 1, 5, 18},
      {"sfc_dat", "24010518#2023", "/data/24010518_sao.dat", 2024, 1, 5, 18},
      {"sfc_dat", "@raw.txt", "raw.txt", X, X, X, X},
      {"sfc_dat", "-", "-", X, X, X, X},
      {"sfc_dat", "none", "none", X, X, X, X},
      {"sfc_std", "24010518", "-", X, X, X, X},
      {"sfc_cvt", "24010518.xml", "/con/24010518.xml", 2024, 1, 5, 18}, /* reads the extension */
      {"sfc_cvt_cdf", "24010518.cdf", "/con/24010518.cdf", 2024, 1, 5, 18},
      {"sfc_month", "2024feb.txt", "/data/2024feb.txt", 2024, 2, X, X},
      {"@%Y%j%h.d", "202406018.d", "202406018.d", 2024, 2, 29, 18},
      {"@sfc%y%m%d%h", "sfc24010518", "sfc24010518", 2024, 1, 5, 18},
      {"@sfc%y%m%d%h", "24010518", "24010518", X, X, X, X},
      {"@raw/%y%m%d%h.s", "raw/24010518.s", "raw/24010518.s", 2024, 1, 5, 18},
      {"@/abs/%y%m%d%h.s", "/x/y.s", "/x/y.s", X, X, X, X}, /* both full paths */
      {"@%D/sfc/%y%m%d%h", "24010518", "/data/sfc/24010518", 2024, 1, 5, 18},
      {"@%D/{obs_}%y%m%d%h", "24010518", "/data/obs_24010518", 2024, 1, 5, 18},
      {"@%D/%y%m%d%h*", "24010518extra", "/data/24010518extra", 2024, 1, 5, 18},
      {"none", "any name", "any name", X, X, X, X},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(std::string(c.conv) + " " + c.spec);
    // Clears any requested time left by the previous case so each spec is read on its own.
    FILE_reset_time();
    FILE_set_name(c.conv);
    EXPECT_EQ(set_file(c.spec), c.want);
    Date d = file_date();
    EXPECT_EQ(d.year, c.year);
    EXPECT_EQ(d.month, c.month);
    EXPECT_EQ(d.day, c.day);
    EXPECT_EQ(d.hour, c.hour);
  }
}

/* ---- names relative to now ---------------------------------------------- */

TEST_F(FilesTest, CurrentTimeWithOffsets) {
  init_conv({"-dp", "/data"});
  // A leading "#" fixes now at 18:30 on the fifth.
  setenv("zelcurtime", "#202401051830", 1);
  FILE_set_name("sfc_dat");
  struct Case {
    const char *spec;
    const char *want;
  } cases[] = {
      {"", "/data/24010518_sao.dat"},
      {"-3", "/data/24010515_sao.dat"},
      {"3", "/data/24010515_sao.dat"}, /* no sign: backward */
      {"+1d2", "/data/24010620_sao.dat"},
      {"-0:31", "/data/24010517_sao.dat"},
      {"#2023123123", "/data/23123123_sao.dat"},
      {"#2023123123+2", "/data/24010101_sao.dat"},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.spec);
    char out[FILE_NAME_LEN];
    FILE_set_current(c.spec, out);
    EXPECT_EQ(std::string(out), c.want);
  }
  /* the time comes back rounded down to the period of the convention */
  char out[FILE_NAME_LEN];
  // The return is epoch seconds rounded down to the convention's period. 1704477600 is 18:00, and
  // under sfc_3h "-2" gives 16:30, which rounds to 15:00, three hours (10800 s) earlier.
  EXPECT_EQ(FILE_set_current("", out), 1704477600);
  FILE_set_name("sfc_3h");
  EXPECT_EQ(FILE_set_current("", out), 1704477600 - 0);
  EXPECT_EQ(FILE_set_current("-2", out), 1704466800); /* 16:30 rounds to 15:00 */
  EXPECT_STREQ(out, "/data/24010515.sao");
}

TEST_F(FilesTest, CurrentTimeTakesTheRequestedParts) {
  // -ho asks for a fixed hour. At 18:30, hour 20 has not come yet today, so the previous day's
  // file is named. With "0610", day 6 lies after the 5th, so the previous month is used.
  init_conv({"-dp", "/data", "-ho", "20"});
  setenv("zelcurtime", "202401051830", 1);
  FILE_set_name("sfc_dat");
  char out[FILE_NAME_LEN];
  FILE_set_current("", out); /* 20Z has not come yet today: yesterday's */
  EXPECT_STREQ(out, "/data/24010420_sao.dat");
  FILE_reset_time();
  RES_reset();
  init_conv({"-dp", "/data", "-ho", "0610"}); /* day 6 is after the 5th: last month's */
  FILE_set_current("", out);
  EXPECT_STREQ(out, "/data/23120610_sao.dat");
}

TEST_F(FilesTest, LatestUsableFile) {
  testutil::TempDir dir;
  init_conv({"-dp", dir.path()});
  setenv("zelcurtime", "#2024010518", 1);
  // Files at 18 (5 bytes) and 17 (0 bytes) are too small by default, while 16 and 20 (100 bytes
  // each) are usable.
  FILE_set_name("sfc_dat"); /* usable: more than 10 bytes */
  touch(dir.file("24010518_sao.dat"), 5);
  touch(dir.file("24010517_sao.dat"), 0);
  touch(dir.file("24010516_sao.dat"), 100);
  touch(dir.file("24010520_sao.dat"), 100);
  struct Case {
    const char *spec;
    std::string want;
  } cases[] = {
      {"la", dir.file("24010516_sao.dat")},
      {"-la", dir.file("24010516_sao.dat")},
      {"+la", dir.file("24010520_sao.dat")},
      {"la#2", dir.file("24010518_sao.dat")}, /* not within two steps: now */
      {"la#3", dir.file("24010516_sao.dat")},
      {"-1la", dir.file("24010516_sao.dat")},
      {"la+1", dir.file("24010517_sao.dat")}, /* an offset after the search */
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.spec);
    char out[FILE_NAME_LEN];
    FILE_set_current(c.spec, out);
    EXPECT_EQ(std::string(out), c.want);
  }
  // With a minimum of one byte, the 5-byte file at hour 18 becomes usable.
  FILE_set_min_size(1);
  char out[FILE_NAME_LEN];
  FILE_set_current("la", out);
  EXPECT_EQ(std::string(out), dir.file("24010518_sao.dat"));
}

/* ---- the input file and iteration --------------------------------------- */

class Iteration : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    // Creates 50-byte files for hours 12 to 23 on the fifth; 50 bytes is enough to count as
    // usable.
    for (int h = 12; h <= 23; h++) touch(dir_.file("240105" + std::to_string(h) + "_sao.dat"), 50);
  }
  /* The driver's order: resolve the input file, take its date, iterate. */
  std::vector<std::string> run(std::vector<std::string> args) {
    args.insert(args.begin(), {"-dp", dir_.path()});
    RES_reset();
    FLAG_reset(-9999);
    init_conv(args);
    FILE_set_name("sfc_dat");
    FILE_save_name_conv();
    char name[FILE_NAME_LEN];
    found_ = FILE_get_file_only("Enter the surface filename: ", name);
    Date d;
    FILE_get_date(&d);
    FILE_reset_time();
    FILE_restore_name_conv();
    FILE_set_filename(name);
    return iterate(d);
  }
  std::string f(int hour) const { return dir_.file("240105" + std::to_string(hour) + "_sao.dat"); }
  testutil::TempDir dir_;
  int found_ = -1;
};

// "-nh" gives a count and an optional step: "4,2:00" steps two hours from 18 to 22, and "1:30"
// covers 18 and 19. Several positional files are named in their given order, without a range.
TEST_F(Iteration, HourlyRanges) {
  struct Case {
    std::vector<std::string> args;
    std::vector<int> hours;
  } cases[] = {
      {{"24010518"}, {18}},
      {{"-nh", "3", "24010518"}, {18, 19, 20, 21}},
      {{"-nh", "-3", "24010518"}, {15, 16, 17, 18}},
      {{"-nh", "4,2:00", "24010518"}, {18, 20, 22}},
      {{"-nh", "-4,2", "24010518"}, {14, 16, 18}},
      {{"-nh", "1:30", "24010518"}, {18, 19}},
      {{"-nh", "0", "24010518"}, {18}},
      {{"24010513", "24010514_sao.dat", "/elsewhere/x.dat"}, {}},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args.back());
    FILE_reset();
    std::vector<std::string> got = run(c.args);
    EXPECT_EQ(found_, 1);
    std::vector<std::string> want;
    for (int h : c.hours) want.push_back(f(h));
    if (c.hours.empty()) want = {f(13), f(14), "/elsewhere/x.dat"};
    EXPECT_EQ(got, want);
  }
}

TEST_F(Iteration, FromAFullPathAndFromTheLatestFile) {
  // Now is 03:00 on the sixth. A full path keeps its directory despite "-dp /data". In batch mode
  // the latest usable file is 23, and "-nh -1" adds 22 before it. "-cu -6" names 21, and "+3"
  // names a file that is missing, so found_ is 0.
  setenv("zelcurtime", "#2024010603", 1);
  /* a full path keeps its directory for the following hours */
  EXPECT_EQ(run({"-nh", "1", "-dp", "/data", f(22)}), (std::vector<std::string>{f(22), f(23)}));
  /* batch mode takes the latest usable file */
  FILE_reset();
  EXPECT_EQ(run({"-ba", "-nh", "-1"}), (std::vector<std::string>{f(22), f(23)}));
  EXPECT_EQ(found_, 1);
  /* "current" names a file relative to now */
  FILE_reset();
  EXPECT_EQ(run({"-cu", "-6"}), (std::vector<std::string>{f(21)}));
  FILE_reset();
  EXPECT_EQ(run({"-cu", "-6", "-nh", "2"}), (std::vector<std::string>{f(21), f(22), f(23)}));
  /* a missing input file is reported, the iteration still names it */
  FILE_reset();
  run({"-cu", "+3"});
  EXPECT_EQ(found_, 0);
}

// Answers are read line by line. "list" and "set ..." are handled and the prompt repeats. A
// missing file still gives its name with found 0, an empty line means standard input, and end of
// input gives -1 and no names.
TEST_F(Iteration, AskingForTheFile) {
  struct Case {
    const char *answers;
    int found;
    std::string want;
  } cases[] = {
      {"24010516\n", 1, f(16)},
      {"list\n24010517\n", 1, f(17)},
      {"set zz=1\n24010519_sao.dat\n", 1, f(19)},
      {"24010511\n", 0, dir_.file("24010511_sao.dat")},
      {"\n", 1, "-"}, /* nothing typed: standard input */
      {"", -1, ""},    /* no answer at all: no name */
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.answers);
    FILE_reset();
    StdinFeed in(c.answers);
    testing::internal::CaptureStdout();
    std::vector<std::string> got = run({});
    std::string out = testing::internal::GetCapturedStdout();
    // The file listing and the prompt are printed for every case, not only when "list" is typed.
    EXPECT_NE(out.find("List of available files:"), std::string::npos);
    EXPECT_NE(out.find("Enter the surface filename: "), std::string::npos);
    EXPECT_EQ(found_, c.found);
    EXPECT_EQ(got, c.want.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.want});
  }
}

TEST_F(Iteration, ListingAndLeaving) {
  init_conv({"-dp", dir_.path()});
  FILE_set_name("sfc_dat");
  testing::internal::CaptureStdout();
  FILE_list_file();
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("24010512_sao.dat"), std::string::npos) << out;
  EXPECT_NE(out.find("24010523_sao.dat"), std::string::npos) << out;

  /* "list" as the file name lists and ends the run; so does "exit" typed */
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(run({"list"}), testing::ExitedWithCode(0), "");
  EXPECT_EXIT(
      {
        StdinFeed in("exit\n");
        run({});
      },
      testing::ExitedWithCode(0), "");
}

/* ---- overwriting output files ------------------------------------------- */

TEST_F(FilesTest, OverwriteDecisions) {
  // FILE_overwrite returns 1 to overwrite, 2 to append and 3 to keep the file, and flag 0 returns
  // 0. Flag 2 offers App and flag 1 does not, so "a" under flag 1 gives 3. An empty answer or end
  // of input also gives 3. A preset FLAG_FILE_PARAM value is returned without asking, and batch
  // mode with no preset gives 3.
  testutil::TempDir dir;
  std::string there = dir.file("out.txt");
  testutil::write_file(there, "old");
  struct Case {
    const char *name;
    int flag, preset, batch;
    const char *answer;
    int want;
  } cases[] = {
      {"y\n", 2, 0, 0, "y\n", 1},      {"Y", 2, 0, 0, "Y\n", 1},
      {"Over", 2, 0, 0, "Over\n", 1},  {"o", 1, 0, 0, "o\n", 1},
      {"App", 2, 0, 0, "App\n", 2},    {"a flag 1", 1, 0, 0, "a\n", 3},
      {"n", 2, 0, 0, "n\n", 3},        {"Use", 2, 0, 0, "Use\n", 3},
      {"empty", 2, 0, 0, "\n", 3},     {"eof", 1, 0, 0, "", 3},
      {"preset", 2, 2, 0, "", 2},      {"preset use", 1, 3, 1, "", 3},
      {"batch", 2, 0, 1, "", 3},       {"other flag", 0, 0, 0, "y\n", 0},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.name);
    FLAG_set(FLAG_FILE_PARAM, c.preset ? c.preset : -9999);
    FLAG_set_batch(c.batch ? 1 : -9999);
    StdinFeed in(c.answer);
    testing::internal::CaptureStdout();
    EXPECT_EQ(FILE_overwrite(there.c_str(), c.flag), c.want);
    std::string out = testing::internal::GetCapturedStdout();
    // The prompt appears only without a preset or batch mode, and only for flags 1 and 2.
    bool asks = !c.preset && !c.batch && (c.flag == 1 || c.flag == 2);
    std::string prompt = there + (c.flag == 2 ? ": exists overwrite (Y,N,Use,Over,App): "
                                              : ": exists overwrite (Y,N,Use,Over): ");
    EXPECT_EQ(out.find(prompt) != std::string::npos, asks) << out;
  }
  /* a new file or a standard stream is always created */
  FLAG_set_batch(1);
  EXPECT_EQ(FILE_overwrite(dir.file("new.txt").c_str(), 2), 1);
  EXPECT_EQ(FILE_overwrite("-", 2), 1);
}

TEST_F(FilesTest, OverwritePolicyFromTheCommandLine) {
  testutil::TempDir dir;
  testutil::write_file(dir.file("out.txt"), "old");
  // "-pf app" presets appending in batch mode; flags are reset so the second init sees no preset
  // and falls back to 3.
  init({"-ba", "-pf", "app"});
  EXPECT_EQ(FILE_overwrite(dir.file("out.txt").c_str(), 2), 2);
  RES_reset();
  FLAG_reset(-9999);
  init({"-ba"});
  EXPECT_EQ(FILE_overwrite(dir.file("out.txt").c_str(), 2), 3);
}

/* ---- opening ------------------------------------------------------------ */

TEST_F(FilesTest, OpensPipesStreamsAndNewDirectories) {
  // A leading "|" runs the rest as a shell command through a pipe. FILE_close waits for the
  // command and returns nonzero when it fails. "-", "STD" and "" map to the standard streams,
  // which closing leaves open.
  FILE *p = FILE_open("|printf 'one\\ntwo\\n'", "r");
  ASSERT_NE(p, nullptr);
  char line[32];
  ASSERT_NE(fgets(line, sizeof line, p), nullptr);
  EXPECT_STREQ(line, "one\n");
  EXPECT_EQ(FILE_close(p), 0);

  testutil::TempDir dir;
  std::string target = dir.file("piped.txt");
  p = FILE_open(("|cat > " + target).c_str(), "w");
  ASSERT_NE(p, nullptr);
  fputs("through the pipe\n", p);
  EXPECT_EQ(FILE_close(p), 0); /* waits for the command */
  EXPECT_EQ(testutil::read_file(target), "through the pipe\n");

  p = FILE_open("|exit 3", "r"); /* a failing command is not a success */
  ASSERT_NE(p, nullptr);
  EXPECT_NE(FILE_close(p), 0);

  EXPECT_EQ(FILE_open("-", "r"), stdin);
  EXPECT_EQ(FILE_open("STD", "w"), stdout);
  EXPECT_EQ(FILE_open("", "a"), stdout);
  EXPECT_EQ(FILE_close(stdout), 0); /* standard streams stay open */

  std::string deep = dir.file("a/b/c/out.txt");
  // Opening for writing creates the missing directories a/b/c, while opening for reading creates
  // none.
  FILE *f = FILE_open(deep.c_str(), "w");
  ASSERT_NE(f, nullptr);
  FILE_close(f);
  EXPECT_TRUE(std::filesystem::is_regular_file(deep));
  EXPECT_EQ(FILE_open(dir.file("x/y/missing.txt").c_str(), "r"), nullptr);
  EXPECT_FALSE(std::filesystem::exists(dir.file("x"))); /* reading creates nothing */
}

// A bare "~" and "~/" expand to the current user's passwd home, and "~name" expands to that user's
// home. An unknown user or a name without "~" is left unchanged.
TEST_F(FilesTest, HomeDirectories) {
  struct passwd *pw = getpwuid(getuid());
  ASSERT_NE(pw, nullptr);
  std::string home = pw->pw_dir;
  char out[FILE_NAME_LEN];
  FILE_add_user_path("~", out);
  EXPECT_EQ(std::string(out), home);
  FILE_add_user_path("~/etc/sao.cty", out);
  EXPECT_EQ(std::string(out), home + "/etc/sao.cty");
  FILE_add_user_path((std::string("~") + pw->pw_name + "/x").c_str(), out);
  EXPECT_EQ(std::string(out), home + "/x");
  FILE_add_user_path("~no_such_user_here/x", out);
  EXPECT_STREQ(out, "~no_such_user_here/x");
  FILE_add_user_path("plain", out);
  EXPECT_STREQ(out, "plain");
  EXPECT_EQ(FILE_exist("~"), 1);
}

TEST(FilePaths, Helpers) {
  struct Case {
    const char *name;
    int stdio, full;
  } names[] = {
      {"", 1, 0},      {"-", 1, 0},     {"std", 1, 0},  {"STDN", 1, 0}, {"stdx", 0, 0},
      {"/a", 0, 1},    {"./a", 0, 1},   {"~/a", 0, 1},  {"a/b", 0, 0},  {"--", 0, 0},
  };
  // FILE_is_stdio treats "", "-" and names starting with "std" (any case) as standard streams,
  // except "stdx". FILE_fullpath is true only for names starting with "/", "./" or "~/".
  for (auto &c : names) {
    EXPECT_EQ(FILE_is_stdio(c.name), c.stdio) << c.name;
    EXPECT_EQ(FILE_fullpath(c.name), c.full) << c.name;
  }
  EXPECT_EQ(FILE_is_stdio(nullptr), 1);
  EXPECT_EQ(FILE_exist("-"), 1);
  EXPECT_EQ(FILE_exist("/no/such/file/here"), 0);

  struct Join {
    const char *path, *file, *want;
  } joins[] = {
      {"/data", "x.dat", "/data/x.dat"}, {"/data/", "x.dat", "/data/x.dat"},
      {nullptr, "x.dat", "x.dat"},       {"", "x.dat", "x.dat"},
      {"/data", "/abs/x", "/abs/x"},     {"/data", "-", "-"},
      {"/data", "~/x", "~/x"},
  };
  for (auto &j : joins) {
    char out[FILE_NAME_LEN];
    FILE_add_path(j.path, j.file, out);
    EXPECT_STREQ(out, j.want) << j.file;
  }
  char out[FILE_NAME_LEN];
  std::string longfile(300, 'f');
  // A joined name that is too long returns -1 but still fills the buffer to FILE_NAME_LEN-1
  // characters, unlike FILE_set_date, which empties it.
  EXPECT_EQ(FILE_add_path("/data", longfile.c_str(), out), -1);
  EXPECT_EQ(strlen(out), FILE_NAME_LEN - 1);

  // Six bytes hold "/data" and its terminator with no room for another "/". A second call on
  // "/data/" adds nothing.
  char p[6] = "/data";
  EXPECT_EQ(FILE_add_path_delim(p, sizeof p), -1); /* no room: left alone */
  EXPECT_STREQ(p, "/data");
  char q[8] = "/data";
  EXPECT_EQ(FILE_add_path_delim(q, sizeof q), 0);
  EXPECT_STREQ(q, "/data/");
  EXPECT_EQ(FILE_add_path_delim(q, sizeof q), 0);
  EXPECT_STREQ(q, "/data/");
}

TEST(FilePaths, MakeDirKeepsTheLastComponents) {
  testutil::TempDir dir;
  // The second argument is the number of trailing components left out: 1 drops "c.txt", 2 drops
  // "g/h". Backslashes act as separators.
  EXPECT_EQ(FILE_make_dir(dir.file("a/b/c.txt").c_str(), 1), 0);
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("a/b")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("a/b/c.txt")));
  EXPECT_EQ(FILE_make_dir((dir.path() + "\\d\\e").c_str(), 0), 0);
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("d/e")));
  EXPECT_EQ(FILE_make_dir(dir.file("f/g/h").c_str(), 2), 0);
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("f")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("f/g")));
  testutil::write_file(dir.file("plain"), "x");
  testing::internal::CaptureStderr();
  // A regular file named "plain" blocks the directory, so the call returns -1 and names the first
  // directory it could not make.
  EXPECT_EQ(FILE_make_dir(dir.file("plain/sub/x").c_str(), 1), -1); /* a file in the way */
  /* the file opening prints nothing itself; the messages tell of it */
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "FILE_make_dir: Unable to create directory: " + dir.file("plain/sub") + "\n");
}

}  // namespace
