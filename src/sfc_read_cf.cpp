/*
 * The "cf" layout: one netCDF file an hour after the CF conventions for
 * point observations (featureType "point"), made for general tools, so that
 * the files of a day open as one data set:
 *
 *  - every file has the same variables and attributes, whatever its hour;
 *  - "time" is a number, seconds since 1970, each record its own
 *    observation time; latitude, longitude and altitude of the station are
 *    auxiliary coordinates, named by the "coordinates" attribute of every
 *    other variable;
 *  - values in SI or CF units, with a standard name where CF has one, a
 *    long name everywhere and a fill value on every variable;
 *  - texts are character arrays marked "_Encoding" utf-8 (only printable
 *    ASCII is written), so readers give strings rather than bytes; periods
 *    are in "h" and "s", units readers keep as numbers.
 *
 * Records are gathered in blocks (SfcBlock) and written a variable at a
 * time.
 */
#include <cstdio>
#include <cstring>

#include "duver/cdf.h"
#include "duver/sfc_read.h"
#include "duver/wx_tool.h"
#include "sfc_read_int.h"

namespace {

// Fill values also written as the _FillValue attributes, so readers mask these cells.
constexpr float FILL_F = -9999.0f;
constexpr double FILL_D = -9999.0;
constexpr int FILL_I = -9999;
constexpr signed char FILL_B = -127;

/* Lengths of the text dimensions: the record's fields, the raw report. */
constexpr long ID_LEN = sizeof(SFC_report::id);
// The longest kind sfc_report_kind returns.
constexpr long KIND_LEN = 5;                       /* "METAR", "SPECI" */
constexpr long WX_LEN = sizeof(SFC_report::weather);
constexpr long REMARK_LEN = sizeof(SFC_report::comment);
// put_text cuts a longer report to this length.
constexpr long TEXT_LEN = 250;                     /* a raw report, as the reader cuts it */
constexpr long LAYERS = 5;                         /* cloud layers a record holds */

/* Chunk length along the records and compression level of the netCDF-4
 * form: chunks as long as a block, so a block write fills whole chunks;
 * level 1: on the real hour replicated 24 times, level 4 made the file 12%
 * smaller (15.7 against 17.9 MB) for a quarter more time. */
constexpr long CHUNK_RECS = SfcBlock::ROWS;
constexpr int DEFLATE = 1;

// Indexes VARS, CfState::id and CfState::col, so its order must match the rows of VARS; C_COUNT is
// the number of variables.
enum Var {
  C_TIME, C_LAT, C_LON, C_ALT, C_STATION, C_WMO, C_KIND, C_TEXT, C_T, C_TD, C_DIR, C_SPD, C_GUST,
  C_VIS, C_PSL, C_ALTIM, C_PTEND_CODE, C_PTEND, C_P1, C_P3, C_P6, C_P12, C_P24, C_P, C_P_PER,
  C_TMAX24, C_TMIN24, C_TMAX6, C_TMIN6, C_SNOW, C_SUN, C_SST, C_WAVE_PER, C_WAVE_HGT, C_WX,
  C_WX_CODE, C_CLD_BASE, C_CLD_FRAC, C_CLD_CODE, C_CLD_TYPE, C_REMARKS, C_COUNT
};

// Chooses the define call, the _FillValue attribute and the cell size of each variable.
enum Type { DOUBLE, FLOAT, INT, BYTE, CHAR };
// OBS is a scalar a record; every other shape indexes the dims array of sfc_cf_putinfo, so its
// order must match that array.
enum Shape { OBS, OBS_ID, OBS_KIND, OBS_TEXT, OBS_WX, OBS_LAYER, OBS_LAYER3, OBS_REMARK };

// One variable of the file: its netCDF name, type, shape and the CF attributes it carries.
struct VarDef {
  const char *name;
  Type type;
  Shape shape;
  const char *long_name;
  const char *standard_name; /* null: CF has none */
  const char *units;         /* null: none (texts and codes) */
  const char *cell_methods;  /* null: none */
};

// One row per Var, in the same order.
const VarDef VARS[C_COUNT] = {
    {"time", DOUBLE, OBS, "time of observation", "time", "seconds since 1970-01-01 00:00:00 UTC",
     nullptr},
    {"latitude", FLOAT, OBS, "station latitude", "latitude", "degrees_north", nullptr},
    {"longitude", FLOAT, OBS, "station longitude", "longitude", "degrees_east", nullptr},
    {"altitude", FLOAT, OBS, "station elevation above mean sea level", "altitude", "m", nullptr},
    {"station_id", CHAR, OBS_ID, "station identifier", "platform_id", nullptr, nullptr},
    {"wmo_id", INT, OBS, "WMO block and station number", nullptr, nullptr, nullptr},
    {"report_type", CHAR, OBS_KIND, "report type (METAR, SPECI, SA, SP, RS)", nullptr, nullptr,
     nullptr},
    {"report", CHAR, OBS_TEXT, "report as received", nullptr, nullptr, nullptr},
    {"air_temperature", FLOAT, OBS, "air temperature", "air_temperature", "degC", nullptr},
    {"dew_point_temperature", FLOAT, OBS, "dew point temperature", "dew_point_temperature", "degC",
     nullptr},
    {"wind_from_direction", FLOAT, OBS, "wind direction (from which it blows; 0 calm or variable)",
     "wind_from_direction", "degree", nullptr},
    {"wind_speed", FLOAT, OBS, "wind speed", "wind_speed", "m s-1", nullptr},
    {"wind_speed_of_gust", FLOAT, OBS, "wind gust speed", "wind_speed_of_gust", "m s-1", nullptr},
    {"visibility", FLOAT, OBS, "horizontal visibility", "visibility_in_air", "m", nullptr},
    {"air_pressure_at_mean_sea_level", FLOAT, OBS, "sea-level pressure",
     "air_pressure_at_mean_sea_level", "hPa", nullptr},
    {"altimeter_setting", FLOAT, OBS, "altimeter setting (QNH)", nullptr, "hPa", nullptr},
    {"pressure_tendency_code", BYTE, OBS,
     "characteristic of the 3-hour pressure tendency, WMO code table 0200", nullptr, nullptr,
     nullptr},
    {"pressure_change_3h", FLOAT, OBS, "change of station pressure over the past 3 hours", nullptr,
     "hPa", nullptr},
    {"precipitation_1h", FLOAT, OBS, "precipitation amount over the past hour",
     "lwe_thickness_of_precipitation_amount", "mm", "time: sum"},
    {"precipitation_3h", FLOAT, OBS, "precipitation amount over the past 3 hours",
     "lwe_thickness_of_precipitation_amount", "mm", "time: sum"},
    {"precipitation_6h", FLOAT, OBS, "precipitation amount over the past 6 hours",
     "lwe_thickness_of_precipitation_amount", "mm", "time: sum"},
    {"precipitation_12h", FLOAT, OBS, "precipitation amount over the past 12 hours",
     "lwe_thickness_of_precipitation_amount", "mm", "time: sum"},
    {"precipitation_24h", FLOAT, OBS, "precipitation amount over the past 24 hours",
     "lwe_thickness_of_precipitation_amount", "mm", "time: sum"},
    {"precipitation", FLOAT, OBS, "precipitation amount over precipitation_period",
     "lwe_thickness_of_precipitation_amount", "mm", "time: sum"},
    {"precipitation_period", FLOAT, OBS, "period of precipitation, ending at the observation",
     nullptr, "h", nullptr},
    {"air_temperature_max_24h", FLOAT, OBS, "maximum air temperature over the past 24 hours",
     "air_temperature", "degC", "time: maximum"},
    {"air_temperature_min_24h", FLOAT, OBS, "minimum air temperature over the past 24 hours",
     "air_temperature", "degC", "time: minimum"},
    {"air_temperature_max_6h", FLOAT, OBS, "maximum air temperature over the past 6 hours",
     "air_temperature", "degC", "time: maximum"},
    {"air_temperature_min_6h", FLOAT, OBS, "minimum air temperature over the past 6 hours",
     "air_temperature", "degC", "time: minimum"},
    {"snow_depth", FLOAT, OBS, "snow depth", "surface_snow_thickness", "mm", nullptr},
    {"sunshine_duration", FLOAT, OBS, "duration of sunshine", "duration_of_sunshine", "min",
     nullptr},
    {"sea_surface_temperature", FLOAT, OBS, "sea surface temperature", "sea_surface_temperature",
     "degC", nullptr},
    {"wave_period", FLOAT, OBS, "period of wind waves", "sea_surface_wind_wave_period", "s",
     nullptr},
    {"wave_height", FLOAT, OBS, "height of wind waves", "sea_surface_wind_wave_significant_height",
     "m", nullptr},
    {"present_weather", CHAR, OBS_WX,
     "present weather as reported: METAR groups, a WMO code 4677 number or surface-airways "
     "letters",
     nullptr, nullptr, nullptr},
    {"present_weather_code", BYTE, OBS, "present weather, WMO code table 4677", nullptr, nullptr,
     nullptr},
    {"cloud_base_height", FLOAT, OBS_LAYER, "height of the cloud layer base above ground",
     "height_at_cloud_base", "m", nullptr},
    {"cloud_area_fraction", FLOAT, OBS_LAYER,
     "cloud cover of the layer (clear 0, few 0.1875, scattered 0.4375, broken 0.75, overcast 1)",
     "cloud_area_fraction_in_atmosphere_layer", "1", nullptr},
    {"cloud_cover_code", CHAR, OBS_LAYER,
     "cloud cover of the layer as reported (C clear, F few, S scattered, B broken, O overcast, X "
     "obscured; lower case thin)",
     nullptr, nullptr, nullptr},
    {"cloud_type", CHAR, OBS_LAYER3, "low, middle and high cloud type, one character each (WMO code tables 0513, 0515, 0509; / "
     "not reported)",
     nullptr, nullptr, nullptr},
    {"remarks", CHAR, OBS_REMARK, "remarks of the report", nullptr, nullptr, nullptr},
};

// Value of the "coordinates" attribute put on every variable other than these four.
const char COORDINATES[] = "time latitude longitude altitude";

// id holds the netCDF variable ids and col the block slots, both indexed by Var.
struct CfState {
  int id[C_COUNT];
  int col[C_COUNT];
  SfcBlock blk;
};
// One file at a time: sfc_cf_putinfo comes first, then sfc_cf_write for each record, then
// sfc_cf_flush after the last.
CfState C;

bool coordinate(int v) { return v == C_TIME || v == C_LAT || v == C_LON || v == C_ALT; }

/* Printable ASCII only: the reader gets text it can decode as UTF-8
 * whatever bytes the feed carried. */
void put_text(int v, const char *s, size_t cap) {
  // Copies until cap, the column width or a NUL; the rest of the row keeps its NUL fill, so
  // shorter texts end there.
  char *dst = C.blk.c(C.col[v]);
  const size_t room = (size_t)C.blk.width(C.col[v]);
  for (size_t i = 0; i < cap && i < room && s[i] != '\0'; ++i) {
    const unsigned char ch = (unsigned char)s[i];
    // Any other byte, a tab or a byte above 0x7E, becomes '?'.
    dst[i] = (ch >= 0x20 && ch < 0x7F) ? (char)ch : '?';
  }
}

// MISSING_F marks a value the report lacks.
bool present(float v) { return v != MISSING_F; }
// Unit change that keeps missing values as fill: 10 knots times 0.5144 is 5.144 m s-1.
float scaled(float v, double factor) { return present(v) ? (float)(v * factor) : FILL_F; }
// Fahrenheit to Celsius: 50 gives 10.
float celsius(float f) { return present(f) ? (float)(5.0 * (f - 32.0) / 9.0) : FILL_F; }
/* Amounts and depths cannot be negative; a negative value is a code. */
float amount(float v, double factor) { return v >= 0.0f ? (float)(v * factor) : FILL_F; }

// Stores a float in the current row of the variable's column.
void put_f(int v, float value) { *C.blk.f(C.col[v]) = value; }

/* Cover fraction of a layer: okta ranges of the codes, their middle. */
float cover_fraction(char c) {
  switch (c) {
    case 'C': case 'c': return 0.0f;
    case 'F': case 'f': return 0.1875f;
    case 'S': case 's': return 0.4375f;
    case 'B': case 'b': return 0.75f;
    case 'O': case 'o': return 1.0f;
    // A digit is read as oktas: '6' gives 0.75; any other character gives fill.
    default: return (c >= '0' && c <= '8') ? (float)(c - '0') / 8.0f : FILL_F;
  }
}

// Elements a record holds, which sizes each block column.
long dim_len(Shape s) {
  switch (s) {
    case OBS: return 1;
    case OBS_ID: return ID_LEN;
    case OBS_KIND: return KIND_LEN;
    case OBS_TEXT: return TEXT_LEN;
    case OBS_WX: return WX_LEN;
    case OBS_LAYER: return LAYERS;
    case OBS_LAYER3: return 3;
    case OBS_REMARK: return REMARK_LEN;
  }
  return 1;
}

}  // namespace

// Defines the dimensions, variables and attributes, leaves define mode, then builds the block
// columns; -1 when the library counted any new error.
int sfc_cf_putinfo(const char *history, const char *datim) {
  const int before = CDF_get_errors();
  // Drops rows left from an earlier file before new columns are added.
  C.blk.clear();
  const int obs = CDF_def_dim("obs", 0);
  // Indexed by Shape; the OBS entry is never read, since scalar variables use only obs.
  const int dims[] = {-1,
                      CDF_def_dim("id_len", ID_LEN),
                      CDF_def_dim("type_len", KIND_LEN),
                      CDF_def_dim("report_len", TEXT_LEN),
                      CDF_def_dim("weather_len", WX_LEN),
                      CDF_def_dim("layer", LAYERS),
                      CDF_def_dim("cloud_type_len", 3),
                      CDF_def_dim("remarks_len", REMARK_LEN)};
  for (int v = 0; v < C_COUNT; ++v) {
    const VarDef &d = VARS[v];
    // Sets the shape that the next define call uses.
    if (d.shape == OBS) CDF_set_shape(1, obs);
    else CDF_set_shape(2, obs, dims[d.shape]);
    int id = -1;
    switch (d.type) {
      case DOUBLE: id = CDF_def_double_var(d.name); break;
      case FLOAT: id = CDF_def_float_var(d.name); break;
      case INT: id = CDF_def_int_var(d.name); break;
      case BYTE: id = CDF_def_byte_var(d.name); break;
      case CHAR: id = CDF_def_char_var(d.name); break;
    }
    C.id[v] = id;
    // A variable that failed to define gets no attributes; the error counter makes the result -1.
    if (id == -1) continue;
    // Chunks and compression only in the netCDF-4 form.
    if (SFC_CF_NC4) CDF_def_compress(id, CHUNK_RECS, DEFLATE);
    CDF_put_att_text(id, "long_name", d.long_name);
    if (d.standard_name) CDF_put_att_text(id, "standard_name", d.standard_name);
    if (d.units) CDF_put_att_text(id, "units", d.units);
    if (d.cell_methods) CDF_put_att_text(id, "cell_methods", d.cell_methods);
    switch (d.type) {
      case DOUBLE: CDF_put_att_double(id, "_FillValue", FILL_D); break;
      case FLOAT: CDF_put_att_float(id, "_FillValue", FILL_F); break;
      case INT: CDF_put_att_int(id, "_FillValue", FILL_I); break;
      case BYTE: CDF_put_att_byte(id, "_FillValue", FILL_B); break;
      case CHAR:
        CDF_put_att_char(id, "_FillValue", '\0'); /* the library's own: unwritten room */
        CDF_put_att_text(id, "_Encoding", "utf-8");
        break;
    }
    if (v == C_TIME) {
      CDF_put_att_text(id, "calendar", "standard");
      CDF_put_att_text(id, "axis", "T");
    } else if (v == C_LAT) {
      CDF_put_att_text(id, "axis", "Y");
    } else if (v == C_LON) {
      CDF_put_att_text(id, "axis", "X");
    } else if (v == C_ALT) {
      CDF_put_att_text(id, "axis", "Z");
      CDF_put_att_text(id, "positive", "up");
    }
    // The four coordinates themselves do not name coordinates.
    if (!coordinate(v)) CDF_put_att_text(id, "coordinates", COORDINATES);
  }
  CDF_put_glob_att("Conventions", "CF-1.8");
  CDF_put_glob_att("featureType", "point");
  CDF_put_glob_att("title", "Surface weather observations");
  CDF_put_glob_att("source", "surface observations (METAR, SPECI, SA) decoded by duver");
  CDF_put_glob_att("history", history != nullptr ? history : "duver");
  CDF_put_glob_att("filetime", datim);
  // Attributes must all be put before this; the block columns are built after it.
  CDF_end_def();

  for (int v = 0; v < C_COUNT; ++v) {
    const VarDef &d = VARS[v];
    int size = 1;
    // Numeric cells keep a zero fill since sfc_cf_write sets them for every record; byte columns
    // get FILL_B, and text columns 0, as their _FillValue.
    unsigned char fill = 0;
    switch (d.type) {
      case DOUBLE: size = sizeof(double); break;
      case FLOAT: size = sizeof(float); break;
      case INT: size = sizeof(int); break;
      case BYTE: fill = (unsigned char)FILL_B; break;
      case CHAR: break;
    }
    // Columns are added in Var order, so each slot equals v; it is kept in col all the same.
    C.col[v] = C.blk.add(C.id[v], size, dim_len(d.shape), fill);
  }
  return CDF_get_errors() == before ? 0 : -1;
}

// Fills row n of the block; begin writes the block out first when it is full or n does not follow
// on.
int sfc_cf_write(const SFC_report *r, long n, const Date &file_date, const char *text) {
  const int before = CDF_get_errors();
  C.blk.begin(n);

  int64_t secs = 0;
  *C.blk.d(C.col[C_TIME]) = sfc_obs_time(file_date, r->time, &secs) == 0 ? (double)secs : FILL_D;
  put_f(C_LAT, present(r->lat) ? r->lat : FILL_F);
  put_f(C_LON, present(r->lon) ? r->lon : FILL_F);
  put_f(C_ALT, present(r->elev) ? r->elev : FILL_F);
  put_text(C_STATION, r->id, sizeof r->id);
  *static_cast<int *>(C.blk.cell(C.col[C_WMO])) = sfc_wmo_known(r->wmo) ? r->wmo : FILL_I;
  const char *kind = sfc_report_kind(r);
  // An empty kind writes nothing and the cells stay NUL.
  put_text(C_KIND, kind, strlen(kind));
  put_text(C_TEXT, text, strlen(text));

  put_f(C_T, celsius(r->t));
  put_f(C_TD, celsius(r->td));
  put_f(C_DIR, present(r->w_dir) ? r->w_dir : FILL_F);
  put_f(C_SPD, scaled(r->w_spd, 0.5144));
  put_f(C_GUST, scaled(r->w_gust, 0.5144));
  // Miles to metres: 10 gives 16093.4.
  put_f(C_VIS, amount(r->vis, 1609.34));
  put_f(C_PSL, present(r->pmb) ? r->pmb : FILL_F);
  // Inches of mercury to hPa: 29.92 gives about 1012.9.
  put_f(C_ALTIM, scaled(r->alt, 33.85399));
  *C.blk.b(C.col[C_PTEND_CODE]) =
      (r->ptend_t >= 0 && r->ptend_t <= 9) ? (signed char)r->ptend_t : FILL_B;
  put_f(C_PTEND, present(r->ptend) ? r->ptend : FILL_F);
  put_f(C_P1, amount(r->rain1, 25.4));
  put_f(C_P3, amount(r->rain3, 25.4));
  put_f(C_P6, amount(r->rain6, 25.4));
  put_f(C_P12, amount(r->rain12, 25.4));
  put_f(C_P24, amount(r->rain24, 25.4));
  // Both amount and period are needed; one without the other leaves both cells fill.
  const bool period = r->rain >= 0.0f && r->rain_per > 0;
  put_f(C_P, period ? (float)(r->rain * 25.4) : FILL_F);
  put_f(C_P_PER, period ? (float)r->rain_per : FILL_F);
  put_f(C_TMAX24, celsius(r->max_t));
  put_f(C_TMIN24, celsius(r->min_t));
  put_f(C_TMAX6, celsius(r->max6_t));
  put_f(C_TMIN6, celsius(r->min6_t));
  put_f(C_SNOW, amount(r->scover, 25.4));
  // A factor of 1 only turns negative codes into fill.
  put_f(C_SUN, amount(r->solar, 1.0));
  put_f(C_SST, present(r->sst) ? r->sst : FILL_F);
  put_f(C_WAVE_PER, amount(r->wav_per, 1.0));
  put_f(C_WAVE_HGT, amount(r->wav_hgt, 1.0));

  char wx[sizeof r->weather + 1];
  // A copy with a NUL, since weather itself may fill its array.
  str_copy_n(wx, sizeof wx, r->weather, sizeof r->weather);
  *C.blk.b(C.col[C_WX_CODE]) = (signed char)WX_weather_wmo(wx);
  char plain[sizeof r->weather + 1];
  // The length returned bounds put_text, as plain holds the trimmed text.
  put_text(C_WX, plain, sfc_weather_text(r, plain, sizeof plain));

  // Layers clamped to 0..LAYERS: 7 gives 5, -1 gives 0.
  const int nl = r->num_cld < 0 ? 0 : (r->num_cld > LAYERS ? (int)LAYERS : r->num_cld);
  float *base = C.blk.f(C.col[C_CLD_BASE]);
  float *frac = C.blk.f(C.col[C_CLD_FRAC]);
  char *code = C.blk.c(C.col[C_CLD_CODE]);
  // Every layer cell of the row is set, those past nl to fill or NUL.
  for (int i = 0; i < LAYERS; ++i) {
    const bool held = i < nl;
    // Feet to metres: 1500 gives 457.2.
    base[i] = held ? amount(r->cld_height[i], 0.3048) : FILL_F;
    frac[i] = held ? cover_fraction(r->cld_cover[i]) : FILL_F;
    const char c = held ? r->cld_cover[i] : '\0';
    // A blank, a control byte or DEL becomes NUL.
    code[i] = (c > ' ' && c < 0x7F) ? c : '\0';
  }
  char *type = C.blk.c(C.col[C_CLD_TYPE]);
  for (int i = 0; i < 3; ++i) {
    const char c = r->cld_type[i];
    // '/' stands for a type not reported, as the long name says.
    type[i] = (c > ' ' && c < 0x7F) ? c : '/';
  }
  put_text(C_REMARKS, r->comment, sizeof r->comment);

  // -1 when any library call of this record added an error.
  return CDF_get_errors() == before ? 0 : -1;
}

// Writes the rows still gathered; it must come after the last record of a file.
int sfc_cf_flush() { return C.blk.flush(); }
