#ifndef DUVER_MAPTRAN_H
#define DUVER_MAPTRAN_H
/*
 * Map transforms: one current map domain per process, the projection of
 * latitude/longitude onto its plane and the test whether a projected point
 * falls on (or near) the domain's grid.
 *
 * Projected coordinates are in hundreds of kilometres for the map
 * projections (degrees for latitude/longitude). Without a current domain
 * the projection is "none": positions pass through unchanged and every
 * point is inside.
 */

/* Projection codes of Domain.proj. */
constexpr int MAP_NONE = -9999;
constexpr int MAP_POLAR_STEREO = 1;
constexpr int MAP_LATLON = 2;
constexpr int MAP_MERCATOR = 3;
constexpr int MAP_LAMBERT = 4;
constexpr int MAP_ORTHOGRAPHIC = 5;
constexpr int MAP_GNOMONIC = 6;
constexpr int MAP_MOLLWEIDE = 7;
constexpr int MAP_AZIM_EQUAL_AREA = 8;
constexpr int MAP_SATELLITE = 9;
constexpr int MAP_PIXEL = 99;

/* A map domain; -9999 marks a value that is not set. */
struct Domain {
  int proj;        /* projection code, -9999 none */
  float plat;      /* reference latitude, degrees */
  float plon;      /* reference longitude, degrees */
  float param[5];  /* further projection parameters */
  float clat;      /* centre latitude, degrees (south negative) */
  float clon;      /* centre longitude, degrees (west negative) */
  float dx, dy;    /* grid spacing, projected units */
  int nx, ny;      /* number of grid points */
  int ellipse;     /* 1: ellipsoidal form of the projection */
};

/* Projected extent of the current grid. */
struct MAP_limits {
  float x_min, x_max, y_min, y_max;
};

/* Makes dom current (a copy is kept) and computes the grid limits;
 * returns 0. A null dom switches to projection "none" and returns -1. */
int MAP_domain(const Domain *dom);
/* Recomputes the grid limits from the current domain; returns 0. */
int MAP_set_limits();
/* Projects (lat, lon) in degrees to (x, y); returns 1, or 0 when the point
 * is not visible under the projection (x and y are then -9999). */
int MAP_tran(float *x, float *y, float lat, float lon);
/* MAP_tran of the current domain's centre. */
int MAP_tran_center(float *x, float *y);
/* 1 when (x, y) lies on the grid or within three grid spacings of it, else
 * 0; always 1 under projection "none". */
int MAP_in_grid_domain(float x, float y);

/* The current domain and limits (copies), for callers that draw or test. */
Domain MAP_get_domain();
MAP_limits MAP_get_limits();
/* Back to the start-up state: projection "none", default constants. */
void MAP_reset();

#endif
