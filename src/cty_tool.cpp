#include "duver/cty_tool.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "duver/calc.h"
#include "duver/maptran.h"
#include "duver/mess.h"
#include "duver/resrc.h"
#include "duver/string.h"
#include "duver/table.h"
#include "duver/tools.h"

namespace {

/* Room for a WMO key: "b", an int written "%05d", the terminator. */
constexpr int KEY_LEN = 16;
/* Room for the position key "%5.0f%6.0f" (longer for absurd positions,
 * which are cut). */
constexpr int POS_KEY_LEN = 32;
/* Longest number text in a selection term. */
constexpr size_t NUM_LEN = 63;

/* A table entry: the station (kind 1) or its compact form (kinds 2, 3),
 * and the caller's block (null when no block size is set). */
struct FullEntry {
  CTY_data data;
  void *block;
};
struct LocEntry {
  CTY_locate loc;
  void *block;
};

struct CtyTableState {
  int store = 0;              /* kind of the loaded table, 0 none */
  int fd = -1;                /* descriptor of the station file loaded */
  int id_type = 0;            /* identifier rule of the compact kinds */
  bool loaded = false;        /* table created */
  TAB_table tbl{};            /* the station table */
  int data_size = 0;          /* caller block size, 0 none */
  CTY_enter_fn enter = nullptr; /* fills a fresh caller block */
};
CtyTableState S;

void free_table() {
  if (!S.loaded) return;
  TAB_first(&S.tbl);
  while (void *rec = TAB_next(&S.tbl)) {
    void *block = S.store == 1 ? static_cast<FullEntry *>(rec)->block
                               : static_cast<LocEntry *>(rec)->block;
    free(block);
  }
  TAB_clear(&S.tbl);
  S.loaded = false;
  S.store = 0;
}

bool all_digits(const char *s, int n) {
  for (int i = 0; i < n; i++)
    if (!c_isdigit(s[i])) return false;
  return true;
}

/* The second key of a station: its WMO number "%05d", "b%05d" for a buoy.
 * Stations without a number (99999 or missing) would all share one key,
 * and every entry walks its key's chain to the end, so loading thousands
 * of them took quadratic time; they are keyed by their identifier
 * instead, which no lookup by number can confuse with a number. */
void wmo_key(char *key, const CTY_data *st) {
  if (st->wmo == 99999 || st->wmo == -9999)
    str_copy(key, KEY_LEN, st->id);
  else
    snprintf(key, KEY_LEN, strcmp(st->region, "B_") == 0 ? "b%05d" : "%05d", st->wmo);
}

/* --- Selection terms --------------------------------------------------- */

bool iequal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); i++)
    if (c_tolower(a[i]) != c_tolower(b[i]))
      return false;
  return true;
}

bool istarts(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && iequal(s.substr(0, prefix.size()), prefix);
}

bool term_float(std::string_view s, float *out) {
  if (s.empty() || s.size() > NUM_LEN) return false;
  char buf[NUM_LEN + 1];
  str_copy_n(buf, sizeof buf, s.data(), s.size());
  char *end;
  errno = 0;
  double v = strtod(buf, &end);
  if (*end != '\0' || errno == ERANGE || !std::isfinite(v)) return false;
  *out = static_cast<float>(v);
  return true;
}

bool term_int(std::string_view s, int *out) {
  if (s.empty() || s.size() > NUM_LEN) return false;
  char buf[NUM_LEN + 1];
  str_copy_n(buf, sizeof buf, s.data(), s.size());
  char *end;
  errno = 0;
  long v = strtol(buf, &end, 10);
  if (*end != '\0' || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
  *out = static_cast<int>(v);
  return true;
}

/* Compares with the operator character of a term: '=' equal, '<' at most,
 * '>' at least. */
template <typename T>
bool compare_op(char op, T have, T want) {
  switch (op) {
    case '=': return have == want;
    case '<': return have <= want;
    case '>': return have >= want;
  }
  return false;
}

/* Terms of one selection text, split at ':' without copying. Empty terms
 * are passed over. */
struct Terms {
  std::string_view rest;
  bool next(std::string_view *term) {
    while (!rest.empty()) {
      size_t colon = rest.find(':');
      *term = rest.substr(0, colon);
      rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
      if (!term->empty()) return true;
    }
    return false;
  }
};

/* State code "xx" or state and region "xx_yy". */
bool state_holds(std::string_view code, const CTY_data *data) {
  if (code.size() == 2) return iequal(code, data->state);
  if (code.size() == 5) {
    char both[16];
    snprintf(both, sizeof both, "%2s_%2s", data->state, data->region);
    return iequal(code, both);
  }
  return false;
}

/* Checks one term (and the terms it consumes from terms). */
bool term_holds(std::string_view t, Terms *terms, const CTY_data *data) {
  std::string_view next;
  if (istarts(t, "Name=")) return istarts(data->name, t.substr(5));
  if (istarts(t, "ST=")) return t.size() == 5 || t.size() == 8 ? state_holds(t.substr(3), data) : false;
  if (iequal(t, "ST")) return terms->next(&next) && state_holds(next, data);
  if (istarts(t, "CN=")) return iequal(t.substr(3), data->region);
  if (iequal(t, "CN")) return terms->next(&next) && iequal(next, data->region);
  if (istarts(t, "ID=")) return iequal(t.substr(3), data->id);
  if (istarts(t, "RA<")) {
    std::string_view lon_t, range_t;
    float lat, lon, range;
    if (!terms->next(&lon_t) || !terms->next(&range_t)) return false;
    if (!term_float(t.substr(3), &lat) || !term_float(lon_t, &lon) || !term_float(range_t, &range))
      return false;
    return calc_earth_dist(lat, lon, data->lat, data->lon) <= range;
  }
  if (t.size() >= 2 && (t[0] == 'P' || t[0] == 'p') && strchr("=<>", t[1])) {
    int n;
    return term_int(t.substr(2), &n) && compare_op(t[1], data->prior, n);
  }
  if (t.size() >= 4 && strchr("=<>", t[3]) && (istarts(t, "Lat") || istarts(t, "Lon"))) {
    float v;
    float have = c_tolower(t[2]) == 't' ? data->lat : data->lon;
    return term_float(t.substr(4), &v) && compare_op(t[3], have, v);
  }
  if (t.size() >= 5 && istarts(t, "Elev") && strchr("=<>", t[4])) {
    float v;
    return term_float(t.substr(5), &v) && compare_op(t[4], data->el, v);
  }
  if (istarts(t, "WMO=")) {
    char wmo[KEY_LEN];
    snprintf(wmo, sizeof wmo, "%5.5d", data->wmo);
    return iequal(t.substr(4), wmo);
  }
  if (t.size() >= 4 && istarts(t, "WMO") && (t[3] == '<' || t[3] == '>')) {
    int n;
    return term_int(t.substr(4), &n) && compare_op(t[3], data->wmo, n);
  }
  return false;  // not a term: only the whole-text rules below can select
}

bool text_holds(const char *text, const CTY_data *data) {
  std::string_view whole(text);
  if (whole.empty()) return false;
  char wmo[KEY_LEN];
  snprintf(wmo, sizeof wmo, "%5.5d", data->wmo);
  if ((whole.size() == 5 && whole == wmo) || iequal(whole, data->id) ||
      (whole.size() > 4 && istarts(data->name, whole)))
    return true;

  Terms terms{whole};
  std::string_view t;
  bool any = false;
  while (terms.next(&t)) {
    if (!term_holds(t, &terms, data)) return false;
    any = true;
  }
  return any;
}

/* A selection list split for speed: items of one to four letters and
 * digits can select a station only by its identifier (a WMO number has
 * five digits, a name prefix more than four characters, a term an
 * operator), so they go into a hash set, upper case; the other items keep
 * the full rules. A list of thousands of identifiers then costs one
 * look-up per station. */
struct Selection {
  std::vector<std::string> plain;
  std::unordered_set<std::string_view> ids; /* views into plain */
  std::vector<const char *> rest;

  static bool is_plain(const char *item) {
    size_t n = strlen(item);
    if (n == 0 || n > 4) return false;
    for (size_t i = 0; i < n; i++)
      if (!c_isalnum(item[i])) return false;
    return true;
  }
  Selection(int num, char **list) {
    for (int i = 0; i < num; i++) {
      if (list[i] == nullptr) continue;
      if (is_plain(list[i])) {
        std::string up = list[i];
        for (char &c : up) c = c_toupper(c);
        plain.push_back(up);
      } else {
        rest.push_back(list[i]);
      }
    }
    ids.reserve(plain.size());
    for (const std::string &p : plain) ids.insert(p);
  }
  bool holds(const CTY_data *st) const {
    char up[sizeof st->id];
    size_t n = 0;
    for (; n + 1 < sizeof up && st->id[n] != '\0'; n++)
      up[n] = c_toupper(st->id[n]);
    if (ids.count(std::string_view(up, n)) != 0) return true;
    return !rest.empty() &&
           CTY_data_cmp(static_cast<int>(rest.size()), rest.data(), st) >= 0;
  }
};

}  // namespace

int CTY_data_cmp(int num, const char *const *list, const CTY_data *data) {
  if (num <= 0 || list == nullptr) return 1;
  if (data == nullptr) return -1;
  for (int i = 0; i < num; i++)
    if (list[i] && text_holds(list[i], data)) return i;
  return -1;
}

int CTY_get_prior() {
  int prior = 10;
  if (!RES_getval("stat_prior", &prior, CV_int)) prior = 10;
  return prior;
}

int CTY_store(const char *name, int kind, const Domain *dom, int prior) {
  free_table();
  if (kind < 1 || kind > 3) {
    MESS_print(M_WARN, "CTY_store: Unknown table kind: %d\n", kind);
    return 0;
  }
  int count = 1;
  int fd = CTY_open_file(name, &count);
  if (fd < 0) return 0;
  MAP_domain(dom);
  MESS_print(M_MESS, "Reading the city database file...\n");

  int numid = 0;
  char **ids = nullptr;
  RES_getvals("identifier", &numid, &ids);
  if (numid == 1 && stricmp(ids[0], "all") == 0) {
    free_parsed_array(numid, ids);
    numid = 0;
    ids = nullptr;
  }
  if (prior == -9999) prior = CTY_get_prior();
  Selection selection(numid, ids);

  CTY_rewind(fd);
  int dsize = kind == 1 ? static_cast<int>(sizeof(FullEntry)) : static_cast<int>(sizeof(LocEntry));
  if (TAB_create(&S.tbl, count, dsize, kind == 3 ? 3 : 2) != 0) {
    MESS_print(M_WARN, "CTY_store: Unable to create the station table\n");
    if (numid > 0) free_parsed_array(numid, ids);
    return 0;
  }
  S.loaded = true;
  S.store = kind;
  S.fd = fd;

  CTY_data st;
  int n;
  while ((n = CTY_read(fd, &st)) >= 0) {
    if (!CTY_station_complete(n) || st.prior > prior) continue;
    char key[KEY_LEN];
    wmo_key(key, &st);
    if (numid > 0 && !selection.holds(&st)) continue;
    float x, y;
    if (!MAP_tran(&x, &y, st.lat, st.lon) || !MAP_in_grid_domain(x, y)) continue;

    void *block = nullptr;
    if (S.data_size > 0) {
      block = calloc(1, static_cast<size_t>(S.data_size));
      if (block && S.enter) S.enter(&st, block);
    }
    int rc;
    if (kind == 1) {
      FullEntry e{st, block};
      rc = TAB_enter(&S.tbl, &e, st.id, key);
    } else {
      LocEntry e{};
      e.block = block;
      CTY_locate &loc = e.loc;
      const char *id = st.id;
      char made[KEY_LEN];
      bool no_id = st.id[1] == '-';
      if (S.id_type == 1) {
        id = st.wmo == 99999 ? st.id : key;
      } else if (S.id_type == 2) {
        if (no_id && strcmp(st.region, "B_") == 0) {
          id = key;
        } else if (no_id) {
          wmo_to_id(made, st.wmo);
          id = made;
        }
      } else if (no_id) {
        id = key;
      }
      snprintf(loc.id, sizeof loc.id, "%.*s", CTY_LOC_ID_LEN, id);
      loc.wmo = st.wmo;
      loc.x = x;
      loc.y = y;
      loc.el = st.el;
      loc.pr = st.prior;
      if (kind == 2) {
        rc = TAB_enter(&S.tbl, &e, loc.id, key);
      } else {
        char pos[POS_KEY_LEN];
        snprintf(pos, sizeof pos, "%5.0f%6.0f", st.lat * 10.0, st.lon * 10.0);
        rc = TAB_enter(&S.tbl, &e, loc.id, key, pos);
      }
    }
    if (rc != 0) {
      free(block);
      MESS_print(M_WARN, "CTY_store: Unable to add: %s\n", st.id);
    }
  }
  if (numid > 0) free_parsed_array(numid, ids);
  return fd;
}

int CTY_search(const char *id, void *station) {
  if (!S.loaded || id == nullptr || station == nullptr) return 0;
  size_t len = strlen(id);
  int keynum = 1;
  const char *key = id;
  char made[KEY_LEN];
  if ((len == 5 && all_digits(id, 5)) || (len == 6 && id[0] == 'b')) {
    keynum = 2;
  } else if (len == 5 && c_isupper(id[0]) && all_digits(id + 2, 3)) {
    int wmo = 99999;
    id_to_wmo(id, &wmo);
    snprintf(made, sizeof made, "%5.5d", wmo);
    key = made;
    keynum = 2;
  }
  void *rec = TAB_search(&S.tbl, keynum, key);
  if (rec == nullptr) return 0;
  if (S.store == 1)
    memcpy(station, &static_cast<FullEntry *>(rec)->data, sizeof(CTY_data));
  else
    memcpy(station, &static_cast<LocEntry *>(rec)->loc, sizeof(CTY_locate));
  return 1;
}

TAB_table *CTY_get_table() { return S.loaded ? &S.tbl : nullptr; }

int CTY_get_store() { return S.store; }

int CTY_set_id_type(int type) {
  S.id_type = type;
  return 0;
}

int CTY_data_size(int size) {
  S.data_size = size > 0 ? size : 0;
  return 0;
}

int CTY_enter_func(CTY_enter_fn func) {
  S.enter = func;
  return 0;
}

int CTY_reset() {
  free_table();
  if (S.fd >= 0) CTY_close(S.fd);
  S = CtyTableState{};
  return 0;
}
