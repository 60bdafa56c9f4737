/*
 * Runs the duver binary in a fresh empty directory and compares its help output line by line with
 * kHelp. It covers triggering help through zelhelp and taking the program name from the invoked
 * symlink. It also checks that the banner depends on batch mode and the message level. The last
 * two tests call RES_enter directly to check resource table entries: key names, environment
 * variables, command keys, positions and converters.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "duver/resrc.h"
#include "resutil.h"
#include "testutil.h"

namespace {

// The expected help, one element per output line; the line count must match exactly.
const char *const kHelp[] = {
    "duver: This program converts raw surface observations",
    "   into a useable format",
    "duver syntax (version:5.60.2-LINUX-X11)",
    "   duver [options...]",
    "Keyed options...",
    " -df file    Resource/defaults file name",
    " -na name    Program name",
    " -h          Print this help",
    " -ba         Run program in batch mode",
    " -me level   Message level to be displayed:",
    "               none,print,error,warn,mess,out1,*out2,out3,out4,debug",
    " -fp path    File path",
    " -dp path    Raw data path",
    " -cp path    Converted data path",
    " -gp path    Gridded data path",
    " -rp path    Raw files path",
    " -ip path    Image file path",
    " -wp path    Watch file data path",
    " -tp path    Text file path",
    " -mp path    Model file path",
    " -sp path    Satellite file path",
    " -cf file    City database file name",
    " -pr prior   Priority of stations used in the plot",
    " -in type    Type of input",
    " -ou type    Type of output",
    " -nc type    Naming convention file name",
    " -if type    Input data file type",
    " -of type    Output file type",
    " -pf param   File parameters: use,calc,over,app",
    " -cu [hour]  Use current data file",
    " -ho hour    Actual hour of the file",
    " -nh hour[,step]  Number of hours to view",
    " -dh hour    Actual hour to decode",
    " -id ident   Specific station identifier",
    " -pa param[,...]  Program parameters",
    "Positional options...",
    " file [file...]  Input file names",
};

// std::getline yields no empty last element for a trailing newline, so the count equals the
// printed lines.
std::vector<std::string> lines(const std::string &text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

/* Runs the program in an empty directory, so no defaults file applies. */
testutil::RunResult run_in_empty_dir(const std::string &env, const std::string &args) {
  testutil::TempDir dir;
  // The shell changes to the fresh directory before running, so no defaults file there applies;
  // env is placed before the program as shell variable assignments.
  return testutil::run("cd " + dir.path() + " && " + env + " " + testutil::duver() + " " + args);
}

TEST(Help, PrintsTheProgramsOptionsAndExits) {
  // Each spelling, including "-he" followed by a file name, must print exactly the help with
  // status 0, nothing on stderr and no banner.
  for (const char *how : {"-h", "--help", "-h -ba", "-he file.dat"}) {
    SCOPED_TRACE(how);
    auto r = run_in_empty_dir("", how);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    auto got = lines(r.out);
    ASSERT_EQ(got.size(), std::size(kHelp)) << r.out;
    for (size_t k = 0; k < got.size(); k++) EXPECT_EQ(got[k], kHelp[k]) << "line " << k + 1;
    EXPECT_EQ(r.out.find("SURFACE METAR/SA"), std::string::npos);
  }
}

TEST(Help, FromTheEnvironmentAndUnderTheProgramsName) {
  auto r = run_in_empty_dir("zelhelp=1", "");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(lines(r.out).size(), std::size(kHelp));
  testutil::TempDir dir;
  std::string link = dir.file("sfcconv");
  // The program takes its name from the name it was invoked under, so the symlink's name appears
  // in the first and third help lines.
  ASSERT_EQ(symlink(testutil::duver().c_str(), link.c_str()), 0);
  r = testutil::run("cd " + dir.path() + " && " + link + " -h");
  EXPECT_EQ(lines(r.out).at(0), "sfcconv: This program converts raw surface observations");
  EXPECT_EQ(lines(r.out).at(2), "sfcconv syntax (version:5.60.2-LINUX-X11)");
}

TEST(Help, WithoutHelpTheBannerFollowsTheMessageLevel) {
  /* The banner opens the output; the conversion run follows it. */
  const std::string banner = "      SURFACE METAR/SA DATA CONVERSION PROGRAM (Ver 5.60.2-LINUX-X11)\n\n";
  // With no arguments the banner comes first, and the run ends with status 2 once empty stdin
  // yields no file name. Batch mode drops the banner, and zelmess=none silences all output.
  auto r = run_in_empty_dir("", "");
  EXPECT_EQ(r.status, 2); /* standard input is empty: nobody names a file */
  EXPECT_EQ(r.out.substr(0, banner.size()), banner);
  r = run_in_empty_dir("", "-ba");
  EXPECT_EQ(r.out.find("SURFACE METAR/SA"), std::string::npos) << r.out;
  r = run_in_empty_dir("zelmess=none", "");
  EXPECT_EQ(r.out, "");
}

TEST(Help, KeysWithoutDefinitionOrText) {
  RES_defobj obj;
  testing::internal::CaptureStdout();
  // The two calls between them print "1" and "103"; the entry gets an empty def and a null out.
  EXPECT_EQ(RES_enter(&obj, RES_age), 1);
  EXPECT_EQ(RES_help_item(RES_unit), 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "1\n103\n");
  EXPECT_STREQ(obj.def, "");
  EXPECT_EQ(obj.out, nullptr);
}

TEST(Help, TableEntries) {
  const struct {
    res_type key;
    const char *def, *env, *cmd;
    int pos;
    DEF_convert cvt;
  } cases[] = {
      {RES_help, "help", "zelhelp", "h", 0, CV_help},
      {RES_image_path, "image_path", "zelimage", "ip", 0, CV_string},
      {RES_name_conv, "name_conv", "zelnameconv", "nc", 0, CV_name},
      {RES_filenames, "filename", "zelfilename", nullptr, RES_POS_ALL, CV_strings},
      {RES_filename, "filename", "zelfilename", nullptr, 1, CV_strcpy},
      {RES_inputg, "input", "zelinput", "inp", 0, CV_string},
      {RES_commands, "command", "zelcommand", "cd", 0, CV_string},
      {RES_plot_domain, "plot_domain", "zeldomain", "dm", 0, CV_domain},
  };
  // Pins the enum values of these keys so a reordering of the table shows up at compile time.
  static_assert(RES_help == 57 && RES_filenames == 50 && RES_sat_path == 114);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.def);
    RES_defobj obj;
    RES_enter(&obj, c.key);
    EXPECT_STREQ(obj.def, c.def);
    EXPECT_STREQ(obj.env, c.env);
    // Positional-only entries (filename, filenames) have no command-line key, so cmd is null.
    if (c.cmd) {
      EXPECT_STREQ(obj.cmd, c.cmd);
    } else {
      EXPECT_EQ(obj.cmd, nullptr);
    }
    EXPECT_EQ(obj.pos, c.pos);
    EXPECT_EQ(obj.cvt, c.cvt);
    EXPECT_EQ(obj.out, nullptr);
    EXPECT_EQ(obj.num, nullptr);
  }
}

}  // namespace
