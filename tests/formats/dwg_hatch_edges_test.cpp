// The boundary edges of hatches: arcs, elliptic arcs and splines of an edge path, and the bulged
// segments of a polyline path, against the exact curves they stand for and against our DXF
// layer's reading of the same hatch.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "formats/vector/dwg/dwg_hatch.h"
#include "formats/vector/dwg/layer_dwg.h"
#include "shapes/shape.h"
#include "tests/formats/dwg_memory_build.h"
#include "tests/formats/dwg_sample_files.h"
#include "tests/formats/dwg_test_objects.h"
#include "tests/formats/dxf_test_files.h"

namespace {

constexpr double kPi = std::numbers::pi;

void BD(DwgTestBits& _w, double _v) {
  _w.Bits("00");
  DwgTestDrawing::RawDouble(_w, _v);
}

void RD2(DwgTestBits& _w, double _x, double _y) {
  DwgTestDrawing::RawDouble(_w, _x);
  DwgTestDrawing::RawDouble(_w, _y);
}

// A 2000 hatch of one edge path, closed: the line (0, 0) to (10, 0); the counter-clockwise
// half circle about (10, 5) of radius 5 up to (10, 10); the clockwise half ellipse about (5, 10)
// (semi-axes 5 and 2) dipping to (5, 8) on its way to (0, 10); the rational quadratic spline that
// is the quarter circle about (5, 5) through (-2.07, 5) back to (0, 0).
DwgTestBits EdgeHatch(const DwgTestDrawing& _d, std::uint32_t _layer) {
  DwgTestBits w = _d.StartEntity(78);
  w.Bits("10");                         // z 0
  w.Bits("10").Bits("10").Bits("01");   // extrusion (0, 0, 1)
  w.TV("SOLID").Bits("1").Bits("0");    // solid, not associative
  w.Bits("01").RC(1);                   // one path
  w.Bits("01").RC(1).Bits("01").RC(4);  // an edge path of four edges
  w.RC(1);
  RD2(w, 0, 0);
  RD2(w, 10, 0);
  w.RC(2);
  RD2(w, 10, 5);
  BD(w, 5);
  BD(w, 3 * kPi / 2);
  BD(w, kPi / 2);
  w.Bits("1");
  // A clockwise edge stores its angles mirrored: from 0 to pi clockwise is stored as 0 to pi.
  w.RC(3);
  RD2(w, 5, 10);
  RD2(w, 5, 0);
  BD(w, 0.4);
  w.Bits("10");
  BD(w, kPi);
  w.Bits("0");
  w.RC(4);
  w.Bits("01").RC(2).Bits("1").Bits("0");  // degree 2, rational, not periodic
  w.Bits("01").RC(6).Bits("01").RC(3);     // six knots, three control points
  for (const double knot : {0.0, 0.0, 0.0, 1.0, 1.0, 1.0}) BD(w, knot);
  RD2(w, 0, 10);
  BD(w, 1);
  RD2(w, -5, 5);
  BD(w, std::sqrt(0.5));
  RD2(w, 0, 0);
  BD(w, 1);
  w.Bits("10");             // no boundary objects
  w.Bits("10").SmallBS(1);  // style, pattern type
  w.Bits("10");             // no seed points
  DwgTestDrawing::EntityHandles(w, _layer);
  return w;
}

// The same hatch as the exchange format writes it (angles in degrees).
dxf_test::Groups EdgeHatchGroups() {
  return {{0, "HATCH"},
          {8, "0"},
          {10, "0"},
          {20, "0"},
          {30, "0"},
          {210, "0"},
          {220, "0"},
          {230, "1"},
          {2, "SOLID"},
          {70, "1"},
          {71, "0"},
          {91, "1"},
          {92, "1"},
          {93, "4"},
          {72, "1"},
          {10, "0"},
          {20, "0"},
          {11, "10"},
          {21, "0"},
          {72, "2"},
          {10, "10"},
          {20, "5"},
          {40, "5"},
          {50, "270"},
          {51, "90"},
          {73, "1"},
          {72, "3"},
          {10, "5"},
          {20, "10"},
          {11, "5"},
          {21, "0"},
          {40, "0.4"},
          {50, "0"},
          {51, "180"},
          {73, "0"},
          {72, "4"},
          {94, "2"},
          {73, "1"},
          {74, "0"},
          {95, "6"},
          {96, "3"},
          {40, "0"},
          {40, "0"},
          {40, "0"},
          {40, "1"},
          {40, "1"},
          {40, "1"},
          {10, "0"},
          {20, "10"},
          {42, "1"},
          {10, "-5"},
          {20, "5"},
          {42, "0.70710678118654757"},
          {10, "0"},
          {20, "0"},
          {42, "1"},
          {97, "0"},
          {75, "0"},
          {76, "1"},
          {98, "0"}};
}

// How far a point lies from the nearest of the four exact edges.
double OffTheEdges(const TGIS_Point3D& _p) {
  const auto circle = [&](double _cx, double _cy, double _r) {
    return std::fabs(std::hypot(_p.X - _cx, _p.Y - _cy) - _r);
  };
  double off = _p.X >= -1e-12 && _p.X <= 10 + 1e-12 ? std::fabs(_p.Y) : 1e9;
  if (_p.X >= 10 - 1e-12) off = std::min(off, circle(10, 5, 5));
  if (_p.Y <= 10 + 1e-12) {
    // The ellipse: the distance along the normal, to first order, of its implicit equation.
    const double u = (_p.X - 5) / 5, v = (_p.Y - 10) / 2;
    const double gradient = std::hypot(2 * u / 5, 2 * v / 2);
    off = std::min(off, std::fabs(u * u + v * v - 1) / gradient);
  }
  if (_p.X <= 1e-12) off = std::min(off, circle(5, 5, std::sqrt(50.0)));
  return off;
}

// The area of a ring by the shoelace formula.
double RingArea(const std::vector<TGIS_Point3D>& _ring) {
  double twice = 0;
  for (std::size_t i = 0; i + 1 < _ring.size(); ++i)
    twice += _ring[i].X * _ring[i + 1].Y - _ring[i + 1].X * _ring[i].Y;
  return std::fabs(twice) / 2;
}

TEST(DwgHatchEdges, ArcEllipseAndSplineEdgesFollowTheirExactCurvesAsTheDxfHatchDrawsThem) {
  DwgTestDrawing d;
  const std::uint32_t layer = d.AddLayer("0", 0, 7);
  d.Add(EdgeHatch(d, layer));
  DwgMemoryBuild b;
  b.reader.ReadBytes(d.File());
  ASSERT_EQ(b.reader.dwgObjects.size(), 2u);
  auto* hatch = dynamic_cast<TDWG_Hatch*>(b.reader.dwgObjects[1].get());
  ASSERT_NE(hatch, nullptr);
  ASSERT_EQ(hatch->paths.size(), 1u);
  ASSERT_EQ(hatch->paths[0].segs.size(), 4u);
  TGIS_Shape* shape = b.Build(*hatch);
  ASSERT_NE(shape, nullptr);
  ASSERT_FALSE(shape->IsDeleted());
  const std::vector<TGIS_Point3D> ring = DwgMemoryBuild::Points(*shape);
  ASSERT_GT(ring.size(), 60u);

  // Every point on its exact edge, the ring running on without a jump (a clockwise edge taken
  // from its far end would leap across the hatch), through the edges' ends in order.
  double worst = 0;
  int longSteps = 0;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    worst = std::max(worst, OffTheEdges(ring[i]));
    if (i > 0 && std::hypot(ring[i].X - ring[i - 1].X, ring[i].Y - ring[i - 1].Y) > 1.5)
      ++longSteps;
  }
  EXPECT_LT(worst, 1e-9);
  EXPECT_EQ(longSteps, 1);  // the ten-unit line; every chord of the curves is short
  const auto nearest = [&](double _x, double _y) {
    return std::min_element(ring.begin(), ring.end(),
                            [&](const TGIS_Point3D& _a, const TGIS_Point3D& _b) {
                              return std::hypot(_a.X - _x, _a.Y - _y) <
                                     std::hypot(_b.X - _x, _b.Y - _y);
                            }) -
           ring.begin();
  };
  const auto at = [&](double _x, double _y) {
    const auto i = nearest(_x, _y);
    EXPECT_NEAR(ring[static_cast<std::size_t>(i)].X, _x, 1e-12);
    EXPECT_NEAR(ring[static_cast<std::size_t>(i)].Y, _y, 1e-12);
    return i;
  };
  EXPECT_EQ(at(0, 0), 0);
  EXPECT_LT(at(10, 0), nearest(15, 5));
  EXPECT_LT(nearest(15, 5), at(10, 10));
  EXPECT_LT(at(10, 10), nearest(5, 8));
  EXPECT_LT(nearest(5, 8), at(0, 10));
  EXPECT_LT(at(0, 10), nearest(5 - std::sqrt(50.0), 5));
  // The exact area: the square, the half disc, less the half ellipse, the circle's segment; the
  // chords cut a few hundredths of it.
  const double exact = 100 + kPi * 25 / 2 - kPi * 5 * 2 / 2 + 25 * (kPi / 2 - 1);
  EXPECT_NEAR(RingArea(ring), exact, 0.05);

  // Our DXF layer's reading of the same hatch draws the same points.
  const auto dxf = dxf_test::Open(
      dxf_test::Save(dxf_test::Ascii(dxf_test::Drawing(EdgeHatchGroups())), "hatch_edges"));
  ASSERT_EQ(dxf->Items().size(), 1u);
  TGIS_Shape& theirs = *dxf->Items().front();
  ASSERT_EQ(theirs.GetPartSize(0), static_cast<int>(ring.size()));
  for (int i = 0; i < theirs.GetPartSize(0); ++i) {
    EXPECT_NEAR(theirs.GetPoint3D(0, i).X, ring[static_cast<std::size_t>(i)].X, 1e-12) << i;
    EXPECT_NEAR(theirs.GetPoint3D(0, i).Y, ring[static_cast<std::size_t>(i)].Y, 1e-12) << i;
  }
}

// The cloud-shaped hatch of the sample is a closed polyline path of bulged segments: every point
// lies on the arc of a segment, and the ring holds the exact area of the polygon and its arcs'
// segments.
TEST(DwgHatchEdges, BulgedPolylinePathsDrawTheirArcs) {
  CORVAXA_NEED_SAMPLES(DwgSampleFolder(), "shared/testdata/cad");
  TDWG_Reader reader((DwgSampleFolder() / "2004" / "HatchG.dwg").string());
  reader.Read();
  const auto found = std::find_if(reader.dwgObjects.begin(), reader.dwgObjects.end(),
                                  [](const auto& _o) { return _o->handle.value == 0x23D; });
  ASSERT_NE(found, reader.dwgObjects.end());
  const auto* hatch = dynamic_cast<const TDWG_Hatch*>(found->get());
  ASSERT_NE(hatch, nullptr);
  ASSERT_EQ(hatch->paths.size(), 1u);
  const std::vector<TDWG_HatchPolylinePath>& vertices = hatch->paths[0].polyline_paths;
  ASSERT_TRUE(hatch->paths[0].closed);
  ASSERT_GT(vertices.size(), 10u);

  struct Circle {
    double X, Y, R;
  };
  std::vector<Circle> arcs;
  double exact = 0;
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    const TDWG_2D p = vertices[i].point, q = vertices[(i + 1) % vertices.size()].point;
    const double bulge = vertices[i].bulge, chord = std::hypot(q.x - p.x, q.y - p.y);
    const double angle = 4 * std::atan(bulge);
    const double r = chord / (2 * std::sin(std::fabs(angle) / 2));
    // The centre lies off the chord's middle, to the left of P to Q for a positive bulge with an
    // included angle below a half turn.
    const double toCentre = r * std::cos(angle / 2) * (bulge > 0 ? 1 : -1);
    arcs.push_back({(p.x + q.x) / 2 - (q.y - p.y) / chord * toCentre,
                    (p.y + q.y) / 2 + (q.x - p.x) / chord * toCentre, r});
    exact += (p.x * q.y - q.x * p.y) / 2 +
             (bulge > 0 ? 1 : -1) * r * r / 2 * (std::fabs(angle) - std::sin(std::fabs(angle)));
  }

  const auto layer = std::make_unique<TGIS_LayerDWG>();
  layer->SetPath((DwgSampleFolder() / "2004" / "HatchG.dwg").string());
  layer->Open();
  const auto shape = std::find_if(layer->Items().begin(), layer->Items().end(), [](const auto& _s) {
    return _s->ShapeType() == gisShapeTypePolygon &&
           GisVarToDoubleOrZero(_s->GetField("DWG_HANDLE")) == 0x23D;
  });
  ASSERT_NE(shape, layer->Items().end());
  const std::vector<TGIS_Point3D> ring = DwgMemoryBuild::Points(**shape);
  ASSERT_GT(ring.size(), 4 * vertices.size());
  double worst = 0;
  for (const TGIS_Point3D& p : ring) {
    double off = 1e9;
    for (const Circle& c : arcs)
      off = std::min(off, std::fabs(std::hypot(p.X - c.X, p.Y - c.Y) - c.R));
    worst = std::max(worst, off);
  }
  EXPECT_LT(worst, 1e-9);
  EXPECT_NEAR(RingArea(ring), std::fabs(exact), 1e-3 * std::fabs(exact));
}

}  // namespace
