#include "duver/tools.h"

#include "duver/string.h"

#include <cstdlib>
#include <cstring>

/* ---- Line reading ------------------------------------------------------
 *
 * fgetnline reads like fscanf("%<len>[^\n]%n"): at most len bytes up to,
 * not including, the next line feed, which stays in the stream. When the
 * next byte is that line feed, exactly one byte is skipped and the read is
 * tried again; finding nothing a second time means an empty line (0), and
 * end of file before anything was read gives EOF with str unchanged. A
 * consequence kept on purpose: an empty first line of a file is skipped as
 * if it were the previous line's end. */
namespace {
/* Reads up to len bytes other than '\n' into str. The count, or EOF when
 * the stream ended before any byte. */
int read_piece(FILE *file, char *str, int len) {
  int n = 0;
  int c = EOF;
  while (n < len && (c = getc_unlocked(file)) != EOF && c != '\n') str[n++] = static_cast<char>(c);
  if (c == '\n') ungetc(c, file);
  if (n == 0 && c == EOF) return EOF;
  if (n > 0) str[n] = '\0';
  return n;
}

int read_line_locked(FILE *file, char *str, int len) {
  int n = read_piece(file, str, len);
  if (n != 0) return n;
  getc_unlocked(file); /* the line feed left by the previous call */
  n = read_piece(file, str, len);
  if (n == 0) str[0] = '\0';
  return n;
}

/* The stream is locked once for the line, not once per byte. */
int read_line(FILE *file, char *str, int len) {
  if (file == nullptr || str == nullptr || len < 1) return EOF;
  flockfile(file);
  int n = read_line_locked(file, str, len);
  funlockfile(file);
  return n;
}
}  // namespace

int fgetnline(FILE *file, char *str, int len) { return read_line(file, str, len); }

int fgetstring(FILE *file, char *str, int len) {
  int n = read_line(file, str, len);
  return n > 0 ? 1 : n;
}

/* ---- Byte order -------------------------------------------------------- */
namespace {
bool swap_on = true;

bool host_little_endian() {
  const unsigned short one = 1;
  unsigned char first;
  memcpy(&first, &one, 1);
  return first != 0;
}
}  // namespace

int swap_setup(int flag) {
  swap_on = true;
  bool little = host_little_endian();
  if (flag == -1 || (flag == 1 && !little) || (flag == 2 && little)) swap_on = false;
  return 0;
}

int swap_short(void *ptr) {
  if (!swap_on) return -1;
  if (ptr == nullptr) return 0;
  unsigned char *b = static_cast<unsigned char *>(ptr);
  unsigned char t = b[0];
  b[0] = b[1];
  b[1] = t;
  return 0;
}

int fwrite_short_swap(void *data, FILE *file) {
  if (data == nullptr || file == nullptr) return 0;
  swap_short(data);
  return static_cast<int>(fwrite(data, 2, 1, file));
}

/* ---- WMO numbers and identifiers ---------------------------------------
 *
 * Each row assigns a range of WMO numbers (block * 1000 + station) a prefix:
 * mostly the two-letter location-indicator prefix of the country, followed
 * by the last three digits; the one-letter prefixes U, X, Z and Y take the
 * last four. Rows ascend and do not overlap. */
namespace {
struct WmoRange {
  int lo, hi;
  const char *prefix;
};

constexpr WmoRange wmo_ranges[] = {
    {1000, 1499, "EN"}, {2000, 2699, "ES"}, {2800, 2999, "EF"}, {3000, 3949, "EG"},
    {3950, 3999, "EI"}, {4000, 4099, "BI"}, {4100, 4399, "BG"}, {6000, 6199, "EK"},
    {6200, 6399, "EH"}, {6400, 6499, "EB"}, {6500, 6599, "EL"}, {6600, 6799, "LS"},
    {7000, 7999, "LF"}, {8000, 8499, "LE"}, {8500, 8579, "LP"}, {10000, 10999, "ED"},
    {11000, 11399, "LO"}, {11400, 11999, "LK"}, {12100, 12699, "EP"}, {12700, 12999, "LH"},
    {13000, 13599, "LY"}, {13600, 13699, "LA"}, {14000, 14299, "LJ"}, {15000, 15499, "LR"},
    {15500, 15999, "LB"}, {16000, 16599, "LI"}, {16600, 16999, "LG"}, {17000, 17599, "LT"},
    {17600, 17699, "LC"}, {20000, 29999, "U"}, {30000, 39999, "X"}, {40000, 40099, "OS"},
    {40100, 40149, "OL"}, {40150, 40199, "LL"}, {40250, 40349, "OJ"}, {40350, 40499, "OE"},
    {40500, 40599, "OK"}, {40600, 40699, "OR"}, {40700, 40899, "OI"}, {40900, 40999, "OA"},
    {41000, 41149, "OE"}, {41150, 41159, "OB"}, {41160, 41179, "OE"}, {41180, 41239, "OT"},
    {41240, 41319, "OM"}, {41320, 41409, "OY"}, {41410, 41499, "OD"}, {41500, 41799, "OP"},
    {41800, 41999, "VG"}, {42000, 42999, "VI"}, {43000, 43999, "VO"}, {44000, 44399, "ZM"},
    {44400, 44499, "VN"}, {45000, 45099, "VH"}, {46000, 46999, "RC"}, {47000, 47079, "ZK"},
    {47080, 47199, "RK"}, {47400, 47999, "RJ"}, {48000, 48199, "VB"}, {48300, 48599, "VT"},
    {48600, 48689, "WM"}, {48690, 48699, "WS"}, {48800, 48929, "VV"}, {48930, 48959, "VL"},
    {48960, 48999, "VD"}, {50000, 59999, "Z"}, {60000, 60049, "GC"}, {60050, 60319, "GM"},
    {60320, 60339, "GE"}, {60350, 60699, "DA"}, {60700, 60799, "DT"}, {61000, 61099, "DR"},
    {61100, 61299, "GA"}, {61400, 61499, "GQ"}, {61600, 61699, "GO"}, {61700, 61749, "GB"},
    {61750, 61799, "GG"}, {61800, 61849, "GU"}, {61850, 61899, "GF"}, {62000, 62299, "HL"},
    {62300, 62499, "HE"}, {62600, 62999, "HS"}, {63000, 63099, "HA"}, {63100, 63149, "HF"},
    {63150, 63299, "HC"}, {63300, 63499, "HA"}, {63600, 63979, "HK"}, {63980, 63999, "FS"},
    {64000, 64360, "FZ"}, {64380, 64389, "HR"}, {64390, 64399, "HB"}, {64400, 64499, "FC"},
    {64500, 64599, "FO"}, {64600, 64699, "FE"}, {64700, 64799, "FT"}, {64800, 64849, "FG"},
    {64850, 64999, "FK"}, {65000, 65299, "DN"}, {65300, 65349, "DB"}, {65350, 65399, "DX"},
    {65400, 65499, "DG"}, {65500, 65524, "DF"}, {65525, 65599, "DI"}, {65600, 65699, "GL"},
    {66000, 66999, "FN"}, {67000, 67199, "FM"}, {67200, 67399, "FQ"}, {67400, 67753, "FL"},
    {67755, 67789, "FV"}, {67790, 67799, "FW"}, {67800, 67999, "FV"}, {68000, 68999, "FA"},
    {69000, 69999, "KQ"}, {70000, 70999, "PA"}, {71000, 71999, "CY"}, {72000, 72999, "K2"},
    {74000, 74999, "K4"}, {76000, 76999, "MM"}, {78000, 78199, "MY"}, {78200, 78379, "MU"},
    {78380, 78384, "MW"}, {78385, 78399, "MK"}, {78400, 78449, "MT"}, {78450, 78499, "MD"},
    {78500, 78519, "MH"}, {78520, 78534, "TJ"}, {78535, 78550, "TI"}, {78580, 78599, "MZ"},
    {78600, 78649, "MG"}, {78650, 78699, "MS"}, {78700, 78729, "MH"}, {78730, 78759, "MN"},
    {78760, 78789, "MR"}, {78790, 78819, "MP"}, {78840, 78864, "TK"}, {78865, 78889, "TN"},
    {78890, 78899, "TF"}, {78900, 78919, "TD"}, {78920, 78939, "TF"}, {78940, 78959, "TL"},
    {78960, 78979, "TT"}, {78980, 78999, "TN"}, {80000, 80399, "SK"}, {80400, 80999, "SV"},
    {81000, 81199, "SY"}, {81200, 81399, "SM"}, {81400, 81599, "SO"}, {82000, 82999, "SB"},
    {83000, 83999, "SZ"}, {84000, 84299, "SE"}, {84300, 84999, "SP"}, {85000, 85399, "SL"},
    {85400, 85999, "SC"}, {86000, 86299, "SG"}, {86300, 86599, "SU"}, {87000, 87999, "SA"},
    {88000, 88999, "SF"}, {91000, 91199, "PH"}, {91250, 91259, "PK"}, {91260, 91299, "PH"},
    {91300, 91359, "PT"}, {91360, 91379, "PK"}, {91380, 91399, "PL"}, {91400, 91449, "PT"},
    {91450, 91499, "PL"}, {91500, 91549, "AG"}, {91550, 91569, "NV"}, {91570, 91599, "NW"},
    {91600, 91649, "NG"}, {91650, 91699, "NF"}, {91700, 91749, "N1"}, {91750, 91759, "NL"},
    {91760, 91769, "NS"}, {91770, 91799, "NF"}, {91800, 91849, "NC"}, {91900, 91959, "NT"},
    {92000, 92999, "AY"}, {93000, 93999, "NZ"}, {94100, 95999, "Y"}, {96000, 96999, "WI"},
    {97000, 97999, "WA"}, {98000, 98999, "RP"},
};
constexpr size_t wmo_range_count = sizeof wmo_ranges / sizeof wmo_ranges[0];
static_assert(wmo_range_count == 182);

const WmoRange *find_range(int wmo) {
  size_t lo = 0, hi = wmo_range_count;
  while (lo < hi) { /* first row whose upper bound is >= wmo */
    size_t mid = (lo + hi) / 2;
    if (wmo_ranges[mid].hi < wmo) lo = mid + 1;
    else hi = mid;
  }
  if (lo < wmo_range_count && wmo_ranges[lo].lo <= wmo) return &wmo_ranges[lo];
  return nullptr;
}

/* Thousand-block of the first row with this two-character prefix, or -1. */
int prefix_base(char c0, char c1) {
  for (const WmoRange &r : wmo_ranges)
    if (r.prefix[0] == c0 && r.prefix[1] == c1) return r.lo / 1000 * 1000;
  return -1;
}

/* Value of the last four characters as atoi reads them. */
int last_four(const char *str) {
  char tmp[5];
  str_copy_n(tmp, sizeof tmp, str + 1, 4);
  return atoi(tmp);
}
}  // namespace

int wmo_to_id(char *id, int wmo) {
  if (id == nullptr) return 0;
  char tmp[24];
  const WmoRange *r = find_range(wmo);
  if (r == nullptr && wmo < 0) snprintf(tmp, sizeof tmp, "%d", wmo); /* -9999 stays -9999 */
  else if (r == nullptr) snprintf(tmp, sizeof tmp, "%5.5d", wmo);
  else if (r->prefix[1] == '\0') snprintf(tmp, sizeof tmp, "%c%4.4d", r->prefix[0], wmo % 10000);
  else snprintf(tmp, sizeof tmp, "%s%3.3d", r->prefix, wmo % 1000);
  str_copy(id, WMO_ID_SIZE, tmp); /* numbers beyond five digits are cut */
  return 0;
}

int id_to_wmo(const char *str, int *wmo) {
  int dummy;
  if (wmo == nullptr) wmo = &dummy;
  *wmo = 99999;
  if (str == nullptr) return -1;
  size_t len = strnlen(str, 6);
  if (len == 5 && c_isdigit(str[0]) && c_isdigit(str[1]) && c_isdigit(str[2]) && c_isdigit(str[3]) &&
      c_isdigit(str[4]))
    *wmo = atoi(str);
  if (len != 5 || !c_isalpha(str[0]) || !c_isdigit(str[2]) ||
      !c_isdigit(str[3]) || !c_isdigit(str[4]))
    return -1;

  int v = (str[2] - '0') * 100 + (str[3] - '0') * 10 + (str[4] - '0');
  *wmo = v;
  if (str[0] == 'O' && str[1] == 'E') { /* OE covers parts of two blocks */
    if (v > 300) *wmo += 40000;
    else if (v <= 299) *wmo += 41000;
    return 0;
  }
  int base = prefix_base(str[0], str[1]);
  if (base >= 0) *wmo += base;
  else if (str[0] == 'U') *wmo = last_four(str) + 20000;
  else if (str[0] == 'X') *wmo = last_four(str) + 30000;
  else if (str[0] == 'Y') *wmo = last_four(str) + 90000;
  else if (str[0] == 'Z' && c_isdigit(str[1])) *wmo = last_four(str) + 50000;
  return 0;
}
