/*
 * Checks the three-row core projected table for ascending codes, normalised names and unset zone
 * and reversed fields, then spells out the middle row.
 */
#include "registry/projected/epsg_projected_core_rows.h"

#include <gtest/gtest.h>

#include "geodesy/cs_abstract.h"

using registry::kEpsgProjectedCoreRows;

TEST(EpsgProjectedCoreRows, CountOrderAndNames) {
  ASSERT_EQ(kEpsgProjectedCoreRows.size(), 3u);
  int previous = 0;
  for (const auto& row : kEpsgProjectedCoreRows) {
    SCOPED_TRACE(row.epsg);
    EXPECT_GT(row.epsg, previous);
    previous = row.epsg;
    EXPECT_EQ(GisNormalizeWKTName(row.wkt), row.wkt);
    EXPECT_FALSE(row.reversed);
    EXPECT_EQ(row.parameters.zone, 0);
  }
  const auto& utm = kEpsgProjectedCoreRows[1];
  EXPECT_EQ(utm.epsg, 23031);
  EXPECT_EQ(utm.geogcs, 4230);
  // UTM zone 31 is centred on 6 * 31 - 183 = 3 degrees.
  EXPECT_EQ(utm.parameters.central_meridian, 3);
  EXPECT_EQ(utm.parameters.scale_factor, 0.9996);
  EXPECT_EQ(utm.parameters.false_easting, 500000);
}
