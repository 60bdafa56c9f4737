#ifndef DUVER_CALC_H
#define DUVER_CALC_H
/*
 * Derived meteorological quantities and small geometric calculations.
 *
 * Pure functions on single-precision values; temperatures in kelvin,
 * vapour pressure in millibars, wind speed in metres per second. An
 * argument out of range gives -9999.
 */

/* Saturation vapour pressure over water (mb) at t (K); 0 below 100 K,
 * -9999 below 0 K. */
float vapor_pr(float t);

/* Relative humidity (percent) from temperature and dew point (K). When
 * both are 100 or below they are taken as vapour pressures (mb) instead.
 * -9999 when either is 0 or below. */
float rel_hum(float t, float td);

/* Wind-chill temperature (K) for temp (K) and wind speed ws (m/s); never
 * above temp. -9999 when either is negative. */
float wind_chill_temp2(float temp, float ws);

/* Heat index, the apparent temperature (K), from temperature and dew point
 * (K). -9999 when either is negative or the dew point exceeds the
 * temperature. */
float heat_index(float temp, float dewp);

/* Great-circle distance (km) between two positions given in degrees. */
float calc_earth_dist(float lat1, float lon1, float lat2, float lon2);

#endif
