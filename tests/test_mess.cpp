/* Messages (levels, destinations, log options, paging), run flags, plot
 * switches and the program services (prompts, "set" and "exit", sleep). */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <unistd.h>

#include "duver/date.h"
#include "duver/fileio.h"
#include "duver/flag.h"
#include "duver/mess.h"
#include "duver/resrc.h"
#include "duver/system.h"
#include "testutil.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

/* Standard input read from the given text for the life of the object. */
class StdinFrom {
 public:
  explicit StdinFrom(const std::string &text) {
    testutil::write_file(dir_.file("stdin"), text);
    EXPECT_NE(freopen(dir_.file("stdin").c_str(), "r", stdin), nullptr);
  }
  // Reopening on /dev/null hands later readers of standard input an immediate end of input. The
  // body runs before dir_ is destroyed, so stdin is off the temporary file before that file goes
  // away.
  ~StdinFrom() { EXPECT_NE(freopen("/dev/null", "r", stdin), nullptr); }

 private:
  testutil::TempDir dir_;
};

struct Output {
  int rc;
  std::string out, err;
};

template <class F>
Output capture(F f) {
  // Both streams are captured before f runs and read back after it returns. f's result must
  // convert to int, so lambdas that only print return 0.
  CaptureStdout();
  CaptureStderr();
  int rc = f();
  Output o;
  o.rc = rc;
  o.out = GetCapturedStdout();
  o.err = GetCapturedStderr();
  return o;
}

class Mess : public testing::Test {
 protected:
  // FLAG_reset(-9999) puts every integer flag at -9999, which the Flags test reads back from flag
  // 0. FLAG_resetplot(1) turns on every plot switch, which PlotSwitches relies on at its start.
  void SetUp() override {
    MESS_reset();
    FLAG_reset(-9999);
    FLAG_resetplot(1);
  }
  // Resetting here closes any log a test left open, since MESS_reset closes the log. That happens
  // before the dir_ member holding the log is destroyed.
  void TearDown() override {
    MESS_reset();
    FLAG_reset(-9999);
  }
  testutil::TempDir dir_;
};

TEST_F(Mess, StartUpLevel) {
  // The start-up level 0x000FFFFF has every bit up to the out2 group on. No explicit choice has
  // been counted yet, so check_set is 0. The out3c bit 0x400000 is off and paging waits after 22
  // lines.
  EXPECT_EQ(MESS_get(), 0x000FFFFFu);
  EXPECT_EQ(MESS_check_set(), 0);
  EXPECT_EQ(MESS_check(0x400000), 0);
  EXPECT_EQ(MESS_check(M_OUT2), 1);
  EXPECT_EQ(MESS_get_max_lines(), 22);
}

TEST_F(Mess, Out3ShownOnlyAfterAddingIt) {
  // The out3c bit is off at start-up, so the call writes nothing and returns 0. Adding "+out3"
  // turns on the out3 group, 0x00F00000, after which the same call prints and returns 1.
  Output o = capture([] { return MESS_print(0x400000, "trace %d\n", 1); });
  EXPECT_EQ(o.rc, 0);
  EXPECT_EQ(o.out, "");
  MESS_set_str("+out3");
  o = capture([] { return MESS_print(0x400000, "trace %d\n", 2); });
  EXPECT_EQ(o.rc, 1);
  EXPECT_EQ(o.out, "trace 2\n");
}

TEST_F(Mess, ErrorsAndWarningsGoToStderr) {
  // The expectations follow one rule: a type with any bit of 0xF0 goes to stderr, otherwise to
  // stdout. For example, 0x1F reaches stderr through its 0x10 bit, while 0x0F0F has no bit in 0xF0
  // and goes to stdout.
  const struct {
    M_type type;
    bool to_err;
  } cases[] = {{0xC0, true}, {0x30, true}, {0x10, true}, {0x80, true}, {0xF00, false},
               {0x0F, false}, {0x0F0F, false}, {0x1F, true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.type);
    Output o = capture([&] { return MESS_print(c.type, "m%s\n", "x"); });
    EXPECT_EQ(o.rc, 1);
    EXPECT_EQ(o.err, c.to_err ? "mx\n" : "");
    EXPECT_EQ(o.out, c.to_err ? "" : "mx\n");
  }
}

TEST_F(Mess, Banner) {
  // The banner is indented six spaces, carries the version in parentheses and ends with a blank
  // line. At level "warn" (0xFF) it is not shown at all.
  Output o = capture([] { return MESS_print_prog("SURFACE METAR/SA DATA CONVERSION PROGRAM"); });
  EXPECT_EQ(o.out, "      SURFACE METAR/SA DATA CONVERSION PROGRAM (Ver 5.60.2-LINUX-X11)\n\n");
  MESS_set_str("warn");
  o = capture([] { return MESS_print_prog("X"); });
  EXPECT_EQ(o.out, "");
}

struct LevelCase {
  const char *spec;
  M_type level;
};

TEST_F(Mess, LevelSpecifications) {
  // A keyword sets its own bit and every bit below it ("mess" 0xFFF, "printb" 0x3). "+" adds only
  // the named bits and "-" removes only them, so "-warn" clears 0xC0 from 0x000FFFFF to give
  // 0x000FFF3F. Items apply left to right: "errora,-print" is 0x1F minus 0xF, which is 0x10.
  // Unknown keywords give 0.
  const LevelCase cases[] = {
      {"warn", 0xFF},
      {"WARN", 0xFF},
      {"warning", 0xFF},
      {"mess", 0xFFF},
      {"messages", 0xFFF},
      {"debug", 0xFFFFFFFF},
      {"none", 0},
      {"bogus", 0},
      {"print", 0xF},
      {"printb", 0x3},
      {"errora", 0x1F},
      {"errora,-print", 0x10},
      {"warnd", 0xFF},
      {"out1", 0xFFFF},
      {"out4", 0x0FFFFFFF},
      {"+out3", 0x00FFFFFF},
      {"+out3c", 0x004FFFFF},
      {"-warn", 0x000FFF3F},
      {"-out2,-out1", 0x00000FFF},
      {"+debuga", 0x100FFFFF},
      {"warn,+out3", 0x00F000FF},
      {"warn,,+out3", 0x00F000FF}, /* an empty item changes nothing */
      {"", 0x000FFFFF},
      {"page,line=30", 0x000FFFFF},
  };
  for (const LevelCase &c : cases) {
    SCOPED_TRACE(c.spec);
    // Each spec starts from the start-up level, so earlier cases do not accumulate. Every spec,
    // even "bogus" or "", counts as one explicit choice.
    MESS_reset();
    EXPECT_EQ(MESS_set_str(c.spec), 0);
    EXPECT_EQ(MESS_get(), c.level);
    EXPECT_EQ(MESS_check_set(), 1);
  }
}

/* Each named sub-level is the bit that adding its keyword turns on. */
TEST_F(Mess, NamedSubLevelsMatchTheirKeywords) {
  // "none" clears every bit first, so adding one sub-level keyword leaves exactly that keyword's
  // bit. The level can then be compared directly with the named constant.
  const LevelCase cases[] = {
      {"printa", M_PRINTA}, {"printb", M_PRINTB}, {"printc", M_PRINTC}, {"printd", M_PRINTD},
      {"errora", M_ERRORA}, {"errorb", M_ERRORB}, {"warnc", M_WARNC},   {"warnd", M_WARND},
      {"messa", M_MESSA},   {"messb", M_MESSB},   {"messc", M_MESSC},   {"messd", M_MESSD},
      {"out1a", M_OUT1A},   {"out1b", M_OUT1B},   {"out1c", M_OUT1C},   {"out1d", M_OUT1D},
      {"out2a", M_OUT2A},   {"out2b", M_OUT2B},   {"out2c", M_OUT2C},   {"out2d", M_OUT2D},
      {"out3a", M_OUT3A},   {"out3b", M_OUT3B},   {"out3c", M_OUT3C},   {"out3d", M_OUT3D},
      {"out4a", M_OUT4A},   {"out4b", M_OUT4B},   {"out4c", M_OUT4C},   {"out4d", M_OUT4D},
      {"debuga", M_DEBUGA}, {"debugb", M_DEBUGB}, {"debugc", M_DEBUGC}, {"debugd", M_DEBUGD},
  };
  for (const LevelCase &c : cases) {
    SCOPED_TRACE(c.spec);
    MESS_reset();
    MESS_set_str("none");
    MESS_set_str((std::string("+") + c.spec).c_str());
    EXPECT_EQ(MESS_get(), c.level);
  }
  EXPECT_EQ(M_OUT3A, 0x00100000u); /* listing lines */
  EXPECT_EQ(M_OUT3C, 0x00400000u); /* per-report traces */
  EXPECT_EQ(M_DEBUGA, 0x10000000u); /* merge traces */
}

TEST_F(Mess, SetFillsDownAndStrengths) {
  // The quiet operations change the level without counting as a choice, so check_set stays 0. SET
  // fills downward (0xC0 becomes 0xFF), ADD and REMOVE change only the given bits, and a SET of
  // the top bit 0x80000000 fills to all 32 bits.
  EXPECT_EQ(MESS_set(MESS_SET_QUIET, 0xC0), 0);
  EXPECT_EQ(MESS_get(), 0xFFu);
  EXPECT_EQ(MESS_check_set(), 0);
  MESS_set(MESS_ADD_QUIET, 0x100000);
  EXPECT_EQ(MESS_get(), 0x1000FFu);
  MESS_set(MESS_REMOVE_QUIET, 0x0F);
  EXPECT_EQ(MESS_get(), 0x1000F0u);
  MESS_set(MESS_SET_QUIET, 0);
  EXPECT_EQ(MESS_get(), 0u);
  MESS_set(MESS_SET_DEFAULT, 0xF00); /* no explicit choice yet: applies */
  EXPECT_EQ(MESS_get(), 0xFFFu);
  MESS_set(MESS_SET, 0x30); /* explicit */
  EXPECT_EQ(MESS_get(), 0x3Fu);
  EXPECT_EQ(MESS_check_set(), 1);
  MESS_set(MESS_SET_DEFAULT, 0xFF); /* yields to the explicit choice */
  MESS_set(MESS_ADD_DEFAULT, 0xF000);
  MESS_set(MESS_REMOVE_DEFAULT, 0x0F);
  EXPECT_EQ(MESS_get(), 0x3Fu);
  MESS_set(MESS_ADD, 0x80000000u);
  EXPECT_EQ(MESS_get(), 0x8000003Fu);
  EXPECT_EQ(MESS_check_set(), 2);
  MESS_set(MESS_REMOVE, 0x80000000u);
  MESS_set(4, 0xFFFF); /* counted, but not an operation */
  MESS_set(7, 0xFFFF);
  EXPECT_EQ(MESS_get(), 0x3Fu);
  EXPECT_EQ(MESS_check_set(), 4);
  MESS_set(MESS_SET, 0x80000000u);
  EXPECT_EQ(MESS_get(), 0xFFFFFFFFu);
}

TEST_F(Mess, LogOnly) {
  std::string log = dir_.file("run.log");
  // A plain "fi=" writes to the log only. Together with "warn,+out3", the out3c detail and the
  // warning are logged while the progress message (0xF00) is dropped by the level.
  MESS_set_str(("warn,+out3,fi=" + log).c_str());
  Output o = capture([] {
    MESS_print(0x400000, "detail %d\n", 3);
    MESS_print(0xC0, "warned\n");
    return MESS_print(0xF00, "progress\n"); /* off: mess is not in warn */
  });
  // rc is the result of the last call only: the progress message, which the level turns off.
  EXPECT_EQ(o.rc, 0);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "");
  MESS_reset(); /* closes the log */
  EXPECT_EQ(testutil::read_file(log), "detail 3\nwarned\n");
}

TEST_F(Mess, LogAndScreenAppendOrTruncate) {
  std::string log = dir_.file("sub.log");
  testutil::write_file(log, "old\n");
  // "+fi=" appends to the file and also prints on the screen. "-fi=" starts the file empty, so the
  // old line is gone afterwards.
  MESS_set_str(("+fi=" + log).c_str());
  Output o = capture([] { return MESS_print(0xF00, "one\n"); });
  EXPECT_EQ(o.rc, 1);
  EXPECT_EQ(o.out, "one\n");
  MESS_reset();
  EXPECT_EQ(testutil::read_file(log), "old\none\n");

  MESS_set_str(("-fi=" + log).c_str());
  capture([] { return MESS_print(0xF00, "two\n"); });
  MESS_reset();
  EXPECT_EQ(testutil::read_file(log), "two\n");
}

TEST_F(Mess, StampedLog) {
  std::string log = dir_.file("stamp.log");
  // "@fi=" prefixes each logged message with the current date text and " -- ". The screen copy
  // carries no prefix.
  MESS_set_str(("@fi=" + log).c_str());
  std::string before = DATE_get_current_str();
  Output o = capture([] { return MESS_print(0xF00, "hello %s\n", "there"); });
  std::string after = DATE_get_current_str();
  EXPECT_EQ(o.out, "hello there\n");
  MESS_reset();
  /* the date module's current-date text, months as in the date labels */
  std::string text = testutil::read_file(log);
  // The date is read before and after the print, so a second ticking over between the two still
  // matches one of them.
  EXPECT_TRUE(text == before + " -- hello there\n" || text == after + " -- hello there\n") << text;
  std::regex stamp(R"(\d\d [A-Z]{3} \d\d  \d\d:\d\d:\d\dZ -- hello there\n)");
  EXPECT_TRUE(std::regex_match(text, stamp)) << text;
  Date now;
  DATE_get_gmdate(nullptr, &now);
  EXPECT_EQ(text.substr(3, 3), DATE_month(now.month)) << text; /* "DEC", not "Dec" or "12" */
}

/* Log names mean what they mean to the file opening: the home directory,
 * a pipe, the standard output, directories made on the way. */
TEST_F(Mess, LogNamesAreOpenedAsFilesAre) {
  // FILE_add_user_path expands the leading "~", and the assertion checks that the name really
  // changed. The process id keeps concurrent runs apart, and the file is removed at the end.
  char home_log[FILE_NAME_LEN];
  std::string tilde = "~/duver-mess-" + std::to_string(getpid()) + ".log";
  ASSERT_EQ(FILE_add_user_path(tilde.c_str(), home_log), 0);
  ASSERT_NE(tilde, home_log);
  std::string piped = dir_.file("piped.log");
  std::string deep = dir_.file("a-b/c~d/x-y.log");
  struct Case {
    std::string option, file; /* file: where the text lands; "" the screen */
  };
  // "|" opens a pipe to a shell command, "-" means standard output, and missing directories in a
  // path are made as the file is opened.
  const Case cases[] = {
      {"fi=" + tilde, home_log},
      {"fi=|cat >" + piped, piped},
      {"fi=" + deep, deep},
      {"fi=-", ""},
  };
  for (const Case &c : cases) {
    MESS_reset();
    MESS_set_str(c.option.c_str());
    Output o = capture([] { return MESS_print(0xF00, "logged\n"); });
    // The file is read only after the reset, because a pipe's command must have finished writing.
    MESS_reset(); /* closes the log; a pipe is waited for */
    if (c.file.empty()) {
      EXPECT_EQ(o.out, "logged\n") << c.option;
    } else {
      EXPECT_EQ(o.out, "") << c.option;
      EXPECT_EQ(testutil::read_file(c.file), "logged\n") << c.option;
    }
  }
  std::remove(home_log);
}

TEST_F(Mess, ReopenedLogPerMessage) {
  std::string log = dir_.file("d.log");
  // "dfi=" opens the file for each message and closes it afterwards. The text is on disk at once,
  // and a deleted file is made again by the next message.
  MESS_set_str(("dfi=" + log).c_str());
  capture([] { return MESS_print(0xF00, "a\n"); });
  EXPECT_EQ(testutil::read_file(log), "a\n"); /* closed after each message */
  std::remove(log.c_str());
  capture([] { return MESS_print(0xF00, "b\n"); });
  EXPECT_EQ(testutil::read_file(log), "b\n");
}

TEST_F(Mess, UnopenableLog) {
  testutil::write_file(dir_.file("plain"), "");
  std::string bad = dir_.file("plain/x.log"); /* a file where a directory would go */
  // Opening fails because "plain" is a regular file, so it cannot hold x.log.
  MESS_set_str(("fi=" + bad).c_str());
  Output o = capture([] { return MESS_print(0xC0, "lost\n"); });
  EXPECT_EQ(o.rc, 0); /* log only, and the log failed: nothing anywhere */
  EXPECT_EQ(o.err, "");
  // Once the screen is also asked for, a failed log still leaves the message on stderr and rc 1. A
  // failed "dfi=" log in the next step does the same.
  MESS_set_str(("+fi=" + bad).c_str());
  o = capture([] { return MESS_print(0xC0, "seen\n"); });
  EXPECT_EQ(o.rc, 1);
  EXPECT_EQ(o.err, "seen\n");
  MESS_set_str(("dfi=" + bad).c_str());
  o = capture([] { return MESS_print(0xC0, "seen2\n"); });
  EXPECT_EQ(o.err, "seen2\n");
  MESS_set_str("fi"); /* no name at all */
  o = capture([] { return MESS_print(0xC0, "x\n"); });
  EXPECT_EQ(o.rc, 0);
}

TEST_F(Mess, SecondLogTakesACopy) {
  std::string log = dir_.file("copy.log");
  // MESS_file opens the log with the given fopen mode. The level filters the log as well, so the
  // debuga message 0x10000000 is neither shown nor logged.
  EXPECT_EQ(MESS_file(log.c_str(), "w"), 0);
  capture([] {
    MESS_print(0xF00, "shown %d\n", 1);
    MESS_print(0x10000000, "hidden\n");
    return 0;
  });
  // MESS_OUT_LOG sends later messages to the log alone. After MESS_file_close, nothing more
  // reaches the file.
  MESS_set_out(MESS_OUT_LOG);
  Output o = capture([] { return MESS_print(0xC0, "only logged\n"); });
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(MESS_file_close(), 0);
  capture([] { return MESS_print(0xC0, "after close\n"); });
  EXPECT_EQ(testutil::read_file(log), "shown 1\nonly logged\n");
}

TEST_F(Mess, PagingPausesAfterTheTwentyThirdNewline) {
  // Each pause reads a reply from standard input, so three newlines are supplied for up to three
  // pauses.
  StdinFrom in("\n\n\n");
  MESS_set_str("page");
  Output o = capture([] {
    // With a maximum of 22 lines, 22 newlines pass without a pause. The 23rd newline prints the
    // prompt after its line.
    for (int i = 1; i <= 22; i++) MESS_print(0xF00, "line %d\n", i);
    return 0;
  });
  EXPECT_EQ(o.out.find("Press return"), std::string::npos);
  o = capture([] { return MESS_print(0xF00, "line 23\n"); });
  EXPECT_EQ(o.out, "line 23\nPress return to continue\n");
  /* lines start again from zero: the newlines of the format count, two per call */
  o = capture([] {
    // Eleven calls with two newlines in each format make 22, which is still no pause. The newlines
    // inside the "%s" argument are not counted, so "y\n" is the 23rd.
    for (int i = 0; i < 11; i++) MESS_print(0xF00, "%s\n\n", "x");
    return 0;
  });
  EXPECT_EQ(o.out.find("Press return"), std::string::npos);
  o = capture([] { return MESS_print(0xF00, "%s", "\n\n\n"); }); /* the text's do not */
  EXPECT_EQ(o.out.find("Press return"), std::string::npos);
  o = capture([] { return MESS_print(0xF00, "y\n"); });
  EXPECT_NE(o.out.find("Press return"), std::string::npos);
}

TEST_F(Mess, PagingNeverInBatchOrWithoutPaging) {
  StdinFrom in("\n");
  // line=2 would pause every two lines, but the batch flag suppresses paging. After "nopage", even
  // MESS_hold prints and waits for nothing.
  MESS_set_str("page,line=2");
  EXPECT_EQ(MESS_get_max_lines(), 2);
  FLAG_set_batch(1);
  Output o = capture([] {
    for (int i = 0; i < 10; i++) MESS_print(0xF00, "l\n");
    return 0;
  });
  EXPECT_EQ(o.out.find("Press"), std::string::npos);
  FLAG_set_batch(0);
  MESS_set_str("nopage");
  o = capture([] {
    for (int i = 0; i < 10; i++) MESS_print(0xF00, "l\n");
    return MESS_hold(0xF00, "Press\n");
  });
  EXPECT_EQ(o.out.find("Press"), std::string::npos);
}

TEST_F(Mess, HoldWritesToTheRightStream) {
  StdinFrom in("abc");
  // MESS_set_page(1) enables the pause. Unlike MESS_print, a hold of type 0xC0 goes to stdout. The
  // off type writes nothing and reads nothing, so the two pauses consume 'a' and 'b' and leave
  // 'c'.
  MESS_set_page(1);
  Output o = capture([] { return MESS_hold(0xF0, "both\n"); });
  EXPECT_EQ(o.err, "both\n");
  o = capture([] { return MESS_hold(0xC0, "warn only\n"); });
  EXPECT_EQ(o.out, "warn only\n");
  o = capture([] { return MESS_hold(0x10000000, "off\n"); });
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(getchar(), 'c'); /* one character read per pause */
}

TEST_F(Mess, LineOption) {
  const struct {
    const char *spec;
    int lines;
  } cases[] = {{"line=30", 30}, {"line=0", 22}, {"line=-4", 22}, {"line", 22}, {"LINE=5", 5}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.spec);
    MESS_reset();
    MESS_set_str(c.spec);
    EXPECT_EQ(MESS_get_max_lines(), c.lines);
  }
}

TEST_F(Mess, LongTextIsNotCut) {
  // 10000 characters are written whole, so no fixed-size format buffer cuts the message.
  std::string big(10000, 'x');
  Output o = capture([&] { return MESS_print(0xF00, "%s|", big.c_str()); });
  EXPECT_EQ(o.out, big + "|");
}

/* ---- Flags and plot switches ------------------------------------------ */

TEST_F(Mess, Flags) {
  // Index 30 and -1 are out of range for both flag tables. Reads there give 0 and sets return -1.
  EXPECT_EQ(FLAG_get(30), 0);
  EXPECT_EQ(FLAG_get(-1), 0);
  EXPECT_EQ(FLAG_getl(99), 0);
  EXPECT_EQ(FLAG_set(-1, 5), -1);
  EXPECT_EQ(FLAG_setl(30, 5), -1);
  EXPECT_EQ(FLAG_get(0), -9999);
  EXPECT_EQ(FLAG_set(FLAG_FILE_PARAM, 2), 0);
  EXPECT_EQ(FLAG_get(15), 2);
  // The long flags keep values wider than 32 bits; here 1 << 40 reads back unchanged.
  EXPECT_EQ(FLAG_setl(29, 1L << 40), 0);
  EXPECT_EQ(FLAG_getl(29), 1L << 40);
  EXPECT_EQ(FLAG_batch(), 0);
  EXPECT_EQ(FLAG_help(), 0);
  FLAG_set_batch(1);
  // FLAG_help answers 1 for the stored value 3, so it reports only whether the flag is nonzero.
  FLAG_set(FLAG_HELP, 3);
  EXPECT_EQ(FLAG_batch(), 1);
  EXPECT_EQ(FLAG_help(), 1);
  FLAG_set_batch(0);
  EXPECT_EQ(FLAG_batch(), 0);
  EXPECT_EQ(FLAG_reset(7), 0);
  for (int i = 0; i < FLAG_COUNT; i++) EXPECT_EQ(FLAG_get(i), 7);
  EXPECT_EQ(FLAG_resetl(-9999), 0);
  EXPECT_EQ(FLAG_getl(19), -9999);
}

TEST_F(Mess, PlotSwitches) {
  // PLOT_TEXT and PLOT_ALL read back as counts of switches that are on. With all on they give 6
  // and 17, and turning off switch 3 lowers both by one. Setting either of them sets all of its
  // members.
  for (int i = 0; i < PLOT_COUNT; i++) EXPECT_EQ(FLAG_getplot(i), 1);
  FLAG_setplot(3, 0);
  EXPECT_EQ(FLAG_getplot(PLOT_TEXT), 5);
  EXPECT_EQ(FLAG_getplot(PLOT_ALL), 15);
  FLAG_setplot(PLOT_TEXT, 0);
  for (int i = 0; i <= 6; i++) EXPECT_EQ(FLAG_getplot(i), 0) << i;
  EXPECT_EQ(FLAG_getplot(PLOT_ALL), 5);
  FLAG_setplot(PLOT_ALL, 0);
  for (int i = 0; i < PLOT_COUNT; i++) EXPECT_EQ(FLAG_getplot(i), 0) << i;
  FLAG_setplot(PLOT_MAP, 1);
  EXPECT_EQ(FLAG_getplot(PLOT_ALL), 1);
  FLAG_setplot(PLOT_ALL, 1);
  EXPECT_EQ(FLAG_getplot(PLOT_TEXT), 6);
  EXPECT_EQ(FLAG_getplot(PLOT_ALL), 6 + 11);
  EXPECT_EQ(FLAG_setplot(13, 0), -1);
  EXPECT_EQ(FLAG_setplot(-1, 0), -1);
  EXPECT_EQ(FLAG_getplot(13), 0);
  FLAG_resetplot(0);
  for (int i = 0; i < PLOT_COUNT; i++) EXPECT_EQ(FLAG_getplot(i), 0);
}

/* ---- Program services -------------------------------------------------- */

TEST_F(Mess, Version) { EXPECT_STREQ(ZEL_version(), "5.60.2-LINUX-X11"); }

TEST_F(Mess, Sleep) {
  // Zero and negative times return -1. The 19 ms floor leaves 1 ms of slack under the requested 20
  // ms.
  EXPECT_EQ(ZEL_sleep(0), -1);
  EXPECT_EQ(ZEL_sleep(-1.5f), -1);
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(ZEL_sleep(0.02f), 0);
  EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(19));
}

TEST_F(Mess, SetCommand) {
  RES_reset();
  // Only lines starting with a complete "set" act, so "se" and "ex" return 0 and change nothing.
  // The value may follow "=" or a space and keeps its inner spaces, and "set title" stores an
  // empty value.
  const struct {
    const char *line;
    int rc;
    const char *title; /* value of "title" afterwards, null when absent */
  } cases[] = {{"hello", 0, nullptr},
               {"se", 0, nullptr},
               {"", 0, nullptr},
               {"ex", 0, nullptr},
               {"set title=My Plot", 1, "My Plot"},
               {"SET title Other  Plot", 1, "Other  Plot"},
               {"set title", 1, ""}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.line);
    Output o = capture([&] { return ZEL_set_command(c.line); });
    EXPECT_EQ(o.rc, c.rc);
    const char *v = RES_get("title");
    if (c.title == nullptr) {
      EXPECT_EQ(v, nullptr);
    } else {
      ASSERT_NE(v, nullptr);
      EXPECT_STREQ(v, c.title);
    }
  }
  EXPECT_EQ(ZEL_set_command(nullptr), 0);
  // A bare "set" lists the resources under a heading and returns 1.
  Output o = capture([] { return ZEL_set_command("set"); });
  EXPECT_EQ(o.rc, 1);
  EXPECT_EQ(o.out, "Set resources\ntitle: \n\n");
  RES_reset();
}

TEST_F(Mess, ExitCommandsEndTheProgram) {
  // EXPECT_EXIT runs each statement in a child process, so the exit and the redirected stdin stay
  // out of the test process. "exit" typed at a prompt also ends the program with status 0.
  EXPECT_EXIT(ZEL_set_command("exitnow"), testing::ExitedWithCode(0), "");
  EXPECT_EXIT(ZEL_set_command("EXIT"), testing::ExitedWithCode(0), "");
  EXPECT_EXIT(ZEL_exit(3), testing::ExitedWithCode(3), "");
  EXPECT_EXIT(
      {
        StdinFrom in("exit\n");
        char buf[8] = "";
        ZEL_prompts("? ", buf, 8);
      },
      testing::ExitedWithCode(0), "");
}

TEST_F(Mess, PromptsAskAgainAfterSet) {
  // The "set" reply is carried out and the prompt is asked again, which is why "Station? " appears
  // twice. Only the first word of the next reply is kept, and the buffer pointer is returned.
  StdinFrom in("set title=My Plot\nKDEN rest\n");
  char buf[16] = "default";
  Output o = capture([&] { return ZEL_prompts("Station? ", buf, 16) == buf; });
  EXPECT_EQ(o.rc, 1);
  EXPECT_STREQ(buf, "KDEN");
  EXPECT_EQ(o.out, "Station? Station? ");
}

TEST_F(Mess, PromptsReplies) {
  // A blank reply, or end of input, keeps the buffer's contents. Otherwise the first word is
  // copied, cut to length - 1 characters, and a length of 1 is treated as 2.
  const struct {
    const char *input;
    int length;
    const char *want;
  } cases[] = {
      {"\n", 16, "default"},          /* empty reply keeps the default */
      {"", 16, "default"},            /* end of input too */
      {"   \r\n", 16, "default"},
      {"ABCDEFGH\n", 4, "ABC"},       /* at most length - 1 characters */
      {"ABCDEFGH\n", 1, "A"},         /* length below 2 taken as 2 */
      {"  file.dat  \n", 16, "file.dat"},
      {"first second\n", 16, "first"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.input);
    StdinFrom in(c.input);
    char buf[16] = "default";
    capture([&] { return ZEL_prompts("> ", buf, c.length) != nullptr; });
    EXPECT_STREQ(buf, c.want);
  }
}

TEST_F(Mess, PromptsLongReplyCutAt79) {
  std::string line(200, 'a');
  StdinFrom in(line + "\nnext\n");
  char *s = nullptr;
  capture([&] {
    // The reply is cut at 79 characters even though 150 are allowed. The rest of that input line
    // is discarded, not left for the next prompt.
    s = ZEL_prompts("> ", nullptr, 150);
    return 0;
  });
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(std::string(s), std::string(79, 'a'));
  free(s);
  /* the rest of the long line is not taken as the next reply */
  char buf[8] = "";
  capture([&] { return ZEL_prompts("> ", buf, 8) != nullptr; });
  EXPECT_STREQ(buf, "next");
}

TEST_F(Mess, PromptsAllocatesWhenGivenNoBuffer) {
  StdinFrom in("\n");
  char *s = nullptr;
  capture([&] {
    // Given no buffer, ZEL_prompts allocates one, and the caller releases it with free.
    s = ZEL_prompts("> ", nullptr, 10);
    return 0;
  });
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s, "");
  free(s);
}

TEST_F(Mess, PromptfReadsANumber) {
  // A reply that is not a number asks again, and so does a "set" reply. An empty line or end of
  // input gives 0. A leading number is read and any trailing text ignored, so "1e2 junk" gives
  // 100.
  const struct {
    const char *input;
    float want;
    int prompts;
  } cases[] = {
      {"12.5\n", 12.5f, 1},       {"abc\n-3\n", -3.0f, 2}, {"\n", 0.0f, 1},
      {"", 0.0f, 1},              {"set a=b\n7\n", 7.0f, 2}, {"abc\n\n", 0.0f, 2},
      {"1e2 junk\n", 100.0f, 1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.input);
    StdinFrom in(c.input);
    float v = -1;
    Output o = capture([&] {
      v = ZEL_promptf("N? ");
      return 0;
    });
    EXPECT_EQ(v, c.want);
    std::string want_out;
    for (int i = 0; i < c.prompts; i++) want_out += "N? ";
    EXPECT_EQ(o.out, want_out);
  }
}

}  // namespace
