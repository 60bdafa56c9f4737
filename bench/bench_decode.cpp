/* Reports read and decoded per second: the raw reader and the METAR
 * decoder over one real feed hour replicated to more than 100,000 reports
 * in a temporary file (read from the page cache; a stream over memory made
 * by fmemopen reads ten times slower per byte than a file), as the
 * conversion driver runs them (read, initialise, decode), with and without
 * first-byte screening of the pattern tries. */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "duver/sfc_dec.h"
#include "duver/sfc_tool.h"

namespace {

constexpr long MIN_REPORTS = 100000;

std::string read_all(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

struct Counts {
  long reports = 0; /* reports handed out by the reader */
  long metar = 0;   /* of them METAR/SPECI, decoded */
};

/* One pass of the driver's loop over a feed file. */
Counts run_feed(const std::string &path, bool decode = true) {
  Counts n;
  FILE *f = fopen(path.c_str(), "rb");
  if (!f) return n;
  SFC_raw_reset();
  int bulletin = 0;
  char data[SFC_RAW_DATA + 1], id[SFC_RAW_ID + 1];
  SFC_report rep;
  while (!feof(f)) {
    int format = 0;
    SFC_read_raw(f, data, id, &format, &bulletin);
    if (format <= 0) continue;
    n.reports++;
    int kind = format % 8;
    if (kind != 2 && kind != 5) continue;
    n.metar++;
    if (!decode) continue;
    SFC_initialize(&rep);
    strcpy(rep.area, "UN");
    SFC_decode_METAR(data, format, bulletin, &rep);
    benchmark::DoNotOptimize(rep);
  }
  fclose(f);
  return n;
}

/* The feed hour, repeated until it holds at least MIN_REPORTS reports, in
 * a file removed at exit. */
struct FeedFile {
  std::string path;
  FeedFile() {
    const std::string one_path = std::string(DUVER_SOURCE_DIR) + "/data/bulletins/2020010600_sao.wmo";
    long per_copy = run_feed(one_path).reports;
    if (per_copy <= 0) return;
    std::string one = read_all(one_path);
    char tmpl[] = "/tmp/duver-bench-XXXXXX";
    int fd = mkstemp(tmpl);
    if (fd < 0) return;
    FILE *out = fdopen(fd, "wb");
    if (!out) return;
    bool ok = true;
    for (long i = 0; i * per_copy < MIN_REPORTS; i++)
      ok = ok && fwrite(one.data(), 1, one.size(), out) == one.size();
    ok = fclose(out) == 0 && ok;
    if (ok) path = tmpl;
  }
  ~FeedFile() {
    if (!path.empty()) remove(path.c_str());
  }
};

const std::string &feed_file() {
  static FeedFile feed;
  return feed.path;
}

void BM_ReadAndDecodeFeed(benchmark::State &state) {
  const std::string &feed = feed_file();
  if (feed.empty()) {
    state.SkipWithError("feed data not found");
    return;
  }
  int was = SFC_decode_fast(static_cast<int>(state.range(0)));
  Counts total;
  for (auto _ : state) {
    Counts n = run_feed(feed);
    total.reports += n.reports;
    total.metar += n.metar;
  }
  SFC_decode_fast(was);
  state.counters["reports/s"] = benchmark::Counter(static_cast<double>(total.reports), benchmark::Counter::kIsRate);
  state.counters["metar/s"] = benchmark::Counter(static_cast<double>(total.metar), benchmark::Counter::kIsRate);
  state.counters["reports"] = static_cast<double>(total.reports) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ReadAndDecodeFeed)->ArgName("screen")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

/* The reader alone, for the share of reading in the figure above. */
void BM_ReadFeed(benchmark::State &state) {
  const std::string &feed = feed_file();
  if (feed.empty()) {
    state.SkipWithError("feed data not found");
    return;
  }
  long reports = 0;
  for (auto _ : state) reports += run_feed(feed, false).reports;
  state.counters["reports/s"] = benchmark::Counter(static_cast<double>(reports), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReadFeed)->Unit(benchmark::kMillisecond);

}  // namespace
