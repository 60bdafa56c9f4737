#include "duver/sfc_tool.h"

int SFC_initialize(SFC_report *) { return 0; }
int SFC_check_valid(SFC_report *) { return 0; }
