#include "duver/sfc_dec.h"

int SFC_read_raw(FILE *, char *data, char *id, int *format, int *) {
  if (data) data[0] = '\0';
  if (id) id[0] = '\0';
  if (format) *format = -1;
  return -1;
}

int SFC_chk_type(const char *, char *id, char *rep_type) {
  if (id) id[0] = '\0';
  if (rep_type) rep_type[0] = '\0';
  return -1;
}

int SFC_chk_locate(const char *, int *) { return 0; }

int SFC_raw_new_file() { return 0; }

int SFC_raw_reset() { return 0; }

int SFC_get_prhour() { return 0; }

int SFC_decode_METAR(char *, int, int, SFC_report *) { return 0; }

int SFC_add_remarks(SFC_report *, const char *) { return 0; }

int SFC_add_remark_sections(SFC_report *, const char *, int) { return 0; }
