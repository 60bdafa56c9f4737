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

int SFC_initialize(SFC_report *report);
int SFC_check_valid(SFC_report *rep);

#endif
