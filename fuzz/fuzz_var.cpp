/*
 * The variable-specification parser on a fuzzed specification, with a
 * fuzzed definition file.
 *
 * Input: the definition file up to a NUL, then the variable list text. Texts
 * that could name a command or a file elsewhere are skipped.
 */
#include <cstring>
#include <string>

#include "duver/var_tool.h"
#include "fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz_init();
  FuzzInput in{data, size};
  std::string file = in.until_nul();
  std::string spec = in.rest();
  if (fuzz_unsafe_name(file) || fuzz_unsafe_name(spec)) return 0;
  fuzz_write_file("fuzz.var", file.data(), file.size());
  const std::string input(reinterpret_cast<const char *>(data), size);

  VAR_reset();
  VAR_read_varfile();
  VAR_setup(fuzz_path("fuzz.var").c_str(), spec.c_str());
  int n = VAR_get_num();
  if (n < 0 || n > VAR_MAX) fuzz_fail("entry count", input);
  const VAR_data *v = VAR_get_vars();
  for (int i = 0; i < n; i++) {
    if (strnlen(v[i].name, sizeof v[i].name) == sizeof v[i].name ||
        strnlen(v[i].units, sizeof v[i].units) == sizeof v[i].units ||
        strnlen(v[i].format, sizeof v[i].format) == sizeof v[i].format ||
        strnlen(v[i].tunits, sizeof v[i].tunits) == sizeof v[i].tunits ||
        strnlen(v[i].lunits, sizeof v[i].lunits) == sizeof v[i].lunits)
      fuzz_fail("entry text not terminated", input);
    VAR_print(M_OUT3, &v[i]);
  }
  VAR_reset();
  return 0;
}
