/* Output files appear whole or not at all: the built duver interrupted by
 * real signals, failing, retried, appending from two processes at once,
 * and pointed at outputs that are not plain files. Each test runs in a
 * fresh directory with the project's configuration. */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netcdf.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "duver/sfc_dec.h"
#include "testutil.h"

namespace {

namespace fs = std::filesystem;

const std::string kHour = testutil::data_path("e2e/2024010518_sao.wmo");
const std::string kRealHour = testutil::real_data("bulletins/2020010600_sao.wmo");

/* A bulletin of one hour: its heading, then one METAR a line. */
std::string bulletin(const char *heading, const std::vector<std::string> &metars) {
  std::string s = "\n101 \nSAUS70 KWBC " + std::string(heading) + "\nMETAR\n";
  for (const auto &m : metars) s += m + "=\n";
  return s + "\n";
}

std::vector<std::string> lines_of(const std::string &text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

/* Waits until done() holds, checking every few milliseconds; false after
 * five minutes (a loaded machine is slow, a broken program never gets there). */
bool wait_for(const std::function<bool()> &done) {
  auto end = std::chrono::steady_clock::now() + std::chrono::minutes(5);
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

class WholeOutputs : public ::testing::Test {
 protected:
  testutil::TempDir dir;

  /* The real hour twelve times over in one file (252,000 reports), named
   * so that the hour comes with it. Made once for the suite. */
  static testutil::TempDir *big_dir;
  static void SetUpTestSuite() {
    big_dir = new testutil::TempDir;
    std::string hour = testutil::read_file(kRealHour), all;
    for (int i = 0; i < 12; i++) all += hour;
    testutil::write_file(big_dir->file("big.wmo"), all);
  }
  static void TearDownTestSuite() {
    delete big_dir;
    big_dir = nullptr;
  }
  static std::string big() { return std::string("'").append(big_dir->file("big.wmo")).append("#2020010600'"); }

  std::string command(const std::string &args) {
    return "cd " + dir.path() + " && zeldefault=" + dir.path() + " exec " + testutil::duver() +
           " -ba -fp " + DUVER_SOURCE_DIR + "/etc " + args;
  }
  testutil::RunResult duver(const std::string &args) { return testutil::run(command(args)); }

  /* duver in the background, its output and errors in out.<tag>, err.<tag>
   * of the test's directory. */
  pid_t start(const std::string &args, const std::string &tag, const std::string &before = "") {
    std::string cmd =
        before + command(args) + " >" + dir.file("out." + tag) + " 2>" + dir.file("err." + tag);
    pid_t pid = fork();
    if (pid == 0) {
      /* as from a terminal, whatever the test runner was started with */
      for (int sig : {SIGINT, SIGTERM, SIGHUP}) signal(sig, SIG_DFL);
      execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char *>(nullptr));
      _exit(127);
    }
    return pid;
  }
  /* Exit status of a background run; -1 when it did not exit by itself. */
  static int finish(pid_t pid) {
    int st = 0;
    bool ended = wait_for([&] { return waitpid(pid, &st, WNOHANG) == pid; });
    if (!ended) {
      kill(pid, SIGKILL);
      waitpid(pid, &st, 0);
      return -1;
    }
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  }

  std::string out(const std::string &name) { return testutil::read_file(dir.file(name)); }
  bool exists(const std::string &name) { return fs::exists(fs::symlink_status(dir.file(name))); }
  long size(const std::string &name) {
    struct stat st;
    return stat(dir.file(name).c_str(), &st) == 0 ? st.st_size : -1;
  }
  /* Temporary files left in the directory (".<name>.XXXXXX"). */
  std::vector<std::string> temps() {
    std::vector<std::string> t;
    for (const auto &e : fs::directory_iterator(dir.path())) {
      std::string n = e.path().filename().string();
      if (n[0] == '.') t.push_back(n);
    }
    return t;
  }
  /* Size of the temporary file being written, or -1. */
  long temp_size() {
    for (const auto &n : temps()) return size(n);
    return -1;
  }
  std::string ncdump_times(const std::string &name) {
    auto r = testutil::run("ncdump -v time " + dir.file(name));
    size_t at = r.out.find(" time =");
    return at == std::string::npos ? r.out : r.out.substr(at);
  }
};
testutil::TempDir *WholeOutputs::big_dir = nullptr;

/* A conversion interrupted part way leaves no file under the final name
 * and no temporary file; an append interrupted part way leaves the file
 * byte for byte as it was. The status is 128 + the signal. */
TEST_F(WholeOutputs, SignalsLeaveNoBrokenFile) {
  const struct Case {
    const char *args;
    bool append;
    int sig;
  } cases[] = {
      {"-ou cdf", false, SIGINT},
      {"-ou zel", false, SIGTERM},
      {"-ou zel -pf app", true, SIGTERM},
      {"-ou cdf -pf app", true, SIGINT},
      {"-ou xml", false, SIGHUP},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.args);
    std::string file = std::string("20010600_sao.") +
                       (strstr(c.args, "cdf") ? "cdf" : strstr(c.args, "xml") ? "xml" : "txt");
    fs::remove(dir.file(file));
    std::string before;
    if (c.append) {
      ASSERT_EQ(duver(std::string(c.args) + " " + kRealHour).status, 0);
      before = out(file);
      ASSERT_FALSE(before.empty());
    }
    pid_t pid = start(std::string(c.args) + " " + big(), "sig");
    long grown = static_cast<long>(before.size()) + 300000;
    bool busy = wait_for([&] { return (c.append ? size(file) : temp_size()) > grown; });
    ASSERT_TRUE(busy) << out("err.sig");
    kill(pid, c.sig);
    EXPECT_EQ(finish(pid), 128 + c.sig) << out("err.sig");
    EXPECT_TRUE(temps().empty());
    if (c.append)
      EXPECT_TRUE(out(file) == before) << "the appended file changed";
    else
      EXPECT_FALSE(exists(file));
    EXPECT_NE(out("err.sig").find(file), std::string::npos) << out("err.sig");
  }

  /* started with the hangup ignored (nohup), the run goes on through it */
  fs::remove(dir.file("20010600_sao.txt"));
  pid_t pid = start("-ou zel " + big(), "nohup", "trap '' HUP; ");
  ASSERT_TRUE(wait_for([&] { return temp_size() > 300000; }));
  kill(pid, SIGHUP);
  EXPECT_EQ(finish(pid), 0) << out("err.nohup");
  EXPECT_TRUE(exists("20010600_sao.txt"));
}

/* A run that fails leaves nothing behind either, and a retry converts. */
TEST_F(WholeOutputs, FailedRunsLeaveNothingAndRetriesConvert) {
  /* the input of the hour is not there yet */
  auto r = duver("2024010518_sao.wmo");
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_FALSE(exists("24010518_sao.txt"));
  EXPECT_TRUE(temps().empty());
  fs::copy_file(kHour, dir.file("2024010518_sao.wmo"));
  r = duver("2024010518_sao.wmo");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(lines_of(out("24010518_sao.txt")).size(), 5u);

  /* a full disk: files may grow to 8 KiB only */
  auto full = [&](const std::string &args) {
    return testutil::run("trap '' XFSZ; ulimit -f 8; " + command(args + " " + kRealHour));
  };
  /* The summary counts the records the file held whole when the write
   * failed, not those handed to a buffer. The limit in bytes (the shell's
   * ulimit blocks differ), and what fits in it: quorix records behind the
   * 22-byte header, and the lines of the zel layout. */
  testutil::run("trap '' XFSZ; ulimit -f 8; head -c 100000 /dev/zero >" + dir.file("limit"));
  long limit = size("limit");
  fs::remove(dir.file("limit"));
  auto zel = testutil::run(command("-of - " + kRealHour) + " | head -c " + std::to_string(limit));
  long zel_lines = static_cast<long>(lines_of(zel.out).size()) - 2;
  for (const char *layout : {"quorix", "zel"}) {
    SCOPED_TRACE(layout);
    long whole = layout[0] == 'q' ? (limit - 22) / 64 : zel_lines - 1; /* the last is cut */
    r = full(std::string("-me +mess -ou ") + layout);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find(" " + std::to_string(whole) + " written"), std::string::npos) << r.out;
  }
  r = full("-ou cdf");
  EXPECT_EQ(r.status, 1);
  EXPECT_FALSE(exists("20010600_sao.cdf"));
  EXPECT_TRUE(temps().empty());
  ASSERT_EQ(duver("-of cdf:day.cdf " + kHour).status, 0);
  std::string before = out("day.cdf");
  r = full("-pf app -of cdf:day.cdf");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("day.cdf is left as it was before the run"), std::string::npos) << r.err;
  EXPECT_TRUE(out("day.cdf") == before);
}

/* Cron runs that overlap: the second waits for the first and then appends
 * behind its records, instead of writing over them. */
TEST_F(WholeOutputs, TwoAppendersTakeTurns) {
  ASSERT_EQ(duver("-of cdf:day.cdf " + kHour).status, 0);
  pid_t a = start("-me +mess -pf app -of cdf:day.cdf " + big(), "a");
  /* the first run holds the lock */
  bool locked = wait_for([&] {
    int fd = open(dir.file("day.cdf").c_str(), O_RDONLY);
    bool held = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(fd);
    return held;
  });
  ASSERT_TRUE(locked);
  pid_t b = start("-me +mess -pf app -of cdf:day.cdf -pa spec " + kHour, "b");
  EXPECT_TRUE(wait_for([&] { return out("err.b").find("waiting") != std::string::npos; }));
  EXPECT_EQ(finish(a), 0) << out("err.a");
  EXPECT_EQ(finish(b), 0) << out("err.b");
  EXPECT_NE(out("err.b").find("day.cdf is being appended to by another run"), std::string::npos);

  long written_a = 0;
  for (const auto &l : lines_of(out("out.a")))
    if (l.rfind("Summary: ", 0) == 0)
      sscanf(strstr(l.c_str(), "merged, "), "merged, %ld", &written_a);
  ASSERT_GT(written_a, 100000);
  /* every record of both runs is there, the second run's last */
  int nc = -1, dim = -1, var = -1;
  size_t n = 0;
  ASSERT_EQ(nc_open(dir.file("day.cdf").c_str(), NC_NOWRITE, &nc), NC_NOERR);
  nc_inq_unlimdim(nc, &dim);
  nc_inq_dimlen(nc, dim, &n);
  EXPECT_EQ(n, static_cast<size_t>(3 + written_a + 4));
  nc_inq_varid(nc, "id", &var);
  std::vector<std::string> last;
  for (size_t rec = n - 5; rec < n; rec++) {
    char id[13] = "";
    size_t st[2] = {rec, 0}, ct[2] = {1, 12};
    nc_get_vara_text(nc, var, st, ct, id);
    last.push_back(id);
  }
  nc_close(nc);
  EXPECT_EQ(last[1], "KDEN");
  EXPECT_EQ(last[4], "KMSP");
  EXPECT_NE(last[0], "KMSP");
}

/* Every netCDF record is labelled with its own observation time, also in
 * records appended by runs of later hours and in a display zone. */
TEST_F(WholeOutputs, AppendedRecordsCarryTheirOwnTime) {
  testutil::write_file(dir.file("2024010600_sao.wmo"),
                       bulletin("060000", {"KDEN 052350Z 16014KT 10SM CLR 02/M07 A3008",
                                           "KBOS 060002Z 30015KT 10SM CLR 02/M08 A2982"}));
  testutil::write_file(dir.file("2024010512_sao.wmo"),
                       bulletin("051200", {"KDEN 051030Z 16014KT 10SM CLR 02/M07 A3008"}));
  ASSERT_EQ(duver("-of cdf:day.cdf " + kHour).status, 0);
  ASSERT_EQ(duver("-pf app -of cdf:day.cdf 2024010600_sao.wmo").status, 0);
  ASSERT_EQ(duver("-pf app -of cdf:day.cdf -pa range=-90:4 2024010512_sao.wmo").status, 0);
  auto r = testutil::run("export zeltz=EST:-5; " +
                         command("-pf app -of cdf:day.cdf 2024010600_sao.wmo"));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ncdump_times("day.cdf"),
            " time =\n"
            "  \"1753Z  5 JAN 24\",\n"
            "  \"1745Z  5 JAN 24\",\n"
            "  \"1804Z  5 JAN 24\",\n"
            "  \"2350Z  5 JAN 24\",\n"
            "  \"0002Z  6 JAN 24\",\n"
            "  \"1030Z  5 JAN 24\",\n"
            "  \"1850 EST  5 JAN 24\",\n"
            "  \"1902 EST  5 JAN 24\" ;\n"
            "}\n");
}

/* The zel3 extreme-temperature group follows the file's hour: the 24-hour
 * minimum in a 12 UTC file, in appended records as in the first ones. A
 * text file of another hour takes the records under its own label, with a
 * warning that names both hours. */
TEST_F(WholeOutputs, AppendFollowsTheFilesOwnHour) {
  testutil::write_file(dir.file("2024010512_sao.wmo"),
                       bulletin("051200", {"KDEN 051153Z 16014KT 10SM CLR 02/M07 A3008 "
                                           "RMK 401001015"}));
  ASSERT_EQ(duver("-of zel3:z3.txt 2024010512_sao.wmo").status, 0);
  auto r = duver("-pf app -of zel3:z3.txt 2024010512_sao.wmo");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  auto lines = lines_of(out("z3.txt"));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[1].find("T29."), std::string::npos) << lines[1];
  EXPECT_EQ(lines[2], lines[1]);

  /* a label made in a display zone does not read back; the file is
   * continued all the same */
  for (const char *args : {"-of zel:tz.txt ", "-pf app -of zel:tz.txt "}) {
    r = testutil::run("export zeltz=EST:-5; " + command(args + kHour));
    EXPECT_EQ(r.status, 0) << r.err;
  }
  EXPECT_EQ(out("tz.txt").substr(0, 26), "ZELSFC\n1300 EST  5 JAN 24\n");
  EXPECT_EQ(lines_of(out("tz.txt")).size(), 8u);

  r = duver("-pf app -of zel3:z3.txt " + kHour);
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.err.find("z3.txt holds the hour 1200Z  5 JAN 24, not the hour converted (1800Z  5 "
                       "JAN 24)"),
            std::string::npos)
      << r.err;
}

/* Appending to a file cut short: a cut record line is closed before the
 * first new record; a cut header is refused and the file kept. */
TEST_F(WholeOutputs, AppendToATornTextFile) {
  ASSERT_EQ(duver(kHour).status, 0);
  std::string whole = out("24010518_sao.txt");
  testutil::write_file(dir.file("torn.txt"), whole.substr(0, 40));
  auto r = duver("-pf app -of torn.txt " + kHour);
  EXPECT_EQ(r.status, 0) << r.err;
  auto lines = lines_of(out("torn.txt"));
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[2], "KDEN 351 190 1614");
  EXPECT_EQ(lines[3].rfind("KDEN 351 190 1614   8 190 10.0", 0), 0u) << lines[3];

  for (size_t cut : {10u, 20u}) {
    SCOPED_TRACE(cut);
    testutil::write_file(dir.file("torn.txt"), whole.substr(0, cut));
    r = duver("-pf app -of torn.txt " + kHour);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("torn.txt: its header is not whole"), std::string::npos) << r.err;
    EXPECT_EQ(out("torn.txt"), whole.substr(0, cut));
  }
}

/* Files that cannot take the records are left alone: a cdf1 file, the
 * empty file cdf1 makes, a foreign netCDF file, and the input itself. */
TEST_F(WholeOutputs, OutputsThatCannotTakeTheRecords) {
  ASSERT_EQ(duver("-of cdf1:empty.cdf " + kHour).status, 0);
  testutil::run("ncgen -o " + dir.file("foreign.nc") + " /dev/stdin",
                "netcdf f { dimensions: x = 2 ; variables: int v(x) ; data: v = 1, 2 ; }");
  testutil::run("ncgen -o " + dir.file("cdf1.nc") + " /dev/stdin",
                "netcdf c { dimensions: station = UNLIMITED ; string_len = 12 ; "
                "variables: char id(station, string_len) ; data: id = \"KDEN\" ; }");
  for (const char *name : {"empty.cdf", "foreign.nc", "cdf1.nc"}) {
    SCOPED_TRACE(name);
    std::string before = out(name);
    ASSERT_FALSE(before.empty());
    auto r = duver(std::string("-pf app -of cdf:") + name + " " + kHour);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(std::string(name) + ": not a netCDF file of converted reports"),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(out(name) == before);
  }

  fs::copy_file(kHour, dir.file("same.wmo"));
  auto r = duver("-pf over -of same.wmo 'same.wmo#2024010518'");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("same.wmo: it is the input file ./same.wmo itself"), std::string::npos)
      << r.err;
  EXPECT_EQ(out("same.wmo"), testutil::read_file(kHour));
  r = duver("-pf app -of zel:same.txt " + kHour);
  ASSERT_EQ(r.status, 0);
  std::string txt = out("same.txt");
  r = duver("-pf app -of same.txt 'same.txt#2024010518'");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(out("same.txt"), txt);
  /* an input further on the list is found when it is opened, and what was
   * appended before it is taken back */
  r = duver("-pf app -of same.txt " + kHour + " 'same.txt#2024010518'");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("is the output file same.txt itself"), std::string::npos) << r.err;
  EXPECT_EQ(out("same.txt"), txt);
}

/* Outputs that are not regular files are refused and stay what they are;
 * a symbolic link to a file stays a link and its target gets the data. */
TEST_F(WholeOutputs, LinksFifosAndDevices) {
  ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0644), 0);
  fs::create_symlink("fifo", dir.file("to_fifo"));
  fs::create_directory(dir.file("adir"));
  std::vector<std::string> refused = {"fifo", "to_fifo", "adir"};
  if (geteuid() == 0) {
    ASSERT_EQ(mknod(dir.file("null").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    refused.push_back("null");
  }
  for (const auto &name : refused) {
    for (const char *args : {"-pf over -of cdf:", "-pf app -of cdf:", "-pf app -of zel:"}) {
      SCOPED_TRACE(args + name);
      auto r = testutil::run("timeout 60 sh -c '" + command(args + name + " " + kHour) + "'");
      EXPECT_EQ(r.status, 1);
      EXPECT_NE(r.err.find(name + ": it is not a regular file"), std::string::npos) << r.err;
    }
  }
  EXPECT_TRUE(fs::is_fifo(dir.file("fifo")));
  EXPECT_TRUE(fs::is_symlink(dir.file("to_fifo")));
  if (geteuid() == 0) {
    EXPECT_TRUE(fs::is_character_file(dir.file("null")));
  }

  fs::create_directory(dir.file("data"));
  fs::create_symlink("data/real.cdf", dir.file("link.cdf")); /* the target is made */
  for (const char *args : {"", "-pf over ", "-pf app "}) {
    SCOPED_TRACE(args);
    auto r = duver(std::string(args) + "-of cdf:link.cdf " + kHour);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::is_symlink(dir.file("link.cdf")));
    EXPECT_TRUE(fs::is_regular_file(dir.file("data/real.cdf")));
  }
  auto r = testutil::run("ncdump -h " + dir.file("data/real.cdf"));
  EXPECT_NE(r.out.find("(6 currently)"), std::string::npos) << r.out;
  EXPECT_TRUE(temps().empty());
}

/* A pipe input whose command fails is an input that could not be read. */
TEST(PipeInput, AFailedCommandIsAnUnreadableInput) {
  SFC_run_reset();
  EXPECT_EQ(SFC_decode_file("|exit 3"), -1);
  EXPECT_EQ(SFC_decode_file("|true"), 0);
  SFC_run_reset();
}

}  // namespace
