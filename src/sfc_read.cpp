#include "duver/sfc_read.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "duver/cdf.h"
#include "duver/date.h"
#include "duver/files.h"
#include "duver/mess.h"
#include "duver/resrc.h"
#include "duver/sfc_dec.h"
#include "duver/string.h"
#include "duver/tools.h"
#include "duver/wx_tool.h"
#include "sfc_read_int.h"

namespace {

/* The netCDF variables of the cdf2 layout, in the order of definition. */
enum CdfVar {
  V_ID, V_REGION, V_TIME, V_LAT, V_LON, V_ELEV, V_T, V_TD, V_PSL, V_ALTIM, V_SPD, V_DIR, V_GUST,
  V_WX, V_ZCL, V_CC, V_CLOUDTYPE, V_VIS, V_PTEND, V_DELP, V_PRECIP, V_REFTIME, V_SNOW, V_SST,
  V_WAVE_PER, V_WAVE_HGT, V_TMAX, V_TMIN, V_TMAX6, V_TMIN6, V_SUNSHINE, V_REMARKS, V_COUNT
};

/* The hours of the file for which a variable is defined. */
enum CdfWhen { ALWAYS, HOUR3, HOUR0_12, HOUR6, HOUR_MAXMIN, HOUR8 };

/* Shapes: one value per report, or a second dimension. */
enum CdfShape { REC, REC_ID, REC_TIME, REC_LAYERS, REC_REMARKS };
enum CdfType { FLOAT, BYTE, CHAR };

struct CdfVarDef {
  const char *name;
  CdfType type;
  CdfShape shape;
  const char *long_name; /* null: no attribute */
  const char *units;     /* null: no attribute */
  bool fill;             /* "_FillValue" -9999 */
  CdfWhen when;
};

const CdfVarDef CDF_VARS[V_COUNT] = {
    {"id", CHAR, REC_ID, "station id", nullptr, false, ALWAYS},
    {"region", CHAR, REC_ID, "region id", nullptr, false, ALWAYS},
    {"time", CHAR, REC_TIME, "time", "text_time", false, ALWAYS},
    {"lat", FLOAT, REC, "latitude", "degrees_N", true, ALWAYS},
    {"lon", FLOAT, REC, "longitude", "degrees_E", true, ALWAYS},
    {"elev", FLOAT, REC, "elevation", "meters", true, ALWAYS},
    {"T", FLOAT, REC, "temperature", "celsius", true, ALWAYS},
    {"TD", FLOAT, REC, "dew point", "celsius", true, ALWAYS},
    {"PSL", FLOAT, REC, "sealevel pressure", "hectopascals", true, ALWAYS},
    {"ALTIM", FLOAT, REC, "altimeter setting", "hectopascals", true, ALWAYS},
    {"SPD", FLOAT, REC, "wind speed", "meters/second", true, ALWAYS},
    {"DIR", FLOAT, REC, "wind direction", "degrees", true, ALWAYS},
    {"GUST", FLOAT, REC, "wind gusts", "meters/second", true, ALWAYS},
    {"WX", BYTE, REC_LAYERS, "weather", "WMO table 4677", false, ALWAYS},
    {"ZCL", FLOAT, REC_LAYERS, "cloudbase", "meters", true, ALWAYS},
    {"CC", CHAR, REC_LAYERS, "cloudcover", "WMO table 2700", false, ALWAYS},
    {"cloudtype", CHAR, REC_LAYERS, "cloudtypes", "WMO tables 0509, 0513, 0515", false, ALWAYS},
    {"VIS", FLOAT, REC, "visibility", "kilometers", true, ALWAYS},
    {"Ptend", CHAR, REC, "Pressure tendency", "WMO table 0200", false, HOUR3},
    {"delP", FLOAT, REC, "Pressure change", "hectopascals", true, HOUR3},
    {"PRECIP", FLOAT, REC, "precipitation amount", "millimeters", true, HOUR3},
    {"reftime_PRECIP", FLOAT, REC, "precipitation reference time", "hours", false, HOUR3},
    {"SNOW", FLOAT, REC, "snowcover", "millimeters", true, HOUR0_12},
    {"SST", FLOAT, REC, "sea surface temperature", "celsius", true, HOUR6},
    {"wave_per", FLOAT, REC, "wave period", "seconds", true, HOUR6},
    {"wave_hgt", FLOAT, REC, "wave height", "meters", true, HOUR6},
    {"Tmax", FLOAT, REC, "maximum temperature", "celsius", true, HOUR_MAXMIN},
    {"Tmin", FLOAT, REC, "minimum temperature", "celsius", true, HOUR_MAXMIN},
    {"Tmax6", FLOAT, REC, "6 hour maximum temperature", "celsius", true, HOUR6},
    {"Tmin6", FLOAT, REC, "6 hour minimum temperature", "celsius", true, HOUR6},
    {"sunshine", FLOAT, REC, "equivalent solar radiation", "minutes", true, HOUR8},
    {"remarks", CHAR, REC_REMARKS, nullptr, nullptr, false, ALWAYS},
};

/* Variables of a cdf1 file that the header read-back looks up. */
const char *const CDF1_VARS[] = {"id",      "region",  "wx",      "cld",     "intdata",
                                 "intname", "intunit", "fltdata", "fltname", "fltunit"};
constexpr int CDF1_COUNT = sizeof CDF1_VARS / sizeof CDF1_VARS[0];

const char DEFAULT_HISTORY[] = "Surface converted file from ZEL decoders";

struct SfcState {
  FILE *cvt_file = nullptr; /* stream of types 1-4, 41, 51 */
  int cdf_fd = -1;          /* netCDF id of types 11, 12 */
  int file_type = 0;        /* 0: no file open */
  int file_access = 0;
  Date file_date{};         /* the file's date; kept after close */
  float version = 1;        /* of a read cdf1 file */
  long num_station = 0;     /* records in a read netCDF file */
  long remark_len = 0;      /* remarks dimension of a read cdf2 file */
  float missing_f = -9999.0f;
  long missing_i = -9999;
  char missing_c = ' ';
  int var_id[V_COUNT];      /* cdf2 variables, -1 where the file has none */
  int cdf1_id[CDF1_COUNT];  /* cdf1 variables */
  bool failed = false;      /* a write to the open file failed */
  std::string name;         /* of the open file, for messages */
  std::string path;         /* the file opened, perhaps under a temporary name */
  std::string next_name;    /* what the next file opened is to be called */
  long start_off = 0;       /* where the records of this run begin */
  int kept_type = 0;        /* type of the file last closed */
  Date data_date{};         /* the hour this run converts, for record times */
  bool has_data_date = false;
  char append_datim[sizeof(SFC_info{}.datim)] = ""; /* label of a text file appended to */
  char history[sizeof DEFAULT_HISTORY]; /* what a null cmdline is set to */
  SfcBlock blk;             /* cdf2 records not yet written */
  int col[V_COUNT];         /* the block's column of each cdf2 variable */
  const char *text = "";    /* raw text of the next report (SFC_set_text) */
  /* cdf2 time labels by report time hhmm, made once a file: many reports
   * of an hour share their time, and a label costs a formatted print */
  char label[2401][DATE_LABEL_LEN];
  bool have_label[2401];
};
SfcState S;

/* ---- small helpers ---- */

/* Truncation toward zero into an int. A value beyond the int range (or
 * NaN) has no integer form: the caller's missing value stands for it. */
int to_int(double x, int missing) {
  if (!(x > (double)INT_MIN - 1.0 && x < (double)INT_MAX + 1.0)) return missing;
  return (int)x;
}

bool present(float v) { return !is_missing(v); }
bool not_negative(float v) { return v >= 0.0f; }

double celsius(float f) { return 5.0 * (f - 32.0) / 9.0; }

/* Length of a text field of cap bytes that may lack its terminator. */
int field_len(const char *s, size_t cap) { return (int)strnlen(s, cap); }

/* A NUL code character stands for "nothing", like a blank. */
char code_char(char c) { return c == '\0' ? ' ' : c; }

bool has_weather(const SFC_report *r) { return r->weather[0] != ' ' && r->weather[0] != '\0'; }

int layers(const SFC_report *r) { return r->num_cld < 0 ? 0 : (r->num_cld > 5 ? 5 : r->num_cld); }

/* One output line, built on the stack and written with one call. The room
 * holds the longest possible record (text fields are bounded, numbers at
 * most a few dozen characters each); a longer line would be cut. */
constexpr int LINE_ROOM = 4096;
struct Line {
  char buf[LINE_ROOM];
  int len = 0;
};

/* Every append below keeps what vsnprintf into the rest of the buffer
 * would keep: the line is cut one byte short of the room. */
void put(Line *l, const char *fmt, ...) DUVER_PRINTF(2, 3);
void put(Line *l, const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  int room = LINE_ROOM - l->len;
  int n = vsnprintf(l->buf + l->len, room, fmt, ap);
  va_end(ap);
  if (n < 0) return;
  l->len += n < room ? n : room - 1;
}

void put_char(Line *l, char c) {
  if (l->len < LINE_ROOM - 1) l->buf[l->len++] = c;
}

void put_bytes(Line *l, const char *s, int n) {
  int room = LINE_ROOM - 1 - l->len;
  if (n > room) n = room;
  memcpy(l->buf + l->len, s, n);
  l->len += n;
}

/* A literal piece of the layout, copied whole while it fits. */
template <size_t N>
void put_lit(Line *l, const char (&s)[N]) {
  constexpr int n = (int)N - 1;
  if (l->len + n <= LINE_ROOM - 1) {
    memcpy(l->buf + l->len, s, n);
    l->len += n;
  } else {
    put_bytes(l, s, n);
  }
}

/* "%*.*ld", or "%0*ld" with zero set. */
void put_int(Line *l, long v, int width = 0, int digits = 1, bool zero = false) {
  if (LINE_ROOM - 1 - l->len >= SFC_NUM_ROOM) {
    int n = SFC_num_int(l->buf + l->len, v, width, digits, zero);
    if (n >= 0) {
      l->len += n;
      return;
    }
  }
  if (zero)
    put(l, "%0*ld", width, v);
  else
    put(l, "%*.*ld", width, digits, v);
}

/* "%0*d": leading zeros up to the width. */
void put_zeros(Line *l, long v, int width) { put_int(l, v, width, 1, true); }

/* "%*.*f". */
void put_fixed(Line *l, double v, int width, int prec) {
  if (LINE_ROOM - 1 - l->len >= SFC_NUM_ROOM) {
    int n = SFC_num_fixed(l->buf + l->len, v, width, prec);
    if (n >= 0) {
      l->len += n;
      return;
    }
  }
  put(l, "%*.*f", width, prec, v);
}

/* "%3.3s" of a code field that may lack its terminator. */
void put_code3(Line *l, const char *s) {
  int n = field_len(s, 3);
  put_bytes(l, "   ", 3 - n);
  put_bytes(l, s, n);
}

/* Text of a field of cap bytes; a line end inside it would split the
 * record, so it becomes a blank. */
void put_text(Line *l, const char *s, size_t cap) {
  int n = field_len(s, cap);
  for (int i = 0; i < n; ++i) put_char(l, (s[i] == '\n' || s[i] == '\r') ? ' ' : s[i]);
}

/* Text inside an XML attribute value, with the markup characters escaped. */
void put_xml_text(Line *l, const char *s, size_t cap) {
  int n = field_len(s, cap);
  for (int i = 0; i < n; ++i) {
    switch (s[i]) {
      case '&': put_lit(l, "&amp;"); break;
      case '<': put_lit(l, "&lt;"); break;
      case '>': put_lit(l, "&gt;"); break;
      case '"': put_lit(l, "&quot;"); break;
      default: put_char(l, s[i]);
    }
  }
}

/* The first failed write of a file is reported once, with the reason. */
void note_failure(const char *site, const char *reason) {
  if (!S.failed)
    MESS_print(M_WARN, "%s: Unable to write converted data file %s: %s\n", site, S.name.c_str(),
               reason);
  S.failed = true;
}

int write_bytes(const void *data, size_t len, const char *site) {
  if (fwrite(data, 1, len, S.cvt_file) != len || ferror(S.cvt_file)) {
    note_failure(site, strerror(errno));
    return -1;
  }
  return 0;
}

int write_line(const Line *l, const char *site) { return write_bytes(l->buf, l->len, site); }

/* ---- text layouts ---- */

/* T and TD: whole degrees, rounded; -99 when missing. */
int whole_deg(float t) { return present(t) ? to_int(t + 0.5, -99) : -99; }

/* Altimeter in hundredths of an inch without the leading digit. */
int alt_code(float alt) {
  int a = present(alt) ? to_int(alt * 100 + 0.01, MISSING) : MISSING;
  return a == MISSING ? -99 : a % 1000;
}

/* A wind needs both direction and speed; either missing gives -999. */
bool has_wind(const SFC_report *r) { return present(r->w_dir) && present(r->w_spd); }

/* A field of the short and zel3 layouts: the value, then a point. */
void dot_int(Line *l, long v, int width) {
  put_int(l, v, width);
  put_char(l, '.');
}

/* A tagged group: the tag ("r", " p" with its blank), the value. */
template <size_t N>
void tag_fixed(Line *l, const char (&tag)[N], double v, int width, int prec) {
  put_lit(l, tag);
  put_fixed(l, v, width, prec);
}

/* "<id> T.TD.WIND.ALT." */
void short_part(Line *l, const SFC_report *r) {
  int wind = has_wind(r) ? to_int(r->w_dir * 10 + r->w_spd, -999) : -999;
  put_text(l, r->id, sizeof r->id);
  put_char(l, ' ');
  dot_int(l, whole_deg(r->t), 3);
  dot_int(l, whole_deg(r->td), 3);
  put_zeros(l, wind, 4);
  put_char(l, '.');
  dot_int(l, alt_code(r->alt), 3);
}

int write_short(const SFC_report *r) {
  Line l;
  short_part(&l, r);
  put_char(&l, '\n');
  return write_line(&l, "SFC_write");
}

int write_zel3(const SFC_report *r) {
  Line l;
  short_part(&l, r);

  int pres = present(r->pmb) ? to_int(r->pmb * 10 + 0.1, MISSING) : MISSING;
  pres = pres == MISSING ? -99 : pres % 1000 + (r->pmb > 1050 ? 1000 : 0);
  int vis = -99;
  if (present(r->vis)) vis = r->vis >= 99 ? 99 : to_int(r->vis * 10, -99);
  char cover;
  float hght;
  WX_set_cloud(r, &cover, &hght);
  dot_int(&l, pres, 3);
  dot_int(&l, vis, 3);
  put_fixed(&l, present(hght) ? hght / 100 : -99.0f, 3, 0);
  put_char(&l, code_char(cover));
  put_char(&l, '.');

  if (has_weather(r)) {
    put_text(&l, r->weather, sizeof r->weather);
    put_char(&l, '.');
  } else {
    put_lit(&l, " .");
  }

  if (present(r->lat)) {
    put_char(&l, 'L');
    dot_int(&l, to_int(r->lat * 10, MISSING), 4);
    dot_int(&l, to_int(r->lon * 10, MISSING), 5);
  }
  if (present(r->ptend)) {
    /* In long: a characteristic beyond its code cannot overflow. */
    put_char(&l, 'P');
    dot_int(&l, to_int(std::fabs(r->ptend * 10) + 0.01, MISSING) + (long)r->ptend_t * 100, 3);
  }
  if (not_negative(r->rain6)) {
    tag_fixed(&l, "r", r->rain6 * 100, 2, 0);
    put_char(&l, '.');
  }
  if (not_negative(r->rain24)) {
    tag_fixed(&l, "R", r->rain24 * 100, 2, 0);
    put_char(&l, '.');
  }
  int hour = S.file_date.hour;
  float ext = MISSING_F;
  if ((hour >= 0 && hour <= 9) || hour == 22 || hour == 23)
    ext = r->max_t;
  else if (hour >= 10 && hour <= 21)
    ext = r->min_t;
  if (present(ext)) {
    tag_fixed(&l, "T", ext, 2, 0);
    put_char(&l, '.');
  }
  if (not_negative(r->scover)) {
    tag_fixed(&l, "S", r->scover, 2, 0);
    put_char(&l, '.');
  }
  if (code_char(r->cld_type[0]) != ' ') {
    put_char(&l, 'C');
    put_code3(&l, r->cld_type);
    put_char(&l, '.');
  }
  if (not_negative(r->w_gust)) {
    tag_fixed(&l, "G", r->w_gust, 3, 0);
    put_char(&l, '.');
  }
  put_char(&l, '\n');
  return write_line(&l, "SFC_write");
}

/* Cloud height in hundreds of feet and cover of one layer, zel4 style. */
void zel4_layer(Line *l, const SFC_report *r, int i) {
  if (present(r->cld_height[i]))
    put_fixed(l, r->cld_height[i] / 100, 1, 0);
  else
    put_lit(l, "-99");
  char c = code_char(r->cld_cover[i]);
  if (c == ' ') {
    put_char(l, 'M');
  } else if (c >= '0' && c <= '9') {
    put_char(l, ':');
    put_char(l, c);
  } else {
    put_char(l, c);
  }
}

/* A blank-closed field of the zel4 layouts: "%3.0f " of v, or "-99 ". */
void zel4_tenths(Line *l, float v) {
  if (present(v)) {
    put_fixed(l, v * 10, 3, 0);
    put_char(l, ' ');
  } else {
    put_lit(l, "-99 ");
  }
}

int write_zel4(const SFC_report *r, bool extra) {
  Line l;
  put_text(&l, r->id, sizeof r->id);
  put_char(&l, ' ');
  zel4_tenths(&l, r->t);
  zel4_tenths(&l, r->td);

  int dir = has_wind(r) ? to_int(r->w_dir, MISSING) : MISSING;
  int spd = has_wind(r) ? to_int(r->w_spd, MISSING) : MISSING;
  if (dir == MISSING || spd == MISSING) {
    put_lit(&l, "-999 ");
  } else if (r->w_spd >= 100) {
    put_zeros(&l, dir / 5 * 5, 3);
    put_zeros(&l, spd, 3);
    put_char(&l, ' ');
  } else {
    /* In long: an absurd direction cannot overflow on its way to -999. */
    put_zeros(&l, to_int((long)(dir / 10) * 100 + r->w_spd, -999), 4);
    put_char(&l, ' ');
  }

  if (present(r->alt)) {
    put_int(&l, alt_code(r->alt), 3);
    put_char(&l, ' ');
  } else {
    put_lit(&l, "-99 ");
  }

  int p = present(r->pmb) ? to_int(r->pmb * 10 + 0.1, MISSING) : MISSING;
  if (p != MISSING) {
    put_int(&l, (r->pmb < 950 || r->pmb > 1050) ? p : p % 1000, 3);
    put_char(&l, ' ');
  } else {
    put_lit(&l, "-99 ");
  }

  if (present(r->vis)) {
    put_fixed(&l, r->vis, 0, r->vis < 5 ? 2 : 1);
    put_char(&l, ' ');
  } else {
    put_lit(&l, "-99 ");
  }

  int n = layers(r);
  for (int i = 0; i + 1 < n; ++i) {
    zel4_layer(&l, r, i);
    put_char(&l, ',');
  }
  zel4_layer(&l, r, n > 0 ? n - 1 : 0);
  put_char(&l, ' ');

  if (has_weather(r)) put_text(&l, r->weather, sizeof r->weather); else put_char(&l, '-');

  if (r->time != MISSING) {
    put_lit(&l, " @");
    put_int(&l, r->time, 4, 4);
  }
  if (present(r->lat)) {
    tag_fixed(&l, " L", r->lat * 10, 1, 0);
    tag_fixed(&l, ",", r->lon * 10, 1, 0);
  }
  if (present(r->ptend)) {
    put_lit(&l, " P");
    put_int(&l, r->ptend_t);
    put_fixed(&l, r->ptend * 10, 3, 0);
  }
  if (not_negative(r->rain1)) tag_fixed(&l, " p", r->rain1 * 100, 2, 0);
  if (not_negative(r->rain3)) tag_fixed(&l, " Q", r->rain3 * 100, 2, 0);
  if (not_negative(r->rain6)) tag_fixed(&l, " r", r->rain6 * 100, 2, 0);
  if (extra && not_negative(r->rain12)) tag_fixed(&l, " q", r->rain12 * 100, 2, 0);
  if (not_negative(r->rain24)) tag_fixed(&l, " R", r->rain24 * 100, 2, 0);
  if (present(r->max_t)) tag_fixed(&l, " X", r->max_t, 2, 1);
  if (extra && present(r->max6_t)) tag_fixed(&l, " x", r->max6_t, 2, 1);
  if (present(r->min_t)) tag_fixed(&l, " N", r->min_t, 2, 1);
  if (extra && present(r->min6_t)) tag_fixed(&l, " n", r->min6_t, 2, 1);
  if (not_negative(r->scover)) tag_fixed(&l, " S", r->scover, 2, 1);
  if (code_char(r->cld_type[0]) != ' ') {
    put_lit(&l, " C");
    put_code3(&l, r->cld_type);
  }
  if (not_negative(r->w_gust)) tag_fixed(&l, " G", r->w_gust, 3, 0);
  if (not_negative(r->solar)) tag_fixed(&l, " s", r->solar, 3, 0);
  if (present(r->sst)) tag_fixed(&l, " t", r->sst, 2, 1);
  if (present(r->wav_per)) tag_fixed(&l, " p", r->wav_per, 2, 0);
  if (present(r->wav_hgt)) tag_fixed(&l, " h", r->wav_hgt, 2, 1);
  if (r->comment[0] != '\0') {
    put_lit(&l, " #");
    put_text(&l, r->comment, sizeof r->comment);
  }
  put_lit(&l, " $\n");
  return write_line(&l, "SFC_write");
}

/* ---- XML ---- */

/* name="value" and its blank; name comes with its '="'. */
template <size_t N>
void attr_fixed(Line *l, const char (&name)[N], double v, int prec) {
  put_lit(l, name);
  put_fixed(l, v, 0, prec);
  put_lit(l, "\" ");
}

/* "<name>_<layer>" of the cloud attributes. */
template <size_t N>
void attr_layer(Line *l, const char (&name)[N], int layer) {
  put_lit(l, name);
  put_int(l, layer);
}

int write_xml(const SFC_report *r) {
  Line l;
  put_lit(&l, "<obs id=\"");
  put_xml_text(&l, r->id, sizeof r->id);
  put_lit(&l, "\" ");
  if (r->time != MISSING) {
    put_lit(&l, "time.hhmm=\"");
    put_int(&l, r->time, 4, 4);
    put_lit(&l, "\" ");
  }
  if (present(r->lat)) {
    attr_fixed(&l, "lat=\"", r->lat, 2);
    attr_fixed(&l, "lon=\"", r->lon, 2);
  }
  if (present(r->t)) attr_fixed(&l, "temp.C=\"", celsius(r->t), 1);
  if (present(r->td)) attr_fixed(&l, "dewp.C=\"", celsius(r->td), 1);
  if (present(r->w_dir)) attr_fixed(&l, "wdir.deg=\"", r->w_dir, 0);
  if (present(r->w_spd)) attr_fixed(&l, "wspd.knt=\"", r->w_spd, 0);
  if (not_negative(r->w_gust)) attr_fixed(&l, "wgust.knt=\"", r->w_gust, 0);
  if (present(r->alt)) attr_fixed(&l, "alt.in=\"", r->alt, 2);
  if (present(r->pmb)) attr_fixed(&l, "slpr.mb=\"", r->pmb, 1);
  if (present(r->vis)) attr_fixed(&l, "vis.mi=\"", r->vis, r->vis < 5 ? 2 : 1);
  int n = layers(r);
  if (n > 0) {
    put_lit(&l, "ncld=\"");
    put_int(&l, n);
    put_lit(&l, "\" ");
  }
  for (int i = 0; i < n; ++i) {
    if (present(r->cld_height[i])) {
      attr_layer(&l, "cld_hgt_", i + 1);
      attr_fixed(&l, ".ft=\"", r->cld_height[i], 0);
    }
    char c = code_char(r->cld_cover[i]);
    attr_layer(&l, "cld_cov_", i + 1);
    put_lit(&l, "=\"");
    if (c == ' ')
      put_char(&l, 'M');
    else
      put_xml_text(&l, &c, 1);
    put_lit(&l, "\" ");
  }
  if (has_weather(r)) {
    put_lit(&l, "wx=\"");
    put_xml_text(&l, r->weather, sizeof r->weather);
    put_lit(&l, "\" ");
  }
  if (present(r->ptend)) {
    put_lit(&l, "ptype=\"");
    put_int(&l, r->ptend_t);
    put_lit(&l, "\" ");
    attr_fixed(&l, "ptend.mb=\"", r->ptend, 1);
  }
  if (not_negative(r->rain1)) attr_fixed(&l, "prec1.in=\"", r->rain1, 2);
  if (not_negative(r->rain3)) attr_fixed(&l, "prec3.in=\"", r->rain3, 2);
  if (not_negative(r->rain6)) attr_fixed(&l, "prec6.in=\"", r->rain6, 2);
  if (not_negative(r->rain12)) attr_fixed(&l, "prec12.in=\"", r->rain12, 2);
  if (not_negative(r->rain24)) attr_fixed(&l, "prec24.in=\"", r->rain24, 2);
  if (present(r->max_t)) attr_fixed(&l, "maxt.C=\"", celsius(r->max_t), 1);
  if (present(r->max6_t)) attr_fixed(&l, "maxt6.C=\"", celsius(r->max6_t), 1);
  if (present(r->min_t)) attr_fixed(&l, "mint.C=\"", celsius(r->min_t), 1);
  if (present(r->min6_t)) attr_fixed(&l, "mint6.C=\"", celsius(r->min6_t), 1);
  if (not_negative(r->scover)) attr_fixed(&l, "scover.in=\"", r->scover, 1);
  if (code_char(r->cld_type[0]) != ' ') {
    static const char *const names[3] = {"lcld", "mcld", "hcld"};
    for (int i = 0; i < 3; ++i) {
      char c = code_char(r->cld_type[i]);
      put_bytes(&l, names[i], 4);
      put_lit(&l, "=\"");
      put_xml_text(&l, &c, 1);
      put_lit(&l, "\" ");
    }
  }
  if (not_negative(r->solar)) attr_fixed(&l, "solar.min=\"", r->solar, 0);
  if (present(r->sst)) attr_fixed(&l, "sst.C=\"", r->sst, 1);
  if (present(r->wav_per)) attr_fixed(&l, "wave_per.sec=\"", r->wav_per, 0);
  if (present(r->wav_hgt)) attr_fixed(&l, "wave_hgt.m=\"", r->wav_hgt, 1);
  if (r->comment[0] != '\0') {
    put_lit(&l, "comment=\"");
    put_xml_text(&l, r->comment, sizeof r->comment);
    put_lit(&l, "\" ");
  }
  put_lit(&l, "/>\n");
  return write_line(&l, "SFC_write");
}

/* ---- quorix ---- */

constexpr int Q_MISSING = 9999;

/* A 16-bit word in file order; a value that does not fit gets 9999. */
void put_word(unsigned char *p, long v) {
  if (v < INT16_MIN || v > INT16_MAX) v = Q_MISSING;
  int16_t w = (int16_t)v;
  swap_short(&w);
  memcpy(p, &w, 2);
}

/* trunc(v * scale + add), or 9999 when v is missing. */
long q_value(float v, float scale = 1, double add = 0) {
  return present(v) ? to_int(v * scale + add, Q_MISSING) : Q_MISSING;
}

long q_cloud(float height, char cover) {
  if (!present(height)) return Q_MISSING;
  if (cover == 'C') return 0;
  long h = to_int(height / 100, -1);
  if (h < 0 || h > 0xFFF) return Q_MISSING; /* would run into the cover bits */
  switch (cover) {
    case 'F': return h | 0x1000;
    case 'B': return h | 0x2000;
    case 'S': return h | 0x4000;
    case 'O': return h | 0x6000;
    case 'X': return h | 0x7000;
    default: return h;
  }
}

int write_quorix(const SFC_report *r) {
  unsigned char rec[SFC_QUORIX_RECORD];
  memset(rec, 0, sizeof rec);
  memcpy(rec, r->id, field_len(r->id, 7));
  char wmo[8];
  if (r->wmo >= 0 && r->wmo <= 99999)
    snprintf(wmo, sizeof wmo, "%5.5d", r->wmo);
  else
    snprintf(wmo, sizeof wmo, "99999");
  memcpy(rec + 7, wmo, 5);
  /* The METAR form loses its "!" marker; other forms are kept whole. */
  const char *wx = r->weather;
  size_t wx_cap = sizeof r->weather;
  if (wx[0] == '!') {
    ++wx;
    --wx_cap;
  }
  if (has_weather(r)) memcpy(rec + 14, wx, field_len(wx, wx_cap < 10 ? wx_cap : 10));

  const long words[20] = {
      r->time == MISSING ? Q_MISSING : r->time,
      Q_MISSING,
      q_value(r->t, 1, 0.5),
      q_value(r->td, 1, 0.5),
      q_value(r->w_dir),
      q_value(r->w_spd),
      q_value(r->w_gust),
      q_value(r->alt, 100, 0.1),
      q_value(r->pmb, 10, 0.1),
      Q_MISSING,
      Q_MISSING,
      Q_MISSING,
      q_value(r->lat, 100),
      q_value(r->lon, 100),
      0,
      q_value(r->vis, 100, 0.1),
      q_cloud(r->cld_height[0], r->cld_cover[0]),
      q_cloud(r->cld_height[1], r->cld_cover[1]),
      q_cloud(r->cld_height[2], r->cld_cover[2]),
      q_value(r->elev),
  };
  for (int i = 0; i < 20; ++i) put_word(rec + 24 + 2 * i, words[i]);
  return write_bytes(rec, sizeof rec, "SFC_write");
}

/* ---- netCDF ---- */

bool cdf_defined(CdfWhen when, int h) {
  switch (when) {
    case ALWAYS: return true;
    case HOUR3: return h % 3 == 0;
    case HOUR0_12: return h == 0 || h == 12;
    case HOUR6: return h % 6 == 0;
    case HOUR_MAXMIN: return h == 0 || (h >= 5 && h <= 8) || h == 12;
    case HOUR8: return h == 8;
  }
  return false;
}

void cdf_columns();

int cdf_putinfo(SFC_info *info) {
  CDF_set_fd(S.cdf_fd);
  int before = CDF_get_errors();
  int report = CDF_def_dim("report", 0);
  int time_len = CDF_def_dim("time_len", 20);
  int id_len = CDF_def_dim("id_len", 12);
  int layers_dim = CDF_def_dim("layers", 4);
  int remarks_len = CDF_def_dim("remarks_len", 100);
  int hour = S.file_date.hour;
  for (int v = 0; v < V_COUNT; ++v) {
    const CdfVarDef &d = CDF_VARS[v];
    S.var_id[v] = -1;
    if (!cdf_defined(d.when, hour)) continue;
    switch (d.shape) {
      case REC: CDF_set_shape(1, report); break;
      case REC_ID: CDF_set_shape(2, report, id_len); break;
      case REC_TIME: CDF_set_shape(2, report, time_len); break;
      case REC_LAYERS: CDF_set_shape(2, report, layers_dim); break;
      case REC_REMARKS: CDF_set_shape(2, report, remarks_len); break;
    }
    switch (d.type) {
      case FLOAT: S.var_id[v] = CDF_def_float_var(d.name); break;
      case BYTE: S.var_id[v] = CDF_def_byte_var(d.name); break;
      case CHAR: S.var_id[v] = CDF_def_char_var(d.name); break;
    }
    CDF_put_base_att(S.var_id[v], d.long_name, d.units);
    if (d.fill) CDF_put_fill_att(S.var_id[v]);
  }
  if (info->cmdline == nullptr) {
    str_copy(S.history, sizeof S.history, DEFAULT_HISTORY);
    info->cmdline = S.history;
  }
  char datim[sizeof info->datim + 1];
  snprintf(datim, sizeof datim, "%.*s", field_len(info->datim, sizeof info->datim), info->datim);
  CDF_put_glob_att("title", "Surface converted data");
  CDF_put_glob_att("version", "2.0");
  CDF_put_glob_att("history", info->cmdline);
  CDF_put_glob_att("filetime", datim);
  CDF_end_def();
  cdf_columns();
  if (CDF_get_errors() != before) {
    note_failure("SFC_putinfo", "netCDF library error");
    return -1;
  }
  return 0;
}

/* Cover code of CC: WMO table 2700 digits for the letter codes. */
char cdf_cover(char c) {
  switch (c) {
    case 'C': return '0';
    case 'F': return '1';
    case 'S': return '2';
    case 'B': return '6';
    case 'O': return '8';
    case 'X': return '9';
    case ' ':
    case '\0': return '/';
    default: return c;
  }
}

float scaled(float v, double factor) { return present(v) ? (float)(v * factor) : MISSING_F; }
float to_celsius(float v) { return present(v) ? (float)celsius(v) : MISSING_F; }

/* A text field as a terminated copy for the netCDF writer. */
template <size_t N>
void terminated(char (&dst)[N + 1], const char (&src)[N]) {
  str_copy_n(dst, N + 1, src, N);
}

/* The date the records' times are placed by: the run's hour when it was
 * given, else the file's. */
const Date &time_ref() { return S.has_data_date ? S.data_date : S.file_date; }

/* The date of a report time hhmm: the report's hour and minute on the day
 * that brings it within 12 hours of the reference (one rule for every
 * layout, sfc_obs_time). */
Date record_date(int hhmm) {
  Date d = time_ref();
  int64_t secs = 0;
  if (sfc_obs_time(d, hhmm, &secs) == 0) {
    DATE_get_gmdate(&secs, &d);
  } else {
    d.hour = hhmm / 100;
    d.min = hhmm % 100;
    d.sec = 0;
  }
  return d;
}

/* The library's fill value of a byte, -127, as the bits of a row. */
constexpr unsigned char FILL_BYTE_BITS = 0x81;

/* One column a variable of the file, as wide as its record. */
void cdf_columns() {
  S.blk.clear();
  memset(S.have_label, 0, sizeof S.have_label);
  for (int v = 0; v < V_COUNT; ++v) {
    const CdfVarDef &d = CDF_VARS[v];
    const int id = S.var_id[v];
    long per_rec = id == -1 ? 1 : CDF_get_rec_size(id);
    if (id == -1 || per_rec < 1) {
      /* a column nobody writes: as wide as the writer addresses it */
      per_rec = d.shape == REC ? 1 : d.shape == REC_REMARKS ? 100 : d.shape == REC_TIME ? 20 : 12;
    }
    /* what an unwritten element holds: the library's fill value */
    switch (d.type) {
      case FLOAT: S.col[v] = S.blk.add(id, sizeof(float), per_rec, 0); break;
      case BYTE: S.col[v] = S.blk.add(id, 1, per_rec, FILL_BYTE_BITS); break;
      case CHAR: S.col[v] = S.blk.add(id, 1, per_rec, 0); break;
    }
  }
}

/* A terminated text into a char column: the text and its terminator, cut
 * to the record's length. */
void cdf_text(int v, const char *src, size_t cap) {
  S.blk.text(S.col[v], src, strnlen(src, cap));
}

void cdf_float(int v, float value) { *S.blk.f(S.col[v]) = value; }

/* Element i of a column of layers. */
void cdf_elem_float(int v, int i, float value) {
  if (i < S.blk.width(S.col[v])) S.blk.f(S.col[v])[i] = value;
}
void cdf_elem_char(int v, int i, char value) {
  if (i < S.blk.width(S.col[v])) S.blk.c(S.col[v])[i] = value;
}

int cdf_write(const SFC_report *r, long n) {
  CDF_set_fd(S.cdf_fd);
  int before = CDF_get_errors();
  S.blk.begin(n);

  cdf_text(V_ID, r->id, sizeof r->id);
  cdf_text(V_REGION, r->area, sizeof r->area);

  /* Each record carries its own observation time: the date nearest the
   * hour being converted (within 12 hours either way, across midnight when
   * needed) whose hour and minute are the report's. A time without a value
   * is left unwritten. */
  if (r->time != MISSING) {
    const bool memo = r->time >= 0 && r->time <= 2400;
    char own[DATE_LABEL_LEN];
    char *label = memo ? S.label[r->time] : own;
    if (!memo || !S.have_label[r->time]) {
      Date d = record_date(r->time);
      DATE_make_label(&d, label);
      if (memo) S.have_label[r->time] = true;
    }
    cdf_text(V_TIME, label, DATE_LABEL_LEN);
  }

  cdf_float(V_LAT, r->lat);
  cdf_float(V_LON, r->lon);
  cdf_float(V_ELEV, r->elev);
  cdf_float(V_T, to_celsius(r->t));
  cdf_float(V_TD, to_celsius(r->td));
  cdf_float(V_PSL, r->pmb);
  cdf_float(V_ALTIM, scaled(r->alt, 33.85399));
  cdf_float(V_SPD, scaled(r->w_spd, 0.5144));
  cdf_float(V_DIR, r->w_dir);
  cdf_float(V_GUST, scaled(r->w_gust, 0.5144));
  cdf_float(V_VIS, scaled(r->vis, 1.60934));

  char wx[sizeof r->weather + 1];
  terminated(wx, r->weather);
  *S.blk.b(S.col[V_WX]) = static_cast<signed char>(WX_weather_wmo(wx));
  for (int i = 0; i < 4; ++i) {
    cdf_elem_float(V_ZCL, i, scaled(r->cld_height[i], 0.3048));
    cdf_elem_char(V_CC, i, cdf_cover(r->cld_cover[i]));
  }

  *S.blk.c(S.col[V_PTEND]) = r->ptend_t == MISSING ? '/' : (char)r->ptend_t;
  cdf_float(V_DELP, r->ptend);
  if (present(r->rain24)) {
    cdf_float(V_REFTIME, 24);
    cdf_float(V_PRECIP, scaled(r->rain24, 25.4));
  } else {
    cdf_float(V_REFTIME, 6);
    cdf_float(V_PRECIP, scaled(r->rain6, 25.4));
  }
  cdf_float(V_TMAX, to_celsius(r->max_t));
  cdf_float(V_TMIN, to_celsius(r->min_t));
  cdf_float(V_TMAX6, to_celsius(r->max6_t));
  cdf_float(V_TMIN6, to_celsius(r->min6_t));
  cdf_float(V_SNOW, scaled(r->scover, 25.4));
  cdf_float(V_SUNSHINE, r->solar);

  for (int i = 0; i < 3; ++i) {
    char c = code_char(r->cld_type[i]);
    cdf_elem_char(V_CLOUDTYPE, i, c == ' ' ? '/' : c);
  }

  cdf_float(V_SST, r->sst);
  cdf_float(V_WAVE_PER, r->wav_per);
  cdf_float(V_WAVE_HGT, r->wav_hgt);
  cdf_text(V_REMARKS, r->comment, sizeof r->comment);

  if (CDF_get_errors() != before) {
    note_failure("SFC_write", "netCDF library error");
    return -1;
  }
  return 0;
}

/* Writes the records held; 0 or -1. */
int cdf_flush() {
  if (S.file_type == SFC_CF) {
    if (sfc_cf_flush() == 0) return 0;
  } else {
    CDF_set_fd(S.cdf_fd);
    if (S.blk.flush() == 0) return 0;
  }
  note_failure("SFC_write", "netCDF library error");
  return -1;
}

int cdf_getinfo(SFC_info *info) {
  CDF_set_fd(S.cdf_fd);
  CDF_print_errors(0);
  S.num_station = CDF_get_dim_size(-1);
  info->num_stat = (int)S.num_station;
  if (S.file_type == SFC_CDF1) {
    double v;
    if (CDF_get_glob_num("missing_val_f", &v) == 0) S.missing_f = (float)v;
    if (CDF_get_glob_num("missing_val_i", &v) == 0) S.missing_i = (long)v;
    char c[2];
    if (CDF_get_glob_att("missing_val_c", c, sizeof c) > 0) S.missing_c = c[0];
    for (int k = 0; k < CDF1_COUNT; ++k) S.cdf1_id[k] = CDF_get_var(CDF1_VARS[k]);
    CDF_get_glob_att("datetime", info->datim, sizeof info->datim);
    S.version = CDF_get_glob_num("version", &v) == 0 ? (float)v : 1.0f;
  } else {
    long len = CDF_get_dim_size(CDF_get_dim("remarks_len"));
    S.remark_len = len < 0 ? 0 : len;
    for (int v = 0; v < V_COUNT; ++v) S.var_id[v] = CDF_get_var(CDF_VARS[v].name);
    CDF_get_glob_att("filetime", info->datim, sizeof info->datim);
    cdf_columns();
  }
  CDF_print_errors(1);
  return 0;
}

/* ---- text header read-back ---- */

/* Reads the label of a text file from its start into datim (cap bytes),
 * skipping the magic line of types 3 and 4. True when the header is whole:
 * the magic line as written, and a label line ended by its line end. The
 * stream position is kept. */
bool read_text_label(FILE *f, int type, char *datim, size_t cap) {
  long pos = ftell(f);
  rewind(f);
  int c;
  bool whole = true;
  if (type == SFC_ZEL4 || type == SFC_ZEL) {
    char magic[8];
    int n = 0;
    while ((c = getc(f)) != EOF && c != '\n')
      if (n < (int)sizeof magic - 1) magic[n++] = (char)c;
    magic[n] = '\0';
    whole = c == '\n' && strcmp(magic, "ZELSFC") == 0;
  }
  int n = 0;
  while ((c = getc(f)) != EOF && c != '\n')
    if (n < (int)cap - 1) datim[n++] = (char)c;
  if (c != '\n') whole = false;
  if (n > 0 && datim[n - 1] == '\r') --n;
  datim[n] = '\0';
  if (pos >= 0) fseek(f, pos, SEEK_SET);
  return whole;
}

int text_getinfo(SFC_info *info) {
  info->num_stat = MISSING;
  if (S.file_access == SFC_APPEND)
    str_copy(info->datim, sizeof info->datim, S.append_datim);
  else
    read_text_label(S.cvt_file, S.file_type, info->datim, sizeof info->datim);
  return 0;
}

/* A text file to be appended to must have a whole header (its magic line
 * and a label line, each ended); a last line cut short is closed first, so
 * that the first record starts a line of its own. The label is kept for
 * SFC_getinfo. 0, or -1 with a message. */
int check_text_append(FILE *f, const char *filename) {
  bool whole = read_text_label(f, S.file_type, S.append_datim, sizeof S.append_datim);
  if (!whole || S.append_datim[0] == '\0') {
    MESS_print(M_WARN,
               "SFC_open: Unable to append to converted data file %s: its header is not whole "
               "(the file was cut short or is not a converted data file)\n",
               filename);
    return -1;
  }
  if (fseek(f, -1, SEEK_END) == 0 && getc(f) != '\n') {
    fseek(f, 0, SEEK_END);
    static const char eol = '\n';
    if (write_bytes(&eol, 1, "SFC_open") != 0) return -1;
  }
  fseek(f, 0, SEEK_END);
  S.start_off = ftell(f);
  return 0;
}

/* The flush shows a failed write also for standard output, which
 * FILE_close leaves open. */
int close_stream() {
  errno = 0;
  int status = fflush(S.cvt_file) != 0 ? -1 : 0;
  if (FILE_close(S.cvt_file) != 0) status = -1;
  if (status != 0 && S.file_access != SFC_READ)
    note_failure("SFC_close", errno ? strerror(errno) : "close failed");
  S.cvt_file = nullptr;
  return status;
}

int fail_open(const char *filename, const char *reason) {
  MESS_print(M_WARN, "SFC_open: Unable to open converted data file %s: %s\n", filename, reason);
  return -1;
}

}  // namespace

int SFC_chktype(const char *filename) {
  FILE *f = FILE_open(filename, "r");
  if (f == nullptr) return -1;
  int c = getc(f);
  FILE_close(f);
  switch (c) {
    case ' ':
    case '0':
    case '1':
    case '2': return SFC_ZEL3;
    case 'Z': return SFC_ZEL4;
    case 'C': break;
    default: return -1;
  }
  CDF_print_errors(0);
  int type = -1;
  if (CDF_open(filename, SFC_READ) != -1) {
    type = CDF_get_dim("station") != -1 ? SFC_CDF1 : SFC_CDF2;
    CDF_close();
  }
  CDF_print_errors(1);
  return type;
}

int SFC_open(const char *filename, int f_access, int *f_type) {
  if (S.file_type != 0) SFC_close(-1);
  S.failed = false;
  S.name = S.next_name.empty() ? filename : S.next_name;
  S.next_name.clear();
  const char *shown = S.name.c_str();
  S.path = filename;
  S.start_off = 0;
  S.has_data_date = false;
  S.append_datim[0] = '\0';
  if (*f_type == 0) {
    if (f_access != SFC_READ && f_access != SFC_APPEND) return fail_open(shown, "no file type");
    *f_type = SFC_chktype(filename);
    if (*f_type == -1) return fail_open(shown, "not a converted data file");
  }
  const char *mode = nullptr;
  switch (*f_type) {
    case SFC_SHORT:
    case SFC_ZEL3:
    case SFC_ZEL4:
    case SFC_ZEL:
    case SFC_XML:
    case SFC_CSV:
      if (*f_type == SFC_CSV && f_access != SFC_CREATE)
        return fail_open(filename, "a csv file can only be created");
      if (f_access == SFC_READ) {
        mode = "r";
      } else if (f_access == SFC_CREATE) {
        mode = "w";
      } else if (f_access == SFC_APPEND) {
        *f_type = SFC_chktype(filename);
        if (*f_type < SFC_SHORT || *f_type > SFC_ZEL)
          return fail_open(shown, "not a converted data file that can be appended to");
        mode = "a+"; /* the header is read back */
      }
      break;
    case SFC_QUORIX:
      if (f_access == SFC_READ) mode = "rb";
      else if (f_access == SFC_CREATE) mode = "wb";
      else return fail_open(shown, "not a converted data file that can be appended to");
      break;
    case SFC_CF: {
      if (f_access != SFC_CREATE) return fail_open(filename, "a cf file can only be created");
      FILE_make_dir(filename, 1);
      int id = CDF_create(filename, SFC_CF_NC4);
      if (id == -1) return fail_open(filename, "not created as netCDF");
      CDF_set_nofill(); /* the block writer writes every element */
      S.cdf_fd = id;
      S.file_type = *f_type;
      S.file_access = f_access;
      return id;
    }
    case SFC_CDF1:
    case SFC_CDF2: {
      if (f_access < SFC_READ || f_access > SFC_APPEND) return fail_open(shown, "bad access");
      CDF_print_errors(0);
      if (f_access == SFC_APPEND) {
        *f_type = SFC_chktype(filename);
        CDF_print_errors(0);
        if (*f_type != SFC_CDF1 && *f_type != SFC_CDF2) {
          CDF_print_errors(1);
          return fail_open(shown, "not a converted data file that can be appended to");
        }
      }
      if (f_access == SFC_CREATE) FILE_make_dir(filename, 1);
      int id = CDF_open(filename, f_access);
      /* Records go only into a file of this layout: one with the record
       * dimension and the variables of a report. A cdf1 file (it has no
       * record writer), the empty file cdf1 makes and foreign netCDF files
       * cannot take them. */
      if (id != -1 && f_access == SFC_APPEND &&
          (*f_type != SFC_CDF2 ||
           (CDF_get_dim("report") == -1 && CDF_get_dim("ob") == -1) || CDF_get_var("id") == -1 ||
           CDF_get_var("time") == -1)) {
        CDF_close();
        CDF_print_errors(1);
        return fail_open(shown,
                         "not a netCDF file of converted reports that can be appended to "
                         "(no report records); it is left as it was");
      }
      CDF_print_errors(1);
      if (id == -1) return fail_open(shown, "not opened as netCDF");
      for (int &v : S.var_id) v = -1;
      S.blk.clear();
      /* the block writer writes every element of the records it adds */
      if (f_access != SFC_READ && *f_type == SFC_CDF2) CDF_set_nofill();
      S.cdf_fd = id;
      S.file_type = *f_type;
      S.file_access = f_access;
      return id;
    }
    default: return fail_open(shown, "unknown file type");
  }
  if (mode == nullptr) return fail_open(shown, "bad access");
  errno = 0;
  FILE *f = FILE_open(filename, mode);
  if (f == nullptr) return fail_open(shown, errno ? strerror(errno) : "cannot be opened");
  S.cvt_file = f;
  S.file_type = *f_type;
  S.file_access = f_access;
  if (f_access == SFC_APPEND && check_text_append(f, shown) != 0) {
    FILE_close(f);
    S.cvt_file = nullptr;
    S.file_type = 0;
    return -1;
  }
  return fileno(f);
}

int SFC_putinfo(int, SFC_info *info) {
  S.file_date = info->date;
  if (S.file_type == 0 || S.file_access != SFC_CREATE) return -1;
  const int dlen = field_len(info->datim, sizeof info->datim);
  Line l;
  switch (S.file_type) {
    case SFC_SHORT:
    case SFC_ZEL3: put(&l, "%.*s\n", dlen, info->datim); break;
    case SFC_ZEL4:
    case SFC_ZEL: put(&l, "ZELSFC\n%.*s\n", dlen, info->datim); break;
    case SFC_XML:
      put(&l, "<zelsfc date=\"");
      put_xml_text(&l, info->datim, sizeof info->datim);
      put(&l, "\">\n");
      break;
    case SFC_QUORIX: {
      /* Exactly 22 bytes: a part that is not set, or does not fit two
       * digits, is written 00. */
      const Date &d = info->date;
      auto two = [](int v) { return (v >= 0 && v <= 99) ? v : 0; };
      put(&l, "DATE:%2.2d/%2.2d/%2.2d %2.2d:%2.2d:%2.2d", two(d.month), two(d.day),
          d.year >= 0 ? d.year % 100 : 0, two(d.hour), two(d.min), two(d.sec));
      swap_setup(2);
      break;
    }
    case SFC_CDF2: return cdf_putinfo(info);
    case SFC_CF: {
      char datim[sizeof info->datim + 1];
      snprintf(datim, sizeof datim, "%.*s", dlen, info->datim);
      /* "history": when and by which command the file was made */
      char history[1024];
      int64_t now = 0;
      DATE_get_time(&now);
      Date t;
      DATE_get_gmdate(&now, &t);
      int n = snprintf(history, sizeof history, "%04d-%02d-%02dT%02d:%02d:%02dZ: ", t.year,
                       t.month, t.day, t.hour, t.min, t.sec);
      if (n < 0 || n >= (int)sizeof history) n = 0;
      if (RES_get_cmdline(history + n, sizeof history - n) == 0)
        str_copy(history + n, sizeof history - n, DEFAULT_HISTORY);
      CDF_set_fd(S.cdf_fd);
      if (sfc_cf_putinfo(history, datim) == 0) return 0;
      note_failure("SFC_putinfo", "netCDF library error");
      return -1;
    }
    case SFC_CSV: put(&l, "%s", sfc_csv_header()); break;
    default: return -1;
  }
  int status = write_line(&l, "SFC_putinfo");
  S.start_off = ftell(S.cvt_file);
  return status;
}

int SFC_getinfo(int, SFC_info *info) {
  switch (S.file_type) {
    case SFC_SHORT:
    case SFC_ZEL3:
    case SFC_ZEL4:
    case SFC_ZEL:
      if (S.file_access == SFC_CREATE) return 1;
      text_getinfo(info);
      break;
    case SFC_CDF1:
    case SFC_CDF2: cdf_getinfo(info); break;
    default: return -1;
  }
  DATE_decode_label(info->datim, &info->date);
  S.file_date = info->date;
  /* A label in a display zone does not read back: the hour converted then
   * stands for the file's. */
  if (S.file_access == SFC_APPEND && S.has_data_date && info->date.hour == MISSING)
    S.file_date = S.data_date;
  /* Text records carry no date: they belong to the hour of the file's
   * label, whatever hour this run converts. */
  const Date &run = S.data_date, &file = S.file_date;
  if (S.file_access == SFC_APPEND && S.file_type <= SFC_ZEL && S.has_data_date &&
      run.hour != MISSING &&
      (run.year != file.year || run.month != file.month || run.day != file.day ||
       run.hour != file.hour)) {
    char label[DATE_LABEL_LEN];
    Date hour = run;
    hour.min = 0;
    DATE_make_label(&hour, label);
    MESS_print(M_WARN,
               "SFC_getinfo: %s holds the hour %s, not the hour converted (%s): the records "
               "of this run are filed under its label\n",
               S.name.c_str(), info->datim, label);
  }
  return 0;
}

long SFC_records_kept(long sent) {
  if (!S.failed || S.file_type != 0 || S.kept_type == SFC_CDF1 || S.kept_type == SFC_CDF2 ||
      FILE_is_stdio(S.path.c_str()) || S.path[0] == '|')
    return sent;
  FileHolder<> held(fopen(S.path.c_str(), "rb"));
  FILE *f = held.get();
  if (f == nullptr) return sent;
  long whole = 0;
  if (fseek(f, S.start_off < 0 ? 0 : S.start_off, SEEK_SET) == 0) {
    if (S.kept_type == SFC_QUORIX) {
      long start = ftell(f);
      fseek(f, 0, SEEK_END);
      whole = (ftell(f) - start) / SFC_QUORIX_RECORD;
    } else {
      char buf[8192];
      size_t n;
      while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        for (size_t i = 0; i < n; ++i) whole += buf[i] == '\n';
    }
  }
  return whole < sent ? whole : sent;
}

void SFC_set_data_date(const Date *date) {
  S.has_data_date = date != nullptr;
  if (date) S.data_date = *date;
  memset(S.have_label, 0, sizeof S.have_label); /* labels follow the new hour */
}

void SFC_set_shown_name(const char *name) {
  if (S.file_type == 0)
    S.next_name = name;
  else
    S.name = name;
}

int SFC_write(int, const SFC_report *report, int, int *statnum) {
  if (S.file_access == SFC_READ) return -1;
  switch (S.file_type) {
    case SFC_SHORT: return write_short(report);
    case SFC_ZEL3: return write_zel3(report);
    case SFC_ZEL4: return write_zel4(report, false);
    case SFC_ZEL: return write_zel4(report, true);
    case SFC_XML: return write_xml(report);
    case SFC_QUORIX: return write_quorix(report);
    case SFC_CDF2: return statnum != nullptr ? cdf_write(report, *statnum) : -1;
    case SFC_CF:
      if (statnum == nullptr) return -1;
      CDF_set_fd(S.cdf_fd);
      if (sfc_cf_write(report, *statnum, time_ref(), S.text) == 0) return 0;
      note_failure("SFC_write", "netCDF library error");
      return -1;
    case SFC_CSV: {
      char row[SFC_CSV_ROOM];
      int len = sfc_csv_row(row, sizeof row, report, time_ref(), S.text);
      if (len < 0) {
        note_failure("SFC_write", "a record too long for a csv row");
        return -1;
      }
      return write_bytes(row, (size_t)len, "SFC_write");
    }
    default: return -1;
  }
}

int SFC_close(int) {
  int status = 0;
  switch (S.file_type) {
    case SFC_XML:
      if (S.file_access == SFC_CREATE) {
        static const char end[] = "</zelsfc>\n";
        write_bytes(end, sizeof end - 1, "SFC_close");
      }
      [[fallthrough]];
    case SFC_SHORT:
    case SFC_ZEL3:
    case SFC_ZEL4:
    case SFC_ZEL:
    case SFC_CSV:
    case SFC_QUORIX: status = close_stream(); break;
    case SFC_CDF1:
    case SFC_CDF2:
    case SFC_CF:
      if (S.file_access != SFC_READ && S.file_type != SFC_CDF1 && cdf_flush() != 0) status = -1;
      CDF_set_fd(S.cdf_fd);
      if (CDF_close() != 0) {
        status = -1;
        note_failure("SFC_close", "netCDF library error");
      }
      S.cdf_fd = -1;
      break;
    default: return -1;
  }
  S.kept_type = S.file_type;
  S.file_type = 0;
  if (S.failed) status = -1;
  return status;
}

void SFC_set_text(const char *text) { S.text = text != nullptr ? text : ""; }

/* ---- number conversions ---- */

int SFC_num_int(char *out, long v, int width, int digits, bool zero) {
  if (width < 0 || width > 24 || digits < 1 || digits > 24 || (zero && digits != 1)) return -1;
  char num[24];
  const unsigned long mag = v < 0 ? 0UL - (unsigned long)v : (unsigned long)v;
  const int n = (int)(std::to_chars(num, num + sizeof num, mag).ptr - num);
  const int sign = v < 0 ? 1 : 0;
  /* The 0 flag fills the width behind the sign; a precision fills the
   * digits only. */
  const int zeros = std::max((zero ? width - sign : digits) - n, 0);
  int len = 0;
  for (int pad = width - sign - zeros - n; pad > 0; --pad) out[len++] = ' ';
  if (sign) out[len++] = '-';
  for (int i = 0; i < zeros; ++i) out[len++] = '0';
  for (int i = 0; i < n; ++i) out[len++] = num[i];
  return len;
}

/* The value is m * 2^e exactly. printf writes the exact decimal expansion
 * of it rounded to prec places, a tie going to the even last digit; with
 * m below 2^53 and 10^prec at most 1000, m * 10^prec fits 64 bits, so the
 * rounding is done on that integer, its remainder against the half.
 * to_chars with a precision does the same for every value, but at several
 * times the cost, which the record writers would feel; it takes what is
 * beyond these short forms. */
int SFC_num_fixed(char *out, double v, int width, int prec) {
  static const uint64_t POW10[] = {1, 10, 100, 1000};
  if (width < 0 || width > 24 || prec < 0 || !std::isfinite(v)) return -1;
  char num[SFC_NUM_ROOM];
  char *p = num;
  uint64_t bits;
  memcpy(&bits, &v, sizeof bits);
  const int biased = (int)((bits >> 52) & 0x7FF);
  uint64_t m = bits & ((UINT64_C(1) << 52) - 1);
  int e = -1074;
  if (biased != 0) {
    m |= UINT64_C(1) << 52;
    e = biased - 1075;
  }
  if (prec > 3 || e > 10) {
    auto r = std::to_chars(num, num + sizeof num, v, std::chars_format::fixed, prec);
    if (r.ec != std::errc()) return -1; /* longer than the room */
    p = r.ptr;
  } else {
    uint64_t whole = m << (e > 0 ? e : 0), frac = 0;
    if (e < 0) {
      const int k = -e;
      const uint64_t scaled = m * POW10[prec];
      uint64_t q = 0; /* beyond 63 bits of shift the value is below half a unit */
      if (k < 64) {
        q = scaled >> k;
        const uint64_t rest = scaled & ((UINT64_C(1) << k) - 1);
        const uint64_t half = UINT64_C(1) << (k - 1);
        if (rest > half || (rest == half && (q & 1) != 0)) ++q;
      }
      /* Constant divisors become multiplications. */
      switch (prec) {
        case 0: whole = q, frac = 0; break;
        case 1: whole = q / 10, frac = q % 10; break;
        case 2: whole = q / 100, frac = q % 100; break;
        default: whole = q / 1000, frac = q % 1000; break;
      }
    }
    if ((bits >> 63) != 0) *p++ = '-';
    p = std::to_chars(p, num + sizeof num, whole).ptr;
    if (prec > 0) {
      *p++ = '.';
      for (int i = prec - 1; i >= 0; --i, frac /= 10) p[i] = (char)('0' + frac % 10);
      p += prec;
    }
  }
  int len = 0;
  for (int pad = width - (int)(p - num); pad > 0; --pad) out[len++] = ' ';
  for (const char *s = num; s < p; ++s) out[len++] = *s;
  return len;
}
