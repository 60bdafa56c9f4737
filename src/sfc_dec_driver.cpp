/*
 * The conversion run: parameters, output file, input files, saving.
 */
#include "duver/sfc_dec.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "duver/cty_tool.h"
#include "duver/date.h"
#include "duver/datim.h"
#include "duver/files.h"
#include "duver/flag.h"
#include "duver/resrc.h"
#include "duver/sfc_read.h"
#include "duver/table.h"
#include "sfc_dec_internal.h"
#include "sfc_dec_merge.h"

using namespace sfc_dec_detail;

namespace {

/* Message levels of the run. */
constexpr M_type M_LIST = M_OUT3A;    /* listing lines */
constexpr M_type M_REPORT = M_OUT3C;  /* one trace per report */
constexpr M_type M_MERGE = M_DEBUGA;  /* merge decisions */

/* Report time window around the hour, minutes, unless "range" says else. */
constexpr int WINDOW_PRE = -15;
constexpr int WINDOW_POST = 4;
/* Merge level of "update" without a number: every value group. */
constexpr int UPDATE_ALL = 20;
/* The merge table: buckets. */
constexpr int MERGE_BUCKETS = 4000;

/* What happened to the reports of a run; the operator's summary. */
struct RunCounts {
  long read = 0;        /* reports the reader handed out */
  long filtered = 0;    /* left out by the identifier filter */
  long decoded = 0;     /* decoded to something */
  long undecoded = 0;   /* NIL, or neither METAR nor SA */
  long merged = 0;      /* duplicates and updates of a stored report */
  long lost = 0;        /* could not be entered in the merge table */
  long outside = 0;     /* observation time outside the window */
  long specials = 0;    /* specials while specials are off */
  long written = 0;     /* records written to the output */
  int files_read = 0;   /* input files opened and read */
  int files_failed = 0; /* input files that could not be opened or read */
};

struct RunState {
  int save_time = 1;         /* keep the time in text layouts */
  int save_spec = 0;         /* write specials too */
  int no_loc = 0;            /* load the station table in any case */
  int city = 0;              /* attach station data to every report */
  int update = 0;            /* merge level; 0 writes at once */
  int file_type = SFC_ZEL;   /* output type */
  int file_mode = 0;         /* 1 created, 2 appended to */
  int cvt_fd = -1;           /* output descriptor */
  int stat_num = 0;          /* record index of the next report written */
  bool out_failed = false;   /* a write to the output failed: stop */
  bool any_time = false;     /* the hour is unknown: no time window */
  int numid = 0;             /* identifier filter */
  char **ids = nullptr;
  std::vector<std::string> id_keys;           /* the listed identifiers, upper case */
  std::unordered_set<std::string_view> id_set; /* views into id_keys */
  /* Exact repeats: a hash of identifier and report text of every record
   * written while not merging, kept only when the summary is shown; the
   * repeats are counted once, at the summary. */
  std::vector<uint64_t> written_keys;
  uint64_t report_key = 0;
  bool key_valid = false;
  bool merging = false;      /* data_tbl was created */
  TAB_table data_tbl{};      /* merge table of SFC_report records */
  std::vector<std::string> texts; /* raw text of each entry of data_tbl, in its order,
                                     for the layouts that write it (cf, csv) */
  char outfile[FILE_NAME_LEN] = "";
  SFC_report rep{};          /* the report being decoded, reused */
  RunCounts n;
};
RunState Run;

/* Whole-word keyword test, case ignored. */
bool is_word(const char *item, const char *word) { return stricmp(item, word) == 0; }


/* Output keywords of the resource "output", in the order they are tried. */
struct OutputKind {
  const char *word;
  int type;
  const char *conv;
};
constexpr OutputKind OUTPUT_KINDS[] = {
    {"short", SFC_SHORT, "sfc_cvt_zel"}, {"zel3", SFC_ZEL3, "sfc_cvt_zel"},
    {"zel4", SFC_ZEL4, "sfc_cvt_zel"},   {"cdf1", SFC_CDF1, "sfc_cvt_cdf"},
    {"cdf2", SFC_CDF2, "sfc_cvt_cdf"},   {"zel", SFC_ZEL, "sfc_cvt_zel"},
    {"xml", SFC_XML, "sfc_cvt_xml"},     {"cdf", SFC_CDF2, "sfc_cvt_cdf"},
    {"quorix", SFC_QUORIX, "sfc_cvt_quorix"}, {"cf", SFC_CF, "sfc_cvt_cf"},
    {"csv", SFC_CSV, "sfc_cvt_csv"},
};

/* Prefixes of an "out_file" item: the type they select and the convention
 * used when no name follows. A name starts one character (the separator,
 * whatever it is) behind the prefix. "xml" takes no name. */
struct OutFilePrefix {
  const char *prefix;
  bool whole;
  int type;
  const char *conv;
};
constexpr OutFilePrefix OUT_FILE_PREFIXES[] = {
    {"short", false, SFC_SHORT, "sfc_cvt_zel"}, {"zel3", false, SFC_ZEL3, "sfc_cvt_zel"},
    {"zel4", false, SFC_ZEL4, "sfc_cvt_zel"},   {"xml", true, SFC_XML, "sfc_cvt_xml"},
    {"cdf1", false, SFC_CDF1, "sfc_cvt_cdf"},   {"cdf2", false, SFC_CDF2, "sfc_cvt_cdf"},
    {"zel", false, SFC_ZEL, "sfc_cvt_zel"},     {"cdf", false, SFC_CDF2, "sfc_cvt_cdf"},
    {"quorix", false, SFC_QUORIX, "sfc_cvt_quorix"},
    /* The later layouts take a name only behind ":", so that a file name
     * such as "cfg.txt" or "csvdata" is not read as a layout. */
    {"cf:", false, SFC_CF, "sfc_cvt_cf"},     {"cf", true, SFC_CF, "sfc_cvt_cf"},
    {"csv:", false, SFC_CSV, "sfc_cvt_csv"},  {"csv", true, SFC_CSV, "sfc_cvt_csv"},
};

bool is_text_type(int type) { return type >= SFC_SHORT && type <= SFC_ZEL; }

/* "a, b, c" of a table's words, for the messages about unknown words. */
template <typename Table, typename Word>
std::string word_list(const Table &table, Word word) {
  std::string out;
  for (const auto &row : table) {
    if (!out.empty()) out += ", ";
    out += word(row);
  }
  return out;
}

/* An out_file item that no prefix took is a file name; say so when it
 * looks meant as a layout: "xml" and a separator (xml takes no name), or
 * "word:rest" whose word is no layout. A ":X=value" key setting is not
 * such a word. */
void warn_out_file_item(const char *item) {
  for (const OutFilePrefix &p : OUT_FILE_PREFIXES) {
    size_t n = strlen(p.prefix);
    if (p.whole && str_starts_nocase(item, p.prefix) && item[n] != '\0' &&
        !c_isalnum(item[n])) {
      MESS_print(M_WARN,
                 "SFC_cvt_out_file: %s takes no file name: the output goes to the file "
                 "named %s, in the layout of -ou (give -ou %s -of name for %s in a file of "
                 "your choice)\n",
                 p.prefix, item, p.prefix, p.prefix);
      return;
    }
  }
  const char *colon = strchr(item, ':');
  if (colon == nullptr || colon - item < 2 || (colon[1] != '\0' && colon[2] == '=')) return;
  for (const char *q = item; q < colon; q++)
    if (!c_isalnum(*q)) return;
  MESS_print(M_WARN,
             "SFC_cvt_out_file: %.*s is no output layout (known: %s): the whole item %s is "
             "taken as the file name\n",
             static_cast<int>(colon - item), item,
             word_list(OUT_FILE_PREFIXES, [](const OutFilePrefix &p) { return p.prefix; }).c_str(),
             item);
}

/* netCDF files always carry positions, so they need the station table. */
bool needs_stations() {
  return Run.city || Run.file_type == SFC_CDF1 || Run.file_type == SFC_CDF2 ||
         Run.file_type == SFC_CF || Run.file_type == SFC_CSV;
}

/* Identifiers are compared without regard to case: upper case into a
 * buffer as long as any listed identifier, longer ones cannot match. */
constexpr size_t ID_KEY_MAX = 64;

bool upper_id(const char *id, char *buf, size_t *len) {
  size_t n = 0;
  for (; id[n] != '\0'; n++) {
    if (n >= ID_KEY_MAX) return false;
    buf[n] = c_toupper(id[n]);
  }
  *len = n;
  return true;
}

/* The identifier filter in a hash set: a list of thousands of stations
 * costs one look-up per report. */
void build_id_set() {
  Run.id_keys.clear();
  Run.id_set.clear();
  Run.id_keys.reserve(static_cast<size_t>(Run.numid));
  for (int i = 0; i < Run.numid; i++) {
    char buf[ID_KEY_MAX];
    size_t len;
    if (!upper_id(Run.ids[i], buf, &len)) continue;
    Run.id_keys.emplace_back(buf, len);
  }
  Run.id_set.reserve(Run.id_keys.size());
  for (const std::string &k : Run.id_keys) Run.id_set.insert(k);
}

/* The identifier filter: no filter, or the raw identifier is listed. */
bool selected(const char *id) {
  if (Run.numid == 0) return true;
  char buf[ID_KEY_MAX];
  size_t len;
  if (!upper_id(id, buf, &len)) return false;
  return Run.id_set.count(std::string_view(buf, len)) != 0;
}

/* FNV-1a over the identifier, the report kind and the report text: the
 * key of an exact repeat (same station, and the same text, time group
 * included). Feeds repeat a report in other collectives with other
 * spacing and with or without its "METAR" word; neither counts. */
uint64_t report_hash(const char *id, int type, const char *data) {
  constexpr uint64_t PRIME = 1099511628211ull;
  uint64_t h = 14695981039346656037ull;
  auto mix = [&h](unsigned char c) { h = (h ^ c) * PRIME; };
  for (const char *p = id; *p; p++) mix(static_cast<unsigned char>(*p));
  mix(0xFF); /* cannot occur in either text */
  mix(static_cast<unsigned char>(type));
  const char *p = data;
  while (*p == ' ') p++;
  if (str_starts(p, "METAR ") || str_starts(p, "SPECI ")) p += 6;
  bool blank = false;
  for (; *p; p++) {
    if (c_isspace(*p)) {
      blank = true;
      continue;
    }
    if (blank) mix(' ');
    blank = false;
    mix(static_cast<unsigned char>(*p));
  }
  return h;
}


/* Writes the station's codes, number and position into the report. */
void attach_station(SFC_report *rep) {
  CTY_data station;
  if (!CTY_search(rep->id, &station)) {
    MESS_print(M_REPORT, "Station not in database: %s\n", rep->id);
    return;
  }
  snprintf(rep->area + 2, sizeof rep->area - 2, " %2s %2s", station.state, station.region);
  rep->wmo = station.wmo;
  rep->lat = station.lat;
  rep->lon = station.lon;
  rep->elev = station.el;
  rep->prior = station.prior;
}

MergeIndex Merged;

/* Merges rep into the reports of its station held so far; a report that
 * none of them takes becomes a new entry. Nothing is written here. */
void merge_report(const char *id, SFC_report *rep, const char *text) {
  /* a table without records is a new one: forget the old index */
  if (Run.data_tbl.head_ptr == nullptr) Merged.clear();
  StationReports *st = Merged.candidates(id, rep);
  int nfound = static_cast<int>(Merged.found().size());
  bool placed = false;
  if (nfound > 0) MESS_print(M_MERGE, "FOUND: %d\n", nfound);
  for (int i = 0; i < nfound; i++) {
    const MergeSlot &slot = Merged.found()[static_cast<size_t>(i)];
    SFC_report *match = slot.rep;
    int code = SFC_compare(rep, match);
    if (code == 0) {
      MESS_print(M_MERGE, "%d-DUPLICATE\n", i);
      placed = true;
    } else if (code >= 3) {
      MESS_print(M_MERGE, "%d-UPDATE\n", i);
      SFC_print_line(M_MERGE, match);
      bool untimed = is_missing(match->time);
      SFC_update(match, rep, Run.update);
      if (untimed && !is_missing(match->time)) Merged.retime(*st, slot);
      placed = true;
    } else {
      MESS_print(M_MERGE, "%d-OTHER: %d\n", i, code);
      SFC_print_line(M_MERGE, match);
    }
  }
  if (placed) {
    Run.n.merged++;
  } else {
    MESS_print(M_MERGE, "ADDING\n");
    if (TAB_enter(&Run.data_tbl, rep, id) != 0) {
      MESS_print(M_WARN, "SFC_decode_file: Unable to add: %s\n", id);
      Run.n.lost++;
    } else {
      if (Run.file_type == SFC_CF || Run.file_type == SFC_CSV) Run.texts.emplace_back(text);
      Merged.add(st, id, static_cast<SFC_report *>(Run.data_tbl.last_ptr->data));
    }
  }
  SFC_print_line(M_LIST, rep);
}

/* Decodes one report text into Run.rep; false when nothing came of it. */
bool decode_report(char *data, int format, int bulletin) {
  SFC_report *rep = &Run.rep;
  SFC_initialize(rep);
  str_copy(rep->area, sizeof rep->area, "UN");
  SFC_bulletin from = SFC_raw_bulletin(format, bulletin);
  switch (format % 8) {
    case SFC_FMT_SA:
    case SFC_FMT_SA_SPECIAL:
      SFC_decode_SA_in(data, &from, SFC_get_table() ? SFC_table_station : nullptr, rep);
      break;
    case SFC_FMT_METAR:
    case SFC_FMT_SPECI: SFC_decode_METAR_in(data, &from, rep); break;
    default: break;
  }
  SFC_check_valid(rep);
  return rep->type != 0;
}

/* The kind of a file that cannot hold bulletins, from its first bytes
 * (netCDF, HDF5, compressed, a program), or null. Only files that can be
 * read again from the start are looked at; pipes and standard input are
 * taken as they come. Feeds may hold NUL bytes and control characters, so
 * those alone prove nothing. */
const char *binary_kind(FILE *f) {
  static const struct {
    const char *magic;
    size_t len;
    const char *kind;
  } kinds[] = {
      {"CDF\x01", 4, "a netCDF file"}, {"CDF\x02", 4, "a netCDF file"},
      {"CDF\x05", 4, "a netCDF file"}, {"\x89HDF\r\n\x1a\n", 8, "an HDF5 (netCDF-4) file"},
      {"\x1f\x8b", 2, "a gzip-compressed file"}, {"\x7f" "ELF", 4, "a program"},
      {"PK\x03\x04", 4, "a zip archive"},
  };
  if (f == stdin || fseek(f, 0, SEEK_SET) != 0) return nullptr;
  unsigned char head[8] = {};
  size_t got = fread(head, 1, sizeof head, f);
  if (fseek(f, 0, SEEK_SET) != 0) return nullptr;
  for (const auto &k : kinds)
    if (got >= k.len && memcmp(head, k.magic, k.len) == 0) return k.kind;
  return nullptr;
}

void print_summary() {
  const RunCounts &n = Run.n;
  if (!MESS_check(M_MESS)) return;
  MESS_print(M_MESS,
             "Summary: %d file%s read, %d unreadable; reports: %ld read, %ld decoded, "
             "%ld merged, %ld written; dropped: %ld NIL or undecodable, %ld outside the time "
             "window, %ld specials, %ld by the identifier filter",
             n.files_read, n.files_read == 1 ? "" : "s", n.files_failed, n.read, n.decoded,
             n.merged, n.written, n.undecoded, n.outside, n.specials, n.filtered);
  if (n.lost) MESS_print(M_MESS, ", %ld lost (no room to merge)", n.lost);
  if (Run.update == 0) {
    std::vector<uint64_t> &keys = Run.written_keys;
    std::sort(keys.begin(), keys.end());
    long repeats = static_cast<long>(keys.end() - std::unique(keys.begin(), keys.end()));
    MESS_print(M_MESS, "; %ld of the written are exact repeats (same station, time and text)",
               repeats);
  }
  MESS_print(M_MESS, "\n");
}

}  // namespace

int SFC_get_file_type() { return Run.file_type; }

void SFC_run_reset() {
  if (Run.merging) TAB_clear(&Run.data_tbl);
  if (Run.ids) free_parsed_array(Run.numid, Run.ids);
  Run = RunState();
  SFC_set_table(0);
}

const res_type SFC_RESOURCES[] = {
    RES_help,       RES_batch,      RES_message,   RES_file_path,  RES_data_path,
    RES_con_path,   RES_grid_path,  RES_raw_path,  RES_image_path, RES_watch_path,
    RES_text_path,  RES_model_path, RES_sat_path,  RES_city_file,  RES_stat_prior,
    RES_input,      RES_output,     RES_name_conv, RES_in_file,    RES_out_file,
    RES_file_param, RES_current,    RES_hour,      RES_num_hour,   RES_decode_hour,
    RES_identifier, RES_parameter,  RES_null};
const res_type SFC_POSITIONAL[] = {RES_filenames, RES_null};

int SFC_decode_params() {
  int argc = 0;
  char **argv = nullptr;
  RES_getvals("parameter", &argc, &argv);
  for (int i = 0; i < argc; i++) {
    const char *item = argv[i];
    if (is_word(item, "time")) {
      Run.save_time = 1;
    } else if (is_word(item, "notime")) {
      Run.save_time = 0;
    } else if (is_word(item, "spec")) {
      Run.save_spec = 1;
    } else if (is_word(item, "nospec")) {
      Run.save_spec = 0;
    } else if (is_word(item, "no_loc")) {
      Run.no_loc = 1;
    } else if (is_word(item, "pln")) {
      SFC_set_print(SFC_PRINT_PLN);
    } else if (is_word(item, "plns")) {
      SFC_set_print(SFC_PRINT_PLNS);
    } else if (is_word(item, "psyn")) {
      SFC_set_print(SFC_PRINT_PSYN);
    } else if (is_word(item, "pfull")) {
      SFC_set_print(SFC_PRINT_PFULL);
    } else if (is_word(item, "psimp")) {
      SFC_set_print(SFC_PRINT_PSIMP);
    } else if (str_starts_nocase(item, "range")) {
      /* range=-pre:post; the character behind "range" is a separator */
      int pre = WINDOW_PRE, post = WINDOW_POST;
      if (strlen(item) > 6) sscanf(item + 6, "%d:%d", &pre, &post);
      DATE_set_range(pre, post);
    } else if (is_word(item, "all")) {
      Run.update = 0;
    } else if (is_word(item, "dup")) {
      Run.update = -1;
    } else if (str_starts_nocase(item, "update")) {
      /* update=n; "update" alone, or without a number, merges everything */
      int level = UPDATE_ALL;
      if (strlen(item) > 7) sscanf(item + 7, "%d", &level);
      Run.update = level;
    } else if (is_word(item, "city")) {
      Run.city = 1;
    } else {
      MESS_print(M_WARN,
                 "SFC_decode_params: Unknown processing keyword %s (ignored); known: time, "
                 "notime, spec, nospec, no_loc, pln, plns, psyn, pfull, psimp, range=pre:post, "
                 "all, dup, update, update=n, city\n",
                 item);
    }
  }
  if (argv) free_parsed_array(argc, argv);
  return 0;
}

int SFC_cvt_out_file(const Date *date) {
  const char *conv = "sfc_cvt";
  Run.file_type = SFC_ZEL;

  int argc = 0;
  char **argv = nullptr;
  RES_getvals("output", &argc, &argv);
  for (int i = 0; i < argc; i++) {
    bool known = false;
    for (const OutputKind &k : OUTPUT_KINDS)
      if (is_word(argv[i], k.word)) {
        Run.file_type = k.type;
        conv = k.conv;
        known = true;
        break;
      }
    if (!known)
      MESS_print(M_WARN, "SFC_cvt_out_file: Unknown output layout %s (ignored); known: %s\n",
                 argv[i], word_list(OUTPUT_KINDS, [](const OutputKind &k) { return k.word; }).c_str());
  }
  /* conv points into OUTPUT_KINDS, not into the list freed here */
  if (argv) free_parsed_array(argc, argv);

  /* An out_file item names the type, the file or both. Its text outlives
   * the list only as a copy. */
  char name[FILE_NAME_LEN];
  str_copy(name, sizeof name, conv);
  RES_getvals("out_file", &argc, &argv);
  for (int i = 0; i < argc; i++) {
    const char *item = argv[i];
    const OutFilePrefix *hit = nullptr;
    for (const OutFilePrefix &p : OUT_FILE_PREFIXES)
      if (p.whole ? is_word(item, p.prefix) : str_starts_nocase(item, p.prefix)) {
        hit = &p;
        break;
      }
    const char *text = item;
    if (!hit) {
      warn_out_file_item(item);
    } else {
      Run.file_type = hit->type;
      size_t skip = strlen(hit->prefix);
      if (skip > 0 && hit->prefix[skip - 1] != ':') skip++; /* the separator */
      /* "zel:" with nothing behind the separator names no file either */
      text = strlen(item) > skip ? item + skip : hit->conv;
    }
    if (strlen(text) >= sizeof name) {
      MESS_print(M_WARN, "SFC_cvt_out_file: File name longer than %zu characters: %s\n",
                 sizeof name - 1, text);
      free_parsed_array(argc, argv);
      return -1;
    }
    str_copy(name, sizeof name, text);
  }
  if (argv) free_parsed_array(argc, argv);
  FILE_set_name(name);

  FLAG_set(FLAG_FILE_TYPE, Run.file_type);
  if (FILE_set_date(date, Run.outfile) != 0) return -1; /* too long a name: reported */

  Run.file_mode = FILE_overwrite(Run.outfile, 2);
  int fd;
  if (Run.file_mode == 1) {
    fd = SFC_out_open(Run.outfile, SFC_CREATE, &Run.file_type, date);
    if (fd != -1) MESS_print(M_MESS, "Creating output file: %s\n", Run.outfile);
  } else if (Run.file_mode == 2) {
    fd = SFC_out_open(Run.outfile, SFC_APPEND, &Run.file_type, date);
    if (fd != -1) MESS_print(M_MESS, "Appending to output file: %s\n", Run.outfile);
  } else {
    MESS_print(M_WARN, "SFC_cvt_out_file: Unable to overwrite converted data file\n");
    MESS_print(M_WARN,
               "SFC_cvt_out_file: %s exists and is kept: give -pf over to replace it, -pf app "
               "to append to it, or -pf use to keep it without this warning\n",
               Run.outfile);
    return SFC_OUT_KEPT;
  }
  return fd;
}

int SFC_save_report(int cvt_fd, SFC_report *report) {
  bool in_window = Run.any_time || DATE_chk_range(report->time) != 0;
  bool routine = Run.save_spec || (report->type & SFC_ROUTINE);
  bool good = in_window && routine;
  if (is_text_type(Run.file_type)) {
    if (!Run.save_time) report->time = MISSING;
  } else if (Run.file_type != SFC_XML && Run.file_type != SFC_QUORIX &&
             Run.file_type != SFC_CDF1 && Run.file_type != SFC_CDF2 &&
             Run.file_type != SFC_CF && Run.file_type != SFC_CSV) {
    return 0;
  }
  if (!good) {
    if (!in_window) Run.n.outside++;
    else Run.n.specials++;
    return 0;
  }
  /* cdf1 files are created empty: there is nothing to write */
  if (Run.file_type == SFC_CDF1) return 0;
  if (SFC_write(cvt_fd, report, 1, &Run.stat_num) != 0) {
    Run.out_failed = true;
    return -1;
  }
  Run.stat_num++;
  Run.n.written++;
  if (Run.key_valid) Run.written_keys.push_back(Run.report_key);
  return 0;
}

int SFC_decode_file(const char *filename) {
  errno = 0;
  /* closed however the conversion of it ends */
  FileHolder<FILE_close> in(FILE_open(filename, "r"));
  if (!in) {
    MESS_print(M_WARN, "SFC_decode_file: Unable to open file:%s: %s\n", filename,
               strerror(errno ? errno : ENOENT));
    Run.n.files_failed++;
    return -1;
  }
  if (SFC_out_is_input(in.get(), filename)) {
    Run.n.files_failed++;
    Run.out_failed = true;
    return -1;
  }
  MESS_print(M_MESS, "Processing file: %s\n", filename);
  if (const char *kind = binary_kind(in.get())) {
    /* its bytes would decode to junk records */
    MESS_print(M_WARN, "SFC_decode_file: No bulletin file:%s is %s: skipped\n", filename, kind);
    Run.n.files_failed++;
    return -1;
  }
  SFC_raw_new_file();

  char data[SFC_RAW_DATA + 1];
  char id[SFC_RAW_ID + 1];
  int format = 0;
  int bulletin = SFC_BULL_US;
  long found_before = Run.n.read + Run.n.filtered;
  while (!feof(in.get()) && !ferror(in.get()) && !Run.out_failed) {
    SFC_read_raw(in.get(), data, id, &format, &bulletin);
    /* Text with a format code of 0 or below is what is left at the end of
     * a file; no decoder takes it. */
    bool report = format > 0;
    if (!selected(id)) {
      if (report) Run.n.filtered++;
      continue;
    }
    MESS_print(M_REPORT, "DATA:%d:%d:%d:%s:%s\n", bulletin, format, SFC_get_prhour(), id,
               data);
    if (!report) continue;
    Run.n.read++;
    if (!decode_report(data, format, bulletin)) {
      Run.n.undecoded++;
      continue;
    }
    Run.n.decoded++;
    SFC_report *rep = &Run.rep;
    if (needs_stations()) attach_station(rep);
    if (Run.update == 0) {
      SFC_print_line(M_LIST, rep);
      Run.key_valid = MESS_check(M_MESS) != 0; /* only the summary counts repeats */
      if (Run.key_valid) Run.report_key = report_hash(id, rep->type, data);
      SFC_set_text(data);
      SFC_save_report(Run.cvt_fd, rep);
      SFC_set_text(nullptr);
      Run.key_valid = false;
    } else {
      merge_report(id, rep, data);
    }
  }
  if (ferror(in.get())) {
    MESS_print(M_WARN, "SFC_decode_file: Unable to read file:%s: %s\n", filename,
               strerror(errno ? errno : EIO));
    Run.n.files_failed++;
    return -1;
  }
  /* A pipe whose command failed gave no input, or only part of it. */
  int closed = FILE_close(in.release());
  if (closed != 0) {
    MESS_print(M_WARN, "SFC_decode_file: Unable to read file:%s: %s\n", filename,
               strchr(filename, '|') ? "the command failed" : strerror(errno ? errno : EIO));
    Run.n.files_failed++;
    return -1;
  }
  if (Run.n.read + Run.n.filtered == found_before)
    MESS_print(M_WARN, "SFC_decode_file: No bulletin or report found in file:%s\n", filename);
  Run.n.files_read++;
  return 0;
}

int SFC_decode_all() {
  DATE_set_range(WINDOW_PRE, WINDOW_POST);
  SFC_decode_params();

  const char *in_conv = RES_get("in_file");
  FILE_set_name(in_conv && *in_conv ? in_conv : "sfc_dat");
  FILE_save_name_conv();

  char filename[FILE_NAME_LEN] = "";
  if (FILE_get_file_only("Enter the surface filename: ", filename) < 0) return SFC_RUN_NO_INPUT;

  Date file_date, date;
  FILE_get_date(&file_date);
  /* Without an hour there is no window to test report times against;
   * rather than drop every report, keep them all and say so. */
  if (file_date.hour == DATE_MISSING && !RES_get("decode_hour")) {
    Run.any_time = true;
    MESS_print(M_WARN,
               "SFC_decode_all: No date in the input file name %s: every report is kept "
               "whatever its time (give the hour as name#yyyymmddhh or with -ho "
               "#yyyymmddhh)\n",
               filename);
  }
  DATE_set_datim(&file_date);
  DATE_get_datim(&date);
  FILE_reset_time();

  SFC_info info{};
  info.date = date;
  info.cmdline = nullptr;
  info.num_stat = 0;

  SFC_out_note_input(filename);
  Run.cvt_fd = SFC_cvt_out_file(&date);
  if (Run.cvt_fd == SFC_OUT_KEPT) return SFC_RUN_OK;
  if (Run.cvt_fd == -1) return SFC_RUN_OUTPUT_FAILED;
  DATE_make_label(&date, info.datim);

  int status = SFC_RUN_OK;
  if (Run.file_mode == 2) {
    if (SFC_getinfo(Run.cvt_fd, &info) < 0) {
      MESS_print(M_WARN, "SFC_decode_all: Unable to read the header of %s\n", Run.outfile);
      status = SFC_RUN_OUTPUT_FAILED;
    }
    /* text files cannot tell how many reports they hold */
    Run.stat_num = info.num_stat > 0 ? info.num_stat : 0;
  } else {
    if (SFC_putinfo(Run.cvt_fd, &info) != 0 && Run.file_type != SFC_CDF1) {
      MESS_print(M_WARN, "SFC_decode_all: Unable to write the header of %s\n", Run.outfile);
      status = SFC_RUN_OUTPUT_FAILED;
    }
    Run.stat_num = 0;
  }
  if (status != SFC_RUN_OK) {
    SFC_close(Run.cvt_fd);
    return SFC_out_end(status);
  }

  MESS_print(M_OUT2, "DATE: ");
  MESS_print(M_MESS, "%s\n", info.datim);

  if (needs_stations() || Run.no_loc) {
    CTY_store("sao.cty", 1, nullptr, 10);
    if (CTY_get_table()) SFC_set_table(1);
  }

  Run.numid = 0;
  const char *ident = RES_get("identifier");
  if (ident) {
    MESS_print(M_MESS, "Searching for: %s...\n", ident);
    RES_getvals("identifier", &Run.numid, &Run.ids);
    build_id_set();
  } else {
    MESS_print(M_MESS, "Converting data...\n");
  }

  if (Run.update != 0) {
    if (TAB_create(&Run.data_tbl, MERGE_BUCKETS, sizeof(SFC_report), 1) == 0) {
      Run.merging = true;
    } else {
      /* without a table every report goes out as it comes */
      MESS_print(M_WARN, "SFC_decode_all: Unable to create the merge table\n");
      Run.update = 0;
    }
  }

  SFC_print_line(M_LIST, nullptr);

  FILE_restore_name_conv();
  FILE_set_filename(filename);
  FILE_first(&file_date);
  char name[FILE_NAME_LEN];
  int next;
  while (!Run.out_failed && (next = FILE_get_next(name)) != 0) {
    if (next < 0) { /* a name that could not be made: reported */
      Run.n.files_failed++;
      continue;
    }
    SFC_decode_file(name);
  }

  if (Run.ids) free_parsed_array(Run.numid, Run.ids);
  Run.ids = nullptr;
  Run.numid = 0;

  if (Run.update != 0) {
    MESS_print(M_OUT1, "Saving stations...\n");
    TAB_first(&Run.data_tbl);
    for (size_t k = 0; !Run.out_failed; ++k) {
      SFC_report *rep = static_cast<SFC_report *>(TAB_next(&Run.data_tbl));
      if (!rep) break;
      SFC_print_line(M_LIST, rep);
      /* a record keeps the text of the report that opened it */
      SFC_set_text(k < Run.texts.size() ? Run.texts[k].c_str() : "");
      SFC_save_report(Run.cvt_fd, rep);
    }
  }

  if (Run.merging) TAB_clear(&Run.data_tbl);
  Run.merging = false;
  Run.texts.clear();
  SFC_set_text(nullptr);
  if (SFC_close(Run.cvt_fd) != 0) Run.out_failed = true;
  if (Run.out_failed) Run.n.written = SFC_records_kept(Run.n.written);
  print_summary();

  if (Run.out_failed) return SFC_out_end(SFC_RUN_OUTPUT_FAILED);
  if (Run.n.files_read == 0) {
    MESS_print(M_WARN, "SFC_decode_all: Not one input file could be read\n");
    return SFC_out_end(SFC_RUN_NO_INPUT);
  }
  return SFC_out_end(SFC_RUN_OK);
}
