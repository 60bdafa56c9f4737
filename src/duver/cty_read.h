#ifndef DUVER_CTY_READ_H
#define DUVER_CTY_READ_H
/*
 * The station file ("sao.cty"): plain text, one station per line, ten
 * white-space separated words:
 *
 *   name state region id priority lat lon elevation wmo sequence
 *
 *   name      up to 20 characters, no blanks (multi-word names joined)
 *   state     state or province, up to 2 characters
 *   region    country or region code, up to 2; "B_" marks a buoy
 *   id        identifier, up to 9; a "-" as second character marks a
 *             station without a usable identifier
 *   priority  up to 4 characters: optional "*" (model-output statistics),
 *             one digit 0 (most important) .. 9, optional "*" (upper air)
 *   lat, lon  decimal degrees
 *   elevation metres as written; above 9000 means missing (-9999)
 *   wmo       block * 1000 + station
 *   sequence  integer
 *
 * Each line is one station: a line short of ten words leaves the missing
 * fields missing (never takes words from the next line), a word that does
 * not fit its field ends the station there, words beyond the tenth are
 * ignored, over-long words are cut to their field and over-long lines to
 * their first 255 characters. Blank lines are skipped. Only a station
 * with at least its name, codes, identifier, priority and position
 * (CTY_MIN_FIELDS) is used by the table and the single-station search.
 *
 * One station file is open at a time (module state); the functions take
 * its descriptor for form's sake. Results: a descriptor or -1, a field
 * count or -1 at the end, 0 / -1 for rewind and close, 1 / 0 for the
 * single-station search.
 */

constexpr int CTY_NAME_LEN = 20;   /* characters of a station name */
constexpr int CTY_STATE_LEN = 2;
constexpr int CTY_REGION_LEN = 2;
constexpr int CTY_ID_LEN = 9;
constexpr int CTY_FIELDS = 10;     /* words of a complete line */
constexpr int CTY_MIN_FIELDS = 7;  /* a station needs name .. longitude */
constexpr int CTY_BYTES_PER_LINE = 59; /* for sizing the table from the file size */
constexpr int CTY_MAX_COUNT = 4000;    /* most stations the sizing asks for */

struct CTY_data {
  char name[CTY_NAME_LEN + 1];     /* station name */
  char state[CTY_STATE_LEN + 1];   /* state or province */
  char region[CTY_REGION_LEN + 1]; /* country or region code, "B_" buoy */
  char id[CTY_ID_LEN + 1];         /* identifier */
  int prior;                       /* priority 0 (most important) .. 9 */
  char mos;                        /* '*' model-output statistics, else ' ' */
  char ua;                         /* '*' upper-air station, else ' ' */
  float lat, lon;                  /* degrees, south and west negative */
  float el;                        /* elevation, m; -9999 missing */
  int wmo;                         /* WMO number; -9999 missing */
  int num;                         /* sequence number, 0 when absent */
};

/* Opens the station file name (FILE_open) for reading (access 0) or
 * writing (1) and remembers the file type. The descriptor, or -1. */
int CTY_open(const char *name, int access, int type);
/* Reads the next station line into data (fields not read are missing:
 * texts empty, numbers -9999, num 0, mos and ua blank). The number of
 * fields read (10 for a complete line), or -1 at the end of the file or
 * when none is open. */
int CTY_read(int fd, CTY_data *data);
/* 1 when a station read with nfield fields is usable, else 0. */
int CTY_station_complete(int nfield);
/* Rewinds / closes the open station file. 0, or -1 when none is open. */
int CTY_rewind(int fd);
int CTY_close(int fd);
/* Finds and opens the station file: resource "city_file" ("none" turns
 * the database off), else name, else "sao.cty", in the "file_path"
 * directory. *count (when not null) gets the expected station count.
 * The descriptor, or -1. */
int CTY_open_file(const char *name, int *count);
/* Scans the station file (CTY_open_file with name) for the station whose
 * identifier, name or WMO number ("%05d") equals id, ignoring case.
 * 1 found (data holds it), 0 not. */
int CTY_get(const char *name, const char *id, CTY_data *data);
/* CTY_get, handing back the position. 1 found, 0 not. */
int CTY_get_loc(const char *name, const char *id, float *lat, float *lon);

#endif
