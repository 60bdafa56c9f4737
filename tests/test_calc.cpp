// Derived quantities: vapour pressure, humidity, wind chill, heat index and
// great-circle distance.
#include <gtest/gtest.h>

#include <cmath>

#include "duver/calc.h"

namespace {

double k_from_f(double f) { return 273.15 + 5.0 * (f - 32.0) / 9.0; }
double f_from_k(double k) { return 32.0 + 9.0 * (k - 273.15) / 5.0; }

// Dew point (K) that gives relative humidity rh at temperature t (K).
float dewpoint_for(float t, float rh) {
  float lo = 150.0f, hi = t;
  for (int i = 0; i < 60; i++) {
    const float mid = (lo + hi) / 2.0f;
    (rel_hum(t, mid) < rh ? lo : hi) = mid;
  }
  return (lo + hi) / 2.0f;
}

TEST(Calc, VaporPressure) {
  struct Case { float t, expect, tol; } cases[] = {
      {273.15f, 6.11f, 0.02f},    // freezing point
      {373.15f, 1013.0f, 2.0f},   // boiling point
      {293.15f, 23.4f, 0.1f},
      {99.9f, 0.0f, 0.0f},        // below 100 K
      {0.0f, 0.0f, 0.0f},
      {-0.5f, -9999.0f, 0.0f},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.t);
    EXPECT_NEAR(vapor_pr(c.t), c.expect, c.tol);
  }
}

TEST(Calc, RelativeHumidity) {
  struct Case { float t, td, expect, tol; } cases[] = {
      {20.0f, 10.0f, 50.0f, 0.0f},       // vapour pressures: plain ratio
      {100.0f, 100.0f, 100.0f, 0.0f},
      {290.0f, 290.0f, 100.0f, 1e-4f},
      {294.2611f, 283.15f, 49.0f, 1.0f},  // 70 F, 50 F
      {0.0f, 280.0f, -9999.0f, 0.0f},
      {280.0f, -1.0f, -9999.0f, 0.0f},
      {50.0f, 300.0f, -9999.0f, 0.0f},   // no saturation pressure below 100 K
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.t << " " << c.td);
    EXPECT_NEAR(rel_hum(c.t, c.td), c.expect, c.tol);
  }
}

TEST(Calc, WindChill) {
  // 0 C at 10 m/s feels like about -7 C.
  EXPECT_NEAR(wind_chill_temp2(273.15f, 10.0f), 266.1f, 0.2f);
  EXPECT_EQ(wind_chill_temp2(273.15f, 0.0f), 273.15f);  // calm: the air temperature
  EXPECT_EQ(wind_chill_temp2(-1.0f, 5.0f), -9999.0f);
  EXPECT_EQ(wind_chill_temp2(260.0f, -0.1f), -9999.0f);
  for (float t = 230.0f; t <= 320.0f; t += 5.0f)
    for (float ws = 0.0f; ws <= 40.0f; ws += 2.5f) {
      SCOPED_TRACE(testing::Message() << t << " " << ws);
      EXPECT_LE(wind_chill_temp2(t, ws), t);
    }
}

TEST(Calc, HeatIndex) {
  const float t70 = static_cast<float>(k_from_f(70));
  // Below 77 F the linear estimate stands: 70 F at 50 % gives 67.9 F.
  EXPECT_NEAR(f_from_k(heat_index(t70, dewpoint_for(t70, 50.0f))), 67.9, 0.05);
  // 95 F at 50 % feels like about 105 F.
  const float t95 = static_cast<float>(k_from_f(95));
  EXPECT_NEAR(f_from_k(heat_index(t95, dewpoint_for(t95, 50.0f))), 105.0, 2.0);
  EXPECT_EQ(heat_index(290.0f, 291.0f), -9999.0f);  // dew point above temperature
  EXPECT_EQ(heat_index(-1.0f, -2.0f), -9999.0f);
  EXPECT_EQ(heat_index(90.0f, 80.0f), -9999.0f);    // below 100 K
}

TEST(Calc, EarthDistance) {
  const double quarter = 6371.3 * M_PI / 2.0;
  struct Case { float lat1, lon1, lat2, lon2; double expect, tol; } cases[] = {
      {0, 0, 0, 90, quarter, 0.5},
      {0, 0, 90, 0, quarter, 0.5},
      {0, 0, 0, 180, 2 * quarter, 0.5},
      {40, -105, 40, -105, 0.0, 0.1},        // same point: 0, not NaN
      {39.74f, -104.99f, 39.74f, -104.99f, 0.0, 0.1},
      {39.86f, -104.67f, 40.78f, -73.87f, 2601.0, 2.0},  // by the haversine formula
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.lat1 << "," << c.lon1 << " " << c.lat2 << "," << c.lon2);
    const float d = calc_earth_dist(c.lat1, c.lon1, c.lat2, c.lon2);
    ASSERT_FALSE(std::isnan(d));
    EXPECT_NEAR(d, c.expect, c.tol);
  }
}

}  // namespace
