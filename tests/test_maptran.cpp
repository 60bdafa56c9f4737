// Map transforms: projections, grid limits and the domain test.
#include <gtest/gtest.h>

#include <cmath>

#include "duver/maptran.h"

namespace {

constexpr double R = 63.7122;  // earth radius, 100 km
constexpr double D2R = 0.017453292519943334;

Domain make_domain(int proj, float clat, float clon, float dx, int nx, int ny) {
  Domain d{};
  d.proj = proj;
  d.plat = d.plon = -9999.0f;
  d.param[0] = -9999.0f;
  d.clat = clat;
  d.clon = clon;
  d.dx = d.dy = dx;
  d.nx = nx;
  d.ny = ny;
  return d;
}

class MapTran : public testing::Test {
 protected:
  void SetUp() override { MAP_reset(); }
  void TearDown() override { MAP_reset(); }
  struct XY { float x, y; int ok; };
  static XY tran(float lat, float lon) {
    XY p{};
    p.ok = MAP_tran(&p.x, &p.y, lat, lon);
    return p;
  }
  // Distance on the plane between the images of two nearby points over the
  // true distance between them: the projection's local scale factor.
  static double scale_along_meridian(float lat, float lon) {
    const XY a = tran(lat - 0.01f, lon), b = tran(lat + 0.01f, lon);
    return std::hypot(b.x - a.x, b.y - a.y) / (R * 0.02 * D2R);
  }
};

TEST_F(MapTran, NoDomainPassesPositionsThrough) {
  EXPECT_EQ(MAP_domain(nullptr), -1);
  XY p = tran(40.0f, -105.0f);
  EXPECT_EQ(p.ok, 1);
  EXPECT_EQ(p.x, 40.0f);
  EXPECT_EQ(p.y, -105.0f);
  EXPECT_EQ(MAP_in_grid_domain(1e6f, -1e6f), 1);

  // Switching a real domain off again brings "none" back.
  Domain d = make_domain(MAP_LATLON, 40, -100, 1, 21, 11);
  ASSERT_EQ(MAP_domain(&d), 0);
  EXPECT_EQ(MAP_in_grid_domain(1e6f, -1e6f), 0);
  EXPECT_EQ(MAP_domain(nullptr), -1);
  EXPECT_EQ(MAP_in_grid_domain(1e6f, -1e6f), 1);
  EXPECT_EQ(tran(40.0f, -105.0f).y, -105.0f);
}

TEST_F(MapTran, LatLonLimitsAndMargin) {
  Domain d = make_domain(MAP_LATLON, 40, -100, 1, 21, 11);
  ASSERT_EQ(MAP_domain(&d), 0);
  MAP_limits l = MAP_get_limits();
  EXPECT_FLOAT_EQ(l.x_min, -10);
  EXPECT_FLOAT_EQ(l.x_max, 10);
  EXPECT_FLOAT_EQ(l.y_min, 35);
  EXPECT_FLOAT_EQ(l.y_max, 45);
  struct Case { float x, y; int in; } cases[] = {
      {0, 40, 1}, {12.9f, 40, 1}, {13.1f, 40, 0}, {-13, 32, 1}, {0, 31.9f, 0}, {0, 48.1f, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(MAP_in_grid_domain(c.x, c.y), c.in);
  }
  // Longitudes across the date line come back into -180..180.
  Domain w = make_domain(MAP_LATLON, 0, 170, 1, 3, 3);
  MAP_domain(&w);
  EXPECT_FLOAT_EQ(tran(10, -170).x, 20.0f);
  EXPECT_FLOAT_EQ(tran(10, -170).y, 10.0f);
}

TEST_F(MapTran, PolarStereographic) {
  Domain d = make_domain(MAP_POLAR_STEREO, 40, -105, 1.2f, 11, 11);
  d.plat = 90;
  ASSERT_EQ(MAP_domain(&d), 0);
  float x0, y0;
  ASSERT_EQ(MAP_tran_center(&x0, &y0), 1);
  EXPECT_NEAR(x0, 0.0, 1e-5);
  EXPECT_NEAR(y0, -R * (1 + std::sin(60 * D2R)) * std::tan(25 * D2R), 1e-3);
  // True at 60 N; larger towards the equator.
  EXPECT_NEAR(scale_along_meridian(60, -105), 1.0, 1e-3);
  EXPECT_GT(scale_along_meridian(30, -105), 1.05);
  // Half the grid is 6 units; the margin 3 spacings = 3.6 units.
  EXPECT_EQ(MAP_in_grid_domain(x0 + 8.0f, y0), 1);  // 200 km beyond the edge
  EXPECT_EQ(MAP_in_grid_domain(x0 + 9.7f, y0), 0);
  // A station farther along the same parallel, eastwards: x grows.
  EXPECT_GT(tran(40, -95).x, 0.0f);

  // param[0] sets the true latitude.
  d.param[0] = 45;
  MAP_domain(&d);
  EXPECT_NEAR(scale_along_meridian(45, -105), 1.0, 1e-3);
}

TEST_F(MapTran, Mercator) {
  Domain d = make_domain(MAP_MERCATOR, 0, 0, 1, 11, 11);
  MAP_domain(&d);
  EXPECT_NEAR(tran(0, 90).x, R * M_PI / 2, 1e-3);
  EXPECT_NEAR(scale_along_meridian(0, 0), 1.0, 1e-3);
  XY pole = tran(90, 0), near = tran(89.9f, 0);
  EXPECT_FLOAT_EQ(pole.y, near.y);
  EXPECT_TRUE(std::isfinite(tran(-90, 0).y));
}

TEST_F(MapTran, LambertConformalTrueAtItsStandardParallels) {
  Domain d = make_domain(MAP_LAMBERT, 40, -100, 1, 11, 11);
  MAP_domain(&d);
  EXPECT_NEAR(scale_along_meridian(30, -100), 1.0, 1e-3);
  EXPECT_NEAR(scale_along_meridian(60, -100), 1.0, 1e-3);
  EXPECT_LT(scale_along_meridian(45, -100), 0.99);
  EXPECT_NEAR(tran(40, -100).x, 0.0, 1e-5);
  EXPECT_GT(tran(40, -90).x, 0.0f);
  EXPECT_TRUE(std::isfinite(tran(-90, -100).y));  // kept off the far pole

  d.param[0] = 33;
  d.param[1] = 45;
  MAP_domain(&d);
  EXPECT_NEAR(scale_along_meridian(33, -100), 1.0, 1e-3);
  EXPECT_NEAR(scale_along_meridian(45, -100), 1.0, 1e-3);
  // Tangent cone: one standard parallel.
  d.param[0] = d.param[1] = 40;
  MAP_domain(&d);
  EXPECT_NEAR(scale_along_meridian(40, -100), 1.0, 1e-3);
}

TEST_F(MapTran, OrthographicFarSideIsNotVisible) {
  Domain d = make_domain(MAP_ORTHOGRAPHIC, 0, 0, 1, 11, 11);
  MAP_domain(&d);
  XY far = tran(0, 100);
  EXPECT_EQ(far.ok, 0);
  EXPECT_EQ(far.x, -9999.0f);
  EXPECT_EQ(far.y, -9999.0f);
  XY p = tran(0, 30);
  EXPECT_EQ(p.ok, 1);
  EXPECT_NEAR(p.x, R * 0.5, 1e-3);
  EXPECT_NEAR(p.y, 0.0, 1e-5);
}

TEST_F(MapTran, Mollweide) {
  Domain d = make_domain(MAP_MOLLWEIDE, 0, 0, 1, 11, 11);
  MAP_domain(&d);
  XY p = tran(0, 90);
  EXPECT_NEAR(p.x, R, 1e-4);
  EXPECT_NEAR(p.y, 0.0, 1e-5);
  XY pole = tran(90, 45);
  EXPECT_EQ(pole.x, 0.0f);
  EXPECT_NEAR(pole.y, R, 0.01);
  EXPECT_TRUE(std::isfinite(tran(-90, 0).y));
  // theta + sin theta = pi sin phi holds for the auxiliary angle.
  const double theta = 2 * std::asin(tran(45, 0).y / R);
  EXPECT_NEAR(theta + std::sin(theta), M_PI * std::sin(45 * D2R), 1e-5);
}

TEST_F(MapTran, AzimuthalEqualAreaAntipodeNotVisible) {
  Domain d = make_domain(MAP_AZIM_EQUAL_AREA, 0, 0, 1, 11, 11);
  MAP_domain(&d);
  XY p = tran(0, 90);
  EXPECT_NEAR(p.x, std::sqrt(2.0) * R, 1e-3);
  EXPECT_NEAR(p.y, 0.0, 1e-5);
  XY a = tran(0, 180);
  EXPECT_EQ(a.ok, 0);
  EXPECT_EQ(a.x, -9999.0f);
}

TEST_F(MapTran, SatelliteView) {
  Domain d = make_domain(MAP_SATELLITE, 0, -75, 1, 11, 11);
  d.param[1] = 0;
  MAP_domain(&d);
  XY sub = tran(0, -75);
  EXPECT_NEAR(sub.x, 0.0, 1e-5);
  EXPECT_NEAR(sub.y, 0.0, 1e-5);
  EXPECT_EQ(tran(0, 15).ok, 0);  // 90 degrees off: behind the limb
  const double sat = 421.61, e = sat - R * std::cos(45 * D2R);
  const double ratio = R * std::sin(45 * D2R) / e;
  EXPECT_NEAR(tran(0, -30).x, ratio * sat, 1e-3);
  d.param[1] = 1;  // scan angles
  MAP_domain(&d);
  EXPECT_NEAR(tran(0, -30).x, std::atan(ratio) * sat, 1e-3);
  // The ellipsoid flattens the view towards the poles.
  d.param[1] = 0;
  MAP_domain(&d);
  const float y_sphere = tran(45, -75).y;
  d.ellipse = 1;
  MAP_domain(&d);
  EXPECT_LT(tran(45, -75).y, y_sphere);
}

TEST_F(MapTran, MissingReferenceTakesTheCentre) {
  Domain d = make_domain(MAP_POLAR_STEREO, 50, -120, 1, 11, 11);
  MAP_domain(&d);
  Domain cur = MAP_get_domain();
  EXPECT_EQ(cur.plat, 50.0f);
  EXPECT_EQ(cur.plon, -120.0f);
  EXPECT_NEAR(tran(50, -120).x, 0.0, 1e-5);
}

}  // namespace
