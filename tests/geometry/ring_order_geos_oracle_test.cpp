// Polygons whose rings come in any order and turn, against GEOS: outer rings with holes (some
// touching the outer ring at a vertex), islands in holes and polygons side by side, every ring
// wound either way, started at any vertex and stored in a shuffled order. GEOS is given the same
// polygons with their roles; ours must give its area, centroid, a point inside, its point tests,
// and write well-known text and binary and GeoJSON that GEOS reads as valid and as the same
// point set. The seed is new each run and printed; CORVAXA_SEED repeats a run.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "shapes/geometry_routines.h"
#include "shapes/shape_point.h"
#include "shapes/shape_polygon.h"
#include "tests/support/c_numeric_locale.h"
#include "tests/support/sweep_seed.h"

#ifdef CORVAXA_HAVE_GEOS
#include <geos_c.h>
#endif

namespace {

#ifdef CORVAXA_HAVE_GEOS

using Ring = std::vector<TGIS_Point>;

// A polygon with its roles known: an outer ring and its holes.
struct Piece {
  Ring outer;
  std::vector<Ring> holes;
};

std::string RingText(const Ring& _ring) {
  std::string text = "(";
  for (const TGIS_Point& p : _ring) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17g %.17g,", p.X, p.Y);
    text += buffer;
  }
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.17g %.17g)", _ring[0].X, _ring[0].Y);
  return text + buffer;
}

std::string MultiPolygonText(const std::vector<Piece>& _pieces) {
  std::string text = "MULTIPOLYGON(";
  for (const Piece& piece : _pieces) {
    if (&piece != &_pieces.front()) text += ',';
    text += '(' + RingText(piece.outer);
    for (const Ring& hole : piece.holes) text += ',' + RingText(hole);
    text += ')';
  }
  return text + ')';
}

// Random polygons on a grid scaled by a power of two (so that touching stays exact at every
// scale): each in a cell of its own, an axis-parallel or slanted outer ring with up to three
// holes in its thirds, a hole now and then a triangle with a corner on the outer ring's edge,
// and now and then an island in a hole.
class RandomPieces {
 public:
  explicit RandomPieces(unsigned _seed) : random(_seed) {}

  std::vector<Piece> Make() {
    std::vector<Piece> pieces;
    const int count = Pick(1, 3);
    const double scale = std::ldexp(1.0, Pick(-20, 20));
    const double offsetX = Pick(0, 1) ? std::ldexp(1.0, Pick(0, 20)) : 0;
    for (int k = 0; k < count; ++k) {
      const double x0 = k * 40;
      const double w = Pick(12, 30);
      const double h = Pick(6, 30);
      const double slant = Pick(0, 2) == 0 ? Pick(1, 4) : 0;
      Piece piece;
      piece.outer = {{x0, 0}, {x0 + w, slant}, {x0 + w, h + slant}, {x0, h}};
      const double third = w / 3;
      for (int slot = 0; slot < 3; ++slot) {
        if (Pick(0, 3) == 0) continue;
        const double left = x0 + slot * third;
        const double low = slant + 1;
        const double high = h - 1;
        if (high - low < 2) continue;
        const int kind = Pick(0, 3);
        if (kind == 0 && slot == 2 && slant == 0) {
          // A triangle with a corner on the right edge of the outer ring.
          const double y = std::floor((low + high) / 2);
          piece.holes.push_back({{x0 + w, y}, {left + 1, high}, {left + 1, low}});
        } else if (kind == 0 && slot == 0) {
          // Touching the left edge at a corner.
          const double y = std::floor((low + high) / 2);
          piece.holes.push_back({{x0, y}, {left + third - 1, low}, {left + third - 1, high}});
        } else {
          const Ring hole{{left + 1, low}, {left + third - 1, low}, {left + third - 1, high},
                          {left + 1, high}};
          piece.holes.push_back(hole);
          if (kind == 1 && third - 2 > 2 && high - low > 2) {
            Piece island;
            island.outer = {{left + 1.5, low + 0.5}, {left + third - 1.5, low + 0.5},
                            {left + third - 1.5, high - 0.5}, {left + 1.5, high - 0.5}};
            pieces.push_back(island);
          }
        }
      }
      pieces.push_back(piece);
    }
    for (Piece& piece : pieces) {
      Place(piece.outer, scale, offsetX);
      for (Ring& hole : piece.holes) Place(hole, scale, offsetX);
    }
    return pieces;
  }

  // All rings, each turned either way and started at any vertex, in a shuffled order.
  std::vector<Ring> Stored(const std::vector<Piece>& _pieces) {
    std::vector<Ring> rings;
    for (const Piece& piece : _pieces) {
      rings.push_back(piece.outer);
      for (const Ring& hole : piece.holes) rings.push_back(hole);
    }
    for (Ring& ring : rings) {
      if (Pick(0, 1)) std::reverse(ring.begin(), ring.end());
      std::rotate(ring.begin(), ring.begin() + Pick(0, static_cast<int>(ring.size()) - 1),
                  ring.end());
    }
    std::shuffle(rings.begin(), rings.end(), random);
    return rings;
  }

  TGIS_Point PointNear(const std::vector<Piece>& _pieces) {
    TGIS_Extent box = GisMakeEmptyExtent();
    for (const Piece& piece : _pieces)
      for (const TGIS_Point& p : piece.outer) box = GisExtentUnion(box, {p.X, p.Y, p.X, p.Y});
    std::uniform_real_distribution<double> x(box.XMin, box.XMax), y(box.YMin, box.YMax);
    // Now and then a vertex, which lies on a boundary.
    if (Pick(0, 9) == 0) return _pieces.front().outer[0];
    return {x(random), y(random)};
  }

  int Pick(int _low, int _high) { return std::uniform_int_distribution<int>(_low, _high)(random); }

 private:
  static void Place(Ring& _ring, double _scale, double _offset) {
    for (TGIS_Point& p : _ring) p = {p.X * _scale + _offset, p.Y * _scale};
  }

  std::mt19937 random;
};

class RingOrderGeos : public ::testing::Test {
 protected:
  void SetUp() override {
    context = GEOS_init_r();
    wkt = GEOSWKTReader_create_r(context);
    wkb = GEOSWKBReader_create_r(context);
    json = GEOSGeoJSONReader_create_r(context);
  }
  void TearDown() override {
    GEOSWKTReader_destroy_r(context, wkt);
    GEOSWKBReader_destroy_r(context, wkb);
    GEOSGeoJSONReader_destroy_r(context, json);
    GEOS_finish_r(context);
  }

  using Geometry = std::unique_ptr<GEOSGeometry, std::function<void(GEOSGeometry*)>>;
  Geometry Own(GEOSGeometry* _g) {
    return Geometry(_g, [this](GEOSGeometry* g) {
      if (g) GEOSGeom_destroy_r(context, g);
    });
  }
  Geometry Point(const TGIS_Point& _p) {
    return Own(GEOSGeom_createPointFromXY_r(context, _p.X, _p.Y));
  }
  double Area(const GEOSGeometry* _g) {
    double area = 0;
    GEOSArea_r(context, _g, &area);
    return area;
  }
  // Whether `_ours` is valid and covers what `_theirs` covers, to the rounding of the area and
  // `_moved`, the area a rounding of the coordinates may move.
  void ExpectSameValid(const Geometry& _ours, const GEOSGeometry* _theirs, const char* _form,
                       double _moved, unsigned _seed, int _round) {
    ASSERT_TRUE(_ours) << _form << " unreadable, seed " << _seed << " round " << _round;
    EXPECT_EQ(GEOSisValid_r(context, _ours.get()), 1)
        << _form << " invalid, seed " << _seed << " round " << _round;
    const Geometry difference = Own(GEOSSymDifference_r(context, _ours.get(), _theirs));
    ASSERT_TRUE(difference);
    EXPECT_LE(Area(difference.get()), 1e-12 * Area(_theirs) + _moved)
        << _form << " differs, seed " << _seed << " round " << _round;
  }

  GEOSContextHandle_t context = nullptr;
  GEOSWKTReader* wkt = nullptr;
  GEOSWKBReader* wkb = nullptr;
  GEOSGeoJSONReader* json = nullptr;
  test_support::CNumericLocale cNumbers;
};

TEST_F(RingOrderGeos, AnyOrderAndTurnMeasuresAndWritesAsGeos) {
  const unsigned seed = SweepSeed();
  RandomPieces make(seed);
  for (int round = 0; round < 400; ++round) {
    const std::vector<Piece> pieces = make.Make();
    const Geometry theirs = Own(GEOSWKTReader_read_r(context, wkt,
                                                     MultiPolygonText(pieces).c_str()));
    ASSERT_TRUE(theirs);
    ASSERT_EQ(GEOSisValid_r(context, theirs.get()), 1) << MultiPolygonText(pieces);
    TGIS_ShapePolygon ours;
    for (const Ring& ring : make.Stored(pieces)) {
      ours.AddPart();
      for (const TGIS_Point& p : ring) ours.AddPoint(p);
    }
    const std::string where = "seed " + std::to_string(seed) + " round " +
                              std::to_string(round) + ": " + ours.ExportToWKT();

    const double area = Area(theirs.get());
    EXPECT_NEAR(ours.Area(), area, 1e-12 * area) << where;
    const Geometry centroid = Own(GEOSGetCentroid_r(context, theirs.get()));
    double cx = 0, cy = 0;
    GEOSGeomGetX_r(context, centroid.get(), &cx);
    GEOSGeomGetY_r(context, centroid.get(), &cy);
    const TGIS_Extent box = ours.Extent();
    const double size = std::max(box.XMax - box.XMin, box.YMax - box.YMin) + std::fabs(box.XMax);
    EXPECT_NEAR(ours.Centroid().X, cx, 1e-12 * size) << where;
    EXPECT_NEAR(ours.Centroid().Y, cy, 1e-12 * size) << where;
    EXPECT_EQ(GEOSContains_r(context, theirs.get(), Point(ours.PointOnShape()).get()), 1)
        << where;

    for (int probe = 0; probe < 20; ++probe) {
      const TGIS_Point p = make.PointNear(pieces);
      const Geometry point = Point(p);
      TGIS_ShapePoint single;
      single.AddPoint(p);
      EXPECT_EQ(ours.IsCommonPoint(&single), GEOSIntersects_r(context, theirs.get(), point.get()) == 1)
          << where << " at " << p.X << " " << p.Y;
      if (GEOSTouches_r(context, theirs.get(), point.get()) != 1) {
        EXPECT_EQ(GisIsPointInsidePolygon(p, &ours),
                  GEOSContains_r(context, theirs.get(), point.get()) == 1)
            << where << " at " << p.X << " " << p.Y;
      }
    }

    // The texts carry 15 significant digits, as OGR writes them; the binary every bit.
    const double largest = std::max({std::fabs(box.XMin), std::fabs(box.XMax),
                                     std::fabs(box.YMin), std::fabs(box.YMax)});
    const double moved = ours.Length() * largest * 1e-14;
    ExpectSameValid(Own(GEOSWKTReader_read_r(context, wkt, ours.ExportToWKT().c_str())),
                    theirs.get(), "WKT", moved, seed, round);
    const std::vector<std::uint8_t> bytes = ours.ExportToWKB();
    ExpectSameValid(Own(GEOSWKBReader_read_r(context, wkb, bytes.data(), bytes.size())),
                    theirs.get(), "WKB", 0, seed, round);
    ExpectSameValid(Own(GEOSGeoJSONReader_readGeometry_r(context, json,
                                                         ours.ExportToJSON().c_str())),
                    theirs.get(), "GeoJSON", moved, seed, round);
    if (HasFailure()) break;
  }
}

#else

TEST(RingOrderGeos, SkippedWithoutGeos) { GTEST_SKIP() << "GEOS is not installed"; }

#endif

}  // namespace
