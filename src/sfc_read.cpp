#include "duver/sfc_read.h"
#include "duver/cdf.h"

int SFC_chktype(const char *) { return -1; }
int SFC_open(const char *, int, int *) { return -1; }
int SFC_putinfo(int, SFC_info *) { return -1; }
int SFC_getinfo(int, SFC_info *) { return -1; }
int SFC_write(int, const SFC_report *, int, int *) { return -1; }
int SFC_close(int) { return -1; }
