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
#include "testutil.h"

namespace resutil {

inline const res_type KEYED[] = {
    RES_help,       RES_batch,      RES_message,   RES_file_path,  RES_data_path,
    RES_con_path,   RES_grid_path,  RES_raw_path,  RES_image_path, RES_watch_path,
    RES_text_path,  RES_model_path, RES_sat_path,  RES_city_file,  RES_stat_prior,
    RES_input,      RES_output,     RES_name_conv, RES_in_file,    RES_out_file,
    RES_file_param, RES_current,    RES_hour,      RES_num_hour,   RES_decode_hour,
    RES_identifier, RES_parameter,  RES_null};
inline const res_type POSITIONAL[] = {RES_filenames, RES_null};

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
