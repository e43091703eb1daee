// Extents between coordinate systems: the North Sea in ED50 into ED50 / UTM 31N against PROJ's
// cs2cs, the whole-range extent, the unknown and geographic systems, thin and non-finite
// extents, validity polygons and the polygon-intersection seam.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "crs/cs_factory.h"
#include "crs/extent_tracing.h"
#include "crs/geographic_coordinate_system.h"
#include "crs/polygon_intersection.h"
#include "crs/projected_coordinate_system.h"

namespace {

constexpr double kDeg = 0.017453292519943295;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr TGIS_Extent kNorthSea{-1.5, 51.0, 8.5, 61.5};  // ED50 degrees

TGIS_CSCoordinateSystem* cs(int _epsg) {
  TGIS_CSCoordinateSystem* found = TGIS_CSFactory::ByEPSG(_epsg);
  EXPECT_EQ(found->EPSG(), _epsg);
  return found;
}

void expectExtentNear(const TGIS_Extent& _actual, const TGIS_Extent& _expected, double _tol) {
  EXPECT_NEAR(_actual.XMin, _expected.XMin, _tol);
  EXPECT_NEAR(_actual.YMin, _expected.YMin, _tol);
  EXPECT_NEAR(_actual.XMax, _expected.XMax, _tol);
  EXPECT_NEAR(_actual.YMax, _expected.YMax, _tol);
}

bool isInverted(const TGIS_Extent& _e) {
  return GisExtentsEqual(_e, crs::ExtentAccumulator::InvertedExtent());
}

// The images of `_points` (longitude, latitude in degrees) under cs2cs EPSG:4230 EPSG:23031, or
// an empty list when cs2cs cannot be run.
std::vector<TGIS_Point> cs2csEd50ToUtm31(const std::vector<TGIS_Point>& _points) {
  char name[] = "/tmp/extent_conversion_XXXXXX";
  const int fd = mkstemp(name);
  if (fd < 0) return {};
  std::string input;
  for (const TGIS_Point& p : _points) {
    char line[64];
    std::snprintf(line, sizeof line, "%.12f %.12f\n", p.Y, p.X);  // EPSG:4230 is latitude first
    input += line;
  }
  const bool written = write(fd, input.data(), input.size()) == static_cast<ssize_t>(input.size());
  close(fd);
  std::vector<TGIS_Point> images;
  if (written) {
    const std::string command =
        std::string("cs2cs -f %.6f EPSG:4230 EPSG:23031 < ") + name + " 2>/dev/null";
    if (FILE* pipe = popen(command.c_str(), "r")) {
      double x, y, z;
      while (std::fscanf(pipe, "%lf %lf %lf", &x, &y, &z) == 3) images.push_back({x, y});
      if (pclose(pipe) != 0) images.clear();
    }
  }
  std::remove(name);
  if (images.size() != _points.size()) images.clear();
  return images;
}

// Installs an intersection for the lifetime of the guard.
class IntersectionGuard {
 public:
  explicit IntersectionGuard(crs::PolygonIntersection _intersection) {
    crs::InstallPolygonIntersection(std::move(_intersection));
  }
  ~IntersectionGuard() { crs::InstallPolygonIntersection(nullptr); }
};

}  // namespace

TEST(ExtentConversion, NorthSeaIntoUtmHoldsEveryPointAndLittleMore) {
  std::vector<TGIS_Point> grid;
  constexpr int kSteps = 40;
  for (int i = 0; i <= kSteps; ++i)
    for (int j = 0; j <= kSteps; ++j)
      grid.push_back({kNorthSea.XMin + (kNorthSea.XMax - kNorthSea.XMin) * i / kSteps,
                      kNorthSea.YMin + (kNorthSea.YMax - kNorthSea.YMin) * j / kSteps});
  const std::vector<TGIS_Point> images = cs2csEd50ToUtm31(grid);
  if (images.empty()) GTEST_SKIP() << "cs2cs is not available";

  TGIS_CSCoordinateSystem* utm = cs(23031);
  const TGIS_Extent result = utm->ExtentFromCS(cs(4230), kNorthSea);
  ASSERT_EQ(utm->Error(), GIS_CS_ERROR_NONE);

  // The images' own bounding box; the extent must hold it (to the millimetre) and exceed it by
  // no more than 1 % in width and height.
  crs::ExtentAccumulator box;
  for (const TGIS_Point& image : images) box.Add(image);
  const TGIS_Extent& b = box.Extent();
  constexpr double kMm = 0.001;
  EXPECT_LE(result.XMin, b.XMin + kMm);
  EXPECT_LE(result.YMin, b.YMin + kMm);
  EXPECT_GE(result.XMax, b.XMax - kMm);
  EXPECT_GE(result.YMax, b.YMax - kMm);
  EXPECT_LE(result.XMax - result.XMin, 1.01 * (b.XMax - b.XMin));
  EXPECT_LE(result.YMax - result.YMin, 1.01 * (b.YMax - b.YMin));

  // Back into ED50 the extent holds the rectangle it came from.
  const TGIS_Extent back = utm->ExtentToCS(cs(4230), result);
  ASSERT_EQ(utm->Error(), GIS_CS_ERROR_NONE);
  EXPECT_TRUE(GisIsExtentInside(kNorthSea, back));
}

TEST(ExtentConversion, WholeRangeGivesTheImageOfTheValidityArea) {
  TGIS_CSCoordinateSystem* utm = cs(23031);
  const TGIS_Extent validity = utm->ValidityExtent();
  ASSERT_EQ(utm->Error(), GIS_CS_ERROR_NONE);
  for (int source : {4326, 4230, 3857}) {
    SCOPED_TRACE(source);
    EXPECT_TRUE(GisExtentsEqual(utm->ExtentFromCS(cs(source), GisMakeMaxExtent()), validity));
    EXPECT_EQ(utm->Error(), GIS_CS_ERROR_NONE);
  }
  // Every vertex of the traced validity outline lies in that image, and the image is finite.
  const std::unique_ptr<crs::CsPolygon> outline = utm->GetValidityPolygon(false);
  ASSERT_TRUE(outline);
  for (const TGIS_Point& p : outline->Parts.front())
    EXPECT_TRUE(GisIsPointInsideExtent(p, validity)) << p.X << " " << p.Y;
  EXPECT_TRUE(std::isfinite(GisExtentArea(validity)));
  EXPECT_GT(validity.XMax - validity.XMin, 1e6);

  // Into a geographic system the whole range is the world of that system.
  expectExtentNear(cs(4230)->ExtentToCS(cs(4326), GisMakeMaxExtent()), {-180, -90, 180, 90}, 0.01);
}

TEST(ExtentConversion, UnknownAndSameSystemsPassTheExtentThrough) {
  TGIS_CSCoordinateSystem* unknown = GisCSUnknownCoordinateSystem();
  TGIS_CSCoordinateSystem* utm = cs(23031);
  const TGIS_Extent e{1, 2, 3, 4};
  struct Case {
    const char* name;
    TGIS_CSCoordinateSystem* self;
    TGIS_CSCoordinateSystem* other;
  };
  const Case cases[] = {{"unknown source", utm, unknown},
                        {"unknown target", unknown, utm},
                        {"no source", utm, nullptr},
                        {"same code", utm, cs(23031)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.self->ExtentFromCS(cs(4326), {kNaN, 0, 1, 1});  // leaves an Error to be cleared
    EXPECT_TRUE(GisExtentsEqual(c.self->ExtentFromCS(c.other, e), e));
    EXPECT_EQ(c.self->Error(), GIS_CS_ERROR_NONE);
    EXPECT_TRUE(GisExtentsEqual(c.self->ExtentToCS(c.other, e), e));
    EXPECT_EQ(c.self->Error(), GIS_CS_ERROR_NONE);
  }

  // The unknown system takes its extents as degrees.
  expectExtentNear(unknown->ValidityExtent(), {-180, -90, 180, 90}, 1e-12);
  expectExtentNear(unknown->ExtentToWGS({-180, -90, 180, 90}), GIS_CS_WGS_WORLD, 1e-15);
  EXPECT_EQ(unknown->GetValidityPolygon(true), nullptr);
  EXPECT_EQ(utm->BoundingPolygon(unknown), nullptr);
}

TEST(ExtentConversion, GeographicExtentsWithoutAShiftConvertByTwoCorners) {
  // The meridian of Paris in grads on a datum without a shift: the origin comes out at the
  // meridian's longitude, as a point does.
  TGIS_CSGeographicCoordinateSystem paris(-1, "paris grads", 6326, 8903, 9105);
  const TGIS_Extent origin = paris.ExtentToWGS({0, 0, 0, 0});
  EXPECT_NEAR(origin.XMin, 2.33722917 * kDeg, 1e-9);
  EXPECT_NEAR(origin.XMax, 2.33722917 * kDeg, 1e-9);
  EXPECT_EQ(origin.YMin, 0);
  EXPECT_EQ(paris.Error(), GIS_CS_ERROR_NONE);
  expectExtentNear(paris.ExtentFromWGS(origin), {0, 0, 0, 0}, 1e-9);

  TGIS_CSCoordinateSystem* wgs = cs(4326);

  const std::unique_ptr<crs::CsPolygon> world = wgs->GetValidityPolygon(false);
  ASSERT_TRUE(world);
  ASSERT_EQ(world->Parts.size(), 1u);
  ASSERT_EQ(world->Parts[0].size(), 5u);
  EXPECT_TRUE(GisPointsEqual(world->Parts[0].front(), world->Parts[0].back()));
  EXPECT_TRUE(GisPointsEqual(world->Parts[0][2], {GIS_CS_WGS_WORLD.XMax, GIS_CS_WGS_WORLD.YMax}));
}

// A datum shift sends a pole's point to any longitude and may carry a point on the antimeridian
// across it; the edges of the world stay edges in every datum. A world-size view of a UTM chart
// taken to ED50 degrees spans the world (it collapsed to one meridian, 44.3 E).
TEST(ExtentConversion, ThroughADatumShiftTheWorldsEdgesStay) {
  TGIS_CSCoordinateSystem* wgs = cs(4326);
  const TGIS_Extent world{-180, -90, 180, 90};
  for (const int geographic : {4230, 4267, 4258, 4277}) {
    SCOPED_TRACE(geographic);
    TGIS_CSCoordinateSystem* other = cs(geographic);
    expectExtentNear(other->ExtentFromCS(wgs, world), world, 1e-12);
    expectExtentNear(wgs->ExtentFromCS(other, world), world, 1e-12);
    expectExtentNear(other->ExtentFromCS(cs(32631), {-2.9e7, -2e7, 3e7, 2e7}), world, 1e-12);
    // A window up to the pole reaches the pole.
    const TGIS_Extent cap = other->ExtentFromCS(wgs, {-10, 80, 10, 90});
    EXPECT_EQ(cap.YMax, 90);
    EXPECT_EQ(other->Error(), GIS_CS_ERROR_NONE);
  }
}

// Through a datum shift a window's sides bow: the converted window holds every converted point
// of the window (a grid of them, edges and poles included), and passes them by centimetres only.
// Its corners alone missed the North Sea's western edge by 28 m. A side on the antimeridian that
// the shift carries across it (ED50's 180 E to 179.9991 W, as PROJ's transform_bounds wraps it)
// takes the extent round the whole turn; it once kept 180 as its edge and left those points out.
TEST(ExtentConversion, ThroughADatumShiftTheWindowHoldsEveryPoint) {
  TGIS_CSCoordinateSystem* wgs = cs(4326);
  const TGIS_Extent windows[] = {kNorthSea,         {-10, 80, 10, 90},     {-180, -90, 180, 90},
                                 {170, -50, 180, -30}, {-180, 60, -170, 89.9}, {-120, 20, -60, 55},
                                 {100, -89.99, 140, -60}, {0.001, 0.001, 0.002, 0.002},
                                 {179.999, -1, 180, 1}, {-180, -1, -179.999, 1}};
  for (const int geographic : {4230, 4267, 4277, 4314, 4258, 4301}) {
    TGIS_CSCoordinateSystem* other = cs(geographic);
    for (const TGIS_Extent& window : windows) {
      for (const bool toWgs : {true, false}) {
        SCOPED_TRACE(std::to_string(geographic) + (toWgs ? " to WGS 84 " : " from WGS 84 ") +
                     std::to_string(window.XMin) + " " + std::to_string(window.YMin));
        TGIS_CSCoordinateSystem* from = toWgs ? other : wgs;
        TGIS_CSCoordinateSystem* to = toWgs ? wgs : other;
        const TGIS_Extent converted = to->ExtentFromCS(from, window);
        TGIS_Extent points{kInf, kInf, -kInf, -kInf};
        int across = 0, off = 0;
        constexpr int kSteps = 60;
        for (int i = 0; i <= kSteps; ++i) {
          for (int j = 0; j <= kSteps; ++j) {
            const TGIS_Point p{window.XMin + (window.XMax - window.XMin) * i / kSteps,
                               window.YMin + (window.YMax - window.YMin) * j / kSteps};
            const TGIS_Point q = to->FromCS(from, p);
            EXPECT_GE(q.X, converted.XMin) << p.X << " " << p.Y;
            EXPECT_LE(q.X, converted.XMax) << p.X << " " << p.Y;
            EXPECT_GE(q.Y, converted.YMin) << p.X << " " << p.Y;
            EXPECT_LE(q.Y, converted.YMax) << p.X << " " << p.Y;
            if (std::fabs(p.Y) < 90) {
              (std::fabs(q.X - p.X) > 180 ? across : off) += 1;
              points.XMin = std::min(points.XMin, q.X);
              points.XMax = std::max(points.XMax, q.X);
            }
            points.YMin = std::min(points.YMin, q.Y);
            points.YMax = std::max(points.YMax, q.Y);
          }
        }
        // A millionth of a degree is some 11 cm. A window that reaches a pole takes every
        // longitude (the pole's image lies off the pole), as does one part of whose points the
        // shift carried across the antimeridian (all of them: the window a turn back).
        if (std::fabs(window.YMin) < 90 && std::fabs(window.YMax) < 90 && (!across || !off)) {
          EXPECT_LT(points.XMin - converted.XMin, 1e-6);
          EXPECT_LT(converted.XMax - points.XMax, 1e-6);
        } else {
          EXPECT_EQ(converted.XMin, -180);
          EXPECT_EQ(converted.XMax, 180);
        }
        // The world's edges stay edges.
        if (window.YMin > -90) {
          EXPECT_LT(points.YMin - converted.YMin, 1e-6);
        }
        if (window.YMax < 90) {
          EXPECT_LT(converted.YMax - points.YMax, 1e-6);
        }
      }
    }
  }
}

// Windows whose longitudes reach across the antimeridian on their way to WGS 84, past a prime
// meridian other than Greenwich's or carried by a datum shift, against PROJ's transform_bounds
// (21 points a side, on the registry's ellipsoid, shift and meridian): where PROJ's longitudes
// wrap, ours take the whole turn and keep PROJ's latitudes. They once became the whole world.
TEST(ExtentConversion, WindowsAcrossTheAntimeridianKeepTheirLatitudes) {
  constexpr double kGrads = 400.0 / 360;
  struct Case {
    int from, to;
    TGIS_Extent window;  // in the source's units
    TGIS_Extent proj;    // XMin > XMax: wrapped
    double tolerance;
  };
  const Case cases[] = {
      // NTF (Paris) in grads: 170 to 178 degrees east of Paris.
      {4807, 4326, {170 * kGrads, -10 * kGrads, 178 * kGrads, 10 * kGrads},
       {172.33796454755253, -9.995824810952051, -179.66223263755927, 10.001522909505924}, 1e-6},
      {4807, 3857, {170 * kGrads, -10 * kGrads, 178 * kGrads, 10 * kGrads},
       {-20037508.342789244, -1118418.0279913757, 20037508.342789244, 1119062.120038068}, 0.1},
      // S-JTSK (Ferro): wholly past the antimeridian, a turn back.
      {4818, 4326, {-165.849, 78.78, -163.548, 78.867},
       {176.48705186944218, 78.78649933985005, 178.78922071874524, 78.87350905927538}, 1e-6},
      // ED50 up to 180 E, whose shift carries 180 E to 179.9991 W.
      {4230, 4326, {170, -10, 180, 10},
       {170.00100263625538, -10.000687864976745, -179.99910620838196, 9.99853329753754}, 1e-6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
    TGIS_CSCoordinateSystem* to = cs(c.to);
    const TGIS_Extent e = to->ExtentFromCS(cs(c.from), c.window);
    EXPECT_EQ(to->Error(), GIS_CS_ERROR_NONE);
    if (c.proj.XMin > c.proj.XMax) {
      expectExtentNear(e, {-180, c.proj.YMin, 180, c.proj.YMax}, c.tolerance);
    } else {
      expectExtentNear(e, c.proj, c.tolerance);
    }
  }
}

TEST(ExtentConversion, ThinExtentsConvertByCorners) {
  TGIS_CSCoordinateSystem* utm = cs(23031);
  TGIS_CSCoordinateSystem* wgs = cs(4326);
  const TGIS_Point p = utm->FromCS(wgs, {1.6, 52.5});
  const TGIS_Extent point = utm->ExtentFromCS(wgs, {1.6, 52.5, 1.6, 52.5});
  EXPECT_EQ(utm->Error(), GIS_CS_ERROR_NONE);
  expectExtentNear(point, {p.X, p.Y, p.X, p.Y}, 1e-6);

  // A meridian segment: its ends, nothing of the sides between.
  const TGIS_Point south = utm->FromCS(wgs, {1.6, 50});
  const TGIS_Point north = utm->FromCS(wgs, {1.6, 56});
  const TGIS_Extent line = utm->ExtentFromCS(wgs, {1.6, 50, 1.6, 56});
  expectExtentNear(line, {std::min(south.X, north.X), south.Y, std::max(south.X, north.X), north.Y},
                   1e-6);

  // Back: a plane point becomes the geographic point.
  const TGIS_Extent back = utm->ExtentToCS(wgs, {p.X, p.Y, p.X, p.Y});
  EXPECT_EQ(utm->Error(), GIS_CS_ERROR_NONE);
  expectExtentNear(back, {1.6, 52.5, 1.6, 52.5}, 1e-7);
}

TEST(ExtentConversion, ExtentsBeyondTheDomainOrNotFinite) {
  TGIS_CSCoordinateSystem* utm = cs(23031);
  TGIS_CSCoordinateSystem* wgs = cs(4326);
  struct Case {
    const char* name;
    TGIS_Extent extent;
  };
  // NaN reads as no extent at all, whichever side it is on.
  const Case nan[] = {{"NaN XMin", {kNaN, 50, 2, 52}},
                      {"NaN YMax", {1, 50, 2, kNaN}},
                      {"all NaN", {kNaN, kNaN, kNaN, kNaN}}};
  for (const Case& c : nan) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(isInverted(utm->ExtentFromCS(wgs, c.extent)));
    EXPECT_EQ(utm->Error(), GIS_CS_ERROR_EXTENT);
    EXPECT_TRUE(isInverted(utm->ExtentToCS(wgs, c.extent)));
    EXPECT_EQ(utm->Error(), GIS_CS_ERROR_EXTENT);
    EXPECT_TRUE(isInverted(wgs->ExtentFromCS(utm, c.extent)));
    EXPECT_EQ(wgs->Error(), GIS_CS_ERROR_EXTENT);
  }

  // A geographic extent reaching beyond the world takes every longitude and keeps its latitudes
  // (within the poles); one wholly past the antimeridian is the place a turn back.
  struct Wide {
    TGIS_Extent extent, taken;
  };
  const Wide wide[] = {{{-kInf, 50, 2, 52}, {-180, 50, 180, 52}},
                       {{-200, -95, 10, 10}, {-180, -90, 180, 10}},
                       {{-10, 50, 350, 52}, {-180, 50, 180, 52}},
                       {{190, 50, 200, 52}, {-170, 50, -160, 52}},
                       {{-365, 50, -362, 52}, {-5, 50, -2, 52}}};
  for (const Wide& w : wide) {
    SCOPED_TRACE(std::to_string(w.extent.XMin) + " " + std::to_string(w.extent.XMax));
    expectExtentNear(utm->ExtentFromCS(wgs, w.extent), utm->ExtentFromCS(wgs, w.taken), 1e-6);
    EXPECT_EQ(utm->Error(), GIS_CS_ERROR_NONE);
    // Through ED50's shift (less than a hundredth of a degree) the same.
    expectExtentNear(wgs->ExtentFromCS(cs(4230), w.extent), w.taken, 0.01);
  }

  // A plane extent far outside the projection's domain converts nothing.
  const TGIS_Extent far{1e9, 1e9, 2e9, 2e9};
  EXPECT_TRUE(isInverted(utm->ExtentToCS(wgs, far)));
  EXPECT_EQ(utm->Error(), GIS_CS_ERROR_EXTENT);
  EXPECT_TRUE(isInverted(wgs->ExtentFromCS(utm, far)));
  EXPECT_EQ(wgs->Error(), GIS_CS_ERROR_EXTENT);
}

TEST(ExtentConversion, ValidityPolygonOfAProjectedSystem) {
  auto* utm = dynamic_cast<TGIS_CSProjectedCoordinateSystem*>(cs(23031));
  ASSERT_TRUE(utm);
  const TGIS_Extent v = utm->ValidityExtentWGS();
  for (bool wgs : {true, false}) {
    SCOPED_TRACE(wgs);
    const std::unique_ptr<crs::CsPolygon> polygon = utm->GetValidityPolygon(wgs);
    ASSERT_TRUE(polygon);
    ASSERT_EQ(polygon->Parts.size(), 1u);
    const std::vector<TGIS_Point>& ring = polygon->Parts[0];
    ASSERT_GE(ring.size(), 4u);
    EXPECT_LE(ring.size(), 73u);
    EXPECT_TRUE(GisPointsEqual(ring.front(), ring.back()));
    if (wgs) {
      for (const TGIS_Point& p : ring) EXPECT_TRUE(GisIsPointInsideExtent(p, v));
    }
  }
}

// The domain's outline is clipped by the installed intersection where the projection refuses
// part of its window: Cassini's series (the Soldner system of Berlin) far from the meridian.
TEST(ExtentConversion, InstalledIntersectionClipsTheOutline) {
  TGIS_CSCoordinateSystem* soldner = cs(3068);
  TGIS_CSCoordinateSystem* wgs = cs(4326);
  EXPECT_EQ(soldner->BoundingPolygon(wgs), nullptr);  // nothing installed yet

  // An intersection that answers with a fixed square of WGS 84 radians.
  const std::vector<TGIS_Point> square{
      {1 * kDeg, 52 * kDeg}, {1 * kDeg, 53 * kDeg}, {2 * kDeg, 53 * kDeg}, {2 * kDeg, 52 * kDeg}};
  int calls = 0;
  const IntersectionGuard guard([&](const crs::CsPolygon&, const crs::CsPolygon&) {
    ++calls;
    crs::CsPolygon result;
    result.Parts.push_back(square);
    return std::optional<crs::CsPolygon>(result);
  });

  crs::ExtentAccumulator images;
  for (const TGIS_Point& p : square) images.Add(soldner->FromWGS(p));
  const TGIS_Extent clipped = soldner->ExtentFromCS(wgs, {0, 50, 5, 55});
  EXPECT_EQ(soldner->Error(), GIS_CS_ERROR_NONE);
  EXPECT_EQ(calls, 1);
  expectExtentNear(clipped, images.Extent(), 1e-6);

  const std::unique_ptr<crs::CsPolygon> bounding = soldner->BoundingPolygon(wgs);
  ASSERT_TRUE(bounding);
  ASSERT_EQ(bounding->Parts.size(), 1u);
  ASSERT_EQ(bounding->Parts[0].size(), 5u);
  const TGIS_Point first = soldner->FromWGS(square[0]);
  EXPECT_NEAR(bounding->Parts[0][0].X, first.X, 1e-6);
  EXPECT_TRUE(GisPointsEqual(bounding->Parts[0].front(), bounding->Parts[0].back()));
}

TEST(ExtentConversion, AnIntersectionInTwoPiecesKeepsBothInTheExtent) {
  TGIS_CSCoordinateSystem* soldner = cs(3068);
  TGIS_CSCoordinateSystem* wgs = cs(4326);
  const std::vector<TGIS_Point> west{
      {1 * kDeg, 52 * kDeg}, {1 * kDeg, 53 * kDeg}, {1.5 * kDeg, 53 * kDeg}, {1.5 * kDeg, 52 * kDeg}};
  const std::vector<TGIS_Point> east{
      {4 * kDeg, 52 * kDeg}, {4 * kDeg, 53 * kDeg}, {4.5 * kDeg, 53 * kDeg}, {4.5 * kDeg, 52 * kDeg}};
  const IntersectionGuard guard([&](const crs::CsPolygon&, const crs::CsPolygon&) {
    crs::CsPolygon result;
    result.Parts = {west, east};
    return std::optional<crs::CsPolygon>(result);
  });
  crs::ExtentAccumulator images;
  for (const auto* piece : {&west, &east})
    for (const TGIS_Point& p : *piece) images.Add(soldner->FromWGS(p));
  const TGIS_Extent clipped = soldner->ExtentFromCS(wgs, {0, 50, 5, 55});
  EXPECT_EQ(soldner->Error(), GIS_CS_ERROR_NONE);
  expectExtentNear(clipped, images.Extent(), 1e-6);
}

// Windows round a pole take in every longitude up to the pole; windows across the antimeridian
// take the whole turn rather than stop at 179.99 degrees either side; the bulge of a parallel
// between the outline's samples is reached. Figures from PROJ's transform_bounds and from the
// points that bound the answer.
TEST(ExtentConversion, PolesAndTheAntimeridian) {
  TGIS_CSCoordinateSystem* wgs = cs(4326);
  struct Case {
    int plane;
    TGIS_Extent window;  // in the plane system
    TGIS_Extent expected;  // degrees
  };
  const Case toWgs[] = {
      {3413, {-3e6, -3e6, 3e6, 3e6}, {-180, 52.2117499, 180, 90}},
      {3031, {-3e6, -3e6, 3e6, 3e6}, {-180, -90, 180, -52.3171008}},
      {26940, {0, 0, 1.5e6, 6e5}, {-180, 50.1188, 180, 56.389}},
      // A window past the extent's last parallel: the Mercator projects a point beyond it where
      // it lies, so the window ends short of the pole as PROJ's does (-3.9718911, -89.8829648,
      // 93.1426335, -33.2161244). The polar equal-area map goes on past the equator (PROJ:
      // 93.2070624, -19.0098726, -111.1181658, 86.4945694, round the antimeridian).
      {3857,
       {-442148.8900554022, -43924026.11796595, 10368590.527122319, -3924026.1179659553},
       {-3.9718911, -89.8829648, 93.1426335, -33.2161244}},
      {3571,
       {-6986446.786236027, -7661982.581929699, 1013553.2137639723, -391466.8788277698},
       {-180, -19.0098726, 180, 86.4945694}},
      // Wider than half the world and past the extent's last parallel: its two sides lie 219
      // degrees apart, not round the world, and its top is the latitude of its northing.
      {3857, {-15896026.026046114, 3601773.9992712326, 8527072.082331473, 43601773.99927123},
       {-142.7964314, 30.7611915, 76.5999918, 89.8768998}},
      // The south side passes 2.3 km from the pole, 12.5 km from a corner: the latitude peaks
      // between the side's samples at the foot of the pole (89.9791548 by PROJ and by
      // GeographicLib's GeoConvert; transform_bounds' 21 points a side stop at 89.8855587).
      {5041, {-1983530.4719077116, 2002314.3169045984, 2012493.1596525335, 2322501.2100811307},
       {-180, 55.0814896, 180, 89.9791548}},
  };
  for (const Case& c : toWgs) {
    SCOPED_TRACE(c.plane);
    const TGIS_Extent e = wgs->ExtentFromCS(cs(c.plane), c.window);
    EXPECT_EQ(wgs->Error(), GIS_CS_ERROR_NONE);
    expectExtentNear(e, c.expected, 1e-3);
  }

  // The cap south of 60 S in the Antarctic plane: a circle through (90 E, 60 S), which the
  // 72-point outline misses by 30 km.
  TGIS_CSCoordinateSystem* antarctic = cs(3031);
  const double radius = antarctic->FromCS(wgs, {90, -60}).X;
  EXPECT_NEAR(radius, 3333134.03, 0.1);
  const TGIS_Extent cap = antarctic->ExtentFromCS(wgs, {-180, -90, 180, -60});
  EXPECT_EQ(antarctic->Error(), GIS_CS_ERROR_NONE);
  expectExtentNear(cap, {-radius, -radius, radius, radius}, 1e-3);

  // A geographic window beyond the antimeridian of the plane's central meridian (45 W).
  TGIS_CSCoordinateSystem* arctic = cs(3413);
  crs::ExtentAccumulator corners;
  for (const TGIS_Point& p : crs::ExtentCorners({150, 75, 170, 80}))
    corners.Add(arctic->FromCS(wgs, p));
  const TGIS_Extent strait = arctic->ExtentFromCS(wgs, {150, 75, 170, 80});
  EXPECT_EQ(arctic->Error(), GIS_CS_ERROR_NONE);
  EXPECT_TRUE(GisIsExtentInside(corners.Extent(), strait));
  // transform_bounds: (-937154.78, 889533.83, -281056.85, 1578206.40).
  expectExtentNear(strait, {-937154.78, 889533.83, -281056.85, 1578206.40}, 0.1);
}

// A place a hair from a pole keeps its place, and a cap round the pole its size (PROJ's
// TransformPoint and TransformBounds with 21 points a side): they are not taken for the pole.
TEST(ExtentConversion, PlacesAHairFromAPoleKeepTheirPlace) {
  TGIS_CSCoordinateSystem* wgs = cs(4326);
  struct PointCase {
    int plane;
    TGIS_Point place, expected;
  };
  const PointCase points[] = {
      {3032, {40, -89.9999999}, {5999999.994567, 6000000.009410}},
      {3413, {40, 89.999995}, {0.539576, -0.047207}},
      {3031, {-120, -89.99999995}, {-0.004705, -0.002716}},
  };
  for (const PointCase& c : points) {
    SCOPED_TRACE(c.plane);
    const TGIS_Point p = cs(c.plane)->FromCS(wgs, c.place);
    EXPECT_NEAR(p.X, c.expected.X, 1e-4);
    EXPECT_NEAR(p.Y, c.expected.Y, 1e-4);
  }
  struct CapCase {
    int plane;
    TGIS_Extent window, expected;
  };
  const CapCase caps[] = {
      {3032, {10, -90, 70, -89.999995}, {5999999.5295, 6000000, 6000000, 6000000.5433}},
      {3031, {-179, -90, 179, -89.9999999}, {-0.0108, -0.0109, 0.0108, 0.0109}},
      {3413, {100, 89.999999, 140, 90}, {-0.0094, 0, 0.0621, 0.1083}},
  };
  for (const CapCase& c : caps) {
    SCOPED_TRACE(c.plane);
    TGIS_CSCoordinateSystem* plane = cs(c.plane);
    const TGIS_Extent e = plane->ExtentFromCS(wgs, c.window);
    EXPECT_EQ(plane->Error(), GIS_CS_ERROR_NONE);
    expectExtentNear(e, c.expected, 1e-3);
  }
}

// A parallel's image on a Lambert conformal conic reaches farthest at the cone's cut, the
// meridian opposite the central one; a window across it has its extent there (PROJ's
// transform_bounds with 21 points a side falls 62 km short for 26940, 415 km for 3851). Expected:
// PROJ's image of each window's outline, 400,001 points a side, on the registry's road to WGS 84
// (NAD 83 and NZGD 2000 by a null shift, NAD 27 by -3, 142, 183 m), and on the cut PROJ's image
// of the outline's point there. NAD 27's shift moves the cut 0.0022 degree east of its meridian
// in WGS 84. A Mercator window ending at the antimeridian lies on that side of the map alone.
TEST(ExtentConversion, WindowsAcrossAConesCutReachItsPeak) {
  TGIS_CSCoordinateSystem* wgs = cs(4326);
  const struct {
    int plane;
    TGIS_Extent window;    // degrees
    TGIS_Extent expected;  // the plane's unit
  } cases[] = {
      {26940, {-58.46, 55.57, 176.55, 55.68},
       {-3540064.0790, 533028.7556, 5530752.3288, 8695756.6479}},
      {3851, {-159.43, -43.92, 127.98, -22.96},
       {-6357998.0942, -4746647.7319, 12357998.0942, 8565468.6986}},
      {26740, {-58.46, 55.57, 176.55, 55.68},
       {-11894982.2070, 1749165.4936, 17865139.2870, 28529986.7527}},
      {3857, {-74.17, -61.55, 180, -61.43},
       {-8256566.6321, -8753219.6488, 20037508.3428, -8725233.0193}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.plane);
    TGIS_CSCoordinateSystem* plane = cs(c.plane);
    const TGIS_Extent e = plane->ExtentFromCS(wgs, c.window);
    EXPECT_EQ(plane->Error(), GIS_CS_ERROR_NONE);
    expectExtentNear(e, c.expected, 0.01);
  }
}

// A UTM 60 S window 175 to 480 km east of the central meridian and across the south pole's line:
// past it the map goes on over the pole, and the window's places run from the antimeridian
// eastward to 24 W, not round the world. PROJ's image of its outline (200,001 points a side).
TEST(ExtentConversion, TransverseMercatorWindowOverThePoleHoldsItsPlaces) {
  TGIS_CSCoordinateSystem* wgs = cs(4326);
  const TGIS_Extent e = wgs->ExtentFromCS(cs(32760), {675000, -460000, 980000, 3460000});
  EXPECT_EQ(wgs->Error(), GIS_CS_ERROR_NONE);
  expectExtentNear(e, {-179.9565224, -88.4327836, -23.7635184, -58.7318035}, 1e-6);
}

// The north polar equal-area map refuses only the south pole: every other place converts,
// next to the meridian opposite its central one (0 for EPSG 3571) and up to its own pole too.
// Figures from PROJ's transform_bounds with 2,001 points a side (21 miss the parallels' peak at
// that meridian).
TEST(ExtentConversion, AMapRefusingOnlyTheOtherPoleTakesEveryOtherPlace) {
  TGIS_CSCoordinateSystem* wgs = cs(4326);
  TGIS_CSCoordinateSystem* bering = cs(3571);
  const struct {
    TGIS_Extent window;    // degrees
    TGIS_Extent expected;  // metres
  } cases[] = {
      {{-1.2986964796, 79.0150778983, 0.0271097999, 79.1405974754},
       {-579.578, 1210658.884, 27762.332, 1224921.039}},
      {{11.5760635018, 89.9736079916, 12.3452630316, 90},
       {-630.252, 0, 0, 2887.867}},
      {{-39.5742670282, 78.1488956885, 16.7869802646, 78.1708006121},
       {-381566.998, 1016466.806, 841675.537, 1321150.161}},
  };
  for (const auto& c : cases) {
    const TGIS_Extent e = bering->ExtentFromCS(wgs, c.window);
    EXPECT_EQ(bering->Error(), GIS_CS_ERROR_NONE);
    expectExtentNear(e, c.expected, 0.05);
  }
}

// A projection draws every point beyond its last parallel on that parallel, so a layer wholly
// beyond it has its place there (the chart shows its shapes on the edge): north of the
// Mercator's 86.99 degrees, and the Antarctic in the Arctic stereographic plane, whose map ends
// at 59.99 S.
TEST(ExtentConversion, LayersBeyondTheLastParallelHaveTheirPlaceOnTheEdge) {
  TGIS_CSCoordinateSystem* wgs = cs(4326);
  const struct {
    int plane;
    TGIS_Extent layer;  // degrees
  } cases[] = {{3857, {10, 87, 20, 89}}, {3413, {0, -80, 10, -70}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.plane);
    TGIS_CSCoordinateSystem* chart = cs(c.plane);
    crs::ExtentAccumulator drawn;
    for (const TGIS_Point& p : crs::ExtentCorners(c.layer)) drawn.Add(chart->FromCS(wgs, p));
    const TGIS_Extent e = chart->ExtentFromCS(wgs, c.layer);
    EXPECT_EQ(chart->Error(), GIS_CS_ERROR_NONE);
    expectExtentNear(e, drawn.Extent(), 1e-3);
    // Every shape inside is drawn within.
    const TGIS_Point middle = chart->FromCS(wgs, {(c.layer.XMin + c.layer.XMax) / 2,
                                                  (c.layer.YMin + c.layer.YMax) / 2});
    EXPECT_TRUE(GisIsPointInsideExtent(middle, e)) << middle.X << " " << middle.Y;
  }
}

TEST(ExtentConversion, DensifiedOutlineAndRays) {
  const crs::CsPolygon outline = crs::DensifiedOutline({0, 0, 18, 36});
  ASSERT_EQ(outline.Parts.size(), 1u);
  const std::vector<TGIS_Point>& ring = outline.Parts[0];
  ASSERT_EQ(ring.size(), 73u);
  const std::pair<int, TGIS_Point> spots[] = {{0, {0, 0}},   {1, {0, 2}},    {18, {0, 36}},
                                              {19, {1, 36}}, {36, {18, 36}}, {54, {18, 0}},
                                              {71, {1, 0}},  {72, {0, 0}}};
  for (const auto& [index, point] : spots) {
    EXPECT_NEAR(ring[index].X, point.X, 1e-12) << index;
    EXPECT_NEAR(ring[index].Y, point.Y, 1e-12) << index;
  }

  // Sides crossing the lines through the origin gain a vertex there, in order along the side;
  // a line through existing vertices adds none.
  const std::vector<TGIS_Point> crossed = crs::DensifiedOutline({0, 0, 18, 36}, {9.5, 13}).Parts[0];
  ASSERT_EQ(crossed.size(), 77u);
  const std::pair<int, TGIS_Point> crossings[] = {
      {7, {0, 13}}, {8, {0, 14}}, {29, {9.5, 36}}, {50, {18, 13}}, {66, {9.5, 0}}};
  for (const auto& [index, point] : crossings)
    EXPECT_TRUE(GisPointsEqual(crossed[index], point)) << index;
  EXPECT_EQ(crs::DensifiedOutline({0, 0, 18, 36}, {9, 12}).Parts[0].size(), 73u);

  // Rays inside a disc of radius 0.5 stop at its rim within the finest step; bearing 0 heads
  // south, 90 degrees east.
  const std::vector<crs::RayEnd> ends = crs::TraceRays({0, 0}, [](const TGIS_Point& p) {
    return std::hypot(p.X, p.Y) <= 0.5 ? std::optional<TGIS_Point>(p) : std::nullopt;
  });
  ASSERT_EQ(ends.size(), 72u);
  for (const crs::RayEnd& end : ends)
    EXPECT_NEAR(std::hypot(end.Source.X, end.Source.Y), 0.5, 2e-5);
  EXPECT_LT(ends[0].Source.Y, 0);
  EXPECT_GT(ends[18].Source.X, 0);
}

TEST(ExtentConversion, ForwardOnlyMapsHaveExtents) {
  // Drawn forward only, such a map has no inverse to check its images by; they stand. The
  // extent of a window is the box of its images (Wagner VII, central meridian 100 degrees).
  const char* wkt =
      "PROJCS[\"W7\",GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\","
      "6378137,298.257223563]],PRIMEM[\"Greenwich\",0],UNIT[\"Degree\",0.0174532925199433]],"
      "PROJECTION[\"Wagner_VII\"],PARAMETER[\"False_Easting\",0],PARAMETER[\"False_Northing\",0],"
      "PARAMETER[\"Central_Meridian\",100],UNIT[\"Meter\",1]]";
  TGIS_CSCoordinateSystem* w7 = TGIS_CSFactory::ByWKT(wkt);
  ASSERT_NE(w7, nullptr);
  const TGIS_Extent box{90, -10, 110, 10};
  const TGIS_Extent result = w7->ExtentFromCS(cs(4326), box);
  ASSERT_EQ(w7->Error(), 0);
  double xmin = 1e300, xmax = -1e300, ymin = 1e300, ymax = -1e300;
  for (double lon = box.XMin; lon <= box.XMax; lon += 0.5)
    for (double lat = box.YMin; lat <= box.YMax; lat += 0.5) {
      const TGIS_Point p = w7->FromWGS({lon * kDeg, lat * kDeg});
      xmin = std::min(xmin, p.X);
      xmax = std::max(xmax, p.X);
      ymin = std::min(ymin, p.Y);
      ymax = std::max(ymax, p.Y);
    }
  expectExtentNear(result, {xmin, ymin, xmax, ymax}, 1);
}
