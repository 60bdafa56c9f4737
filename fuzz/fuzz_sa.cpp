/*
 * The SA decoder on a fuzzed report text.
 *
 * Input: a format byte, a bulletin-class byte, then the text (at most the
 * reader's report length). The station-table switch follows a bit of the
 * class byte; without a loaded table it must change nothing. The record is
 * then screened and listed as a run does.
 */
#include <cstring>
#include <memory>
#include <string>

#include "duver/sfc_dec.h"
#include "duver/sfc_tool.h"
#include "fuzz_util.h"

namespace {
const int kFormats[] = {1, 4, 9, 12, 2, 0, -1, 5};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz_init();
  FuzzInput in{data, size};
  int format, bulletin;
  uint8_t b;
  std::string text;
  if (!fuzz_report(in, kFormats, &format, &bulletin, &b, &text)) return 0;

  auto buf = std::make_unique<char[]>(text.size() + 1);
  memcpy(buf.get(), text.c_str(), text.size() + 1);
  SFC_report rep;
  SFC_initialize(&rep);
  int table = SFC_get_table();
  SFC_set_table((b >> 2) & 1);
  SFC_decode_SA(buf.get(), format, bulletin, &rep);
  SFC_set_table(table);
  if (strcmp(buf.get(), text.c_str()) != 0) fuzz_fail("SA decoder changed its text", text);
  SFC_check_valid(&rep);
  SFC_set_print(1 + (b >> 3) % 5);
  SFC_print_line(M_OUT3, &rep);
  return 0;
}
