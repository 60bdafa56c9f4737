/* Records written per second in every layout of the converted surface
 * file, a record with every field set each time, into a file in the
 * temporary directory (the stream's and the netCDF library's own buffering
 * included). */
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "duver/sfc_read.h"
#include "../tests/sfc_records.h"

namespace {

void write_layout(benchmark::State &state) {
  const int type = (int)state.range(0);
  char path[] = "/tmp/duver-bench-write-XXXXXX";
  int tmp = mkstemp(path);
  if (tmp < 0) {
    state.SkipWithError("no temporary file");
    return;
  }
  close(tmp);
  int t = type;
  int fd = SFC_open(path, SFC_CREATE, &t);
  SFC_info info = make_info(JAN5_12, JAN5_12_LABEL);
  SFC_putinfo(fd, &info);
  const SFC_report r = full_report();
  int n = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(SFC_write(fd, &r, 1, &n));
    ++n;
  }
  SFC_close(fd);
  unlink(path);
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

/* Layouts: 1 short, 2 zel3, 3 zel4, 4 zel, 12 cdf2, 13 cf, 41 quorix, 51 xml,
 * 52 csv. The netCDF layouts write a block of records at a time, so the
 * figure is the mean over blocks. */
BENCHMARK(write_layout)
    ->ArgName("type")
    ->Arg(SFC_SHORT)
    ->Arg(SFC_ZEL3)
    ->Arg(SFC_ZEL4)
    ->Arg(SFC_ZEL)
    ->Arg(SFC_CDF2)
    ->Arg(SFC_CF)
    ->Arg(SFC_QUORIX)
    ->Arg(SFC_XML)
    ->Arg(SFC_CSV);
