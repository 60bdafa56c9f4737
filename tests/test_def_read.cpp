/*
 * Tests the defaults-file reader. DEF_open and DEF_get yield one resource name and value per
 * entry. IF, ELIF, ELSE and END sections are made active or inactive by tags, which come from
 * +tag: elements before a file name or from DEF and UNDEF lines. DEF_cmp matches resource names
 * against patterns that carry the program name, which DEF_prog takes from argv and DEF_name can
 * replace or extend. Most tests go through the ResTest fixture and check the values its get
 * returns, with "(absent)" expected where no entry set a resource. The direct pattern tests reset
 * the DEF and RES modules themselves.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resutil.h"

using resutil::ResTest;

namespace {

/* Reads every entry of a defaults file through DEF_get. */
std::vector<std::pair<std::string, std::string>> entries(const std::string &path) {
  // DEF_get returns 1 for each entry, and anything else ends the read.
  std::vector<std::pair<std::string, std::string>> out;
  // A file that cannot be opened gives an empty list.
  if (DEF_open(path.c_str()) != 0) return out;
  char res[DEF_RES_LEN];
  char val[DEF_VAL_LEN];
  while (DEF_get(res, val) == 1) out.emplace_back(res, val);
  DEF_close();
  return out;
}

/* ---- tags and conditional sections -------------------------------------- */

struct SectionCase {
  const char *name;
  // Each element has the form +tag: and the string is placed directly before the file name in the
  // -df argument.
  const char *search; /* tag elements, prepended to the file */
  const char *text;
  const char *want;   /* value of data_path */
};

// In a chain, only the first matching branch is taken. DEF sets a tag even inside an inactive
// section, while an IF nested in an inactive section stays inactive whatever its tag. An IF
// without a tag and a lower-case if are not treated as section starts, so the entry after them is
// taken.
const SectionCase kSections[] = {
    {"IfTaken", "+ops:", "IF ops\n*data_path: /a/\nELSE\n*data_path: /b/\nEND\n", "/a/"},
    {"ElseTaken", "", "IF ops\n*data_path: /a/\nELSE\n*data_path: /b/\nEND\n", "/b/"},
    {"TagIgnoresCase", "+OPS:", "IF Ops\n*data_path: /a/\nEND\n", "/a/"},
    {"OnlyFirstBranch", "+a:+b:",
     "IF a\n*data_path: /if/\nELIF b\n*data_path: /elif/\nELSE\n*data_path: /else/\nEND\n",
     "/if/"},
    {"ElifBranch", "+b:",
     "IF a\n*data_path: /if/\nELIF b\n*data_path: /elif/\nELSE\n*data_path: /else/\nEND\n",
     "/elif/"},
    {"DefInFile", "", "DEF x\nIF x\n*data_path: /x/\nEND\n", "/x/"},
    {"UndefInFile", "+x:", "UNDEF X\nIF x\n*data_path: /x/\nELSE\n*data_path: /nox/\nEND\n",
     "/nox/"},
    {"DefActsInInactiveSection", "", "IF none\nDEF x\nEND\nIF x\n*data_path: /x/\nEND\n",
     "/x/"},
    {"NestedInsideInactive", "+ops:",
     "IF off\nIF ops\n*data_path: /inner/\nEND\nELSE\n*data_path: /outer/\nEND\n", "/outer/"},
    {"EndWithoutIfIsIgnored", "", "END\n*data_path: /after/\n", "/after/"},
    {"IfWithoutTagIsSkipped", "", "IF\n*data_path: /taken/\n", "/taken/"},
    {"ControlWordsAreUpperCase", "", "if x\n*data_path: /taken/\n", "/taken/"},
    {"DeepNestingStaysInactive", "+t:",
     "IF t\nIF t\nIF t\nIF t\nIF t\nIF t\nIF t\nIF t\nIF t\nIF t\nIF t\n*data_path: /deep/\n"
     "END\n*data_path: /ten/\nEND\nEND\nEND\nEND\nEND\nEND\nEND\nEND\nEND\nEND\n"
     "*data_path: /out/\n",
     "/out/"},
};

class Sections : public ResTest, public ::testing::WithParamInterface<SectionCase> {};

TEST_P(Sections, PickTheActiveEntry) {
  const SectionCase &c = GetParam();
  write("d.cfg", c.text);
  // Warnings printed while the defaults are read are captured so that they do not mix with the
  // test output.
  testing::internal::CaptureStderr();
  init({"-df", std::string(c.search) + file("d.cfg")});
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(get("data_path"), c.want);
}

INSTANTIATE_TEST_SUITE_P(Table, Sections, ::testing::ValuesIn(kSections),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ResTest, UnbalancedControlLinesWarn) {
  // Each unmatched control line is warned about in order, and the entry after them is still read.
  write("d.cfg", "ELSE\nELIF a\nEND\n*data_path: /x/\n");
  testing::internal::CaptureStderr();
  init({"-df", file("d.cfg")});
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "DEF_get: else without an if\nDEF_get: elif without an if\n"
            "DEF_get: end without an if\n");
  EXPECT_EQ(get("data_path"), "/x/");
}

TEST_F(ResTest, SectionsCarryOverToTheNextFile) {
  // The IF left open at the end of a.cfg stays in force in b.cfg, so data_path is skipped until
  // END.
  write("a.cfg", "IF nothing\n");
  write("b.cfg", "*data_path: /b/\nEND\n*file_path: /b/\n");
  init({"-df", file("a.cfg") + ":" + file("b.cfg")});
  EXPECT_EQ(get("data_path"), "(absent)");
  EXPECT_EQ(get("file_path"), "/b/");
}

/* ---- patterns ------------------------------------------------------------ */

TEST(DefPatterns, MatchFullNames) {
  DEF_reset();
  char prog[] = "/opt/bin/duver";
  char *argv[] = {prog, nullptr};
  RES_setCL(1, argv);
  DEF_prog();
  // A pattern must match the whole resource name, with the program name before a dot, and the
  // program name is case-sensitive. A * stands for any run of characters, but a lone * matches
  // nothing, and a bare resource name without a prefix does not match.
  const struct {
    const char *resrc;
    const char *pattern;
    int want;
  } cases[] = {
      {"file_path", "duver.file_path", 1}, {"file_path", "*file_path", 1},
      {"file_path", "*.file_path", 1},     {"file_path", "duver*path", 1},
      {"file_path", "*path", 1},           {"data_path", "*path", 1},
      {"file_path", "*_path", 1},          {"file_path", "*e*path", 1},
      {"file_path", "*", 0},               {"file_path", "file_path", 0},
      {"file_path", "duver.file_path*", 0}, {"file_path", "Duver.file_path", 0},
      {"file_path", "other.file_path", 0}, {"file_path", "*.path", 0},
      {"path_x", "*path", 0},              {"file_path", "duver.file_pat", 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.resrc) + " ~ " + c.pattern);
    EXPECT_EQ(DEF_cmp(c.resrc, c.pattern), c.want);
  }
  // DEF_valid accepts names with the current program prefix or a leading *.
  EXPECT_EQ(DEF_valid("duver.stat_prior"), 1);
  EXPECT_EQ(DEF_valid("*variable"), 1);
  EXPECT_EQ(DEF_valid("other.stat_prior"), 0);
  char name[DEF_RES_LEN];
  // Keeps only the part after the last * or dot.
  DEF_parse_name("duver*variable", name);
  EXPECT_STREQ(name, "variable");
  DEF_parse_name("a.b.c", name);
  EXPECT_STREQ(name, "c");

  /* A title replaces the program name; "+title" extends it. */
  DEF_name("+test");
  // After +test, the prefix becomes duver.test, so plain duver entries no longer match.
  EXPECT_EQ(DEF_cmp("stat_prior", "duver.stat_prior"), 0);
  EXPECT_EQ(DEF_cmp("stat_prior", "duver.test.stat_prior"), 1);
  EXPECT_EQ(DEF_valid("duver.stat_prior"), 0);
  // A title without + replaces the program name entirely.
  DEF_name("site");
  EXPECT_EQ(DEF_cmp("stat_prior", "site.stat_prior"), 1);
  EXPECT_EQ(DEF_cmp("stat_prior", "duver.stat_prior"), 0);
  DEF_reset();
  RES_reset();
}

TEST(DefPatterns, LongProgramNamesAreNotCut) {
  DEF_reset();
  // A 40-character program name must be compared in full; a 29-character prefix of it does not
  // match.
  std::string name(40, 'p');
  std::string path = "/bin/" + name;
  char *argv[] = {path.data(), nullptr};
  RES_setCL(1, argv);
  DEF_prog();
  EXPECT_EQ(DEF_cmp("file_path", (name + ".file_path").c_str()), 1);
  EXPECT_EQ(DEF_cmp("file_path", (name.substr(0, 29) + ".file_path").c_str()), 0);
  DEF_reset();
  RES_reset();
}

TEST_F(ResTest, ProgramAndTitleEntries) {
  // Entries for another program are ignored. Without a title the duver entry gives 3, and with -na
  // +test the duver.test entry gives 5.
  write("d.cfg", "duver.stat_prior: 3\nduver.test.stat_prior: 5\nother.city_file: x\n");
  init({"-df", file("d.cfg")});
  EXPECT_EQ(get("stat_prior"), "3");
  EXPECT_EQ(get("city_file"), "(absent)");
  // Clears the resources set by the first init so the second one starts empty.
  reset();
  init({"-df", file("d.cfg"), "-na", "+test"});
  EXPECT_EQ(get("stat_prior"), "5");
}

TEST_F(ResTest, OnePatternSetsEveryMatchingResource) {
  // *path fills every resource whose name ends in path, but not a resource named path itself.
  write("d.cfg", "*path: /x/\n*variable: t\n");
  init({"-df", file("d.cfg")});
  for (const char *r : {"file_path", "data_path", "con_path", "grid_path", "raw_path",
                        "image_path", "watch_path", "text_path", "model_path", "sat_path"})
    EXPECT_EQ(get(r), "/x/") << r;
  EXPECT_EQ(get("path"), "(absent)");
  EXPECT_EQ(get("variable"), "t");
}

/* ---- entries ------------------------------------------------------------- */

TEST_F(ResTest, EntryWords) {
  // Comment and blank lines give no entry. The name is lower-cased, and the value is its first
  // word. A quoted value keeps its blanks, and an unclosed quote runs to the end of the line. A
  // trailing carriage return is dropped, a name with no value gives no entry, and an empty quoted
  // value gives an empty string.
  std::string text =
      "# comment line\n"
      "\n"
      "   \t \n"
      "DUVER.File_Path: /a/ trailing words\n"
      "*data_path: \"/with blank/\" more\n"
      "*con_path: \"open quote to the end\r\n"
      "*grid_path:\n"
      "*raw_path:\t/tab/\r\n"
      "*x: \"\"\n";
  write("d.cfg", text);
  auto e = entries(file("d.cfg"));
  std::vector<std::pair<std::string, std::string>> want = {
      {"duver.file_path", "/a/"},
      {"*data_path", "/with blank/"},
      {"*con_path", "open quote to the end"},
      {"*raw_path", "/tab/"},
      {"*x", ""},
  };
  EXPECT_EQ(e, want);
}

TEST_F(ResTest, OverlongLinesPatternsAndValuesStayBoundedAndAreReported) {
  // The four long lines are: a value longer than DEF_VAL_LEN, a pattern longer than a name allows,
  // a line padded past the line limit with a second entry at its end, and an overlong comment with
  // an entry-like tail. Only the last line is ordinary.
  std::string text = "*file_path: " + std::string(400, 'v') + "\n" +     /* value cut */
                     "*" + std::string(60, 'p') + "_path: /x/\n" +        /* pattern too long */
                     "*data_path: /d/" + std::string(240, ' ') + "*con_path: /c/\n" +
                     "# " + std::string(260, 'c') + " *output xml\n" +
                     "*sat_path: /s/\n";
  write("d.cfg", text);
  testing::internal::CaptureStderr();
  auto e = entries(file("d.cfg"));
  std::string err = testing::internal::GetCapturedStderr();
  // The overlong pattern gives no entry, and neither tail of a long line does, leaving three
  // entries.
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[0].first, "*file_path");
  EXPECT_EQ(e[0].second, std::string(DEF_VAL_LEN - 1, 'v'));
  EXPECT_EQ(e[1], std::make_pair(std::string("*data_path"), std::string("/d/")));
  /* the tail of a long line is no entry, not even after a comment */
  EXPECT_EQ(e[2], std::make_pair(std::string("*sat_path"), std::string("/s/")));
  for (const char *want : {"d.cfg line 1: the value of *file_path: is cut to 199 characters",
                           "d.cfg line 3 is longer than 249 characters",
                           "d.cfg line 4 is longer than 249 characters"})
    EXPECT_NE(err.find(want), std::string::npos) << want << "\n" << err;
}

/* ---- files --------------------------------------------------------------- */

TEST_F(ResTest, DirectoryNamesItsDefaultsFile) {
  // Given a directory, the reader picks zel.cfg before .zeldef and .zeldef before Zel.res; each
  // newly written file takes over.
  write("Zel.res", "*file_path: /res/\n");
  EXPECT_EQ(entries(file("")).at(0).second, "/res/");
  write(".zeldef", "*file_path: /zeldef/\n");
  EXPECT_EQ(entries(file("")).at(0).second, "/zeldef/");
  EXPECT_EQ(entries("").at(0).second, "/zeldef/"); /* an empty name is ./.zeldef */
  write("zel.cfg", "*file_path: /cfg/\n");
  EXPECT_EQ(entries(file("")).at(0).second, "/cfg/");
  /* the built-in search list starts with the working directory */
  init({});
  EXPECT_EQ(get("file_path"), "/cfg/");
}

TEST_F(ResTest, DefaultsFromACommand) {
  // A name starting with | is run as a command, and its output is read as the defaults text.
  auto e = entries("|printf '*file_path: /piped/\\n'");
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].second, "/piped/");
}

TEST_F(ResTest, MissingFileGivesNothingAndNoMessage) {
  char res[DEF_RES_LEN], val[DEF_VAL_LEN];
  // After a failed open, DEF_get also returns -1.
  EXPECT_EQ(DEF_open(file("missing").c_str()), -1);
  EXPECT_EQ(DEF_get(res, val), -1);
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  // A missing file and the empty elements after it are passed over without any message on either
  // stream.
  init({"-df", file("missing") + "::"});
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(ResTest, TagLimit) {
  // Repeating the same tag still counts toward DEF_MAX_TAGS, and the tag after the limit is
  // refused with -1.
  for (int k = 0; k < DEF_MAX_TAGS; k++) EXPECT_EQ(DEF_tag("t"), 0);
  EXPECT_EQ(DEF_tag("t"), -1);
}

TEST_F(ResTest, EnvironmentLookupIsBounded) {
  char value[DEF_VAL_LEN];
  EXPECT_EQ(DEF_env("nothing_set_here", "", value), 0);
  // DEF_env looks up the name with zel in front, and a 1000-character value is cut to DEF_VAL_LEN
  // - 1 characters.
  set_env("zel" + std::string(300, 'n'), std::string(1000, 'v'));
  EXPECT_EQ(DEF_env(std::string(300, 'n').c_str(), "", value), 1);
  EXPECT_EQ(std::string(value), std::string(DEF_VAL_LEN - 1, 'v'));
}

}  // namespace
