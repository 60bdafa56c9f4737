/*
 * The region parser on a fuzzed region text, with a fuzzed region file.
 *
 * Input: the region file up to a NUL, then the region text. The file is
 * "zel.reg" in the "file_path" directory, where named regions are looked
 * up; the fixtures' station file there serves "id:" items. Texts that could name a command or a file elsewhere are skipped.
 */
#include <string>

#include "duver/region.h"
#include "fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz_init();
  FuzzInput in{data, size};
  std::string file = in.until_nul();
  std::string text = in.rest();
  if (fuzz_unsafe_name(file) || fuzz_unsafe_name(text)) return 0;
  fuzz_write_file("zel.reg", file.data(), file.size());

  DOM_reset();
  Domain d;
  DOM_init(&d);
  DOM_decode(text.c_str(), &d);
  const std::string reg = fuzz_path("zel.reg");
  DOM_read_menu(reg.c_str());
  int n = 0;
  DOM_get_menu(&n);
  if (n < 0 || n > DOM_MENU_SIZE) fuzz_fail("menu size", file);
  char small[8];
  DOM_search_file(reg.c_str(), text.c_str(), small, sizeof small);
  DOM_proj_str(text.c_str());
  DOM_reset();
  return 0;
}
