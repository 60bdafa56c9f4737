/*
 * Regions: decoding of domain texts, the built-in regions, region files and
 * the region menu, and the station priority that goes with a domain.
 *
 * A domain text is split at commas and tried against a fixed list of
 * templates (sequences of field codes); the first that fits wins and may
 * fill in what the text left out. An item "id:KDEN" in place of the centre
 * takes the centre from the station table.
 */
#include "duver/region.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "duver/cty_read.h"
#include "duver/files.h"
#include "duver/flag.h"
#include "duver/mess.h"
#include "duver/resrc.h"
#include "duver/string.h"
#include "duver/system.h"
#include "duver/tools.h"

namespace {

constexpr M_type TRACE = M_DEBUGC;   /* parsing trace */
constexpr M_type DEBUG_D = M_DEBUGD; /* file trouble */
constexpr int FILE_KEY_REGION = 'r'; /* file-name key of the region text */
constexpr int MAX_TEMPLATE = 8;
/* A region file may name another region file ("fi:..."); a chain longer
 * than this is taken for a loop. */
constexpr int MAX_NESTING = 4;

struct RegionState {
  MENU_item menu[DOM_MENU_SIZE] = {};
  int num_regs = 0;
  int priority = -9999; /* not set until a domain is decoded */
  int depth = 0;        /* nesting of DOM_decode through region files */
};
RegionState R;

/* A list split by parse_string, freed on scope exit. */
struct Items {
  int n = 0;
  char **v = nullptr;
  Items(const char *str, char delim) { parse_string(str, delim, &n, &v); }
  ~Items() { free_parsed_array(n, v); }
  Items(const Items &) = delete;
  Items &operator=(const Items &) = delete;
};

/* The leading number of an item, as "%d" reads it: blanks, a sign and at
 * least one digit. Values beyond int are refused rather than wrapped. */
bool read_int(const char *s, int *out) {
  if (s == nullptr) return false;
  char *end = nullptr;
  errno = 0;
  long v = strtol(s, &end, 10);
  if (end == s || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
  *out = static_cast<int>(v);
  return true;
}

/* The leading number of an item, as "%f" reads it. */
bool read_float(const char *s, float *out) {
  if (s == nullptr) return false;
  char *end = nullptr;
  float v = strtof(s, &end);
  if (end == s) return false;
  *out = v;
  return true;
}

/* The region file name joined to the "file_path" directory; false when
 * the joined name does not fit. */
bool region_path(const char *file, char *dst) {
  return FILE_add_path(RES_get("file_path"), file, dst) == 0;
}

using FilePtr = FileHolder<FILE_close>;

FilePtr open_region_file(const char *file) {
  FilePtr fp(file != nullptr && file[0] != '\0' ? FILE_open(file, "r") : nullptr);
  if (!fp) MESS_print(DEBUG_D, "Unable to open region file: %s\n", file != nullptr ? file : "");
  return fp;
}

/* Reads one line of at most DOM_LINE_LEN characters into line (the rest of
 * a longer line is skipped), without its line end. false at end of file. */
bool read_line(FILE *fp, char *line) {
  if (fgets(line, static_cast<int>(DOM_LINE_LEN + 1), fp) == nullptr) return false;
  size_t n = strlen(line);
  if (n > 0 && line[n - 1] == '\n') {
    line[--n] = '\0';
  } else {
    int c;
    while ((c = fgetc(fp)) != EOF && c != '\n') {
    }
  }
  while (n > 0 && line[n - 1] == '\r') line[--n] = '\0';
  return true;
}

/* The blank-separated words of a region-file line: the first four, the
 * fourth being the domain text. Each word is cut to its buffer. */
struct RegionLine {
  char abbr[DOM_STR_LEN];
  char name[DOM_STR_LEN];
  char number[DOM_STR_LEN];
  char domain[DOM_STR_LEN];
  int nwords;
};

void split_line(const char *line, RegionLine *rl) {
  char *fields[4] = {rl->abbr, rl->name, rl->number, rl->domain};
  rl->nwords = 0;
  for (char *f : fields) f[0] = '\0';
  const char *p = line;
  while (rl->nwords < 4) {
    while (*p == ' ' || *p == '\t') p++;
    if (*p == '\0') break;
    size_t len = strcspn(p, " \t");
    str_copy_n(fields[rl->nwords], DOM_STR_LEN, p, len);
    rl->nwords++;
    p += len;
  }
}

/* A float truncated toward zero, or -9999 when it does not fit an int. */
int trunc_int(float v) {
  if (!(v > -2147483648.0f && v < 2147483648.0f)) return -9999;
  return static_cast<int>(v);
}

void fill_grid(Domain *d) {
  d->nx = 25;
  d->ny = 17;
}

struct Template {
  int codes[MAX_TEMPLATE + 1];
  const char *label;
  int result;
  bool size_only; /* only when the first item is "size" */
};

/* The templates, in the order they are tried. */
const Template TEMPLATES[] = {
    {{1, 7, 8}, "proj,nx,ny", 1, true},
    {{1, 3, 5, 6, 7, 8, 9, 10}, "proj,plon,clat,clon,nx,ny,dx,dy", 1, false},
    {{1, 5, 6, 7, 8, 9, 10}, "proj,clat,clon,nx,ny,dx,dy", 1, false},
    {{1, 3, 5, 6, 9, 10}, "proj,plon,clat,clon,dx,dy", 1, false},
    {{1, 5, 6, 7, 8, 9}, "proj,clat,clon,nx,ny,dx", 1, false},
    {{5, 6, 7, 8, 9, 10}, "clat,clon,nx,ny,dx,dy", 1, false},
    {{1, 5, 6, 9, 10}, "proj,clat,clon,dx,dy", 1, false},
    {{5, 6, 7, 8, 9}, "clat,clon,nx,ny,dx", 1, false},
    {{1, 5, 6, 9}, "proj,clat,clon,dx", 1, false},
    {{5, 6, 7, 8}, "clat,clon,nx,ny", 1, false},
    {{5, 6, 9}, "clat,clon,dx", 1, false},
    {{1, 5, 6}, "proj,clat,clon", 1, false},
    {{5, 6}, "clat,clon", 1, false},
    {{4}, "station", 1, false},
    {{11}, "region", 2, false},
};
constexpr int NUM_TEMPLATES = sizeof TEMPLATES / sizeof TEMPLATES[0];

/* The values a template leaves out. */
void apply_fill(int which, Domain *d) {
  switch (which + 1) {
    case 4:
    case 7:
      fill_grid(d);
      break;
    case 5:
      d->dy = d->dx;
      break;
    case 6:
      d->proj = 1;
      break;
    case 8:
      d->proj = 1;
      d->dy = d->dx;
      break;
    case 9:
      fill_grid(d);
      d->dy = d->dx;
      break;
    case 10:
      d->proj = 1;
      d->dx = d->dy = 1.2f;
      break;
    case 11:
      d->proj = 1;
      fill_grid(d);
      d->dy = d->dx;
      break;
    case 12:
      if (d->proj == DOM_PROJ_SIZE) {
        /* "size,w,h": the two numbers are the grid size, not a centre */
        d->nx = trunc_int(d->clat);
        d->ny = trunc_int(d->clon);
        d->clat = d->clon = -9999.0f;
      } else {
        d->dx = d->dy = d->proj == DOM_PROJ_ZOOM ? 1.0f : 1.2f;
        fill_grid(d);
      }
      break;
    case 13:
    case 14:
      d->proj = 1;
      fill_grid(d);
      d->dx = d->dy = 1.2f;
      break;
    default:
      break;
  }
}

/* Projection item: "word", "word:plon", or "word[:e]:plat:plon[:p1..p4]". */
int set_projection(const char *item, Domain *d) {
  Items parts(item, ':');
  d->proj = DOM_proj_str(parts.n > 0 ? parts.v[0] : item);
  if (d->proj == DOM_PROJ_UNKNOWN) {
    d->proj = 1;
    return DOM_F_PROJ;
  }
  if (parts.n == 2) {
    read_float(parts.v[1], &d->plon);
    return 0;
  }
  int k = 1;
  if (k < parts.n && stricmp(parts.v[k], "e") == 0) {
    d->ellipse = 1;
    k++;
  }
  /* plat, plon, then at most four further parameters */
  float *slots[6] = {&d->plat, &d->plon, &d->param[0], &d->param[1], &d->param[2], &d->param[3]};
  int s = 0;
  for (; k < parts.n && s < 6; k++) {
    if (parts.v[k][0] == '\0') continue;
    read_float(parts.v[k], slots[s++]);
  }
  return 0;
}

/* Station item: "id:ident" or "id:file:ident". */
int set_station(const char *item, Domain *d) {
  if (!str_starts_nocase(item, "id:")) return DOM_F_STATION;
  std::string rest(item + 3);
  std::string file = "sao.cty";
  std::string id = rest;
  size_t colon = rest.rfind(':');
  if (colon != std::string::npos) {
    file = rest.substr(0, colon);
    id = rest.substr(colon + 1);
  }
  if (id.empty()) return DOM_F_STATION;
  float lat = -9999.0f, lon = -9999.0f;
  if (!CTY_get_loc(file.c_str(), id.c_str(), &lat, &lon)) return DOM_F_STATION;
  d->clat = lat;
  d->clon = lon;
  return 0;
}

/* Decodes the domain text found in a region file into d; a nesting that
 * goes too deep or a text not found leaves the region unknown (proj -1). */
void decode_from_file(const char *file, const char *abbr, Domain *d) {
  char text[DOM_STR_LEN];
  if (R.depth < MAX_NESTING && DOM_search_file(file, abbr, text, sizeof text)) {
    R.depth++;
    DOM_decode(text, d);
    R.depth--;
    return;
  }
  if (R.depth >= MAX_NESTING)
    MESS_print(M_WARN, "DOM_decode: Region files nested too deep: %s\n", file);
  d->proj = DOM_PROJ_UNKNOWN;
}

/* Region name item: "fi:file", "file:abbr", "file:" or a plain name. */
int set_region(const char *item, Domain *d) {
  if (str_starts_nocase(item, "id:")) return DOM_F_NAME;
  if (str_starts_nocase(item, "fi:")) {
    decode_from_file(item + 3, nullptr, d);
    return 0;
  }
  const char *colon = strchr(item, ':');
  if (colon != nullptr) {
    std::string file(item, static_cast<size_t>(colon - item));
    if (colon[1] == '\0')
      DOM_read_menu(file.c_str());
    else
      decode_from_file(file.c_str(), colon + 1, d);
    return 0;
  }
  char path[FILE_NAME_LEN];
  char text[DOM_STR_LEN];
  if (R.depth < MAX_NESTING && region_path(DOM_DEF_FILE, path) &&
      DOM_search_file(path, item, text, sizeof text)) {
    R.depth++;
    DOM_decode(text, d);
    R.depth--;
  } else if (!DOM_get_def_region(item, d)) {
    d->proj = DOM_PROJ_UNKNOWN;
  }
  return 0;
}

/* DOM_set_params with the template as an array of n codes. */
int set_params(int paramc, const char *const *paramv, Domain *domain, const int *tmpl, int n) {
  /* An "id:" item where the centre latitude stands replaces the centre. */
  int codes[MAX_TEMPLATE];
  int len = 0;
  for (int t = 0; t < n; t++) {
    int code = tmpl[t];
    if (code == DOM_F_CLAT && len < paramc && str_starts_nocase(paramv[len], "id:")) {
      code = DOM_F_STATION;
      if (t + 1 < n && tmpl[t + 1] == DOM_F_CLON) t++;
    }
    codes[len++] = code;
  }
  if (len != paramc) return -1;

  DOM_init(domain);
  if (stricmp(paramv[0], "miss") == 0 || stricmp(paramv[0], "none") == 0) return 0;

  for (int k = 0; k < len; k++) {
    const char *item = paramv[k];
    int fail = 0;
    switch (codes[k]) {
      case DOM_F_NAME:
        fail = set_region(item, domain);
        break;
      case DOM_F_PROJ:
        fail = set_projection(item, domain);
        break;
      case DOM_F_PLON:
        fail = read_float(item, &domain->plon) ? 0 : DOM_F_PLON;
        break;
      case DOM_F_CLAT:
        fail = read_float(item, &domain->clat) ? 0 : DOM_F_CLAT;
        break;
      case DOM_F_CLON:
        fail = read_float(item, &domain->clon) ? 0 : DOM_F_CLON;
        break;
      case DOM_F_DX:
        fail = read_float(item, &domain->dx) ? 0 : DOM_F_DX;
        break;
      case DOM_F_DY:
        fail = read_float(item, &domain->dy) ? 0 : DOM_F_DY;
        break;
      case DOM_F_NX:
        fail = read_int(item, &domain->nx) ? 0 : DOM_F_NX;
        break;
      case DOM_F_NY:
        fail = read_int(item, &domain->ny) ? 0 : DOM_F_NY;
        break;
      case DOM_F_STATION:
        fail = set_station(item, domain);
        break;
      default:
        fail = codes[k];
        break;
    }
    if (fail != 0) return fail;
  }
  return 0;
}

}  // namespace

int DOM_init(Domain *domain) {
  if (domain == nullptr) return 0;
  domain->proj = -9999;
  domain->plat = domain->plon = -9999.0f;
  for (float &p : domain->param) p = -9999.0f;
  domain->clat = domain->clon = -9999.0f;
  domain->dx = domain->dy = -9999.0f;
  domain->nx = domain->ny = -9999;
  domain->ellipse = 0;
  return 0;
}

int DOM_set_params(int paramc, const char *const *paramv, Domain *domain, int i1, int i2, int i3,
                   int i4, int i5, int i6, int i7, int i8) {
  if (domain == nullptr || paramv == nullptr || paramc <= 0) return -1;
  const int all[MAX_TEMPLATE] = {i1, i2, i3, i4, i5, i6, i7, i8};
  int n = 0;
  while (n < MAX_TEMPLATE && all[n] != 0) n++;
  return set_params(paramc, paramv, domain, all, n);
}

namespace {
/* Region specifications among the resources are read by DOM_decode. */
int conv_domain(const char *str, void *domain) {
  return DOM_decode(str, static_cast<Domain *>(domain));
}
[[maybe_unused]] const bool domain_conv_set = (RES_set_domain_conv(conv_domain), true);
}  // namespace

int DOM_decode(const char *str, Domain *domain) {
  if (domain == nullptr) return -9999;
  DOM_init(domain);
  if (str == nullptr || str[0] == '\0' || stricmp(str, "miss") == 0) return -9999;

  Items items(str, ',');
  if (items.n <= 0) return -9999;
  MESS_print(TRACE, "******** PARSING DOMAIN: %d %s\n", items.n, str);

  int result = -1;
  for (int t = 0; t < NUM_TEMPLATES && result == -1; t++) {
    const Template &tp = TEMPLATES[t];
    if (tp.size_only && stricmp(items.v[0], "size") != 0) continue;
    int n = 0;
    while (n < MAX_TEMPLATE && tp.codes[n] != 0) n++;
    if (set_params(items.n, items.v, domain, tp.codes, n) != 0) continue;
    apply_fill(t, domain);
    MESS_print(TRACE, "%2d %s\n", 0, tp.label);
    result = tp.result;
  }
  if (result == -1) MESS_print(M_WARN, "DOM_decode: Invalid plot domain\n");

  FLAG_set(FLAG_REGION, result);
  FILE_set_key(FILE_KEY_REGION, str);
  DOM_set_base_prior((domain->ny - 1) * domain->dy);
  return result;
}

int DOM_proj_str(const char *proj) {
  if (proj == nullptr || proj[0] == '\0') return DOM_PROJ_UNKNOWN;
  /* Prefix keywords in the order they are tried: "lat" before "la",
   * "lamb" before "la". */
  static const struct {
    const char *word;
    int code;
  } prefixes[] = {
      {"ll", 2},     {"lat", 2},    {"polar", 1},  {"ps", 1},    {"sat", 9},   {"lamb", 4},
      {"lc", 4},     {"la", 8},     {"gn", 6},     {"or", 5},    {"mo", 7},    {"me", 3},
      {"pix", 99},   {"xy", 20},    {"xlogy", 22}, {"xlogp", 22}, {"cat", 24}, {"skewt", 40},
      {"ema", 42},   {"teph", 43},  {"rteph", 44}, {"therm", 40}, {"stuve", 41}, {"hodo", 23},
      {"vert", 22},
  };
  for (const auto &p : prefixes)
    if (str_starts_nocase(proj, p.word)) return p.code;
  if (stricmp(proj, "xp") == 0) return 25;
  if (str_starts_nocase(proj, "zoom")) return DOM_PROJ_ZOOM;
  if (str_starts_nocase(proj, "size")) return DOM_PROJ_SIZE;
  if (stricmp(proj, "miss") == 0) return -9999;
  return DOM_PROJ_UNKNOWN;
}

int DOM_get_def_region(const char *name, Domain *domain) {
  if (name == nullptr || domain == nullptr) return 0;
  static const struct {
    const char *name;
    float clat, clon, dx;
  } regions[] = {
      {"us", 39.0f, -97.0f, 2.3f},  {"ne", 42.0f, -76.0f, 0.9f},   {"at", 37.0f, -82.0f, 0.9f},
      {"se", 31.0f, -88.0f, 1.1f},  {"mw", 43.0f, -93.0f, 1.1f},   {"sp", 32.5f, -100.0f, 1.2f},
      {"nw", 44.0f, -112.0f, 1.0f}, {"sw", 37.0f, -112.0f, 1.0f},
  };
  bool found = false;
  for (const auto &r : regions) {
    if (stricmp(name, r.name) != 0) continue;
    domain->clat = r.clat;
    domain->clon = r.clon;
    domain->dx = domain->dy = r.dx;
    found = true;
    break;
  }
  if (!found && stricmp(name, "var") == 0) {
    domain->clat = ZEL_promptf("Enter the central latitude: ");
    domain->clon = ZEL_promptf("Enter the central longitude: ");
    domain->dx = domain->dy = 1.2f;
    found = true;
  }
  if (!found) return 0;
  domain->proj = 1;
  domain->nx = 25;
  domain->ny = 17;
  domain->plon = domain->clon;
  return 1;
}

int DOM_search_file(const char *file, const char *abbr, char *domstr, size_t size) {
  if (domstr != nullptr && size > 0) domstr[0] = '\0';
  FilePtr fp = open_region_file(file);
  if (!fp) return 0;
  bool any = abbr == nullptr || abbr[0] == '\0';
  char line[DOM_LINE_LEN + 1];
  RegionLine rl;
  while (read_line(fp.get(), line)) {
    if (line[0] == '\0') break;
    if (line[0] == '#') continue;
    split_line(line, &rl);
    if (rl.nwords == 0) continue;
    if (!any && stricmp(rl.abbr, abbr) != 0) continue;
    int num;
    if (read_int(rl.number, &num))
      str_copy(domstr, size, rl.domain);
    else
      str_copy(domstr, size, rl.abbr);
    return 1;
  }
  return 0;
}

int DOM_read_menu(const char *file) {
  FilePtr fp = open_region_file(file);
  if (!fp) return 0;
  for (int i = 1; i < DOM_MENU_SIZE; i++) R.menu[i] = MENU_item{};
  int k = 1;
  char line[DOM_LINE_LEN + 1];
  RegionLine rl;
  while (k < DOM_MENU_SIZE && read_line(fp.get(), line)) {
    if (line[0] == '\0') break;
    if (line[0] == '#') continue;
    split_line(line, &rl);
    int num = 0;
    if (rl.nwords < 3 || !read_int(rl.number, &num) || num == 0) continue;
    MENU_item &m = R.menu[k++];
    str_copy(m.abbr, sizeof m.abbr, rl.abbr);
    str_copy(m.name, sizeof m.name, rl.name);
    fill_string(m.name, '_', ' ');
    m.index = num;
    m.disp = 0;
  }
  R.num_regs = k;
  if (k < DOM_MENU_SIZE) R.menu[k].name[0] = '\0';
  return 1;
}

const MENU_item *DOM_get_menu(int *num_regs) {
  if (num_regs != nullptr) *num_regs = R.num_regs;
  return R.menu;
}

int DOM_set_base_prior(float size) {
  int p;
  if (size > 50.0f)
    p = 1;
  else if (size > 25.0f)
    p = 2;
  else if (size > 12.5f)
    p = 3;
  else if (size > 6.25f)
    p = 4;
  else if (size > 3.0f)
    p = 5;
  else
    p = 6;
  /* "stat_prior": "+d" raises, "-d" lowers, "d" replaces; one digit only */
  const char *adj = RES_get("stat_prior");
  if (adj != nullptr) {
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if ((adj[0] == '+' || adj[0] == '-') && digit(adj[1]))
      p += (adj[0] == '+' ? 1 : -1) * (adj[1] - '0');
    else if (digit(adj[0]))
      p = adj[0] - '0';
  }
  R.priority = p;
  return 0;
}

int DOM_get_prior() { return R.priority; }

int DOM_set_prior(int prior) {
  R.priority = prior;
  return 0;
}

void DOM_reset() { R = RegionState{}; }
