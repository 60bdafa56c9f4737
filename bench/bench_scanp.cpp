/* Timing of the pattern scanner on the patterns the decoders try most:
 * single groups that match, groups that fail part-way or at the first
 * character, and the wind chain run over real reports. */
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "duver/scanp.h"

namespace {

const char *const WIND_GUST = "%*!!(E)%3d%2!//!d%*(/|G)%2d%!!(KTS|KT|MPS|KMH) ";
const char *const WIND = "%*!!(E)%3d%2!//!d%!!(KTS|KT|MPS|KMH) ";
const char *const VIS = "%*(M|)%<3d%(SM|NM|KM) ";
const char *const VIS_FRACTION = "%*(M|)%1d %1d/%<2d%(SM|NM) ";
const char *const TEMP = "%!!(M)%<3!XX!f/%!!(M)%<3!XX!f ";

/* Runs one pattern against one text; the arguments cover up to four
 * numbers and two texts in the order the patterns above use them. */
void run_pattern(benchmark::State &state, const char *pat, const char *text, int expect) {
  std::string copy = text;
  parse_param pp;
  scanp_set(&pp, copy.data());
  int i1 = 0, i2 = 0, i3 = 0;
  float f1 = 0, f2 = 0;
  char s1[SCANP_CONV_MAX + 1], s2[SCANP_CONV_MAX + 1];
  int got = 0;
  for (auto _ : state) {
    if (pat == TEMP)
      got = scanp(&pp, pat, s1, &f1, s2, &f2);
    else if (pat == VIS)
      got = scanp(&pp, pat, &i1, s1);
    else if (pat == VIS_FRACTION)
      got = scanp(&pp, pat, &i1, &i2, &i3, s1);
    else if (pat == WIND)
      got = scanp(&pp, pat, &i1, &i2, s1);
    else
      got = scanp(&pp, pat, &i1, &i2, &i3, s1);
    benchmark::DoNotOptimize(got);
    benchmark::ClobberMemory();
  }
  if (got != expect) state.SkipWithError("unexpected match count");
}

void BM_WindGust(benchmark::State &s) { run_pattern(s, WIND_GUST, "27015G25KT 10SM", 6); }
void BM_WindGustOnPlainWind(benchmark::State &s) { run_pattern(s, WIND_GUST, "27015KT 10SM", 3); }
void BM_Wind(benchmark::State &s) { run_pattern(s, WIND, "27015KT 10SM", 4); }
void BM_Visibility(benchmark::State &s) { run_pattern(s, VIS, "10SM FEW250", 3); }
void BM_VisibilityFraction(benchmark::State &s) { run_pattern(s, VIS_FRACTION, "1 1/2SM BR", 5); }
void BM_Temperature(benchmark::State &s) { run_pattern(s, TEMP, "M05/M10 A2992", 4); }
BENCHMARK(BM_WindGust);
BENCHMARK(BM_WindGustOnPlainWind);
BENCHMARK(BM_Wind);
BENCHMARK(BM_Visibility);
BENCHMARK(BM_VisibilityFraction);
BENCHMARK(BM_Temperature);

/* A pattern whose first literal fails: the cost of a remarks-loop miss. */
void BM_FirstLiteralMiss(benchmark::State &state) {
  char text[] = "A3002 RMK AO2";
  parse_param pp;
  scanp_set(&pp, text);
  for (auto _ : state) {
    int got = scanp(&pp, "RVR%*d/%*s ");
    benchmark::DoNotOptimize(got);
  }
}
BENCHMARK(BM_FirstLiteralMiss);

/* The same miss answered by a kept prefix, without calling the matcher. */
void BM_FirstLiteralMissByPrefix(benchmark::State &state) {
  char text[] = "A3002 RMK AO2";
  parse_param pp;
  scanp_set(&pp, text);
  char prefix[16];
  int n = scanp_prefix("RVR%*d/%*s ", prefix, sizeof prefix);
  for (auto _ : state) {
    int got = std::strncmp(scanp_str(&pp), prefix, static_cast<size_t>(n)) == 0 ? scanp(&pp, "RVR%*d/%*s ") : 0;
    benchmark::DoNotOptimize(got);
  }
}
BENCHMARK(BM_FirstLiteralMissByPrefix);

/* The wind patterns tried in decoder order at the group after the time in
 * every sample report; items are reports. */
void BM_WindChainRealReports(benchmark::State &state) {
  std::vector<std::string> reports;
  std::ifstream in(std::string(DUVER_SOURCE_DIR) + "/data/reports/metar_reports_sample.txt");
  for (std::string line; std::getline(in, line);) reports.push_back(line + " ");
  if (reports.empty()) {
    state.SkipWithError("no sample reports");
    return;
  }
  static const struct {
    const char *pat;
    int ints; /* numbers stored before the unit */
  } chain[] = {
      {"%*(CALM) ", 0},
      {"%*!!(E)%*(VRB)%2d%*(/|G)%2d%!!(KTS|KT|MPS|KMH) ", 2},
      {"%*(VRB)%3d%!!(KTS|KT|MPS|KMH) ", 1},
      {"%*(VRB)%2d%!!(KTS|KT|MPS|KMH) ", 1},
      {"%*!!(E)%3d%3d%*(/|G)%2d%!!(KTS|KT|MPS|KMH) ", 3},
      {WIND_GUST, 3},
      {"%*!!(E)%3d%3d%!!(KTS|KT|MPS|KMH) ", 2},
      {WIND, 2},
  };
  std::vector<parse_param> cursors(reports.size());
  for (size_t i = 0; i < reports.size(); i++) {
    scanp_set(&cursors[i], reports[i].data());
    char id[SCANP_CONV_MAX + 1];
    int t = 0;
    if (scanp(&cursors[i], "%4s ", id) == 1 && cursors[i].done) scanp_inc(&cursors[i]);
    if (scanp(&cursors[i], "%*2d%4d%*(Z|UTC) ", &t) == 3) scanp_inc(&cursors[i]);
    if (scanp(&cursors[i], "%(AUTO) ", id) == 1) scanp_inc(&cursors[i]);
  }
  long winds = 0;
  for (auto _ : state) {
    for (parse_param &pp : cursors) {
      int a = 0, b = 0, c = 0;
      char unit[SCANP_CONV_MAX + 1];
      for (const auto &w : chain) {
        int got = w.ints == 0   ? scanp(&pp, w.pat)
                  : w.ints == 1 ? scanp(&pp, w.pat, &a, unit)
                  : w.ints == 2 ? scanp(&pp, w.pat, &a, &b, unit)
                                : scanp(&pp, w.pat, &a, &b, &c, unit);
        if (pp.done && got > 0) {
          winds++;
          break;
        }
      }
    }
  }
  benchmark::DoNotOptimize(winds);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(cursors.size()));
}
BENCHMARK(BM_WindChainRealReports);

}  // namespace
