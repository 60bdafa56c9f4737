#ifndef DUVER_SFC_TOOL_H
#define DUVER_SFC_TOOL_H
/*
 * The surface report record: the one in-memory form of a decoded surface
 * observation, and the header of a converted surface file.
 *
 * Missing values: -9999 in integer fields, -9999.0 in real fields, a blank
 * in one-character code fields, an empty text in text fields.
 */
#include "duver/date.h"
#include "duver/mess.h"

constexpr int MISSING = -9999;
constexpr float MISSING_F = -9999.0f;
inline bool is_missing(float v) { return v == MISSING_F; }
inline bool is_missing(int v) { return v == MISSING; }

/* Report kind bits of SFC_report.type. */
constexpr int SFC_ROUTINE = 1; /* METAR, SA, SM */
constexpr int SFC_SPECIAL = 2; /* SPECI, SP; 3 = RS */
constexpr int SFC_MARKED = 4;
/* Flag bits of SFC_report.flag. */
constexpr int SFC_PRECISE_T = 1; /* t, td from the precise remark group */

struct SFC_report {
  char id[11];          /* station identifier as reported */
  char area[11];        /* kind tag, then " ss rr" state and region */
  int type;             /* kind bits */
  int wmo;              /* WMO block and station number */
  float lat;            /* degrees north */
  float lon;            /* degrees east as the station table gives it */
  float elev;           /* metres */
  int prior;            /* station priority */
  int time;             /* hhmm UTC, 0..2400 */
  float cld_height[5];  /* feet above ground, lowest layer first */
  char cld_cover[5];    /* cover codes, not terminated */
  int num_cld;          /* layers held, 0..5 */
  float vis;            /* statute miles */
  char weather[21];     /* present-weather text */
  float pmb;            /* sea-level pressure, mb */
  float t;              /* deg F */
  float td;             /* deg F */
  float w_dir;          /* degrees, 0 calm or variable */
  float w_spd;          /* knots */
  float w_gust;         /* knots */
  float alt;            /* altimeter, inches of mercury */
  int ptend_t;          /* tendency characteristic, code 0200 */
  float ptend;          /* 3-hour change, mb */
  float rain1;          /* inches */
  float rain3;          /* inches */
  float rain6;          /* inches */
  float rain12;         /* inches */
  float rain24;         /* inches */
  float rain;           /* inches over rain_per hours */
  int rain_per;         /* hours */
  char cld_low;         /* amount of low cloud */
  char cld_type[3];     /* low, middle, high type codes, not terminated */
  float max_t;          /* 24-hour maximum, deg F */
  float min_t;          /* 24-hour minimum, deg F */
  float max6_t;         /* 6-hour maximum, deg F */
  float min6_t;         /* 6-hour minimum, deg F */
  float scover;         /* snow depth, inches */
  float solar;          /* sunshine, minutes */
  float sst;            /* sea-surface temperature, deg C */
  float wav_per;        /* seconds */
  float wav_hgt;        /* metres */
  char comment[100];    /* remarks text */
  int flag;             /* quality flag bits */
};

/* Header of a converted surface file. */
struct SFC_info {
  char datim[40];       /* date label of the file's hour */
  char file[20];        /* file tag, not used by this program */
  char *cmdline;        /* command line to record; always null here */
  Date date;            /* the file's observation hour */
  int num_stat;         /* reports already in the file, -9999 unknown */
};

/* Sets every field of report to its missing/default value; returns 0. */
int SFC_initialize(SFC_report *report);
/* Replaces implausible values of rep by the missing value; never rejects
 * the record and prints nothing. Returns 0. */
int SFC_check_valid(SFC_report *rep);

/*
 * Merging of repeated reports.
 *
 * SFC_compare returns the code of the first field group in which the new
 * report rep1 and the stored report rep2 differ (0: none, i.e. a duplicate;
 * 1 kind, 2 time: another observation; 3 and above: the same observation
 * with other content). A missing value differs from nothing, except for the
 * 3-, 6-, 12- and 24-hour precipitation amounts. Each difference found is
 * traced at SFC_MERGE_TRACE (out4 d).
 *
 * SFC_update merges the new report rep2 into the stored record rep1: the
 * field groups whose compare code is lev or less take rep2's present
 * values; the comment is replaced only while lev is 16 or less. Returns 0.
 */
constexpr M_type SFC_MERGE_TRACE = M_OUT4D;
int SFC_compare(const SFC_report *rep1, const SFC_report *rep2);
int SFC_update(SFC_report *rep1, const SFC_report *rep2, int lev);

/*
 * Report listings, printed through the message system at the caller's
 * level. Layouts (SFC_set_print): 1 "plns" two lines per report, 2 "pln"
 * one line with humidity (the default), 3 "pfull" a labelled block, 4 "psyn"
 * station-plot order, 5 "psimp" a short line with words.
 */
constexpr int SFC_PRINT_PLNS = 1;
constexpr int SFC_PRINT_PLN = 2;
constexpr int SFC_PRINT_PFULL = 3;
constexpr int SFC_PRINT_PSYN = 4;
constexpr int SFC_PRINT_PSIMP = 5;
/* Chooses the listing layout; returns 0. */
int SFC_set_print(int type);
/* Prints report in the current layout at level, or the layout's header
 * lines when report is null; nothing when level is off. Returns 0. */
int SFC_print_line(M_type level, const SFC_report *report);
/* Prints the labelled "pfull" block of report at level 15 whatever the
 * listing level; -1 for a null report, else 0. */
int SFC_print_report(const SFC_report *report);
/* Back to the default layout and a listing not yet set up (tests). */
void SFC_print_reset();

/* ---- Describing a record ---- */

/* One line naming every field of report that holds a value, in record
 * order ("KXYZ ME type=1 time=1756 cld=F25000 vis=10 ... comment=\"AO2 \""),
 * into buf of size bytes (cut to fit, always terminated). Returns its
 * length. */
int SFC_describe(const SFC_report *report, char *buf, int size);

#endif
