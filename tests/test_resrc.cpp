/*
 * Tests the resource module: how command-line options, default files and environment variables
 * become resources, which source wins, and how RES_conv_data turns texts into numbers, pointers,
 * paths, flags and plot switches. Most tests go through the resutil::ResTest helpers: init runs
 * the start-up on an argument list, get reads a resource back as text ("(absent)" when it does not
 * exist), and set_env, write and file prepare the environment and config files. Three
 * parameterized tables drive option syntax, the hour values and the domain-free conversion cases.
 * The hour tests call FILE_reset_time before and after each case so a requested date does not
 * carry into the next case.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "duver/files.h"
#include "duver/string.h"
#include "resutil.h"

using resutil::ResTest;

namespace {

/* ---- option syntax and lookup ----------------------------------------- */

struct OptCase {
  // The command line after the program name, as init receives it.
  std::vector<std::string> args;
  const char *resource;
  const char *want;   /* "(absent)" when the resource must not exist */
  // other_want is compared only when other is non-null, so single-resource rows leave both null.
  const char *other;  /* a second resource to check, or null */
  const char *other_want;
};

// Prefixes and upper case reach the defined resource ("-fi", "-FP" both give file_path), but the
// name option only answers to its exact forms: "-Name" and "--name" set neither name nor filename.
// Undefined options keep their typed case, so "-Xyz=5" makes "Xyz" and no "xyz".
const OptCase kOptCases[] = {
    /* short, long, "=" and prefix forms all reach file_path */
    {{"-fp", "x"}, "file_path", "x", nullptr, nullptr},
    {{"-file_path", "x"}, "file_path", "x", nullptr, nullptr},
    {{"-file_path=x"}, "file_path", "x", nullptr, nullptr},
    {{"--file=x"}, "file_path", "x", nullptr, nullptr},
    {{"-fi", "x"}, "file_path", "x", nullptr, nullptr},
    {{"-FP", "x"}, "file_path", "x", nullptr, nullptr},
    {{"-d", "x"}, "data_path", "x", nullptr, nullptr},
    {{"-fp=a=b"}, "file_path", "a=b", nullptr, nullptr},
    {{"-fp="}, "file_path", "", nullptr, nullptr},
    /* a hyphen followed by a digit is a value, not an option */
    {{"-ho", "-5"}, "hour", "-5", nullptr, nullptr},
    /* no value: last argument, or the next one is an option */
    {{"-cu"}, "current", "", "hour", "(absent)"},
    {{"-cu", "-fp", "p"}, "current", "", "file_path", "p"},
    {{"-cu", "file.dat"}, "current", "file.dat", "filename", "(absent)"},
    /* true/false-like resources give the next argument back */
    {{"-ba", "file.dat"}, "filename", "file.dat", "batch", ""},
    {{"-h", "x", "y"}, "filename", "x\ny", "help", ""},
    /* options without a definition become free resources as typed */
    {{"-xyz", "5"}, "xyz", "5", nullptr, nullptr},
    {{"-Xyz=5"}, "Xyz", "5", "xyz", "(absent)"},
    /* the name and default options */
    {{"-na", "x"}, "name", "x", "filename", "(absent)"},
    {{"-n", "x"}, "name", "x", nullptr, nullptr},
    {{"-Name", "x"}, "name", "(absent)", "filename", "(absent)"},
    {{"--name", "x"}, "name", "(absent)", "filename", "(absent)"},
    {{"-df", "nowhere"}, "default", "nowhere", "filename", "(absent)"},
    {{"-default=nowhere"}, "default", "nowhere", nullptr, nullptr},
    /* positional arguments */
    {{"a", "b"}, "filename", "a\nb", nullptr, nullptr},
    {{"--", "a"}, "filename", "a", nullptr, nullptr},
    {{"-"}, "filename", "-", nullptr, nullptr},
    {{"--5"}, "filename", "--5", nullptr, nullptr},
};

// Each argument is cut to 20 characters so long arguments keep test output readable.
void PrintTo(const OptCase &c, std::ostream *os) {
  *os << "duver";
  for (const auto &a : c.args) *os << " " << a.substr(0, 20);
}

class OptionSyntax : public ResTest, public ::testing::WithParamInterface<OptCase> {};

// The whole start-up runs on the row's arguments, then each checked resource is compared as text.
TEST_P(OptionSyntax, SetsTheResource) {
  const OptCase &c = GetParam();
  init(c.args);
  EXPECT_EQ(get(c.resource), c.want);
  if (c.other) {
    EXPECT_EQ(get(c.other), c.other_want);
  }
}

// No name generator here, so gtest numbers the instances.
INSTANTIATE_TEST_SUITE_P(Table, OptionSyntax, ::testing::ValuesIn(kOptCases));

// The cut applies both to "-name=value" and to a name whose value is the next argument; the
// 5000-character value itself is kept whole, unlike environment values (see the 199-character case
// below).
TEST_F(ResTest, OverlongOptionNameIsCutTo49Characters) {
  std::string name(300, 'q');
  init({std::string("-") + name + "=v", std::string("-") + std::string(300, 'r'),
        std::string(5000, 'w')});
  EXPECT_EQ(get(std::string(49, 'q').c_str()), "v");
  EXPECT_EQ(get(std::string(49, 'r').c_str()), std::string(5000, 'w'));
}

// "-me" as the last argument leaves message empty; the level stays as it was and MESS_check_set
// reports 0, meaning no level was chosen.
TEST_F(ResTest, MessageWithoutValueLeavesTheLevel) {
  M_type before = MESS_get();
  init({"-me"});
  EXPECT_EQ(get("message"), "");
  EXPECT_EQ(MESS_get(), before);
  EXPECT_EQ(MESS_check_set(), 0);
}

// Batch alone lowers the message level to 0xFF; with "-me debug" given, the chosen level
// 0xFFFFFFFF wins over the batch default.
TEST_F(ResTest, BatchQuietensUnlessALevelWasChosen) {
  init({"-ba"});
  EXPECT_EQ(FLAG_batch(), 1);
  EXPECT_EQ(MESS_get(), 0xFFu);
  reset();
  init({"-ba", "-me", "debug"});
  EXPECT_EQ(FLAG_batch(), 1);
  EXPECT_EQ(MESS_get(), 0xFFFFFFFFu);
}

// The start-up resets flags, so FLAG_FILE_TYPE set to 4 beforehand reads -9999 afterwards; "-pf
// APP" goes through the same word conversion as CV_file_param, giving 2.
TEST_F(ResTest, StartUpResetsFlagsAndConvertsHelpAndFileParam) {
  FLAG_set(FLAG_FILE_TYPE, 4);
  init({"-pf", "APP"});
  EXPECT_EQ(FLAG_get(FLAG_FILE_TYPE), -9999);
  EXPECT_EQ(FLAG_get(FLAG_FILE_PARAM), 2);
  EXPECT_EQ(FLAG_help(), 0);
  reset();
  init({"-h"});
  EXPECT_EQ(FLAG_help(), 1);
}

// The zelhelp variable turns help on with no arguments at all, whatever its value.
TEST_F(ResTest, HelpFromItsEnvironmentVariable) {
  set_env("zelhelp", "anything");
  init({});
  EXPECT_EQ(FLAG_help(), 1);
}

/* ---- precedence -------------------------------------------------------- */

/* The fixture sets file_path, data_path and con_path, the positional
 * "filename" and a resource this program does not define. */
TEST_F(ResTest, DefaultsFileThenEnvironmentThenCommandLine) {
  // Traced: file_path comes from the command line over zelfile; data_path from zeldata over
  // site.cfg; con_path only from site.cfg; "variable" is site.cfg's undefined resource; "default"
  // records the zeldefault path.
  set_env("zeldefault", testutil::data_path("res/site.cfg"));
  set_env("zelfile", "/env/file/");
  set_env("zeldata", "/env/data/");
  init({"-fp", "/cl/file/", "one"});
  EXPECT_EQ(get("file_path"), "/cl/file/");
  EXPECT_EQ(get("data_path"), "/env/data/");
  EXPECT_EQ(get("con_path"), "/site/con/");
  EXPECT_EQ(get("filename"), "one");
  EXPECT_EQ(get("variable"), "t");
  EXPECT_EQ(get("default"), testutil::data_path("res/site.cfg"));
}

// With no arguments filename is the default file's "site.dat"; the first positional argument
// replaces it and the second is appended after a newline.
TEST_F(ResTest, PositionalArgumentsReplaceThenAppendToTheDefault) {
  set_env("zeldefault", testutil::data_path("res/site.cfg"));
  init({});
  EXPECT_EQ(get("filename"), "site.dat");
  reset();
  init({"one", "two"});
  EXPECT_EQ(get("filename"), "one\ntwo");
  int n = 0;
  char **v = nullptr;
  // RES_getvals splits the newline-joined text into separate values; the array is the caller's to
  // free with free_parsed_array.
  EXPECT_EQ(RES_getvals("filename", &n, &v), 2);
  ASSERT_EQ(n, 2);
  EXPECT_STREQ(v[0], "one");
  EXPECT_STREQ(v[1], "two");
  free_parsed_array(n, v);
}

// "-df" overrides zeldefault, and its ":"-separated files are read left to right with later ones
// winning: file_path comes from b.cfg, data_path only from a.cfg, and missing.cfg is passed over.
TEST_F(ResTest, DefaultOptionOverridesZeldefaultAndListsAreReadInOrder) {
  write("a.cfg", "*file_path: /a/\n*data_path: /a/\n");
  write("b.cfg", "*file_path: /b/\n");
  set_env("zeldefault", file("nothing.cfg"));
  init({"-df", file("a.cfg") + ":" + file("missing.cfg") + ":" + file("b.cfg")});
  EXPECT_EQ(get("file_path"), "/b/");
  EXPECT_EQ(get("data_path"), "/a/");
}

TEST_F(ResTest, EnvironmentVariableForms) {
  /* zel<prog>.<res> before the resource's own variable before zel<res> */
  set_env("zelfile_path", "/generic/");
  init({});
  EXPECT_EQ(get("file_path"), "/generic/");
  reset();
  set_env("zelfile", "/own/");
  init({});
  EXPECT_EQ(get("file_path"), "/own/");
  reset();
  set_env("zelduver.file_path", "/prog/");
  init({});
  EXPECT_EQ(get("file_path"), "/prog/");
  reset();
  set_env("zelsite.file_path", "/title/");
  // "-na site" sets the program name used in zel<prog>.<res>, so zelsite.file_path applies here
  // instead of zelduver.file_path.
  init({"-na", "site"});
  EXPECT_EQ(get("file_path"), "/title/");
}

TEST_F(ResTest, OverlongEnvironmentValueIsCutTo199Characters) {
  set_env("zelfile", std::string(5000, 'e'));
  init({});
  EXPECT_EQ(get("file_path"), std::string(199, 'e'));
}

// A "#77" element of the list is taken as a message queue; with none found a warning goes to
// stderr and the following a.cfg is still read.
TEST_F(ResTest, QueueElementWarnsAndDecodingGoesOn) {
  write("a.cfg", "*file_path: /a/\n");
  testing::internal::CaptureStderr();
  init({"-df", "#77:" + file("a.cfg")});
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "ZIRurud window: 77 not running or no message queue exists\n");
  EXPECT_EQ(get("file_path"), "/a/");
}

/* ---- setting and reading ----------------------------------------------- */

TEST_F(ResTest, NewAppendPutAndGet) {
  EXPECT_EQ(get("a"), "(absent)");
  // RES_new creates the resource with no value, which get tells apart from "(absent)"; RES_append
  // then joins values with newlines.
  EXPECT_EQ(RES_new(3, "a", nullptr, CV_strings), 0);
  EXPECT_EQ(get("a"), "");
  RES_append(RES_FREE, "a", "x", CV_string);
  RES_append(RES_FREE, "a", "y", CV_string);
  EXPECT_EQ(get("a"), "x\ny");
  int n = 0;
  char **v = nullptr;
  EXPECT_EQ(RES_getvals("a", &n, &v), 2); /* the node kept CV_strings */
  free_parsed_array(n, v);
  // After RES_put the resource splits at commas, keeping the empty third item as "".
  RES_put("a", "p,q,,r");
  EXPECT_EQ(RES_getvals("a", &n, &v), 4); /* now a free resource: commas */
  EXPECT_STREQ(v[2], "");
  free_parsed_array(n, v);
  RES_put("a", "");
  // An empty value gives zero values and a null array; an unknown name also gives zero with n set
  // to 0.
  EXPECT_EQ(RES_getvals("a", &n, &v), 0);
  EXPECT_EQ(v, nullptr);
  EXPECT_EQ(RES_getvals("never", &n, &v), 0);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(RES_get(nullptr), nullptr);
}

// RES_list prints "name: value" in the order names were first set; re-putting b keeps its first
// place, and the null value of a prints as "a:" with nothing after.
TEST_F(ResTest, ListPrintsInFirstSetOrder) {
  RES_put("b", "2");
  RES_put("a", nullptr);
  RES_put("b", "3");
  testing::internal::CaptureStdout();
  RES_list();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "b: 3\na:\n");
}

TEST_F(ResTest, GetvalConvertsByName) {
  // "-pr" sets stat_prior; CV_int reads the hex 0x10 as 16 and CV_path adds the trailing slash to
  // "/data".
  init({"-pr", "0x10", "-fp", "/data"});
  int prior = 0;
  EXPECT_EQ(RES_getval("stat_prior", &prior, CV_int), 1);
  EXPECT_EQ(prior, 16);
  char *path = nullptr;
  EXPECT_EQ(RES_getval("file_path", &path, CV_path), 1);
  EXPECT_STREQ(path, "/data/");
  free(path);
  // An unset resource or a null destination returns 0 and leaves nothing converted.
  EXPECT_EQ(RES_getval("hour", &prior, CV_int), 0);
  EXPECT_EQ(RES_getval("stat_prior", nullptr, CV_int), 0);
}

TEST_F(ResTest, ProgramName) {
  char buf[8];
  // Before RES_setCL there is no program, so the name is "ZEL"; afterwards the basename is cut to
  // the buffer: 8 bytes hold "duverlo" plus the terminator, while a null buffer returns the whole
  // basename.
  EXPECT_STREQ(RES_get_progname(buf, sizeof buf), "ZEL");
  EXPECT_EQ(RES_get_prog(), nullptr);
  char prog[] = "/usr/local/bin/duverlongname";
  char *argv[] = {prog, nullptr};
  RES_setCL(1, argv);
  EXPECT_STREQ(RES_get_progname(buf, sizeof buf), "duverlo");
  EXPECT_STREQ(RES_get_progname(nullptr, 0), "duverlongname");
}

/* ---- conversions ------------------------------------------------------- */

struct IntCase {
  DEF_convert cvt;
  const char *text;
  // Destinations start at -1, so -1 as want means the conversion left the value untouched.
  long want; /* -1 stands for "left as it was" */
};

// CV_int takes a sign or a 0x/0X prefix; "abc" and "" still return 1 but leave the value at -1.
// CV_long leaves "-3" alone, and CV_float stores 0 for "x". A null text or null destination
// returns 0.
TEST(ResConvert, Numbers) {
  const IntCase cases[] = {
      {CV_int, "12", 12},  {CV_int, "0x1F", 31}, {CV_int, "0X10", 16}, {CV_int, "-5", -5},
      {CV_int, "+7", 7},   {CV_int, "abc", -1},  {CV_int, "", -1},     {CV_long, "123456", 123456},
      {CV_long, "-3", -1}, {CV_short, "42", 42}, {CV_color, "9", 9},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    if (c.cvt == CV_int) {
      int v = -1;
      EXPECT_EQ(RES_conv_data(c.text, &v, c.cvt), 1);
      EXPECT_EQ(v, c.want);
    } else if (c.cvt == CV_short) {
      // CV_short writes an int16_t; CV_long and CV_color write a long.
      int16_t v = -1;
      RES_conv_data(c.text, &v, c.cvt);
      EXPECT_EQ(v, c.want);
    } else {
      long v = -1;
      RES_conv_data(c.text, &v, c.cvt);
      EXPECT_EQ(v, c.want);
    }
  }
  float f = -1;
  RES_conv_data("2.5", &f, CV_float);
  EXPECT_FLOAT_EQ(f, 2.5f);
  RES_conv_data("x", &f, CV_float);
  EXPECT_FLOAT_EQ(f, 0.0f);
  EXPECT_EQ(RES_conv_data(nullptr, &f, CV_float), 0);
  EXPECT_EQ(RES_conv_data("1", nullptr, CV_int), 0);
}

// A null text counts as true, as for an option given without a value; words match without regard
// to case, and "maybe" leaves -1 while the call still returns 1.
TEST(ResConvert, Bool) {
  const struct {
    const char *text;
    int want;
  } cases[] = {{nullptr, 1}, {"true", 1}, {"On", 1}, {"YES", 1},
               {"false", 0}, {"off", 0},  {"No", 0}, {"maybe", -1}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text ? c.text : "(null)");
    int v = -1;
    EXPECT_EQ(RES_conv_data(c.text, &v, CV_bool), 1);
    EXPECT_EQ(v, c.want);
  }
}

// CV_string stores the text pointer itself, not a copy.
TEST(ResConvert, TextsArePointedToCopiedOrPathed) {
  const char *text = "value";
  const char *p = nullptr;
  RES_conv_data(text, &p, CV_string);
  EXPECT_EQ(p, text);

  std::string longer(1000, 'z');
  char buf[RES_STRCPY_LEN + 8];
  memset(buf, 'G', sizeof buf);
  // CV_strcpy copies at most RES_STRCPY_LEN - 1 characters plus the terminator; the 'G' at index
  // RES_STRCPY_LEN shows nothing is written past that.
  RES_conv_data(longer.c_str(), buf, CV_strcpy);
  EXPECT_EQ(std::string(buf), std::string(RES_STRCPY_LEN - 1, 'z'));
  EXPECT_EQ(buf[RES_STRCPY_LEN], 'G');

  const struct {
    const char *text;
    const char *want;
  } paths[] = {{"data", "data/"}, {"data/", "data/"}, {"NONE", ""}, {"", ""}};
  // CV_path adds one trailing slash unless one is there, turns "NONE" and "" into an empty string,
  // and returns an allocated text in each case here, freed by the test.
  for (const auto &c : paths) {
    SCOPED_TRACE(c.text);
    char *path = nullptr;
    RES_conv_data(c.text, &path, CV_path);
    ASSERT_NE(path, nullptr);
    EXPECT_STREQ(path, c.want);
    free(path);
  }
}

TEST(ResConvert, FlagsFromWords) {
  const struct {
    DEF_convert cvt;
    const char *text;
    int flag;
    int want;
  } cases[] = {
      {CV_file_param, "use", FLAG_FILE_PARAM, 3},  {CV_file_param, "REUSE", FLAG_FILE_PARAM, 3},
      {CV_file_param, "over", FLAG_FILE_PARAM, 1}, {CV_file_param, "recalc", FLAG_FILE_PARAM, 1},
      {CV_file_param, "app", FLAG_FILE_PARAM, 2},
      {CV_file_param, "append", FLAG_FILE_PARAM, -9999},
      {CV_plot_type, "Barb", FLAG_PLOT_TYPE, 22},  {CV_plot_type, "stream", FLAG_PLOT_TYPE, 23},
      {CV_plot_type, "raw", FLAG_PLOT_TYPE, 0},    {CV_plot_type, "bogus", FLAG_PLOT_TYPE, -9999},
  };
  // The destination is null because these conversions only set flags; FLAG_reset(-9999) first
  // makes an unrecognised word, such as "append" or "bogus", show as -9999.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    FLAG_reset(-9999);
    EXPECT_EQ(RES_conv_data(c.text, nullptr, c.cvt), 1);
    EXPECT_EQ(FLAG_get(c.flag), c.want);
  }
}

// The word before the comma picks the device code, and the pointer is set to the text after it;
// "window," with nothing after leaves the pointer null, and an empty text gives device 1.
TEST(ResConvert, Device) {
  const char *rest = nullptr;
  FLAG_reset(-9999);
  RES_conv_data("ps,out.ps", &rest, CV_device);
  EXPECT_EQ(FLAG_get(FLAG_DEVICE), 4);
  EXPECT_STREQ(rest, "out.ps");
  rest = nullptr;
  RES_conv_data("window,", &rest, CV_device);
  EXPECT_EQ(FLAG_get(FLAG_DEVICE), 6);
  EXPECT_EQ(rest, nullptr);
  RES_conv_data("", &rest, CV_device);
  EXPECT_EQ(FLAG_get(FLAG_DEVICE), 1);
}

TEST(ResConvert, DrawSwitches) {
  const struct {
    const char *text;
    int map, data, text_ul, bord;
  } cases[] = {
      {"map", 1, 0, 0, 0},        /* a first unsigned item starts from nothing */
      {"-map", 0, 1, 1, 1},       /* signed items change one switch */
      {"+map,-data", 1, 0, 1, 1},
      {"text", 0, 0, 1, 1},       /* text sets the six text switches and the border */
      {"none,+data", 0, 1, 0, 0},
      {"map,all", 1, 1, 1, 1},
      {"map,bogus", 1, 0, 0, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    // Every switch starts at 1, so a first unsigned item clearing the rest shows as zeros; the
    // reset after the loop leaves the switches on for later tests.
    FLAG_resetplot(1);
    RES_conv_data(c.text, nullptr, CV_draw);
    EXPECT_EQ(FLAG_getplot(PLOT_MAP), c.map);
    EXPECT_EQ(FLAG_getplot(PLOT_DATA), c.data);
    EXPECT_EQ(FLAG_getplot(PLOT_TEXT_UL), c.text_ul);
    EXPECT_EQ(FLAG_getplot(PLOT_BORD), c.bord);
  }
  FLAG_resetplot(1);
}

}  // namespace

namespace {

/* ---- hour values ---------------------------------------------------------- */

struct HourCase {
  const char *text;
  int year, month, day, hour, min;
  // Rows that give only the five numbers keep refused false.
  bool refused = false; /* no hour: reported, nothing requested */
};

// With "#" the digits read as year, month, day, hour, minute and extra digits are ignored; without
// it they read from the right as hour, day, month, so "010512" is month 1, day 5, hour 12. A
// leading "-" keeps a negative hour such as -2306, while hour 24 or minute 60 is refused.
const HourCase kHours[] = {
    {"#2024", 2024, -9999, -9999, -9999, -9999},
    {"#2024010512", 2024, 1, 5, 12, -9999},
    {"#202401051230", 2024, 1, 5, 12, 30},
    {"#20240105123099", 2024, 1, 5, 12, 30},
    {"010512", -9999, 1, 5, 12, -9999},
    {"0512", -9999, -9999, 5, 12, -9999},
    {"512", -9999, -9999, 5, 12, -9999},
    {"15d12:30", -9999, -9999, 15, 12, 30},
    {"15d", -9999, -9999, 15, -9999, -9999}, /* not the day-hour form 1, 5 */
    {"5d1230", -9999, -9999, -9999, -9999, -9999, true},
    {"2020010600", -9999, -9999, -9999, -9999, -9999, true}, /* a date without its "#" */
    {"#2020010624", -9999, -9999, -9999, -9999, -9999, true},
    {"24", -9999, -9999, -9999, -9999, -9999, true},
    {"-2306", -9999, -9999, -9999, -2306, -9999},             /* a rounding request */
    {"12:60", -9999, -9999, -9999, -9999, -9999, true},
    {":30", -9999, -9999, -9999, -9999, 30},
    {"-:30", -9999, -9999, -9999, -9999, -30},
    {"12:30", -9999, -9999, -9999, 12, 30},
    {"7", -9999, -9999, -9999, 7, -9999},
    {"-3:30", -9999, -9999, -9999, -3, 30},
    {"-0:30", -9999, -9999, -9999, -9999, -30},
    {"abc", -9999, -9999, -9999, -9999, -9999, true},
    {"99999999999999999999:5", -9999, -9999, -9999, -9999, -9999, true},
};

class HourValues : public ResTest, public ::testing::WithParamInterface<HourCase> {};

TEST_P(HourValues, FillTheRequestedDate) {
  const HourCase &c = GetParam();
  FILE_reset_time();
  testing::internal::CaptureStderr();
  init({"-ho", c.text});
  std::string err = testing::internal::GetCapturedStderr();
  // RES_bad_values reports a refused hour, and the explaining message must appear exactly when the
  // row is refused.
  EXPECT_EQ(RES_bad_values(), c.refused ? 1 : 0);
  EXPECT_EQ(err.find("is no hour value; give the hour as -ho 12 (or 12:30), or the date and "
                     "hour as -ho '#2020010612'") != std::string::npos,
            c.refused)
      << err;
  Date d;
  FILE_get_time(&d);
  EXPECT_EQ(d.year, c.year);
  EXPECT_EQ(d.month, c.month);
  EXPECT_EQ(d.day, c.day);
  EXPECT_EQ(d.hour, c.hour);
  EXPECT_EQ(d.min, c.min);
  FILE_reset_time();
}

// Cases are named by table index, as the texts hold characters gtest names cannot.
INSTANTIATE_TEST_SUITE_P(Table, HourValues, ::testing::ValuesIn(kHours),
                         [](const auto &info) { return "case" + std::to_string(info.index); });

}  // namespace
