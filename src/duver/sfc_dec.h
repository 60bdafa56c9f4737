#ifndef DUVER_SFC_DEC_H
#define DUVER_SFC_DEC_H
/*
 * Raw bulletin reader and report decoders.
 *
 * The reader splits a raw feed file (bulletins under WMO "SAUS70 KWBC
 * 121800" or "** ..." headings, framed by SOH/ETX, reports of one or more
 * lines closed by "=") into single reports. It keeps, for the whole run, the
 * bulletin time of the last heading, the collective kind announced by a line
 * "METAR" or "SPECI", and one look-ahead line (the line read last and not yet
 * consumed).
 *
 * Format codes (the kind of report a line starts):
 *   -1 no part of a report (empty line, heading, collective heading)
 *    0 continuation text, or text that starts nothing
 *    1 SA-family routine report   4 SA-family special report
 *    2 METAR                      5 SPECI
 * The caller dispatches on format % 8: 1, 4 to the SA decoder, 2, 5 to the
 * METAR decoder.
 *
 * Bulletin classes (national practice of a bulletin's reports):
 *   0 United States, 1 Canada, 2 Mexico, 9 other or not known.
 */
#include <cstdio>

#include "duver/resrc.h"
#include "duver/sfc_tool.h"

/* Longest raw line taken at once; longer lines come in pieces. */
constexpr int SFC_RAW_LINE = 160;
/* Longest report text; the caller's buffer holds SFC_RAW_DATA + 1 bytes. */
constexpr int SFC_RAW_DATA = 250;
/* Longest identifier or report-type token; buffers hold SFC_RAW_ID + 1. */
constexpr int SFC_RAW_ID = 9;

/* Format codes, as the comment above describes. */
enum SFC_format_code : int {
  SFC_FMT_NONE = -1,      /* no part of a report */
  SFC_FMT_TEXT = 0,       /* continuation, or text that starts nothing */
  SFC_FMT_SA = 1,         /* SA-family routine report */
  SFC_FMT_METAR = 2,
  SFC_FMT_SA_SPECIAL = 4, /* SA-family special report */
  SFC_FMT_SPECI = 5,
};

/* Bulletin classes. */
constexpr int SFC_BULL_US = 0;
constexpr int SFC_BULL_CANADA = 1;
constexpr int SFC_BULL_MEXICO = 2;
constexpr int SFC_BULL_OTHER = 9;

/* ---- Raw bulletin reader ---- */

/* Reads the next report of ifile: its text as one line into data (at most
 * SFC_RAW_DATA characters, closing "=" and control bytes blanked, ending in a
 * blank), its identifier into id, its format code into *format; a heading
 * or the identifier of a METAR in an unclassed bulletin may change
 * *bulletin (keep it per file, 0 when the file is opened). At the end of the
 * file the text is whatever was left, with a format code of 0 or -1.
 * Returns -1 when the file is at its end after this report, else 0; a report
 * still waiting on a last line without line feed keeps the stream from
 * reporting end of file until it has been handed out. */
int SFC_read_raw(FILE *ifile, char *data, char *id, int *format, int *bulletin);
/* Classifies one cleaned line; the first token (or the one after a "METAR",
 * "SPECI" or "LWIS" keyword and an optional "COR") goes into id, the next
 * into rep_type, each at most SFC_RAW_ID characters. Returns the format code. */
int SFC_chk_type(const char *line, char *id, char *rep_type);
/* Looks at one raw line for a bulletin heading; on one, sets *bulletin and
 * the bulletin time. Returns 0 for an empty line, else 1. */
int SFC_chk_locate(const char *data, int *bulletin);

/* Forgets the look-ahead line; call when a new input file is opened (a file
 * read to its end leaves none behind anyway). */
int SFC_raw_new_file();
/* Puts the whole reader state back to its start: no look-ahead, bulletin
 * time 0, no collective kind. */
int SFC_raw_reset();
/* Bulletin time (hhmm) of the last heading seen; the default report time. */
int SFC_get_prhour();

/* ---- What a decoder is given ---- */

/* The report's place in the feed, as the reader handed it out: all a
 * decoder knows of its bulletin. */
struct SFC_bulletin {
  int format;   /* the reader's format code (5 marks a special) */
  int bulletin; /* bulletin class */
  int time;     /* bulletin time, hhmm: the default report time, and what
                   decides between 3- and 6-hour precipitation */
};
/* The context of a report the reader has just handed out: format and
 * class as given, the time of the last heading. */
SFC_bulletin SFC_raw_bulletin(int format, int bulletin);

/* Looks a station up for the SA decoder: 1 with its entry in *station, 0
 * when it is not known (station then untouched). */
struct CTY_data;
typedef int (*SFC_station_lookup)(const char *id, CTY_data *station);
/* The lookup into the loaded station table (not found when no table of
 * full entries is loaded). */
int SFC_table_station(const char *id, CTY_data *station);

/* ---- METAR/SPECI decoder ---- */

/* Decodes one METAR or SPECI report text (writable: "0VC" sky groups are
 * corrected in place) into report, which the caller has initialised.
 * from gives the reader's format code (5 marks a special), the bulletin
 * class (0 and 1 enable the national remark groups) and the bulletin time
 * (the report time unless the report gives one; it chooses between 3- and
 * 6-hour precipitation). Returns -1 for a NIL report or one without a
 * four-character station identifier (type 0), else 0. */
int SFC_decode_METAR_in(char *data, const SFC_bulletin *from, SFC_report *report);
/* The same with the reader's context: SFC_raw_bulletin(format, bulletin). */
int SFC_decode_METAR(char *data, int format, int bulletin, SFC_report *report);

/* Screening of pattern tries by their first byte, on by default: a try
 * that cannot fit there is answered without running the scanner. It
 * changes no result, only the speed (and is off while the scanner's own
 * trace level is on). Returns the previous setting. */
int SFC_decode_fast(int on);

/* ---- Remarks text ---- */

/* Appends string and one blank to report->comment, cut at 99 characters. 0. */
int SFC_add_remarks(SFC_report *report, const char *string);
/* Appends the first sects blank-separated words of ptr to the comment (words
 * longer than 20 characters are split). 0. */
int SFC_add_remark_sections(SFC_report *report, const char *ptr, int sects);

/* One cover code and one base height (feet, -9999 missing) summarising the
 * cloud layers of report, for outputs with a single cloud column. Returns
 * -1 when the report has 0 or 1 layers (cover and height are then those of
 * the one layer, or ' ' and -9999), else 0. */
int WX_set_cloud(const SFC_report *report, char *cover, float *hght);

/* SA, SP and RS reports. */

/* Decodes one surface-airways report (types SA, SP, RS, SM) into report,
 * which the caller has initialised. from gives the reader's format code,
 * the bulletin class and the bulletin time (it chooses between 3- and
 * 6-hour amounts and reads bare extremes); a station that lookup finds
 * (null: no lookup) overrides the class by its country. Values come in
 * reported units and are brought to the record's units at the end. Returns
 * -1 when the text does not begin with an identifier and a type word, else
 * 0. The text is only read. */
int SFC_decode_SA_in(const char *data, const SFC_bulletin *from, SFC_station_lookup lookup,
                     SFC_report *report);
/* The same with the reader's context, SFC_raw_bulletin(format, bulletin),
 * and, when the station table is in use (see SFC_set_table), a lookup
 * into it (SFC_table_station). */
int SFC_decode_SA(const char *data, int format, int bulletin, SFC_report *report);


/* ---- The conversion run ---- */

/*
 * One run converts the input files of one observation hour into one output
 * file: parameters, the hour and the report time window, the output file
 * (created or appended to), every input file and report, the merged
 * reports at the end. Settings live in module state for the whole run.
 */

/* Exit statuses of a run (SFC_decode_all). A refused overwrite is a
 * normal end. */
constexpr int SFC_RUN_OK = 0;
constexpr int SFC_RUN_OUTPUT_FAILED = 1; /* output not created, read or written */
constexpr int SFC_RUN_NO_INPUT = 2;      /* not one input file could be read */
constexpr int SFC_RUN_BAD_SETTING = 3;   /* a setting could not be used (RES_bad_values) */

/* The resources the conversion program accepts, in the order of its help,
 * and its positional one (every positional argument is an input file name);
 * both end with RES_null. */
extern const res_type SFC_RESOURCES[];
extern const res_type SFC_POSITIONAL[];

/* Reads the resource "parameter" (time, notime, spec, nospec, no_loc, pln,
 * plns, pfull, psyn, psimp, range=-pre:post, all, dup, update[=n], city).
 * Returns 0. */
int SFC_decode_params();
/* Runs the whole conversion. Returns the run's exit status (above). */
int SFC_decode_all();
/* Chooses the output type and name from the resources "output" and
 * "out_file" for date, decides between creating and appending, and opens
 * the file. The descriptor; -1 when it could not be opened (message
 * printed); SFC_OUT_KEPT when the existing file is to be kept. */
constexpr int SFC_OUT_KEPT = -2;
int SFC_cvt_out_file(const Date *date);
/* Converts one raw input file. 0, or -1 when it cannot be opened or read. */
int SFC_decode_file(const char *filename);
/* Writes report when its time lies in the window and it is routine or
 * specials are saved; text layouts lose the time with "notime". 0, or -1
 * when the write failed. */
int SFC_save_report(int cvt_fd, SFC_report *report);
/* The output file type of the run (4 "zel" until chosen). */
int SFC_get_file_type();
/* Whether the station table is loaded for this run; the SA decoder is
 * given a lookup into it when it is. SFC_set_table returns 1. */
int SFC_set_table(int value);
int SFC_get_table();
/* Back to the start of a run: settings, counters, merge table (tests). */
void SFC_run_reset();

#endif
