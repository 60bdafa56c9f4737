/*
 * The decoders as the run has always called them: the bulletin context
 * taken from the reader's last heading and, while the station table is in
 * use, the SA decoder given a lookup into it. The decoders themselves see
 * only what they are given.
 */
#include "duver/sfc_dec.h"

#include "duver/cty_tool.h"

namespace {
int use_table = 0; /* the station table is loaded for this run */
}

int SFC_set_table(int value) {
  use_table = value;
  return 1;
}

int SFC_get_table() { return use_table; }

int SFC_table_station(const char *id, CTY_data *station) {
  /* a table of compact entries holds no state or country */
  return CTY_get_store() == 1 && CTY_search(id, station) ? 1 : 0;
}

int SFC_decode_METAR(char *data, int format, int bulletin, SFC_report *report) {
  SFC_bulletin from = SFC_raw_bulletin(format, bulletin);
  return SFC_decode_METAR_in(data, &from, report);
}

int SFC_decode_SA(const char *data, int format, int bulletin, SFC_report *report) {
  SFC_bulletin from = SFC_raw_bulletin(format, bulletin);
  return SFC_decode_SA_in(data, &from, SFC_get_table() ? SFC_table_station : nullptr, report);
}
