#include "duver/cty_read.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

#include "duver/files.h"
#include "duver/mess.h"
#include "duver/resrc.h"
#include "duver/string.h"

namespace {

/* Longest station line kept; the rest of a longer line is skipped. Ten
 * fields of their widths with blanks need well under half of it. */
constexpr size_t LINE_MAX_LEN = 255;

/* Plausible positions: degrees, and metres of elevation from the shore of
 * the Dead Sea (-430 m, the lowest dry land) to above the highest
 * mountain (8849 m; above 9000 is the file's mark for "not known"). */
constexpr float LAT_LIMIT = 90.0f;
constexpr float LON_LIMIT = 180.0f;
constexpr float ELEV_LOWEST = -500.0f;
constexpr float ELEV_UNKNOWN = 9000.0f;

struct CtyFileState {
  FILE *file = nullptr; /* the open station file */
  int fd = -1;          /* its descriptor */
  int type = 0;         /* file type given to CTY_open */
  long line_no = 0;     /* lines read since the file was opened or rewound */
};
CtyFileState S;

/* Reads one line into line (LINE_MAX_LEN + 1 bytes), keeping its first
 * LINE_MAX_LEN characters and dropping the rest. NUL bytes become blanks so
 * that they cannot cut a word. False at the end of the file when nothing
 * was read. */
bool read_line(FILE *file, char *line) {
  size_t len = 0;
  int c;
  bool any = false;
  while ((c = getc(file)) != EOF) {
    any = true;
    if (c == '\n') break;
    if (len < LINE_MAX_LEN) line[len++] = c == '\0' ? ' ' : static_cast<char>(c);
  }
  line[len] = '\0';
  return any;
}

/* A word that is wholly a finite decimal number. */
bool parse_float(const char *word, float *out) {
  char *end;
  errno = 0;
  double v = strtod(word, &end);
  if (end == word || *end != '\0' || errno == ERANGE || !std::isfinite(v)) return false;
  *out = static_cast<float>(v);
  return std::isfinite(*out);
}

/* A word that is wholly a decimal integer within the range of int. */
bool parse_int(const char *word, int *out) {
  char *end;
  errno = 0;
  long v = strtol(word, &end, 10);
  if (end == word || *end != '\0' || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
  *out = static_cast<int>(v);
  return true;
}

/* Priority word: optional '*' (model-output statistics), the digit,
 * optional '*' (upper air). */
bool parse_priority(const char *word, CTY_data *data) {
  const char *p = word;
  if (*p == '*') {
    data->mos = '*';
    p++;
  }
  if (!c_isdigit(*p)) return false;
  data->prior = *p - '0';
  if (p[1] == '*') data->ua = '*';
  return true;
}

void clear_station(CTY_data *data) {
  memset(data, 0, sizeof *data);
  data->prior = -9999;
  data->mos = ' ';
  data->ua = ' ';
  data->lat = data->lon = data->el = -9999.0f;
  data->wmo = -9999;
  data->num = 0;
}

/* Fills data from the words of one line; the number of fields taken, up
 * to the first word that does not fit its field. Words beyond the tenth
 * are ignored. */
int parse_station(const char *line, CTY_data *data) {
  clear_station(data);
  const char *p = line;
  int nfield = 0;
  for (; nfield < CTY_FIELDS; nfield++) {
    while (*p && c_isspace(*p)) p++;
    if (!*p) break;
    const char *start = p;
    while (*p && !c_isspace(*p)) p++;
    size_t len = static_cast<size_t>(p - start);
    char word[LINE_MAX_LEN + 1];
    str_copy_n(word, sizeof word, start, len);
    bool ok = true;
    switch (nfield) {
      case 0: str_copy(data->name, sizeof data->name, word); break;
      case 1: str_copy(data->state, sizeof data->state, word); break;
      case 2: str_copy(data->region, sizeof data->region, word); break;
      case 3: str_copy(data->id, sizeof data->id, word); break;
      case 4: ok = parse_priority(word, data); break;
      case 5: ok = parse_float(word, &data->lat); break;
      case 6: ok = parse_float(word, &data->lon); break;
      case 7:
        ok = parse_float(word, &data->el);
        if (ok && data->el > ELEV_UNKNOWN) data->el = -9999.0f;
        break;
      case 8: ok = parse_int(word, &data->wmo); break;
      case 9: ok = parse_int(word, &data->num); break;
    }
    if (!ok) break;
  }
  return nfield;
}

/* A latitude, longitude or elevation no place on Earth has is taken as
 * missing; the station stays, and a warning names the line. */
void check_position(CTY_data *data, int nfield, const char *line) {
  bool bad = false;
  auto screen = [&bad](float *v, float lo, float hi) {
    if (*v == -9999.0f || (*v >= lo && *v <= hi)) return;
    *v = -9999.0f;
    bad = true;
  };
  if (nfield > 5) screen(&data->lat, -LAT_LIMIT, LAT_LIMIT);
  if (nfield > 6) screen(&data->lon, -LON_LIMIT, LON_LIMIT);
  if (nfield > 7) screen(&data->el, ELEV_LOWEST, ELEV_UNKNOWN);
  if (bad)
    MESS_print(M_WARN, "CTY_read: Position out of range taken as missing, line %ld: %s\n",
               S.line_no, line);
}

void close_file() {
  if (S.file) FILE_close(S.file);
  S.file = nullptr;
  S.fd = -1;
}

bool is_open(int fd) { return S.file != nullptr && fd == S.fd; }

}  // namespace

int CTY_open(const char *name, int access, int type) {
  if (name == nullptr || (access != 0 && access != 1)) return -1;
  close_file();
  FILE *file = FILE_open(name, access == 0 ? "r" : "w");
  if (file == nullptr) return -1;
  S.file = file;
  S.fd = fileno(file);
  S.type = type;
  S.line_no = 0;
  return S.fd;
}

int CTY_read(int fd, CTY_data *data) {
  if (!is_open(fd) || data == nullptr) return -1;
  char line[LINE_MAX_LEN + 1];
  for (;;) {
    if (!read_line(S.file, line)) return -1;
    S.line_no++;
    int n = parse_station(line, data);
    if (n > 0) {
      check_position(data, n, line);
      return n;
    }
    // blank lines hold no station
  }
}

int CTY_rewind(int fd) {
  if (!is_open(fd)) return -1;
  rewind(S.file);
  S.line_no = 0;
  return 0;
}

int CTY_close(int fd) {
  if (!is_open(fd)) return -1;
  close_file();
  return 0;
}

int CTY_open_file(const char *name, int *count) {
  if (count) *count = 1;
  const char *file = RES_get("city_file");
  if (file && stricmp(file, "none") == 0) return -1;
  // An empty value would name the standard input: fall back to the default.
  if (file == nullptr || *file == '\0') file = name ? name : "sao.cty";

  char full[FILE_NAME_LEN];
  if (FILE_add_path(RES_get("file_path"), file, full) != 0) {  // too long: cut
    MESS_print(M_WARN, "CTY_open_file: Database file not found: %s\n", full);
    return -1;
  }

  if (count) {
    struct stat st;
    long n = CTY_MAX_COUNT;
    if (stat(full, &st) == 0 && S_ISREG(st.st_mode)) n = st.st_size / CTY_BYTES_PER_LINE;
    if (n > CTY_MAX_COUNT) n = CTY_MAX_COUNT;
    *count = n < 1 ? 1 : static_cast<int>(n);  // a table never has zero buckets
  }
  int fd = CTY_open(full, 0, 0);
  if (fd < 0) MESS_print(M_WARN, "CTY_open_file: Database file not found: %s\n", full);
  return fd;
}

int CTY_station_complete(int nfield) { return nfield >= CTY_MIN_FIELDS; }

int CTY_get(const char *name, const char *id, CTY_data *data) {
  if (id == nullptr || data == nullptr) return 0;
  int fd = CTY_open_file(name, nullptr);
  if (fd < 0) return 0;
  MESS_print(M_MESS, "Searching the city database file for: %s ...\n", id);
  CTY_rewind(fd);
  CTY_data st;
  int n, found = 0;
  while (!found && (n = CTY_read(fd, &st)) >= 0) {
    if (!CTY_station_complete(n)) continue;
    char wmo[16];
    snprintf(wmo, sizeof wmo, "%05d", st.wmo);
    found = stricmp(id, st.id) == 0 || stricmp(id, st.name) == 0 || stricmp(id, wmo) == 0;
  }
  CTY_close(fd);
  if (found) *data = st;
  return found;
}

int CTY_get_loc(const char *name, const char *id, float *lat, float *lon) {
  CTY_data st;
  if (!CTY_get(name, id, &st)) return 0;
  if (lat) *lat = st.lat;
  if (lon) *lon = st.lon;
  return 1;
}
