// Relations against GEOS. On random pairs of every combination of point, multipoint, line and
// polygon in general position, the matrix rebuilt by probing each cell with "T", "F" and the
// digits equals GEOS's relate matrix, and the named relations equal GEOS's predicates. A corpus of
// touching, shared-edge and hole-filling cases is compared too: the differences left there are
// the named approximations of the cell tables. Crossing points of lines equal GEOS's intersection
// points.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>

#include "geos_shapes.h"
#include "random_shapes.h"

namespace {

#ifdef CORVAXA_HAVE_GEOS

using namespace geometry_test;

constexpr int kPairsPerCombination = 2000;
constexpr TGIS_ShapeType kKinds[] = {gisShapeTypePoint, gisShapeTypeMultiPoint, gisShapeTypeArc,
                                     gisShapeTypePolygon};
const char* const kCellNames[] = {"II", "IB", "IE", "BI", "BB", "BE", "EI", "EB", "EE"};

// Our matrix as GEOS writes it: "F", or the one digit that holds ("T" when the cell is met but no
// digit holds, "?" when "T" and "F" disagree, "+" when several digits hold).
std::string ProbedMatrix(TGIS_Shape* _a, TGIS_Shape* _b) {
  std::string matrix;
  for (int cell = 0; cell < 9; ++cell) {
    const std::string before(static_cast<std::size_t>(cell), '*');
    TGIS_Topology engine;
    const bool met = engine.Relate(_a, _b, before + "T");
    if (met == engine.Relate(_a, _b, before + "F")) {
      matrix += '?';
      continue;
    }
    if (!met) {
      matrix += 'F';
      continue;
    }
    std::string digits;
    for (const char d : {'0', '1', '2'})
      if (engine.Relate(_a, _b, before + d)) digits += d;
    matrix += digits.empty() ? 'T' : (digits.size() == 1 ? digits[0] : '+');
  }
  return matrix;
}

// The cells whose dimension the tables do not tell as GEOS does: no "1" at IB, BI, BE, EB for
// two polygons, no "0" at IB for a line against a polygon (it answers "1").
bool DigitApproximated(TGIS_ShapeType _a, TGIS_ShapeType _b, int _cell) {
  if (_a == gisShapeTypePolygon && _b == gisShapeTypePolygon)
    return _cell == 1 || _cell == 3 || _cell == 5 || _cell == 7;
  if (_a == gisShapeTypeArc && _b == gisShapeTypePolygon) return _cell == 1;
  return false;
}

// Compares our matrix with GEOS's: emptiness everywhere, digits where the tables define them.
// Cells in `_allowed` may differ; the differences found are returned as cell names.
std::string MatrixDifferences(const std::string& _ours, const std::string& _theirs,
                              TGIS_ShapeType _a, TGIS_ShapeType _b) {
  std::string differences;
  for (int cell = 0; cell < 9; ++cell) {
    const char o = _ours[static_cast<std::size_t>(cell)];
    const char t = _theirs[static_cast<std::size_t>(cell)];
    const bool sameEmptiness = (o == 'F') == (t == 'F') && o != '?';
    const bool digitsAgree = o == t || t == 'F' || DigitApproximated(_a, _b, cell);
    if (!sameEmptiness || !digitsAgree) differences += std::string(kCellNames[cell]) + " ";
  }
  return differences;
}

struct Predicates {
  std::array<bool, 8> values;
  bool operator==(const Predicates&) const = default;
};

Predicates Ours(TGIS_Shape* _a, TGIS_Shape* _b) {
  TGIS_Topology e;
  return {{e.Equality(_a, _b), e.Disjoint(_a, _b), e.Intersect(_a, _b), e.Touch(_a, _b),
           e.Cross(_a, _b), e.Within(_a, _b), e.Contains(_a, _b), e.Overlap(_a, _b)}};
}

Predicates Theirs(GEOSContextHandle_t _c, const GEOSGeometry* _a, const GEOSGeometry* _b) {
  return {{GEOSEquals_r(_c, _a, _b) == 1, GEOSDisjoint_r(_c, _a, _b) == 1,
           GEOSIntersects_r(_c, _a, _b) == 1, GEOSTouches_r(_c, _a, _b) == 1,
           GEOSCrosses_r(_c, _a, _b) == 1, GEOSWithin_r(_c, _a, _b) == 1,
           GEOSContains_r(_c, _a, _b) == 1, GEOSOverlaps_r(_c, _a, _b) == 1}};
}

std::string Print(const Predicates& _p) {
  std::string text;
  for (bool v : _p.values) text += v ? '1' : '0';
  return text + " (Equality Disjoint Intersect Touch Cross Within Contains Overlap)";
}

class RelateOracle : public ::testing::Test, protected RandomShapes {
 protected:
  RelateOracle() : RandomShapes(51) {}

  TGIS_Point Place(double _offset) {
    return {_offset + Uniform(-100, 100), _offset + Uniform(-100, 100)};
  }

  // A figure in general position: single parts, no degenerate rings.
  Figure RandomFigure(TGIS_ShapeType _type, double _offset) {
    Figure f{_type, {}};
    switch (_type) {
      case gisShapeTypePoint:
        f.parts = {{Place(_offset)}};
        break;
      case gisShapeTypeMultiPoint:
      case gisShapeTypeArc: {
        Ring points;
        for (int i = Integer(2, 6); i > 0; --i) points.push_back(Place(_offset));
        f.parts = {points};
        break;
      }
      default: {
        const TGIS_Point c{_offset + Uniform(-50, 50), _offset + Uniform(-50, 50)};
        f.parts = {Star(c, 20, 80, Integer(3, 12))};
      }
    }
    return f;
  }

  GeosFigures geos;
};

TEST_F(RelateOracle, RandomPairsAgreeWithGeos) {
  int pairs = 0;
  for (std::size_t i = 0; i < std::size(kKinds); ++i)
    for (std::size_t j = i; j < std::size(kKinds); ++j)
      for (int sample = 0; sample < kPairsPerCombination; ++sample) {
        const double offset = Integer(0, 3) == 0 ? 1e6 : 0;
        const Figure fa = RandomFigure(kKinds[i], offset);
        const Figure fb = RandomFigure(kKinds[j], offset);
        auto a = ShapeOf(fa);
        auto b = ShapeOf(fb);
        const GEOSGeometry* ga = geos.Of(fa);
        const GEOSGeometry* gb = geos.Of(fb);
        const std::string ours = ProbedMatrix(a.get(), b.get());
        const std::string theirs = geos.Relate(ga, gb);
        EXPECT_EQ(MatrixDifferences(ours, theirs, fa.type, fb.type), "")
            << "kinds " << i << " " << j << " sample " << sample << ": ours " << ours << " GEOS "
            << theirs;
        // The predicates, in either order: every ordered combination of kinds.
        if (sample % 2 == 0)
          EXPECT_EQ(Print(Ours(a.get(), b.get())), Print(Theirs(geos.context, ga, gb)))
              << "kinds " << i << " " << j << " sample " << sample;
        else
          EXPECT_EQ(Print(Ours(b.get(), a.get())), Print(Theirs(geos.context, gb, ga)))
              << "kinds " << j << " " << i << " sample " << sample;
        ++pairs;
      }
  EXPECT_EQ(pairs, 10 * kPairsPerCombination);
}

TEST_F(RelateOracle, InsidePolygonAndCommonPointsAgreeWithGeos) {
  // Wholly inside: nothing of the shape's interior outside the polygon; by centroid: our
  // centroid covered by the polygon; partly: the interiors meet. A line or polygon shares a point
  // with a polygon when their interiors meet, asked from either side.
  constexpr TGIS_ShapeType kTested[] = {gisShapeTypeMultiPoint, gisShapeTypeArc,
                                        gisShapeTypePolygon};
  int inside[3] = {0, 0, 0};
  for (const TGIS_ShapeType kind : kTested)
    for (int sample = 0; sample < 500; ++sample) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << " sample " << sample);
      const Figure fa = RandomFigure(kind, 0);
      // Every other polygon about as large as the shapes' field, so that whole containment is
      // common, and the others of the shapes' size, so that missing altogether is too.
      const Figure fp =
          sample % 2
              ? RandomFigure(gisShapeTypePolygon, 0)
              : Figure{gisShapeTypePolygon,
                       {Star({Uniform(-20, 20), Uniform(-20, 20)}, 60, 150, Integer(3, 12))}};
      auto a = ShapeOf(fa);
      auto polygon = ShapeOf(fp);
      const GEOSGeometry* ga = geos.Of(fa);
      const GEOSGeometry* gp = geos.Of(fp);
      const TGIS_Point c = a->Centroid();
      const GEOSGeometry* gc = geos.Of(Figure{gisShapeTypePoint, {{c}}});
      const bool full = GEOSRelatePattern_r(geos.context, ga, gp, "**F******") == 1;
      const bool byCentroid = GEOSRelatePattern_r(geos.context, gc, gp, "**F******") == 1;
      const bool partial = GEOSRelatePattern_r(geos.context, ga, gp, "T********") == 1;
      EXPECT_EQ(a->IsInsidePolygon(polygon.get(), gisInsideTypeFull), full);
      EXPECT_EQ(a->IsInsidePolygon(polygon.get(), gisInsideTypeCentroid), byCentroid);
      EXPECT_EQ(a->IsInsidePolygon(polygon.get(), gisInsideTypePartial), partial);
      inside[0] += full;
      inside[1] += byCentroid;
      inside[2] += partial;
      if (kind == gisShapeTypeMultiPoint) continue;
      EXPECT_EQ(a->IsCommonPoint(polygon.get()), partial);
      EXPECT_EQ(polygon->IsCommonPoint(a.get()), partial);
    }
  // Each answer was met often enough to be tested both ways.
  for (const int count : inside) {
    EXPECT_GT(count, 100) << count;
    EXPECT_LT(count, 1400) << count;
  }
}

TEST_F(RelateOracle, CrossingPointsOfLinesAreGeosIntersectionPoints) {
  int compared = 0;
  int points = 0;
  for (int sample = 0; sample < 500; ++sample) {
    const Figure fa = RandomFigure(gisShapeTypeArc, 0);
    const Figure fb = RandomFigure(gisShapeTypeArc, 0);
    auto a = ShapeOf(fa);
    auto b = ShapeOf(fb);
    TGIS_Topology engine;
    const auto crossings = engine.GetCrossings(a.get(), b.get());
    GEOSGeometry* meet = GEOSIntersection_r(geos.context, geos.Of(fa), geos.Of(fb));
    ASSERT_TRUE(meet);
    std::vector<TGIS_Point> expected;
    for (int k = 0; k < GEOSGetNumGeometries_r(geos.context, meet); ++k) {
      const GEOSGeometry* g = GEOSGetGeometryN_r(geos.context, meet, k);
      if (GEOSisEmpty_r(geos.context, g)) continue;
      TGIS_Point p;
      GEOSGeomGetX_r(geos.context, g, &p.X);
      GEOSGeomGetY_r(geos.context, g, &p.Y);
      expected.push_back(p);
    }
    GEOSGeom_destroy_r(geos.context, meet);
    ASSERT_EQ(crossings ? crossings->Count() : 0, static_cast<int>(expected.size()))
        << "sample " << sample;
    for (const TGIS_Point& p : expected) {
      bool found = false;
      for (int k = 0; crossings && k < crossings->Count(); ++k)
        found = found || GisPointDistance(crossings->getItem(k), p) < 1e-9;
      EXPECT_TRUE(found) << "sample " << sample << " " << p;
    }
    points += static_cast<int>(expected.size());
    ++compared;
  }
  EXPECT_EQ(compared, 500);
  EXPECT_GT(points, 300);
}

// Touching, shared-edge and hole-filling cases. `allowed` names the cells that may differ from
// GEOS and `why` the approximation of the cell tables behind them.
struct SpecialCase {
  const char* name;
  Figure a;
  Figure b;
  const char* allowed;
  const char* why;
};

Figure Poly(std::vector<Ring> _rings) { return {gisShapeTypePolygon, std::move(_rings)}; }
Figure Lines(std::vector<Ring> _chains) { return {gisShapeTypeArc, std::move(_chains)}; }
Figure Pt(double _x, double _y) { return {gisShapeTypePoint, {{{_x, _y}}}}; }
Figure Pts(Ring _points) { return {gisShapeTypeMultiPoint, {std::move(_points)}}; }

const SpecialCase kSpecialCases[] = {
    {"squares sharing an edge", Poly({Square(0, 0, 10)}), Poly({Square(10, 0, 10)}), "", ""},
    {"squares touching at a corner", Poly({Square(0, 0, 10)}), Poly({Square(10, 10, 10)}), "", ""},
    {"equal squares", Poly({Square(0, 0, 10)}), Poly({{{10, 10}, {10, 0}, {0, 0}, {0, 10}}}), "",
     ""},
    {"a square filling a hole", Poly({Square(3, 3, 4)}),
     Poly({Square(0, 0, 10), Square(3, 3, 4, true)}), "", ""},
    {"a holed square around its filler", Poly({Square(0, 0, 10), Square(3, 3, 4, true)}),
     Poly({Square(3, 3, 4)}), "", ""},
    {"a square inside along a side", Poly({Square(0, 0, 4)}), Poly({Square(0, 0, 10)}), "", ""},
    {"overlapping squares with collinear sides", Poly({Square(0, 0, 10)}), Poly({Square(5, 0, 10)}),
     "", ""},
    {"a line ending on the outline", Lines({{{10, 5}, {15, 5}}}), Poly({Square(0, 0, 10)}), "", ""},
    {"a chord", Lines({{{0, 5}, {10, 5}}}), Poly({Square(0, 0, 10)}), "", ""},
    {"a line along a side", Lines({{{0, 2}, {0, 8}}}), Poly({Square(0, 0, 10)}), "", ""},
    {"a diagonal through two corners", Lines({{{-5, -5}, {15, 15}}}), Poly({Square(0, 0, 10)}), "",
     ""},
    {"a line ending on a corner", Lines({{{-5, 15}, {0, 10}}}), Poly({Square(0, 0, 10)}), "", ""},
    {"lines in a T", Lines({{{5, 0}, {5, 5}}}), Lines({{{0, 0}, {10, 0}}}), "", ""},
    {"lines end to end", Lines({{{0, 0}, {10, 0}}}), Lines({{{10, 0}, {15, 5}}}), "", ""},
    {"overlapping lines", Lines({{{0, 0}, {10, 0}}}), Lines({{{5, 0}, {15, 0}}}), "", ""},
    {"lines crossing at vertices", Lines({{{0, 0}, {5, 5}, {10, 0}}}),
     Lines({{{0, 10}, {5, 5}, {10, 10}}}), "", ""},
    {"a closed line and a line from its start", Lines({{{0, 0}, {0, 5}, {5, 5}, {0, 0}}}),
     Lines({{{0, 0}, {10, 0}}}), "", ""},
    {"two parts meeting where a line crosses", Lines({{{0, 0}, {5, 0}}, {{5, 0}, {10, 0}}}),
     Lines({{{5, -5}, {5, 5}}}), "", ""},
    {"a point at a line's end", Pt(0, 0), Lines({{{0, 0}, {10, 0}}}), "", ""},
    {"a point on a line's vertex", Pt(5, 5), Lines({{{0, 0}, {5, 5}, {10, 0}}}), "", ""},
    {"a point on a closed line", Pt(0, 0), Lines({{{0, 0}, {0, 5}, {5, 5}, {0, 0}}}), "", ""},
    {"a point on an outline", Pt(10, 5), Poly({Square(0, 0, 10)}), "", ""},
    {"a point on a corner", Pt(10, 10), Poly({Square(0, 0, 10)}), "", ""},
    {"points covering a line's ends", Pts({{0, 0}, {10, 0}}), Lines({{{0, 0}, {10, 0}}}), "", ""},
    {"points in, on and off a polygon", Pts({{5, 5}, {10, 5}, {20, 20}}), Poly({Square(0, 0, 10)}),
     "", ""},
    {"equal points", Pt(1, 1), Pt(1, 1), "", ""},
    {"a point among points", Pt(1, 1), Pts({{1, 1}, {2, 2}}), "", ""},
};

TEST_F(RelateOracle, TouchingCasesDifferOnlyByNamedApproximations) {
  for (const SpecialCase& c : kSpecialCases) {
    auto a = ShapeOf(c.a);
    auto b = ShapeOf(c.b);
    const GEOSGeometry* ga = geos.Of(c.a);
    const GEOSGeometry* gb = geos.Of(c.b);
    const std::string ours = ProbedMatrix(a.get(), b.get());
    const std::string theirs = geos.Relate(ga, gb);
    EXPECT_EQ(MatrixDifferences(ours, theirs, c.a.type, c.b.type),
              std::string(c.allowed) + (*c.allowed ? " " : ""))
        << c.name << ": ours " << ours << " GEOS " << theirs << " " << c.why;
    if (*c.allowed) continue;  // the predicates read the cells that differ
    EXPECT_EQ(Print(Ours(a.get(), b.get())), Print(Theirs(geos.context, ga, gb))) << c.name;
    EXPECT_EQ(Print(Ours(b.get(), a.get())), Print(Theirs(geos.context, gb, ga))) << c.name;
  }
}

#endif

}  // namespace
