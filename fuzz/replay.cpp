/*
 * Replays saved fuzzer inputs without the fuzzing engine: every argument
 * is a file or a directory of files, each handed once to the target's
 * LLVMFuzzerTestOneInput. Built in the normal build, so that the test run
 * replays the saved corpus of every target. Fails when it finds no input,
 * so that a missing corpus does not pass unnoticed.
 */
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_util.h"

namespace fs = std::filesystem;

int main(int argc, char **argv) {
  std::vector<std::string> paths;
  for (int i = 1; i < argc; i++) {
    std::error_code ec;
    if (fs::is_directory(argv[i], ec)) {
      for (const auto &e : fs::directory_iterator(argv[i], ec))
        if (e.is_regular_file()) paths.push_back(e.path().string());
    } else {
      paths.emplace_back(argv[i]);
    }
  }
  std::sort(paths.begin(), paths.end());

  std::vector<std::string> inputs;
  for (const std::string &p : paths) {
    std::ifstream in(p, std::ios::binary);
    if (!in) {
      fprintf(stderr, "replay: cannot read %s\n", p.c_str());
      return 1;
    }
    inputs.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  if (inputs.empty()) {
    fprintf(stderr, "replay: no inputs\n");
    return 1;
  }
  for (size_t i = 0; i < inputs.size(); i++) {
    fprintf(stderr, "replay: %s\n", paths[i].c_str());
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(inputs[i].data()), inputs[i].size());
  }
  fprintf(stderr, "replay: %zu inputs passed\n", inputs.size());
  return 0;
}
