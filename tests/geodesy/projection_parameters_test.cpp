/*
 * Tests the sparse store behind the projection parameters and its exchange with the flat record.
 * The store keeps an element only for a value that differs from the default, which is 1 for the
 * scale factor and 0 otherwise. Writing a default or NaN removes the element, and the getters
 * supply the default for whatever is absent.
 */
#include "geodesy/projection_parameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Lists the ids in storage order, which the getters cannot reveal.
std::vector<int> Ids(const TGIS_CSProjParametersInternal& _s) {
  std::vector<int> ids;
  for (const auto& el : _s.ar) ids.push_back(el.Id);
  return ids;
}

}  // namespace

// A member's bit is 1 shifted by its enum position: 8 is 1 << 3 and 256 is 1 << 8. Reordering the
// enum would change these values.
TEST(ProjectionParameterSet, MemberOrdinalIsBit) {
  EXPECT_EQ(TGIS_CSProjParameterSet({gppFalseNorthing}).Bits(), 8u);
  EXPECT_EQ(TGIS_CSProjParameterSet({gppScaleFactor}).Bits(), 256u);
  EXPECT_EQ(TGIS_CSProjParameterSet({gppXYPlaneRotation}).Bits(), 1u << 18);
  EXPECT_TRUE(TGIS_CSProjParameterSet({gppZone, gppAzimuth}).Contains(gppAzimuth));
  EXPECT_FALSE(TGIS_CSProjParameterSet({gppZone}).Contains(gppAzimuth));
}

TEST(ProjectionParametersInternal, FreshStoreReadsDefaults) {
  TGIS_CSProjParametersInternal s;
  for (int p = 0; p < GIS_PROJ_PARAMETER_COUNT; ++p) {
    const auto param = static_cast<TGIS_CSProjParameter>(p);
    EXPECT_EQ(s.Get(param), param == gppScaleFactor ? 1 : 0) << p;
  }
  EXPECT_EQ(s.GetZone(), 0);
  const TGIS_CSProjParameters r = s.GetParameters();
  EXPECT_EQ(r.ScaleFactor, 1);
  EXPECT_EQ(r.CentralMeridian, 0);
  EXPECT_EQ(r.Zone, 0);
}

// Ids run at position + 1 up to 7, + 2 from 9 to 17, and + 3 from 19 on. The scale factor, at
// position 8, thus has id 10.
TEST(ProjectionParametersInternal, StoreIdsSkipEightAndEighteen) {
  const int expected[] = {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16, 17, 19, 20, 21};
  for (int p = 0; p < GIS_PROJ_PARAMETER_COUNT; ++p)
    EXPECT_EQ(TGIS_CSProjParametersInternal::StoreId(static_cast<TGIS_CSProjParameter>(p)),
              expected[p]);
}

// The first write stores an element, so the second must overwrite or remove it. A scale of 0
// counts as absent and therefore reads back as 1.
TEST(ProjectionParametersInternal, WritesRemoveZeroNaNAndUnitScale) {
  struct Case {
    TGIS_CSProjParameter p;
    double first, second;
    bool stored;
    double reads;
  } cases[] = {
      {gppCentralMeridian, 0.5, 0, false, 0},
      {gppCentralMeridian, 0.5, kNaN, false, 0},
      {gppCentralMeridian, 0.5, -0.25, true, -0.25},
      {gppScaleFactor, 0.9996, 1, false, 1},
      {gppScaleFactor, 0.9996, 0, false, 1},
      {gppScaleFactor, 0.9996, kNaN, false, 1},
      {gppScaleFactor, 0.9996, 2, true, 2},
      {gppZone, 31, 0, false, 0},
      {gppZone, 5, 31, true, 31},
      {gppZone, 5, -31, true, -31},
  };
  for (const auto& c : cases) {
    TGIS_CSProjParametersInternal s;
    s.Set(c.p, c.first);
    s.Set(c.p, c.second);
    EXPECT_EQ(s.ar.size(), c.stored ? 1u : 0u) << c.p << " " << c.second;
    EXPECT_EQ(s.Get(c.p), c.reads) << c.p << " " << c.second;
  }
  // Removing what was never stored must leave the store empty.
  TGIS_CSProjParametersInternal empty;
  empty.SetAzimuth(0);
  empty.SetAzimuth(kNaN);
  empty.SetScaleFactor(1);
  EXPECT_TRUE(empty.ar.empty());
}

// The zone is stored as a double and rounded only on reading. Rounding halves away from zero would
// turn 30.5 into 31 instead of 30.
TEST(ProjectionParametersInternal, ZoneRoundsHalfToEven) {
  TGIS_CSProjParametersInternal s;
  const std::pair<double, int> cases[] = {{30.5, 30}, {31.5, 32}, {-30.5, -30}, {2.4, 2}};
  for (const auto& [stored, zone] : cases) {
    s.Set(gppZone, stored);
    EXPECT_EQ(s.GetZone(), zone) << stored;
  }
}

// Ids 4, 1 and 10 are the northing, meridian and scale in order of first writing; removing the
// meridian closes the gap.
TEST(ProjectionParametersInternal, KeepsFirstStoredOrderAcrossRemoval) {
  TGIS_CSProjParametersInternal s;
  s.SetFalseNorthing(10);
  s.SetCentralMeridian(0.1);
  s.SetScaleFactor(0.9);
  s.SetFalseNorthing(20);  // overwrite in place
  EXPECT_EQ(Ids(s), (std::vector<int>{4, 1, 10}));
  s.SetCentralMeridian(0);
  EXPECT_EQ(Ids(s), (std::vector<int>{4, 10}));
  EXPECT_EQ(s.GetFalseNorthing(), 20);
}

TEST(ProjectionParametersInternal, RecordRoundTripDropsAbsentValues) {
  TGIS_CSProjParameters r;
  r.CentralMeridian = 0.05;
  r.FalseEasting = 500000;
  r.Zone = 31;
  r.ScaleFactor = 1;
  r.XYPlaneRotation = 0;
  TGIS_CSProjParametersInternal s;
  s.SetParameters(r);
  // Only the meridian, easting and zone remain: the unit scale, the zero rotation and the fields
  // never assigned leave no element.
  EXPECT_EQ(Ids(s), (std::vector<int>{1, 3, 9}));
  const TGIS_CSProjParameters back = s.GetParameters();
  EXPECT_EQ(back.CentralMeridian, 0.05);
  EXPECT_EQ(back.FalseEasting, 500000);
  EXPECT_EQ(back.Zone, 31);
  EXPECT_EQ(back.ScaleFactor, 1);
  EXPECT_EQ(back.LatitudeOfOrigin, 0);  // never NaN
}
