#ifndef DUVER_CTY_TOOL_H
#define DUVER_CTY_TOOL_H
/*
 * The station table: the stations of the station file that pass a priority
 * limit, the selection list of the resource "identifier" and an optional
 * map domain, kept in one keyed table per process under the identifier and
 * the five-digit WMO key ("%05d", or "b%05d" for a buoy), and looked up by
 * either. A station without a WMO number (99999 or -9999) takes its
 * identifier as second key, so a number lookup never finds it.
 *
 * Table kinds: 1 full CTY_data records; 2 compact CTY_locate records; 3 as
 * 2 with a third key, the position "%5.0f%6.0f" of ten times lat and lon.
 *
 * Results: 1 / 0 for found / not, a descriptor or 0 for the load, an index
 * or -1 for the selection test.
 */
#include "duver/cty_read.h"

struct Domain;
struct TAB_table;

constexpr int CTY_LOC_ID_LEN = 10;

/* The compact entry of table kinds 2 and 3. */
struct CTY_locate {
  char id[CTY_LOC_ID_LEN + 1]; /* identifier or WMO key, see CTY_set_id_type */
  int wmo;                     /* WMO number; -9999 missing */
  float x, y;                  /* projected position (lat, lon without a domain) */
  float el;                    /* elevation, m; -9999 missing */
  int pr;                      /* priority */
};

/* Called for every station entered when a block size is set, with the
 * station and its fresh, zeroed block. */
typedef int (*CTY_enter_fn)(CTY_data *station, void *block);

/* Loads the table from the station file name, kind 1, 2 or 3, for the map
 * domain dom (null: everywhere) and the priority limit prior (-9999: the
 * resource "stat_prior"). Replaces a table loaded before. The file's
 * descriptor (the file stays open), or 0 when it cannot be opened. */
int CTY_store(const char *name, int kind, const Domain *dom, int prior);
/* Looks id up in the loaded table: five digits or "b" and five digits by
 * WMO key, letter-any-three-digits by the WMO number it maps to, anything
 * else by identifier. Copies the entry (a CTY_data for kind 1, a
 * CTY_locate for kinds 2 and 3) into station and returns 1; 0 and station
 * untouched when not found or no table is loaded. */
int CTY_search(const char *id, void *station);
/* The loaded table, or null. */
TAB_table *CTY_get_table();
/* The table kind last loaded (0 none). */
int CTY_get_store();
/* The priority limit: resource "stat_prior", default 10. */
int CTY_get_prior();
/* Index of the first selection text of list the station satisfies, -1 for
 * none; 1 for an empty list. A text is terms joined by ":" that must all
 * hold: Name=, ST=xx, ST=xx_yy, ST xx, CN=, CN xx, ID=, RA<lat:lon:km,
 * P=/P</P>, Lat=/</>, Lon=/</>, Elev=/</>, WMO=text, WMO</WMO> (at most /
 * at least, inclusive). A text also holds when it is the station's
 * five-digit WMO number or identifier, or, longer than 4 characters, the
 * start of its name. Case is ignored. */
int CTY_data_cmp(int num, const char *const *list, const CTY_data *data);

/* Identifier rule of the compact kinds: 0 (default) the WMO key for
 * stations marked without identifier; 1 the identifier only for WMO 99999;
 * 2 the identifier, else the buoy key or wmo_to_id. 0. */
int CTY_set_id_type(int type);
/* Size of a caller block kept with every entry (0: none) and the function
 * that fills it. 0. */
int CTY_data_size(int size);
int CTY_enter_func(CTY_enter_fn func);
/* Frees the table and closes the station file; back to the start state. */
int CTY_reset();

#endif
