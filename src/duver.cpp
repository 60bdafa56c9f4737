#include "duver/mess.h"

int main() {
  MESS_print(M_MESS, "      %s\n\n", "SURFACE METAR/SA DATA CONVERSION PROGRAM");
  return 0;
}
