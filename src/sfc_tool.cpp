/*
 * The surface report record: initialisation and range screening.
 */
#include "duver/sfc_tool.h"

#include <cstring>
#include <initializer_list>

namespace {

/* Replaces v by the missing value unless lo <= v <= hi. Written so that a
 * NaN (never a plausible observation) is screened out too. */
inline void screen(float &v, float lo, float hi) {
  if (!(v >= lo && v <= hi)) v = MISSING_F;
}

inline void screen(int &v, int lo, int hi) {
  if (v < lo || v > hi) v = MISSING;
}

}  // namespace

int SFC_initialize(SFC_report *report) {
  SFC_report &r = *report;
  std::memset(&r, 0, sizeof r);
  /* id, area, comment: empty; type, flag, num_cld: 0 (from the memset). */
  r.wmo = MISSING;
  r.lat = r.lon = r.elev = MISSING_F;
  r.prior = MISSING;
  r.time = MISSING;
  for (float &h : r.cld_height) h = MISSING_F;
  std::memset(r.cld_cover, ' ', sizeof r.cld_cover);
  r.vis = MISSING_F;
  r.weather[0] = ' ';
  r.weather[1] = '\0';
  r.pmb = r.t = r.td = MISSING_F;
  r.w_dir = r.w_spd = r.w_gust = MISSING_F;
  r.alt = MISSING_F;
  r.ptend_t = MISSING;
  r.ptend = MISSING_F;
  r.rain1 = r.rain3 = r.rain6 = r.rain12 = r.rain24 = r.rain = MISSING_F;
  r.rain_per = MISSING;
  r.cld_low = ' ';
  std::memset(r.cld_type, ' ', sizeof r.cld_type);
  r.max_t = r.min_t = r.max6_t = r.min6_t = MISSING_F;
  r.scover = r.solar = r.sst = MISSING_F;
  r.wav_per = r.wav_hgt = MISSING_F;
  return 0;
}

/* Replaces implausible values by the missing value; never rejects the
 * record. The bounds themselves are valid. */
int SFC_check_valid(SFC_report *rep) {
  SFC_report &r = *rep;
  screen(r.time, 0, 2400);
  screen(r.t, -100.0f, 150.0f);
  screen(r.td, -100.0f, 150.0f);
  /* Compared after screening: a missing t (-9999) drags td to missing. */
  if (r.td > r.t) r.td = r.t;
  screen(r.pmb, 900.0f, 1150.0f);
  screen(r.alt, 26.0f, 33.0f);
  screen(r.w_dir, 0.0f, 360.0f);
  screen(r.w_spd, 0.0f, 100.0f);
  screen(r.w_gust, 0.0f, 150.0f);
  for (float &h : r.cld_height) screen(h, 0.0f, 35000.0f);
  screen(r.vis, 0.0f, 150.0f);
  screen(r.ptend_t, 0, 9);
  screen(r.ptend, -10.0f, 10.0f);
  screen(r.rain3, 0.0f, 10.0f);
  screen(r.rain6, 0.0f, 15.0f);
  screen(r.rain12, 0.0f, 20.0f);
  screen(r.rain24, 0.0f, 20.0f);
  for (float *v : {&r.max_t, &r.min_t, &r.max6_t, &r.min6_t}) screen(*v, -100.0f, 150.0f);
  for (float *v : {&r.scover, &r.solar, &r.sst}) screen(*v, -100.0f, 150.0f);
  screen(r.wav_per, 0.0f, 10.0f);
  screen(r.wav_hgt, 0.0f, 20.0f);
  return 0;
}

int SFC_compare(const SFC_report *, const SFC_report *) { return 0; }
int SFC_update(SFC_report *, const SFC_report *, int) { return 0; }
int SFC_set_print(int) { return 0; }
int SFC_print_line(M_type, const SFC_report *) { return 0; }
int SFC_print_report(const SFC_report *) { return 0; }
void SFC_print_reset() {}
