/* SA reports decoded per second: the SA-family reports of the real feed
 * hour (Canadian automatic stations and NIL reports), read once and then
 * decoded from memory, and one United States report with remark groups,
 * with and without first-byte screening of the pattern tries. */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "duver/sfc_dec.h"
#include "duver/sfc_tool.h"

namespace {

// One SA-family report as the raw reader split it off, with the format and bulletin class the
// decoder needs, so decoding can run from memory.
struct SaText {
  std::string text;
  int format;
  int bulletin;
};

const std::vector<SaText> &feed_sa_reports() {
  // Filled once by the lambda on first call; an empty vector (feed file not opened) makes each
  // caller skip with an error.
  static std::vector<SaText> texts = [] {
    std::vector<SaText> out;
    const std::string path = std::string(DUVER_SOURCE_DIR) + "/data/bulletins/2020010600_sao.wmo";
    FILE *f = fopen(path.c_str(), "rb");
    if (!f) return out;
    SFC_raw_reset();
    int bulletin = 0;
    char data[SFC_RAW_DATA + 1], id[SFC_RAW_ID + 1];
    while (!feof(f)) {
      int format = 0;
      SFC_read_raw(f, data, id, &format, &bulletin);
      // Format classes 1 and 4 are the ones handed to SFC_decode_SA; the text is copied because
      // the reader reuses its buffer on every call.
      if (format % 8 == 1 || format % 8 == 4) out.push_back({data, format, bulletin});
    }
    fclose(f);
    return out;
  }();
  return texts;
}

void BM_DecodeFeedSa(benchmark::State &state) {
  const auto &texts = feed_sa_reports();
  if (texts.empty()) {
    state.SkipWithError("feed data not found");
    return;
  }
  // The argument switches screening on (1) or off (0); the previous setting is returned and
  // restored after the loop.
  int was = SFC_decode_fast(static_cast<int>(state.range(0)));
  SFC_report rep;
  long n = 0;
  for (auto _ : state) {
    for (const SaText &t : texts) {
      // Reinitialising each time keeps fields of one report from carrying into the next.
      SFC_initialize(&rep);
      SFC_decode_SA(t.text.c_str(), t.format, t.bulletin, &rep);
      benchmark::DoNotOptimize(rep);
    }
    // The rate counter counts every decoded report, not iterations.
    n += static_cast<long>(texts.size());
  }
  SFC_decode_fast(was);
  state.counters["reports/s"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeFeedSa)->ArgName("screen")->Arg(1)->Arg(0);

void BM_DecodeUsSaWithRemarks(benchmark::State &state) {
  const char *text =
      "KXXX SA 1750 25 SCT E250 -BKN 7 RW-F 132/72/56/2710G20/992 SLP 132 8/6// 52008 6025/ "
      "70125 10078 20045 PK WND 2835 1745Z 47845 ";
  int was = SFC_decode_fast(static_cast<int>(state.range(0)));
  SFC_report rep;
  for (auto _ : state) {
    SFC_initialize(&rep);
    // Format 1 with the United States bulletin class.
    SFC_decode_SA(text, 1, SFC_BULL_US, &rep);
    benchmark::DoNotOptimize(rep);
  }
  SFC_decode_fast(was);
  state.counters["reports/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeUsSaWithRemarks)->ArgName("screen")->Arg(1)->Arg(0);

}  // namespace
