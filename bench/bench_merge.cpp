/* Merging and the keyed table at scale: the time per item should not grow
 * with the number of items.
 *
 * BM_MergeOneStation: a whole merging run ("-pa update") over a file of n
 * reports of one station, one a minute round the clock, each minute's
 * report sent again a day's worth of reports later with another
 * temperature (so later copies are merged into earlier ones).
 * BM_TableRepeatedKeys: n records entered under the same two keys, as a
 * station file with one station repeated n times is loaded. */
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "duver/def_read.h"
#include "duver/flag.h"
#include "duver/mess.h"
#include "duver/resrc.h"
#include "duver/sfc_dec.h"
#include "duver/table.h"

namespace {


/* A bulletin of n reports of KDEN in a temporary directory. */
struct OneStationFile {
  std::string dir, path;
  explicit OneStationFile(long n) {
    char tmpl[] = "/tmp/duver-bench-merge-XXXXXX";
    if (!mkdtemp(tmpl)) return;
    dir = tmpl;
    path = dir + "/one.wmo";
    FILE *f = fopen(path.c_str(), "w");
    if (!f) return;
    fputs("SAUS70 KWBC 060000\n", f);
    for (long i = 0; i < n; i++) {
      int minute = static_cast<int>(i % 1440);
      int t = static_cast<int>(i / 1440 % 30);
      fprintf(f, "KDEN 05%02d%02dZ 16014KT 10SM FEW120 %02d/M07 A3008=\n", minute / 60,
              minute % 60, t);
    }
    fclose(f);
  }
  ~OneStationFile() {
    if (dir.empty()) return;
    std::string cmd = "rm -rf '" + dir + "'";
    if (system(cmd.c_str()) != 0) fprintf(stderr, "cannot remove %s\n", dir.c_str());
  }
};

int run_conversion(const OneStationFile &in) {
  RES_reset();
  DEF_reset();
  MESS_reset();
  FLAG_reset(-9999);
  SFC_run_reset();
  std::vector<std::string> args = {"duver", "-ba", "-pf", "over", "-cf", "none",
                                   "-fp", std::string(DUVER_SOURCE_DIR) + "/etc",
                                   "-pa", "update,range=-1440:1440",
                                   "-of", "zel:" + in.dir + "/out.txt", in.path + "#2020010600"};
  std::vector<char *> argv;
  for (std::string &a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  RES_init(static_cast<int>(args.size()), argv.data(), SFC_RESOURCES, SFC_POSITIONAL);
  return SFC_decode_all();
}

void BM_MergeOneStation(benchmark::State &state) {
  const long n = state.range(0);
  OneStationFile in(n);
  if (in.path.empty()) {
    state.SkipWithError("no temporary file");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(run_conversion(in));
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["ns/report"] = benchmark::Counter(
      static_cast<double>(state.iterations() * n), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MergeOneStation)->Arg(10000)->Arg(30000)->Arg(100000)->Arg(300000)
    ->Unit(benchmark::kMillisecond)->UseRealTime();

struct StationLike {
  char name[21];
  float lat, lon;
  int wmo;
};

void BM_TableRepeatedKeys(benchmark::State &state) {
  const long n = state.range(0);
  StationLike rec{"DENVER", 39.83f, -104.65f, 72565};
  for (auto _ : state) {
    TAB_table t;
    TAB_create(&t, 4000, sizeof rec, 2);
    for (long i = 0; i < n; i++) TAB_enter(&t, &rec, "KDEN", "72565");
    benchmark::DoNotOptimize(t.num_entry);
    TAB_clear(&t);
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["ns/record"] = benchmark::Counter(
      static_cast<double>(state.iterations() * n), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TableRepeatedKeys)->Arg(10000)->Arg(30000)->Arg(100000)->Arg(300000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
