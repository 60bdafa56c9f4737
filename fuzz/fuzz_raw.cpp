/*
 * The raw bulletin reader on a fuzzed feed file, each report it splits off
 * handed to its decoder as a conversion run does.
 *
 * The whole input is the file, read through a memory stream.
 */
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "duver/sfc_dec.h"
#include "duver/sfc_tool.h"
#include "fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz_init();
  if (size == 0) return 0;
  const std::string input(reinterpret_cast<const char *>(data), size);
  std::vector<char> file(data, data + size);
  FILE *f = fmemopen(file.data(), file.size(), "r");
  if (f == nullptr) return 0;

  SFC_raw_reset();
  /* buffers of exactly the documented sizes, so that overruns show */
  auto text = std::make_unique<char[]>(SFC_RAW_DATA + 1);
  auto id = std::make_unique<char[]>(SFC_RAW_ID + 1);
  int bulletin = 0;
  SFC_report rep;
  /* each call takes at least one line piece, so the reader ends */
  for (size_t calls = 0;; calls++) {
    if (calls > size + 2) fuzz_fail("reader does not advance", input);
    int format = 0;
    int r = SFC_read_raw(f, text.get(), id.get(), &format, &bulletin);
    if (strlen(text.get()) > static_cast<size_t>(SFC_RAW_DATA)) fuzz_fail("report too long", input);
    if (strlen(id.get()) > static_cast<size_t>(SFC_RAW_ID)) fuzz_fail("identifier too long", input);
    SFC_initialize(&rep);
    switch (format % 8) {
      case 1:
      case 4: SFC_decode_SA(text.get(), format, bulletin, &rep); break;
      case 2:
      case 5: SFC_decode_METAR(text.get(), format, bulletin, &rep); break;
      default: break;
    }
    SFC_check_valid(&rep);
    if (r == -1) break;
  }
  fclose(f);
  SFC_raw_reset();
  return 0;
}
