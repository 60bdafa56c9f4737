/*
 * Compares two report records field by field. same_bytes checks whole char arrays, same_floats
 * checks the cloud heights element by element, and same_report joins them with plain == on every
 * scalar, flag included. Text fields match only when every byte matches, including the bytes after
 * the terminator.
 */
#ifndef DUVER_SFC_TESTUTIL_H
#define DUVER_SFC_TESTUTIL_H
/* Field-by-field comparison of report records (a byte comparison would
 * also compare the padding between fields, which copies need not keep). */
#include <cstring>

#include "duver/sfc_tool.h"

namespace testutil {

template <size_t N>
inline bool same_bytes(const char (&a)[N], const char (&b)[N]) {
  return std::memcmp(a, b, N) == 0;
}

// Uses == rather than memcmp, so 0.0 and -0.0 count as equal and a NaN never equals anything, not
// even itself.
template <size_t N>
inline bool same_floats(const float (&a)[N], const float (&b)[N]) {
  for (size_t i = 0; i < N; i++)
    if (!(a[i] == b[i])) return false;
  return true;
}

// A record compares unequal to itself when one of its float fields holds NaN.
inline bool same_report(const SFC_report &a, const SFC_report &b) {
  return same_bytes(a.id, b.id) && same_bytes(a.area, b.area) && a.type == b.type &&
         a.wmo == b.wmo && a.lat == b.lat && a.lon == b.lon && a.elev == b.elev &&
         a.prior == b.prior && a.time == b.time && same_floats(a.cld_height, b.cld_height) &&
         same_bytes(a.cld_cover, b.cld_cover) && a.num_cld == b.num_cld && a.vis == b.vis &&
         same_bytes(a.weather, b.weather) && a.pmb == b.pmb && a.t == b.t && a.td == b.td &&
         a.w_dir == b.w_dir && a.w_spd == b.w_spd && a.w_gust == b.w_gust && a.alt == b.alt &&
         a.ptend_t == b.ptend_t && a.ptend == b.ptend && a.rain1 == b.rain1 &&
         a.rain3 == b.rain3 && a.rain6 == b.rain6 && a.rain12 == b.rain12 &&
         a.rain24 == b.rain24 && a.rain == b.rain && a.rain_per == b.rain_per &&
         a.cld_low == b.cld_low && same_bytes(a.cld_type, b.cld_type) && a.max_t == b.max_t &&
         a.min_t == b.min_t && a.max6_t == b.max6_t && a.min6_t == b.min6_t &&
         a.scover == b.scover && a.solar == b.solar && a.sst == b.sst &&
         a.wav_per == b.wav_per && a.wav_hgt == b.wav_hgt && same_bytes(a.comment, b.comment) &&
         a.flag == b.flag;
}

}  // namespace testutil

#endif
