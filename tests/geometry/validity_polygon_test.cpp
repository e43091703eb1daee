// The coordinate systems' extent conversions through the engine's polygon intersection: the
// outline of an extent clipped by a true validity polygon, bounding polygons, and intersections
// in several pieces.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "crs/coordinate_system.h"
#include "crs/cs_factory.h"
#include "crs/extent_tracing.h"
#include "crs/polygon_intersection.h"
#include "geometry/cs_polygon_intersection.h"

namespace {

// The images of `_points` (degrees on WGS 84) under cs2cs into UTM zone 31 on the international
// ellipsoid with the engine's ED50 shift; empty when cs2cs cannot be run.
std::vector<TGIS_Point> Cs2csWgsToEd50Utm31(const std::vector<TGIS_Point>& _points) {
  // mkstemp overwrites the X characters in place, so the name must be a writable array; it is used
  // again in the command and in the removal.
  char name[] = "/tmp/validity_polygon_XXXXXX";
  const int fd = mkstemp(name);
  if (fd < 0) return {};
  // The stream takes over the descriptor, so the fclose below closes both and flushes the points
  // before cs2cs reads the file.
  FILE* input = fdopen(fd, "w");
  // Twelve decimals of a degree are about a tenth of a micrometre on the ground, far below the
  // millimetre the caller compares to.
  for (const TGIS_Point& p : _points) std::fprintf(input, "%.12f %.12f\n", p.X, p.Y);
  std::fclose(input);
  const std::string command =
      std::string("cs2cs -f %.6f +proj=longlat +datum=WGS84 +to +proj=utm +zone=31 +ellps=intl "
                  "+towgs84=-87,-98,-121 < ") +
      name + " 2>/dev/null";
  std::vector<TGIS_Point> images;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    // cs2cs prints a height even for flat input, so z is read to keep the triples in step and then
    // dropped.
    double x, y, z;
    while (std::fscanf(pipe, "%lf %lf %lf", &x, &y, &z) == 3) images.push_back({x, y});
    // popen succeeds even when the shell finds no cs2cs; the exit status is what tells, and it
    // turns the result into the empty answer.
    if (pclose(pipe) != 0) images.clear();
  }
  std::remove(name);
  // A point that cs2cs cannot convert prints no number and stops the reading early. A short list
  // would give a smaller box, so it counts as no answer.
  if (images.size() != _points.size()) images.clear();
  return images;
}

TEST(ValidityPolygon, ExtentIntoUtmIsTheBoxOfItsDensifiedOutline) {
  ASSERT_NE(crs::InstalledPolygonIntersection(), nullptr);
  const TGIS_Extent extent{2, 51, 4, 53};
  std::vector<TGIS_Point> outline = crs::DensifiedOutline(extent).Parts.front();
  outline.pop_back();  // the closing point
  // 72 points are 18 to a side. The count is checked before the skip, so it is tested even where
  // cs2cs is absent.
  ASSERT_EQ(outline.size(), 72u);
  const std::vector<TGIS_Point> images = Cs2csWgsToEd50Utm31(outline);
  if (images.empty()) GTEST_SKIP() << "cs2cs is not available";

  TGIS_CSCoordinateSystem* utm = TGIS_CSFactory::ByEPSG(23031);
  const TGIS_Extent result = utm->ExtentFromCS(TGIS_CSFactory::ByEPSG(4326), extent);
  ASSERT_EQ(utm->Error(), GIS_CS_ERROR_NONE);
  // Zone 31 has its central meridian at 3 degrees east, where the image of the southern side dips
  // lowest. YMin therefore comes from the middle of that side, and a box of the four corners alone
  // would start hundreds of metres too far north.
  crs::ExtentAccumulator box;
  for (const TGIS_Point& image : images) box.Add(image);
  constexpr double kMm = 0.001;
  EXPECT_NEAR(result.XMin, box.Extent().XMin, kMm);
  EXPECT_NEAR(result.YMin, box.Extent().YMin, kMm);
  EXPECT_NEAR(result.XMax, box.Extent().XMax, kMm);
  EXPECT_NEAR(result.YMax, box.Extent().YMax, kMm);
}

// Only the boxes are compared, with a metre of slack on each side: the bounding polygon may be
// larger than the validity polygon, but not smaller by more than that.
TEST(ValidityPolygon, BoundingPolygonOfASystemWithItselfCoversItsValidityPolygon) {
  TGIS_CSCoordinateSystem* utm = TGIS_CSFactory::ByEPSG(23031);
  const std::unique_ptr<crs::CsPolygon> bounding = utm->BoundingPolygon(utm);
  ASSERT_NE(bounding, nullptr);
  const std::unique_ptr<crs::CsPolygon> validity = utm->GetValidityPolygon(false);
  ASSERT_NE(validity, nullptr);
  crs::ExtentAccumulator covered;
  for (const auto& ring : bounding->Parts)
    for (const TGIS_Point& p : ring) covered.Add(p);
  crs::ExtentAccumulator wanted;
  for (const TGIS_Point& p : validity->Parts.front()) wanted.Add(p);
  constexpr double kMetre = 1;
  EXPECT_LE(covered.Extent().XMin, wanted.Extent().XMin + kMetre);
  EXPECT_LE(covered.Extent().YMin, wanted.Extent().YMin + kMetre);
  EXPECT_GE(covered.Extent().XMax, wanted.Extent().XMax - kMetre);
  EXPECT_GE(covered.Extent().YMax, wanted.Extent().YMax - kMetre);

  // With an unknown system there is nothing to bound, and the answer is null rather than an empty
  // polygon.
  EXPECT_EQ(utm->BoundingPolygon(GisCSUnknownCoordinateSystem()), nullptr);
}

TEST(ValidityPolygon, AnIntersectionInTwoPiecesKeepsBoth) {
  // A U opening upwards and a bar across both of its arms.
  crs::CsPolygon u;
  u.Parts.push_back({{0, 0}, {0, 10}, {2, 10}, {2, 2}, {8, 2}, {8, 10}, {10, 10}, {10, 0}, {0, 0}});
  crs::CsPolygon bar;
  bar.Parts.push_back({{-1, 5}, {-1, 7}, {11, 7}, {11, 5}, {-1, 5}});
  // The arms span x from 0 to 2 and from 8 to 10, the bar y from 5 to 7, so the pieces are two
  // squares of side 2.
  const std::optional<crs::CsPolygon> common = geometry::IntersectCsPolygons(u, bar);
  ASSERT_TRUE(common);
  ASSERT_EQ(common->Parts.size(), 2u);
  crs::ExtentAccumulator box;
  for (const auto& ring : common->Parts) {
    EXPECT_TRUE(GisPointsEqual(ring.front(), ring.back()));
    for (const TGIS_Point& p : ring) box.Add(p);
  }
  // The box runs from 0 to 10 across the gap between the arms; one piece filling the gap would
  // have the same box, which is why the parts are counted too.
  EXPECT_TRUE(GisExtentsEqual(box.Extent(), {0, 5, 10, 7}));

  crs::CsPolygon away;
  away.Parts.push_back({{20, 20}, {20, 21}, {21, 21}, {20, 20}});
  // Polygons that do not meet give an empty optional, not a polygon without parts.
  EXPECT_FALSE(geometry::IntersectCsPolygons(u, away));
}

}  // namespace
