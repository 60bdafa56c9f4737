#ifndef DUVER_REGION_H
#define DUVER_REGION_H
/*
 * Regions: a plot or grid domain written as one comma-separated text
 * (projection with parameters, centre, grid size, spacing, any of them left
 * out), or a named region from the built-in list or a region file, or a
 * station whose position becomes the centre. Decoding fills a Domain, sets
 * run flag 5 and the station priority used when stations are selected.
 *
 * State: the region menu read from a region file and the station priority.
 * Results: as noted on each function.
 */
#include <cstddef>

#include "duver/maptran.h"

/* Field codes of a template (DOM_set_params); 0 ends a template. */
constexpr int DOM_F_PROJ = 1;
constexpr int DOM_F_PLON = 3;
constexpr int DOM_F_STATION = 4;
constexpr int DOM_F_CLAT = 5;
constexpr int DOM_F_CLON = 6;
constexpr int DOM_F_NX = 7;
constexpr int DOM_F_NY = 8;
constexpr int DOM_F_DX = 9;
constexpr int DOM_F_DY = 10;
constexpr int DOM_F_NAME = 11;

/* Projection codes beyond the map projections of maptran.h. */
constexpr int DOM_PROJ_ZOOM = 50;
constexpr int DOM_PROJ_SIZE = 51;
constexpr int DOM_PROJ_UNKNOWN = -1;

constexpr int DOM_MENU_SIZE = 20;       /* entries of the region menu */
constexpr int DOM_MENU_NAME_LEN = 20;   /* characters of a menu name */
constexpr int DOM_MENU_ABBR_LEN = 5;    /* characters of a menu abbreviation */
constexpr size_t DOM_LINE_LEN = 500;    /* characters of a region-file line */
constexpr size_t DOM_STR_LEN = DOM_LINE_LEN + 1; /* buffer for a domain text */
constexpr const char *DOM_DEF_FILE = "zel.reg";

/* One entry of the region menu. */
struct MENU_item {
  char name[DOM_MENU_NAME_LEN + 1]; /* null name (empty) ends the menu */
  char abbr[DOM_MENU_ABBR_LEN + 1];
  int index;                        /* the number field of the region file */
  int disp;
};

/* Every float and proj, nx, ny to -9999, ellipse 0. 0. */
int DOM_init(Domain *domain);
/* Decodes str into domain: 1 numeric specification, 2 named region, -1
 * nothing fits, -9999 for a null, empty or "miss" text. Sets run flag 5 to
 * the result and the station priority. */
int DOM_decode(const char *str, Domain *domain);
/* Fills domain from paramc items against the template of field codes
 * i1..i8 (ending at the first 0): 0 when they fit, -1 when the item count
 * differs from the template length, else the code of the failing item. */
int DOM_set_params(int paramc, const char *const *paramv, Domain *domain, int i1, int i2 = 0,
                   int i3 = 0, int i4 = 0, int i5 = 0, int i6 = 0, int i7 = 0, int i8 = 0);
/* Projection code of a keyword (prefix, any case); -1 unknown or null. */
int DOM_proj_str(const char *proj);
/* 1 and domain filled for a built-in region name, else 0. */
int DOM_get_def_region(const char *name, Domain *domain);
/* Domain text of abbr (first line for a null or empty abbr) in the region
 * file, copied into domstr (size bytes, always terminated). 1 found, 0
 * not. */
int DOM_search_file(const char *file, const char *abbr, char *domstr, size_t size);
/* Fills the region menu from a region file. 1, or 0 when it cannot be
 * opened. */
int DOM_read_menu(const char *file);
/* The menu and the number of entries in use (one past the last kept). */
const MENU_item *DOM_get_menu(int *num_regs);

/* Station priority from the vertical extent of a domain, then adjusted by
 * the resource "stat_prior". 0. */
int DOM_set_base_prior(float size);
int DOM_get_prior();
int DOM_set_prior(int prior);

/* Back to the start-up state (tests). */
void DOM_reset();

#endif
