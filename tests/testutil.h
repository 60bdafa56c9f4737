#ifndef DUVER_TESTUTIL_H
#define DUVER_TESTUTIL_H
/* Small helpers shared by the tests: temporary directories, whole-file
 * reads and writes, and running a command with its output captured. */
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace testutil {

/* A fresh directory under $TMPDIR, removed with everything in it. */
class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "duver-XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) std::abort();
    path_ = tmpl;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir &) = delete;
  TempDir &operator=(const TempDir &) = delete;
  const std::string &path() const { return path_; }
  std::string file(const std::string &name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

/* Runs the body with the working directory set to dir, then returns. */
class ChDir {
 public:
  explicit ChDir(const std::string &dir) : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~ChDir() { std::filesystem::current_path(old_); }

 private:
  std::filesystem::path old_;
};

inline std::string read_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void write_file(const std::string &path, const std::string &text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

inline std::string data_path(const std::string &rel) {
  return std::string(DUVER_TEST_DATA) + "/" + rel;
}

struct RunResult {
  int status;      /* exit status, or -1 when it did not exit normally */
  std::string out; /* standard output */
  std::string err; /* standard error */
};

/* Real bulletins, reports and station lists shipped with the project. */
inline std::string real_data(const std::string &rel) {
  return std::string(DUVER_SOURCE_DIR) + "/data/" + rel;
}

/* Runs a shell command line; stdout and stderr are captured through files
 * in a temporary directory. Standard input is the text given. */
inline RunResult run(const std::string &cmd, const std::string &input = "") {
  TempDir t;
  write_file(t.file("in"), input);
  std::string full = "( " + cmd + " ) <" + t.file("in") + " >" + t.file("out") + " 2>" + t.file("err");
  int rc = std::system(full.c_str());
  RunResult r;
  r.status = (rc != -1 && WIFEXITED(rc)) ? WEXITSTATUS(rc) : -1;
  r.out = read_file(t.file("out"));
  r.err = read_file(t.file("err"));
  return r;
}

/* The built program, for end-to-end tests. */
inline std::string duver() { return DUVER_BINARY; }

}  // namespace testutil

#endif
