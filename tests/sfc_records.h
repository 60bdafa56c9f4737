/*
 * Builds surface records and file headers for the tests. blank_report gives a record whose float
 * fields, several integer fields and cloud heights hold the missing markers and whose cloud and
 * weather texts are blanks. full_report starts from that record and sets a value in each field, so
 * a round trip can check every one. make_date and make_info build the header date and SFC_info,
 * and JAN5_12 with its label is the default header. Everything sits in an unnamed namespace, so
 * each including file gets its own copy.
 */
#ifndef DUVER_SFC_RECORDS_H
#define DUVER_SFC_RECORDS_H
/* Surface records and file headers for the surface file tests and
 * benchmarks. */
#include <cstdio>
#include <cstring>

#include "duver/sfc_tool.h"

namespace {

/* A record with nothing observed, as the decoders start from. */
inline SFC_report blank_report(const char *id) {
  SFC_report r;
  // Zeroing first also clears the bytes after each text's terminator, so copies and byte
  // comparisons of the char arrays start out equal.
  memset(&r, 0, sizeof r);
  snprintf(r.id, sizeof r.id, "%s", id);
  // type, num_cld and flag stay 0 rather than missing.
  r.wmo = r.prior = r.time = r.ptend_t = r.rain_per = MISSING;
  for (float *f : {&r.lat, &r.lon, &r.elev, &r.vis, &r.pmb, &r.t, &r.td, &r.w_dir, &r.w_spd,
                   &r.w_gust, &r.alt, &r.ptend, &r.rain1, &r.rain3, &r.rain6, &r.rain12,
                   &r.rain24, &r.rain, &r.max_t, &r.min_t, &r.max6_t, &r.min6_t, &r.scover,
                   &r.solar, &r.sst, &r.wav_per, &r.wav_hgt})
    *f = MISSING_F;
  for (float &h : r.cld_height) h = MISSING_F;
  memset(r.cld_cover, ' ', sizeof r.cld_cover);
  memset(r.cld_type, ' ', sizeof r.cld_type);
  r.cld_low = ' ';
  strcpy(r.weather, " ");
  return r;
}

/* A METAR with a value in every field. */
inline SFC_report full_report() {
  SFC_report r = blank_report("KXYZ");
  strcpy(r.area, "ME NY 01");
  r.type = 1;
  r.wmo = 72503;
  r.lat = 40.7f;
  r.lon = -73.9f;
  r.elev = 9.5f;
  r.time = 1756;
  r.num_cld = 3;
  r.cld_height[0] = 2500;
  r.cld_height[1] = 5000;
  r.cld_height[2] = 12000;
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
  r.rain1 = 0.25f;
  r.rain3 = 0.5f;
  r.rain6 = 0.75f;
  r.rain12 = 1.25f;
  r.rain24 = 2.5f;
  memcpy(r.cld_type, "52-", 3);
  r.max_t = 80;
  r.min_t = 59;
  r.max6_t = 78.5f;
  r.min6_t = 62;
  r.scover = 2;
  r.solar = 120;
  r.sst = 18.5f;
  r.wav_per = 7;
  r.wav_hgt = 1.5f;
  strcpy(r.comment, "AO2 SLP165");
  return r;
}

inline Date make_date(int y, int mo, int d, int h, int mi = -9999, int s = -9999) {
  return Date{y, mo, d, -9999, -9999, h, mi, s};
}

inline SFC_info make_info(const Date &d, const char *label) {
  SFC_info info;
  memset(&info, 0, sizeof info);
  snprintf(info.datim, sizeof info.datim, "%s", label);
  info.date = d;
  info.num_stat = 0;
  return info;
}

const Date JAN5_12 = make_date(2024, 1, 5, 12, 0);
const char *const JAN5_12_LABEL = "1200Z  5 JAN 24";

}  // namespace

#endif
