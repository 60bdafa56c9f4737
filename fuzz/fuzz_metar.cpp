/*
 * The METAR decoder on a fuzzed report text.
 *
 * Input: a format byte, a bulletin-class byte, then the text (at most the
 * reader's report length). The text is decoded twice, with and without
 * the first-byte screening of pattern tries, which must not change the
 * result; then the record is screened and listed as a run does.
 */
#include <cstring>
#include <memory>
#include <string>

#include "duver/sfc_dec.h"
#include "duver/sfc_tool.h"
#include "fuzz_util.h"

namespace {
const int kFormats[] = {2, 5, 10, 13, 1, 0, -1, 4};

void decode(const std::string &text, int format, int bulletin, int fast, SFC_report *rep) {
  auto buf = std::make_unique<char[]>(text.size() + 1);
  memcpy(buf.get(), text.c_str(), text.size() + 1);
  int before = SFC_decode_fast(fast);
  SFC_initialize(rep);
  SFC_decode_METAR(buf.get(), format, bulletin, rep);
  SFC_decode_fast(before);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  fuzz_init();
  FuzzInput in{data, size};
  int format, bulletin;
  uint8_t b;
  std::string text;
  if (!fuzz_report(in, kFormats, &format, &bulletin, &b, &text)) return 0;

  SFC_report fast, slow;
  decode(text, format, bulletin, 1, &fast);
  decode(text, format, bulletin, 0, &slow);
  char a[1024], c[1024];
  SFC_describe(&fast, a, sizeof a);
  SFC_describe(&slow, c, sizeof c);
  if (strcmp(a, c) != 0) {
    fprintf(stderr, "fast: %s\nslow: %s\n", a, c);
    fuzz_fail("screened decoding differs", text);
  }
  SFC_check_valid(&fast);
  SFC_set_print(1 + (b >> 2) % 5);
  SFC_print_line(M_OUT3, &fast);
  return 0;
}
