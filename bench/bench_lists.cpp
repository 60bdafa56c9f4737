/* Long lists in the configuration: a defaults file of N distinct entries
 * read at start-up, and an identifier list (-id) of N stations applied
 * while the station file is loaded. Both must cost a constant time per
 * item: the counter "per_item" is the time of one iteration divided by N,
 * and should stay flat (or fall, as the fixed part spreads) from 10k to
 * 300k items. */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "duver/cty_tool.h"
#include "duver/def_read.h"
#include "duver/flag.h"
#include "duver/mess.h"
#include "duver/resrc.h"

namespace {

const res_type KEYED[] = {RES_help,      RES_batch,      RES_message, RES_file_path,
                          RES_city_file, RES_stat_prior, RES_identifier, RES_parameter,
                          RES_null};
const res_type POSITIONAL[] = {RES_filenames, RES_null};

/* A file in the temporary directory, removed at the end. */
struct TempFile {
  std::string path;
  explicit TempFile(const std::string &text) {
    char tmpl[] = "/tmp/duver-bench-XXXXXX";
    int fd = mkstemp(tmpl);
    if (fd < 0) std::abort();
    path = tmpl;
    FILE *f = fdopen(fd, "w");
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
  }
  ~TempFile() { unlink(path.c_str()); }
};

/* Start-up from nothing with these arguments. */
void start(std::vector<std::string> args) {
  RES_reset();
  DEF_reset();
  MESS_reset();
  FLAG_reset(-9999);
  args.insert(args.begin(), "duver");
  std::vector<char *> argv;
  for (std::string &a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  RES_init(static_cast<int>(args.size()), argv.data(), KEYED, POSITIONAL);
}

void per_item(benchmark::State &state, int64_t n) {
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["per_item"] = benchmark::Counter(
      static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                  benchmark::Counter::kInvert);
}

/* N entries for resources the program does not define: each becomes a
 * free resource of its own name. */
void BM_DefaultsFileEntries(benchmark::State &state) {
  const int64_t n = state.range(0);
  std::string text;
  for (int64_t i = 0; i < n; i++) text += "*res" + std::to_string(i) + ": v\n";
  TempFile file(text);
  for (auto _ : state) {
    start({"-ba", "-df", file.path});
    benchmark::DoNotOptimize(RES_get("res0"));
  }
  per_item(state, n);
}
BENCHMARK(BM_DefaultsFileEntries)->Arg(10000)->Arg(30000)->Arg(100000)->Arg(300000)
    ->Unit(benchmark::kMillisecond);

/* The station file with an identifier list of N four-letter identifiers,
 * the stations of the file among them. */
void BM_StationSelection(benchmark::State &state) {
  const int64_t n = state.range(0);
  std::string ids;
  static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  for (int64_t i = 0; i < n; i++) {
    int64_t k = i;
    char id[5];
    for (int j = 3; j >= 0; j--, k /= 36) id[j] = letters[k % 36];
    id[4] = '\0';
    if (i) ids += ',';
    ids += id;
  }
  TempFile none("");
  int stations = 0;
  for (auto _ : state) {
    start({"-ba", "-df", none.path, "-fp", std::string(DUVER_SOURCE_DIR) + "/etc", "-id", ids});
    CTY_store("sao.cty", 1, nullptr, 10);
    stations = CTY_get_table() != nullptr;
    CTY_reset();
  }
  benchmark::DoNotOptimize(stations);
  per_item(state, n);
}
BENCHMARK(BM_StationSelection)->Arg(10000)->Arg(30000)->Arg(100000)->Arg(300000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
