/*
 * The "csv" layout: a header row, then one row a record (RFC 4180: fields
 * separated by commas, a field holding a comma or a quote put in quotes
 * with its quotes doubled, lines ending in CR LF). Time in ISO 8601 UTC,
 * each column's unit in its name, an empty field for a missing value.
 * Values keep the units the reports give (knots, miles, inches), only
 * temperatures are in degrees Celsius. Texts are written as printable
 * ASCII: any other byte of a feed becomes "?".
 */
#include <cstdio>
#include <cstring>

#include "duver/sfc_read.h"
#include "duver/wx_tool.h"
#include "sfc_read_int.h"

namespace {

const char HEADER[] =
    "time,station_id,report_type,wmo_id,lat_deg,lon_deg,elev_m,temp_C,dewpoint_C,wind_dir_deg,"
    "wind_speed_kt,wind_gust_kt,visibility_mi,slp_hPa,altimeter_inHg,ptend_code,ptend_3h_hPa,"
    "precip_1h_in,precip_3h_in,precip_6h_in,precip_12h_in,precip_24h_in,precip_in,"
    "precip_period_h,tmax_24h_C,tmin_24h_C,tmax_6h_C,tmin_6h_C,snow_depth_in,sunshine_min,sst_C,"
    "wave_period_s,wave_height_m,weather,weather_wmo_code,cloud1_cover,cloud1_base_ft,"
    "cloud2_cover,cloud2_base_ft,cloud3_cover,cloud3_base_ft,cloud4_cover,cloud4_base_ft,"
    "cloud5_cover,cloud5_base_ft,low_cloud_amount,cloud_types,remarks,report\r\n";

/* A row built in the caller's buffer; a row that does not fit is marked
 * and dropped whole. */
struct Row {
  char *out;
  size_t room;
  size_t len = 0;
  bool full = false;

  void add(const char *s, size_t n) {
    if (full || n > room - len) {
      full = true;
      return;
    }
    memcpy(out + len, s, n);
    len += n;
  }
  void ch(char c) { add(&c, 1); }
  void sep() { ch(','); }
};

/* A number with at most prec decimals, trailing zeros dropped; nothing for
 * a missing value. */
void num(Row *r, float v, int prec, bool keep = false) {
  r->sep();
  if (!keep && v == MISSING_F) return;
  char buf[64];
  static_assert(sizeof buf >= SFC_NUM_ROOM, "room for SFC_num_fixed");
  int n = SFC_num_fixed(buf, (double)v, 0, prec);
  if (n < 0) n = snprintf(buf, sizeof buf, "%.*f", prec, (double)v);
  if (n <= 0 || n >= (int)sizeof buf) return;
  if (prec > 0) {
    while (buf[n - 1] == '0') --n;
    if (buf[n - 1] == '.') --n;
  }
  if (n == 2 && buf[0] == '-' && buf[1] == '0') buf[0] = '0', n = 1; /* no "-0" */
  r->add(buf, (size_t)n);
}

/* Not negative: amounts, periods, visibility. */
void amount(Row *r, float v, int prec) {
  if (v < 0.0f) r->sep();
  else num(r, v, prec);
}

void celsius(Row *r, float f) {
  if (f == MISSING_F) r->sep();
  else num(r, (float)(5.0 * (f - 32.0) / 9.0), 1, true);
}

void integer(Row *r, long v) {
  r->sep();
  char buf[24];
  int n = snprintf(buf, sizeof buf, "%ld", v);
  if (n > 0 && n < (int)sizeof buf) r->add(buf, (size_t)n);
}

/* A text field of at most cap bytes, blanks around it dropped, quoted
 * when it holds a comma or a quote. */
void text(Row *r, const char *s, size_t cap) {
  r->sep();
  size_t n = strnlen(s, cap);
  while (n > 0 && s[n - 1] == ' ') --n;
  size_t b = 0;
  while (b < n && s[b] == ' ') ++b;
  bool quote = false;
  for (size_t i = b; i < n; ++i)
    if (s[i] == ',' || s[i] == '"') quote = true;
  if (quote) r->ch('"');
  for (size_t i = b; i < n; ++i) {
    const unsigned char c = (unsigned char)s[i];
    if (c == '"') r->ch('"');
    r->ch((c >= 0x20 && c < 0x7F) ? (char)c : '?');
  }
  if (quote) r->ch('"');
}

}  // namespace

const char *sfc_csv_header() { return HEADER; }

int sfc_csv_row(char *out, size_t room, const SFC_report *rp, const Date &file_date,
                const char *raw) {
  Row row{out, room};
  Row *r = &row;

  int64_t secs = 0;
  if (sfc_obs_time(file_date, rp->time, &secs) == 0) {
    Date d;
    DATE_get_gmdate(&secs, &d);
    char buf[32];
    int n = snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:00Z", d.year, d.month, d.day,
                     d.hour, d.min);
    if (n > 0 && n < (int)sizeof buf) r->add(buf, (size_t)n);
  }
  text(r, rp->id, sizeof rp->id);
  const char *kind = sfc_report_kind(rp);
  text(r, kind, strlen(kind));
  if (sfc_wmo_known(rp->wmo)) integer(r, rp->wmo);
  else r->sep();
  num(r, rp->lat, 3);
  num(r, rp->lon, 3);
  num(r, rp->elev, 1);
  celsius(r, rp->t);
  celsius(r, rp->td);
  num(r, rp->w_dir, 0);
  amount(r, rp->w_spd, 1);
  amount(r, rp->w_gust, 1);
  amount(r, rp->vis, 3);
  num(r, rp->pmb, 1);
  num(r, rp->alt, 3); /* QNH in hPa converted has more than two decimals */
  if (rp->ptend_t >= 0 && rp->ptend_t <= 9) integer(r, rp->ptend_t);
  else r->sep();
  num(r, rp->ptend, 1);
  amount(r, rp->rain1, 2);
  amount(r, rp->rain3, 2);
  amount(r, rp->rain6, 2);
  amount(r, rp->rain12, 2);
  amount(r, rp->rain24, 2);
  const bool period = rp->rain >= 0.0f && rp->rain_per > 0;
  amount(r, period ? rp->rain : MISSING_F, 2);
  if (period) integer(r, rp->rain_per);
  else r->sep();
  celsius(r, rp->max_t);
  celsius(r, rp->min_t);
  celsius(r, rp->max6_t);
  celsius(r, rp->min6_t);
  amount(r, rp->scover, 1);
  amount(r, rp->solar, 0);
  num(r, rp->sst, 1);
  amount(r, rp->wav_per, 0);
  amount(r, rp->wav_hgt, 1);

  char wx[sizeof rp->weather + 1];
  str_copy_n(wx, sizeof wx, rp->weather, sizeof rp->weather);
  char plain[sizeof rp->weather + 1];
  text(r, plain, sfc_weather_text(rp, plain, sizeof plain));
  integer(r, WX_weather_wmo(wx));

  const int nl = rp->num_cld < 0 ? 0 : (rp->num_cld > 5 ? 5 : rp->num_cld);
  for (int i = 0; i < 5; ++i) {
    if (i < nl) {
      text(r, &rp->cld_cover[i], 1);
      amount(r, rp->cld_height[i], 0);
    } else {
      r->sep();
      r->sep();
    }
  }
  text(r, &rp->cld_low, 1);
  text(r, rp->cld_type, sizeof rp->cld_type);
  text(r, rp->comment, sizeof rp->comment);
  text(r, raw, strlen(raw));
  r->add("\r\n", 2);
  return row.full ? -1 : (int)row.len;
}
