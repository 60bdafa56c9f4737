/*
 * The defaults-file reader on a fuzzed defaults file.
 *
 * Input: one control byte (bit 0 defines a tag, bit 1 sets a title), then
 * the file. Every entry is read, tested for this program and matched
 * against a resource name, and the limits of its texts are checked.
 */
#include <cstring>
#include <string>

#include "duver/def_read.h"
#include "fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz_init();
  FuzzInput in{data, size};
  uint8_t ctl = in.byte();
  std::string file = in.rest();
  const std::string input(reinterpret_cast<const char *>(data), size);
  fuzz_write_file("fuzz.def", file.data(), file.size());

  DEF_reset();
  DEF_prog();
  if (ctl & 1) DEF_tag("metar");
  if (ctl & 2) DEF_name("hourly");
  if (DEF_open(fuzz_path("fuzz.def").c_str()) != 0) fuzz_fail("defaults file not opened", input);
  char resrc[DEF_RES_LEN];
  char value[DEF_VAL_LEN];
  char name[DEF_RES_LEN];
  for (size_t n = 0; DEF_get(resrc, value) == 1; n++) {
    if (n > file.size()) fuzz_fail("more entries than characters", input);
    if (strnlen(resrc, sizeof resrc) == sizeof resrc || strnlen(value, sizeof value) == sizeof value)
      fuzz_fail("entry text not terminated", input);
    DEF_valid(resrc);
    DEF_parse_name(resrc, name);
    DEF_cmp("duver.file_path", resrc);
    DEF_cmp(value, resrc);
  }
  DEF_close();
  DEF_reset();
  return 0;
}
