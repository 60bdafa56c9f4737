/* Records written per second in every layout of the converted surface
 * file, a full METAR record each time, into a file in the temporary
 * directory (the stream's and the netCDF library's own buffering
 * included). */
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "duver/sfc_read.h"

namespace {

SFC_report sample_report() {
  SFC_report r;
  memset(&r, 0, sizeof r);
  strcpy(r.id, "KXYZ");
  strcpy(r.area, "ME NY 01");
  r.type = 1;
  r.wmo = 72503;
  r.lat = 40.7f;
  r.lon = -73.9f;
  r.elev = 9.5f;
  r.prior = 1;
  r.time = 1756;
  r.num_cld = 3;
  const float heights[5] = {2500, 5000, 12000, -9999, -9999};
  memcpy(r.cld_height, heights, sizeof heights);
  memcpy(r.cld_cover, "SBO  ", 5);
  r.vis = 10;
  strcpy(r.weather, "!-RA");
  r.pmb = 1016.5f;
  r.t = 72.1f;
  r.td = 55.3f;
  r.w_dir = 270;
  r.w_spd = 15;
  r.w_gust = 25;
  r.alt = 29.92f;
  r.ptend_t = 2;
  r.ptend = 1.5f;
  r.rain1 = 0.02f;
  r.rain3 = r.rain12 = r.rain24 = r.rain = -9999;
  r.rain6 = 0.25f;
  r.rain_per = -9999;
  r.cld_low = ' ';
  memcpy(r.cld_type, "52-", 3);
  r.max_t = 80;
  r.min_t = 59;
  r.max6_t = r.min6_t = r.scover = r.solar = r.sst = r.wav_per = r.wav_hgt = -9999;
  strcpy(r.comment, "AO2 SLP165 T02220128");
  return r;
}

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
  SFC_info info;
  memset(&info, 0, sizeof info);
  strcpy(info.datim, "1200Z  5 JAN 24");
  info.date = Date{2024, 1, 5, 5, 5, 12, 0, 0};
  SFC_putinfo(fd, &info);
  const SFC_report r = sample_report();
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

/* Layouts: 1 short, 2 zel3, 3 zel4, 4 zel, 12 cdf2, 41 quorix, 51 xml. */
BENCHMARK(write_layout)
    ->ArgName("type")
    ->Arg(SFC_SHORT)
    ->Arg(SFC_ZEL3)
    ->Arg(SFC_ZEL4)
    ->Arg(SFC_ZEL)
    ->Arg(SFC_CDF2)
    ->Arg(SFC_QUORIX)
    ->Arg(SFC_XML);
