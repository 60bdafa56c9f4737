#ifndef DUVER_TESTS_RESUTIL_H
#define DUVER_TESTS_RESUTIL_H
/* A clean slate for resource tests: a fresh working directory (so that the
 * "." element of the defaults search list finds nothing), reset module
 * state, environment variables removed again afterwards, and RES_init run
 * with this program's resource lists on an argument vector that outlives
 * the test. */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "duver/def_read.h"
#include "duver/flag.h"
#include "duver/mess.h"
#include "duver/resrc.h"
#include "duver/sfc_dec.h"
#include "testutil.h"

namespace resutil {

/* The program's own resources. */
inline const res_type *const KEYED = SFC_RESOURCES;
inline const res_type *const POSITIONAL = SFC_POSITIONAL;

class ResTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cd_ = std::make_unique<testutil::ChDir>(dir_.path());
    for (const char *v : {"zeldefault", "zeltz"}) unsetenv(v);
    reset();
  }
  void TearDown() override {
    for (const auto &v : env_) unsetenv(v.c_str());
    reset();
    cd_.reset();
  }
  static void reset() {
    RES_reset();
    DEF_reset();
    MESS_reset();
    FLAG_reset(-9999);
    FLAG_resetplot(1);
  }
  void set_env(const std::string &name, const std::string &value) {
    setenv(name.c_str(), value.c_str(), 1);
    env_.push_back(name);
  }
  /* RES_init on "duver" followed by args. */
  void init(std::vector<std::string> args) {
    args_ = std::move(args);
    args_.insert(args_.begin(), "duver");
    argv_.clear();
    for (auto &a : args_) argv_.push_back(a.data());
    argv_.push_back(nullptr);
    RES_init(static_cast<int>(args_.size()), argv_.data(), KEYED, POSITIONAL);
  }
  std::string file(const std::string &name) const { return dir_.file(name); }
  void write(const std::string &name, const std::string &text) const {
    testutil::write_file(dir_.file(name), text);
  }
  /* The value as text; "(absent)" for a resource nobody set. */
  static std::string get(const char *name) {
    const char *v = RES_get(name);
    return v ? v : "(absent)";
  }

 private:
  testutil::TempDir dir_;
  std::unique_ptr<testutil::ChDir> cd_;
  std::vector<std::string> env_;
  std::vector<std::string> args_;
  std::vector<char *> argv_;
};

}  // namespace resutil

#endif
