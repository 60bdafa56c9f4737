/*
 * Map transforms over one current domain.
 *
 * Projected coordinates are in hundreds of kilometres (the unit of the
 * earth radius below). Constants that depend on the domain are computed on
 * the first projection after a domain change; xfactor (and sat_ratio for
 * the satellite view) at -9999 marks them stale.
 */
#include "duver/maptran.h"

#include <cmath>

namespace {

// Sentinel for unset domain fields and stale cached constants; it is always tested by exact
// equality.
constexpr float MISS = -9999.0f;
constexpr double DEG2RAD = 0.017453292519943334;
constexpr double PI = 3.14159265358979323846;

/* Margin around the grid, in grid spacings, inside which points count. */
constexpr float GRID_MARGIN = 3.0f;

// With proj at MAP_NONE, MAP_tran passes latitude and longitude straight through as x and y until
// MAP_domain installs a domain.
Domain initial_domain() {
  Domain d{};
  d.proj = MAP_NONE;
  d.nx = d.ny = -9999;
  d.plat = d.plon = MISS;
  d.param[0] = MISS;
  d.clat = d.clon = MISS;
  d.dx = d.dy = MISS;
  d.ellipse = 0;
  return d;
}

struct State {
  Domain domain = initial_domain();
  MAP_limits limits = {MISS, MISS, MISS, MISS};
  float earth_rad = 63.7122f;   /* sphere radius */
  float earth_maj = 63.781368f; /* ellipsoid semi-major axis */
  float earth_min = 63.567520f; /* ellipsoid semi-minor axis */
  float sat_rad = 421.64f;      /* geostationary orbit radius */
  float tlat1 = 30.0f, tlat2 = 60.0f;
  float xfactor = MISS, yfactor = MISS, mult = 0.0f, scale = 0.0f;
  float sat_ratio = MISS, earth_ratio = 0.0f, earth_ratio2 = 0.0f;
  float sat_rad2 = 0.0f, sat_rad4 = 0.0f, sat2_earth2 = 0.0f;
};

State S;

inline double rad(double deg) { return deg * DEG2RAD; }

/* One step of 360 degrees towards -180..180. */
inline double wrap180(double deg) {
  // Only one step is taken, so 600 becomes 240, which is still outside the range.
  if (deg > 180.0) return deg - 360.0;
  if (deg < -180.0) return deg + 360.0;
  return deg;
}

int polar_stereo(float *x, float *y, double lat, double dlon) {
  const double R = S.earth_rad;
  if (S.xfactor == MISS) {
    S.scale = S.domain.plat >= 0.0f ? -1.0f : 1.0f;
    S.xfactor = static_cast<float>((1.0 - S.scale * std::sin(rad(S.tlat1))) * R);
  }
  /* Keep away from the far pole, where the plane goes to infinity. */
  if (S.scale * lat > 75.0) lat = 75.0 * S.scale;
  // scale is -1 for a northern plat, so the pole maps to the origin because b is tan 0. A northern
  // lat of -80 gives scale*lat 80, so it is clamped to -75 and b is tan 82.5 deg, which is finite.
  const double b = std::tan(rad((90.0 + S.scale * lat) / 2.0));
  *x = static_cast<float>(b * S.xfactor * std::sin(rad(dlon)));
  *y = static_cast<float>(S.scale * b * S.xfactor * std::cos(rad(dlon)));
  return 1;
}

// x wraps one turn into plus or minus pi R. Latitude is clamped to 89.9 because y = -R ln tan(45 -
// lat/2) diverges at the poles; at the equator tan 45 is 1, so y is 0.
int mercator(float *x, float *y, double lat, double dlon) {
  const double R = S.earth_rad;
  double xx = R * rad(dlon);
  if (xx > R * PI) xx -= 2.0 * PI * R;
  else if (xx < -R * PI) xx += 2.0 * PI * R;
  if (lat > 89.9) lat = 89.9;
  if (lat < -89.9) lat = -89.9;
  *x = static_cast<float>(xx);
  *y = static_cast<float>(-R * std::log(std::tan(rad(45.0 - lat / 2.0))));
  return 1;
}

/* Lambert conformal conic; the cone constant is kept in xfactor. */
int lambert(float *x, float *y, double lat, double dlon) {
  const double R = S.earth_rad;
  // Computed once per domain. scale follows the hemisphere of plat, n comes from the two standard
  // latitudes, and mult caches the factor shared by every rho.
  if (S.xfactor == MISS) {
    S.scale = S.domain.plat >= 0.0f ? 1.0f : -1.0f;
    const double t1 = S.tlat1, t2 = S.tlat2;
    double n;
    if (t1 != t2) {
      n = (std::log(std::cos(rad(t1))) - std::log(std::cos(rad(t2)))) /
          (std::log(std::tan(rad(45.0 - t1 / 2.0))) - std::log(std::tan(rad(45.0 - t2 / 2.0))));
    } else {
      // With one standard latitude the cone is tangent: t1 = t2 = 60 in the north gives n = cos 30
      // deg, about 0.866.
      n = std::cos(rad(90.0 - S.scale * t1));
    }
    S.xfactor = static_cast<float>(n);
    S.mult = static_cast<float>(std::cos(rad(t1)) / (std::pow(std::tan(rad(45.0 - t1 / 2.0)), n) * n));
  }
  const double n = S.xfactor;
  // The pole of the other hemisphere is clamped to 89 degrees, because there tan(45 - scale*lat/2)
  // reaches tan 90 and rho diverges.
  if (S.domain.plat >= 0.0f && lat < -89.0) lat = -89.0;
  if (S.domain.plat < 0.0f && lat > 89.0) lat = 89.0;
  // dlon is wrapped again because the difference built in MAP_tran can lie beyond 180.
  dlon = wrap180(dlon);
  const double rho = S.mult * R * std::pow(std::tan(rad(45.0 - S.scale * lat / 2.0)), n);
  *x = static_cast<float>(rho * std::sin(rad(n * dlon)));
  *y = static_cast<float>(-S.scale * rho * std::cos(rad(n * dlon)));
  return 1;
}

int orthographic(float *x, float *y, double lat, double dlon) {
  const double R = S.earth_rad;
  if (S.xfactor == MISS) {
    // An unset plat is written back into the domain as 0. The view then centres on the equator,
    // and MAP_get_domain reports 0 afterwards.
    if (S.domain.plat == MISS) S.domain.plat = 0.0f;
    S.xfactor = static_cast<float>(std::cos(rad(S.domain.plat)));
    S.yfactor = static_cast<float>(std::sin(rad(S.domain.plat)));
  }
  const double sp = std::sin(rad(lat)), cp = std::cos(rad(lat)), cl = std::cos(rad(dlon));
  // The sum is the cosine of the angular distance from the view centre. A negative value means the
  // point is more than 90 degrees away, and MAP_tran then writes MISS to both coordinates.
  if (sp * S.yfactor + cp * cl * S.xfactor < 0.0) return 0; /* far side */
  *x = static_cast<float>(R * cp * std::sin(rad(dlon)));
  *y = static_cast<float>(R * (sp * S.xfactor - cp * cl * S.yfactor));
  return 1;
}

/* Mollweide: the auxiliary angle solves theta + sin theta = pi sin phi. */
int mollweide(float *x, float *y, double lat, double dlon) {
  const double R = S.earth_rad;
  const double phi = rad(lat);
  const double target = PI * std::sin(phi);
  // Newton's method starts from theta = phi and runs at most 15 steps, stopping once a step is
  // below 1e-10. At the equator the target is 0, and theta 0 already solves it.
  double theta = phi;
  for (int i = 0; i < 15; i++) {
    const double denom = std::cos(theta) + 1.0;
    if (denom == 0.0) break; /* theta at +-pi: the pole itself */
    const double step = -(std::sin(theta) + theta - target) / denom;
    theta += step;
    if (std::fabs(step) < 1e-10) break;
  }
  // On the equator, dlon 180 gives x 2R and y 0. At a pole theta converges to pi, so y is R and x
  // is forced to 0.
  dlon = wrap180(dlon);
  *x = std::fabs(lat) > 89.99 ? 0.0f : static_cast<float>(R * (dlon / 90.0) * std::cos(theta / 2.0));
  *y = static_cast<float>(R * std::sin(theta / 2.0));
  return 1;
}

// c is the cosine of the angular distance from (plat, plon). At the centre c is 1, so k is 1. At
// the antipode 1 + c is zero, so that point has no image.
int azimuthal_equal_area(float *x, float *y, double lat, double dlon) {
  const double R = S.earth_rad;
  const double sp0 = std::sin(rad(S.domain.plat)), cp0 = std::cos(rad(S.domain.plat));
  const double sp = std::sin(rad(lat)), cp = std::cos(rad(lat)), cl = std::cos(rad(dlon));
  const double c = sp0 * sp + cp0 * cp * cl;
  if (c <= -1.0) return 0; /* the antipode has no image */
  const double k = std::sqrt(2.0 / (1.0 + c));
  *x = static_cast<float>(k * R * cp * std::sin(rad(dlon)));
  *y = static_cast<float>(k * R * (cp0 * sp - sp0 * cp * cl));
  return 1;
}

/* View from a geostationary satellite over plon; with param[1] 1 the
 * result is in scan angles, scaled like the plane coordinates. */
int satellite(float *x, float *y, double lat, double dlon) {
  const double R = S.earth_rad;
  // Both ratios are cached per domain. MAP_domain marks them stale by resetting sat_ratio together
  // with xfactor.
  if (S.sat_ratio == MISS) {
    S.sat_ratio = static_cast<float>(S.sat_rad / R);
    S.earth_ratio = static_cast<float>(R / S.sat_rad);
  }
  double phi = rad(lat);
  // With ellipse set, the latitude becomes geocentric through earth_ratio2, the squared ratio of
  // the minor to the major axis.
  if (S.domain.ellipse) phi = std::atan(std::tan(phi) * S.earth_ratio2);
  const double cp = std::cos(phi), sp = std::sin(phi);
  const double cl = std::cos(rad(dlon)), sl = std::sin(rad(dlon));
  // A point is kept only where cos(lat)cos(dlon) is at least R over the orbit radius, the cosine
  // of the horizon's angle from the sub-satellite point.
  if (S.earth_ratio > cp * cl) return 0; /* behind the earth */
  // r is the ellipsoid radius at that geocentric latitude, and e is the point's distance from the
  // satellite along its view axis.
  const double r = S.domain.ellipse
                       ? S.earth_min / std::sqrt(1.0 - (1.0 - S.earth_ratio2) * cp * cp)
                       : R;
  const double e = S.sat_rad - r * cp * cl;
  const double q = std::sqrt((r * sl * cp) * (r * sl * cp) + e * e);
  // xx and yy are tangents of the scan angles; the sub-satellite point (lat 0, dlon 0) gives 0 and
  // 0.
  double xx = r * sl * cp / e;
  double yy = r * sp / q;
  if (S.domain.param[1] == 1.0f) {
    xx = std::atan(xx);
    yy = std::atan(yy);
  }
  *x = static_cast<float>(xx * S.sat_rad);
  *y = static_cast<float>(yy * S.sat_rad);
  return 1;
}

}  // namespace

// Restores every default: earth radii, tlat1 and tlat2, the limits, the stale markers, and proj
// back to MAP_NONE.
void MAP_reset() { S = State{}; }

Domain MAP_get_domain() { return S.domain; }

MAP_limits MAP_get_limits() { return S.limits; }

// A null domain only switches the projection to MAP_NONE and returns -1, leaving the other fields
// and the limits unchanged.
int MAP_domain(const Domain *dom) {
  if (dom == nullptr) {
    S.domain.proj = MAP_NONE;
    return -1;
  }
  S.domain = *dom;
  Domain &d = S.domain;
  // A missing projection pole falls back to the grid centre.
  if (d.plat == MISS) d.plat = d.clat;
  if (d.plon == MISS) d.plon = d.clon;
  switch (d.proj) {
    case MAP_POLAR_STEREO:
      // The standard latitude defaults to 60 in the hemisphere of plat; param[0] overrides it.
      S.tlat1 = d.plat < 0.0f ? -60.0f : 60.0f;
      if (d.param[0] != MISS) S.tlat1 = d.param[0];
      break;
    case MAP_LAMBERT:
      S.tlat1 = 30.0f;
      S.tlat2 = 60.0f;
      // Both standard latitudes come from param[0] and param[1], but only when param[0] is set;
      // otherwise they are 30 and 60.
      if (d.param[0] != MISS) {
        S.tlat1 = d.param[0];
        S.tlat2 = d.param[1];
      }
      break;
    case MAP_SATELLITE:
      // When set, param[0] is the orbit radius, in the same hundred-kilometre unit.
      S.sat_rad = d.param[0] != MISS ? d.param[0] : 421.61f;
      S.sat_rad2 = S.sat_rad * S.sat_rad;
      S.sat_rad4 = S.sat_rad2 * S.sat_rad2;
      S.sat2_earth2 = S.sat_rad2 - S.earth_maj * S.earth_maj;
      break;
    default:
      break;
  }
  // The stale markers must be set before MAP_set_limits, which projects the centre and must see
  // constants for the new domain rather than the previous one.
  S.xfactor = MISS;
  S.sat_ratio = MISS;
  S.earth_ratio2 = (S.earth_min * S.earth_min) / (S.earth_maj * S.earth_maj);
  MAP_set_limits();
  return 0;
}

// For projections 1 to 9 the limits are a box of nx by ny grid points centred on the projected
// (clat, clon). For example, nx 101 and dx 0.5 give a half-width of 25, so x runs from x0-25 to
// x0+25.
int MAP_set_limits() {
  const Domain &d = S.domain;
  MAP_limits &l = S.limits;
  if (d.proj >= 1 && d.proj <= 9) {
    float x0 = MISS, y0 = MISS;
    MAP_tran_center(&x0, &y0);
    const float hx = d.dx * static_cast<float>(d.nx - 1) / 2.0f;
    const float hy = d.dy * static_cast<float>(d.ny - 1) / 2.0f;
    l = {x0 - hx, x0 + hx, y0 - hy, y0 + hy};
  } else {
    // Other projections take dx and dy as offsets added to clat and clon. fmin and fmax put the
    // corners in order, which matters when MAP_PIXEL negates y.
    float x1 = MISS, y1 = MISS, x2 = MISS, y2 = MISS;
    MAP_tran(&x1, &y1, d.clat, d.clon);
    MAP_tran(&x2, &y2, d.clat + d.dx, d.clon + d.dy);
    l = {std::fmin(x1, x2), std::fmax(x1, x2), std::fmin(y1, y2), std::fmax(y1, y2)};
  }
  return 0;
}

// MAP_NONE, MAP_PIXEL, MAP_GNOMONIC and codes outside 1 to 9 are handled before any projection.
// Pass-through puts latitude in x.
int MAP_tran(float *x, float *y, float lat, float lon) {
  const int proj = S.domain.proj;
  switch (proj) {
    case MAP_NONE:
      *x = lat;
      *y = lon;
      return 1;
    case MAP_PIXEL:
      *x = lat;
      *y = -lon;
      return 1;
    case MAP_GNOMONIC:
      return 1; /* no transform: x and y are left as they were */
    default:
      break;
  }
  if (proj < 1 || proj > 9) {
    *x = lat;
    *y = lon;
    return 1;
  }
  // dlon is measured from plon after one wrap of lon, so it can exceed 180: lon 170 with plon -100
  // gives 270.
  const double dlon = wrap180(lon) - S.domain.plon;
  int ok = 1;
  switch (proj) {
    case MAP_POLAR_STEREO: ok = polar_stereo(x, y, lat, dlon); break;
    case MAP_LATLON:
      *x = static_cast<float>(wrap180(dlon));
      *y = lat;
      break;
    case MAP_MERCATOR: ok = mercator(x, y, lat, dlon); break;
    case MAP_LAMBERT: ok = lambert(x, y, lat, dlon); break;
    case MAP_ORTHOGRAPHIC: ok = orthographic(x, y, lat, dlon); break;
    case MAP_MOLLWEIDE: ok = mollweide(x, y, lat, dlon); break;
    case MAP_AZIM_EQUAL_AREA: ok = azimuthal_equal_area(x, y, lat, dlon); break;
    case MAP_SATELLITE: ok = satellite(x, y, lat, dlon); break;
    default: break;
  }
  // A point with no image (far side, behind the earth, or the antipode) gets MISS in both
  // coordinates and returns 0.
  if (!ok) {
    *x = MISS;
    *y = MISS;
  }
  return ok;
}

int MAP_tran_center(float *x, float *y) { return MAP_tran(x, y, S.domain.clat, S.domain.clon); }

// MAP_NONE accepts every point. Otherwise the limits are widened by GRID_MARGIN spacings on each
// side, so with dx 0.5 a point up to 1.5 beyond x_max still counts.
int MAP_in_grid_domain(float x, float y) {
  if (S.domain.proj == MAP_NONE) return 1;
  const MAP_limits &l = S.limits;
  const float mx = GRID_MARGIN * S.domain.dx, my = GRID_MARGIN * S.domain.dy;
  return x >= l.x_min - mx && x <= l.x_max + mx && y >= l.y_min - my && y <= l.y_max + my;
}
