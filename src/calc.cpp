#include "duver/calc.h"

float vapor_pr(float) { return -9999.0f; }
float rel_hum(float, float) { return -9999.0f; }
float wind_chill_temp2(float, float) { return -9999.0f; }
float heat_index(float, float) { return -9999.0f; }
float calc_earth_dist(float, float, float, float) { return 0.0f; }
