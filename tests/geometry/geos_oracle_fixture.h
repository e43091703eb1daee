#pragma once

// A GEOS context for one test and the geometries made in it, freed when the test ends.

#ifdef CORVAXA_HAVE_GEOS

#include <geos_c.h>
#include <gtest/gtest.h>

#include <vector>

namespace geometry_test {

class GeosOracleFixture : public ::testing::Test {
 protected:
  void SetUp() override { context = GEOS_init_r(); }
  void TearDown() override {
    for (GEOSGeometry* g : owned) GEOSGeom_destroy_r(context, g);
    GEOS_finish_r(context);
  }

  // GEOS geometries live until the test ends.
  GEOSGeometry* Keep(GEOSGeometry* _g) {
    if (_g) owned.push_back(_g);
    return _g;
  }

  GEOSContextHandle_t context = nullptr;
  std::vector<GEOSGeometry*> owned;
};

}  // namespace geometry_test

#endif
