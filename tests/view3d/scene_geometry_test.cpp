// The 3D view's geometry before it reaches OpenGL: the relief mesh of a grid, faces filled from
// rings, and the errors of shapes that cannot be built.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include "foundation/exception.h"
#include "tests/support/sweep_seed.h"
#include "tests/view3d/scene_layers.h"
#include "viewer/view3d/face_triangulation.h"
#include "viewer/view3d/relief_mesh.h"
#include "viewer/view3d/relief_surface.h"
#include "viewer/view3d/shape_scene.h"

namespace {

using view3d::ReliefMesh;

constexpr float kNone = -99999;

// A 3 x 3 grid over 0..30 x 0..30 whose middle column stands 10 higher, the south-west cell
// without data: the squares touching it keep only the triangles of their other corners.
TEST(ReliefMesh, CellsWithoutDataStayOpenAndSlopesTurnTheNormals) {
  const TGIS_GridArray grid = {{0, 10, 0}, {0, 10, 0}, {kNone, 10, 0}};
  const ReliefMesh mesh = view3d::BuildReliefMesh(grid, {0, 0, 30, 30}, 0, 2, {0, 0, 30, 30});
  EXPECT_EQ(mesh.VertexCount(), 8);
  // Four squares of two triangles; the one at the missing cell keeps one.
  EXPECT_EQ(mesh.Indices.size(), 7u * 3);
  EXPECT_EQ(mesh.MinValue, 0);
  EXPECT_EQ(mesh.MaxValue, 10);
  const auto vertex = [&](int _i) { return &mesh.Vertices[_i * ReliefMesh::kFloatsPerVertex]; };
  // The first vertex: the north-west cell's middle (5, 25), at height 0, its slope rising east by
  // 20 over 10 (heights doubled): the normal leans west.
  EXPECT_FLOAT_EQ(vertex(0)[0], 5);
  EXPECT_FLOAT_EQ(vertex(0)[1], 25);
  EXPECT_FLOAT_EQ(vertex(0)[2], 0);
  EXPECT_NEAR(vertex(0)[3], -2 / std::sqrt(5.0), 1e-6);
  EXPECT_NEAR(vertex(0)[4], 0, 1e-6);
  EXPECT_NEAR(vertex(0)[5], 1 / std::sqrt(5.0), 1e-6);
  // Texture coordinates run east and north over the texture's extent.
  EXPECT_FLOAT_EQ(vertex(0)[6], 5.0f / 30);
  EXPECT_FLOAT_EQ(vertex(0)[7], 25.0f / 30);
  // The ridge's top is flat across it: its normal is straight up; heights are doubled.
  EXPECT_FLOAT_EQ(vertex(1)[2], 20);
  EXPECT_NEAR(vertex(1)[5], 1, 1e-6);
  // No vertex stands for the missing cell.
  for (int i = 0; i < mesh.VertexCount(); ++i)
    EXPECT_FALSE(vertex(i)[0] == 5 && vertex(i)[1] == 5) << i;
}

TEST(ReliefMesh, DecimationKeepsEveryStepthCellFromTheFirst) {
  const TGIS_GridArray grid = {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, {11, 12, 13, 14, 15}};
  EXPECT_EQ(view3d::DecimatedGrid(grid, 2), (TGIS_GridArray{{1, 3, 5}, {11, 13, 15}}));
  EXPECT_EQ(view3d::DecimatedGrid(grid, 4), (TGIS_GridArray{{1, 5}}));
  EXPECT_EQ(view3d::DecimatedGrid(grid, 1), grid);
}

TEST(ReliefMesh, AGridWithoutDataGivesNoMesh) {
  const ReliefMesh mesh =
      view3d::BuildReliefMesh({{kNone, kNone}, {kNone, NAN}}, {0, 0, 2, 2}, 0, 1, {0, 0, 2, 2});
  EXPECT_EQ(mesh.VertexCount(), 0);
  EXPECT_TRUE(mesh.Indices.empty());
}

// The triangles of a face cover its area exactly: the outer ring's less its holes'.
TEST(FaceTriangulation, FacesAreFilledOrRefused) {
  using Ring = std::vector<QVector3D>;
  const Ring square = {{0, 0, 0}, {0, 0, 6}, {0, 6, 6}, {0, 6, 0}, {0, 0, 0}};
  const struct {
    const char* name;
    std::vector<Ring> rings;
    double area;  // -1: refused
  } cases[] = {
      {"upright square, closed", {square}, 36},
      {"L-shaped floor, clockwise",
       {{{0, 0, 1}, {0, 2, 1}, {1, 2, 1}, {1, 1, 1}, {2, 1, 1}, {2, 0, 1}}},
       3},
      {"a corner on a side", {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}}, 4},
      {"wall with a window", {square, {{0, 1, 1}, {0, 1, 3}, {0, 3, 3}, {0, 3, 1}, {0, 1, 1}}}, 32},
      {"two windows, either way round",
       {square,
        {{0, 1, 1}, {0, 1, 2}, {0, 2, 2}, {0, 2, 1}},
        {{0, 4, 4}, {0, 5, 4}, {0, 5, 5}, {0, 4, 5}}},
       34},
      // The first window's cut runs up to the corner at (-42, 50) past the second window, whose
      // corner farthest along x then sees no corner but the two ends of that cut.
      {"a window reached only by the ends of another's cut",
       {{{-42, 50, 0}, {-88, 15, 0}, {-84, -49, 0}, {-28, -76, 0}, {30, -82, 0}, {59, -34, 0},
         {82, 15, 0}, {53, 64, 0}, {0, 61, 0}},
        {{-31, -32, 0}, {-31, -10, 0}, {-10, -10, 0}, {-10, -32, 0}},
        {{-27, 12, 0}, {-27, 18, 0}, {-34, 18, 0}, {-34, 12, 0}}},
       17830.5},
      {"bow tie", {{{0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {0, 2, 0}}}, -1},
      {"points on a line", {{{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}}, -1},
      {"two points", {{{0, 0, 0}, {1, 0, 0}}}, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto triangles = view3d::TriangulateFace(c.rings);
    if (c.area < 0) {
      EXPECT_FALSE(triangles.has_value());
      continue;
    }
    ASSERT_TRUE(triangles.has_value());
    std::vector<QVector3D> corners;
    for (const Ring& ring : c.rings)
      corners.insert(corners.end(), ring.begin(),
                     ring.front() == ring.back() ? ring.end() - 1 : ring.end());
    double area = 0;
    for (const auto& t : *triangles)
      area += QVector3D::crossProduct(corners[t[1]] - corners[t[0]], corners[t[2]] - corners[t[0]])
                  .length() /
              2;
    EXPECT_NEAR(area, c.area, 1e-5);
  }
}

// Star-shaped rings in a tilted plane around windows of random sizes: the triangles cover the
// ring's area less the windows' (both by the shoelace formula), whatever the corners' order.
TEST(FaceTriangulation, RandomFacesWithWindowsAreCoveredExactly) {
  std::mt19937 random(SweepSeed());
  std::uniform_real_distribution<double> unit(0, 1);
  // The plane z = 0.3 x + 0.2 y, its points mapped from the flat ones.
  const auto lift = [](double _x, double _y) {
    return QVector3D(static_cast<float>(_x), static_cast<float>(_y),
                     static_cast<float>(0.3 * _x + 0.2 * _y));
  };
  const double stretch = std::sqrt(1 + 0.3 * 0.3 + 0.2 * 0.2);  // area in the plane per flat area
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    // Seven corners at least: the star's sides then stay 54 from its middle, beyond the
    // windows' farthest corner (52.3).
    const int corners = 7 + static_cast<int>(unit(random) * 38);
    std::vector<QVector3D> outer;
    std::vector<std::pair<double, double>> flat;
    for (int i = 0; i < corners; ++i) {
      const double angle = 2 * M_PI * i / corners;
      const double radius = 60 + 40 * unit(random);
      flat.emplace_back(radius * std::cos(angle), radius * std::sin(angle));
    }
    if (unit(random) < 0.5) std::reverse(flat.begin(), flat.end());
    double area = 0;
    for (size_t i = 0; i < flat.size(); ++i) {
      const auto& [ax, ay] = flat[i];
      const auto& [bx, by] = flat[(i + 1) % flat.size()];
      area += (ax * by - bx * ay) / 2;
      outer.push_back(lift(ax, ay));
    }
    area = std::fabs(area);
    std::vector<std::vector<QVector3D>> rings = {outer};
    // Up to four windows in separate cells of the middle square, inside any star.
    const int windows = static_cast<int>(unit(random) * 5);
    for (int w = 0; w < windows; ++w) {
      const double x0 = (w % 2) * 40 - 40 + 2 + unit(random) * 10;
      const double y0 = (w / 2) * 40 - 40 + 2 + unit(random) * 10;
      const double side = 5 + unit(random) * 20;
      rings.push_back(
          {lift(x0, y0), lift(x0 + side, y0), lift(x0 + side, y0 + side), lift(x0, y0 + side)});
      if (unit(random) < 0.5) std::reverse(rings.back().begin(), rings.back().end());
      area -= side * side;
    }
    const auto triangles = view3d::TriangulateFace(rings);
    ASSERT_TRUE(triangles.has_value());
    std::vector<QVector3D> all;
    for (const auto& ring : rings) all.insert(all.end(), ring.begin(), ring.end());
    double covered = 0;
    for (const auto& t : *triangles)
      covered += QVector3D::crossProduct(all[t[1]] - all[t[0]], all[t[2]] - all[t[0]]).length() / 2;
    EXPECT_NEAR(covered, area * stretch, 1e-3 * area);
  }
}

// A point 5 above the ground by its ground type: at its own height, on the relief (its own
// height left aside), or above the relief; beyond the relief, the base stands for it.
TEST(ShapeScene, TheGroundTypeSetsShapesOnTheRelief) {
  const struct {
    TGIS_3DGroundType ground;
    double x;
    float z;  // scene height: (z - base 10) * scale 2
  } cases[] = {
      {gis3DGroundTypeAboveZero, 3, 2 * (5 - 10)},
      {gis3DGroundTypeOnDem, 3, 2 * (103 - 10)},
      {gis3DGroundTypeAboveDem, 3, 2 * (108 - 10)},
      {gis3DGroundTypeOnDem, 50, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ground);
    view3d_test::ShapesLayer layer;
    layer.VectorParams()->SetGround(c.ground);
    layer.Add(gisShapeTypePoint, {{c.x, 4, 5, 0}});
    view3d::SceneFrame frame;
    frame.Base = 10;
    frame.ScaleZ = 2;
    // The ground rises 1 eastwards from 100 at x = 0 over 0..10 x 0..10; nothing beyond.
    frame.Ground = std::make_shared<const view3d::ReliefSurface>(
        std::make_shared<const TGIS_GridArray>(TGIS_GridArray{{102.5, 107.5}, {102.5, 107.5}}),
        TGIS_Extent{0, 0, 10, 10});
    view3d::ShapeScene scene;
    view3d::AddLayerShapes(scene, layer, {0, 0, 100, 100}, frame, 10);
    ASSERT_EQ(scene.Points.size(), 6u);
    EXPECT_FLOAT_EQ(scene.Points[2], c.z);
  }
  // The relief's cells by the point: its value, nothing outside or without data.
  const TGIS_GridArray grid = {{1, 2}, {3, kNone}};
  EXPECT_EQ(view3d::GridValueAt(grid, {0, 0, 20, 20}, 15, 15), 2);
  EXPECT_EQ(view3d::GridValueAt(grid, {0, 0, 20, 20}, 5, 5), 3);
  EXPECT_TRUE(std::isnan(view3d::GridValueAt(grid, {0, 0, 20, 20}, 15, 5)));
  EXPECT_TRUE(std::isnan(view3d::GridValueAt(grid, {0, 0, 20, 20}, 25, 5)));
}

// Lines and outlines set on a relief lie on the ground its mesh draws, wherever they run: each
// segment drawn is straight on one of the mesh's triangles (checked at a quarter, half and three
// quarters of it against the triangle drawn under that point), at the line's own height above
// it by the ground type. Random grids with cells without data, random lines from within to far
// beyond the grid.
TEST(ShapeScene, LinesOnTheReliefLieOnItsDrawnGround) {
  std::mt19937 random(SweepSeed());
  std::uniform_real_distribution<double> unit(0, 1);
  int checked = 0;
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    const int rows = 2 + static_cast<int>(unit(random) * 7);
    const int columns = 2 + static_cast<int>(unit(random) * 7);
    TGIS_GridArray grid(rows, TGIS_SingleArray(columns));
    for (TGIS_SingleArray& row : grid)
      for (float& value : row) value = unit(random) < 0.1 ? kNone : -50 + 400 * unit(random);
    const TGIS_Extent extent{-300, 200, -300 + 40.0 * columns, 200 + 30.0 * rows};
    const double base = -60, scale = 2;
    const ReliefMesh mesh = view3d::BuildReliefMesh(grid, extent, base, scale, extent);
    // The drawn ground under a point: the triangle holding it, if any.
    const auto drawn = [&](double _x, double _y) -> std::optional<double> {
      for (size_t i = 0; i + 2 < mesh.Indices.size(); i += 3) {
        const float* a = &mesh.Vertices[mesh.Indices[i] * ReliefMesh::kFloatsPerVertex];
        const float* b = &mesh.Vertices[mesh.Indices[i + 1] * ReliefMesh::kFloatsPerVertex];
        const float* c = &mesh.Vertices[mesh.Indices[i + 2] * ReliefMesh::kFloatsPerVertex];
        const double area = (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
        const double wb = ((_x - a[0]) * (c[1] - a[1]) - (_y - a[1]) * (c[0] - a[0])) / area;
        const double wc = ((b[0] - a[0]) * (_y - a[1]) - (b[1] - a[1]) * (_x - a[0])) / area;
        const double wa = 1 - wb - wc;
        if (wa > -1e-9 && wb > -1e-9 && wc > -1e-9) return wa * a[2] + wb * b[2] + wc * c[2];
      }
      return std::nullopt;
    };
    view3d::SceneFrame frame;
    frame.Base = base;
    frame.ScaleZ = scale;
    frame.Ground = std::make_shared<const view3d::ReliefSurface>(
        std::make_shared<const TGIS_GridArray>(grid), extent);
    const auto anywhere = [&] {
      return TGIS_Point3D{extent.XMin - 100 + (extent.XMax - extent.XMin + 200) * unit(random),
                          extent.YMin - 100 + (extent.YMax - extent.YMin + 200) * unit(random), 5,
                          0};
    };
    for (const TGIS_3DGroundType ground : {gis3DGroundTypeOnDem, gis3DGroundTypeAboveDem}) {
      view3d_test::ShapesLayer layer;
      layer.VectorParams()->SetGround(ground);
      layer.Add(gisShapeTypeArc, {anywhere(), anywhere(), anywhere()});
      layer.Add(gisShapeTypePolygon, {anywhere(), anywhere(), anywhere(), anywhere()});
      view3d::ShapeScene scene;
      view3d::AddLayerShapes(scene, layer, {-1e6, -1e6, 1e6, 1e6}, frame, 1 << 20);
      const double above = ground == gis3DGroundTypeAboveDem ? 5 * scale : 0;
      for (size_t i = 0; i < scene.Lines.size(); i += 2 * 6) {
        const float* a = &scene.Lines[i];
        const float* b = &scene.Lines[i + 6];
        for (const double f : {0.25, 0.5, 0.75}) {
          const double x = a[0] + (b[0] - a[0]) * f, y = a[1] + (b[1] - a[1]) * f;
          const std::optional<double> z = drawn(x, y);
          if (!z) continue;
          ++checked;
          EXPECT_NEAR(a[2] + (b[2] - a[2]) * f, *z + above, 1e-3)
              << "at (" << x << ", " << y << ") of the segment " << i / 12;
        }
      }
    }
  }
  // A few random lines miss the relief, or cross it only in its holes; most do not.
  EXPECT_GT(checked, 1000);
}

// Shapes the scene cannot hold raise the 3D errors with the layer's name and the count or uid.
TEST(ShapeScene, TooManyVerticesAndFacesWithoutTopologyAreRefused) {
  view3d_test::ShapesLayer layer;
  layer.Add(gisShapeTypeArc, {{0, 0, 0, 0}, {10, 10, 5, 0}, {20, 0, 0, 0}});
  const view3d::SceneFrame frame;
  view3d::ShapeScene scene;
  view3d::AddLayerShapes(scene, layer, {0, 0, 20, 10}, frame, 4);
  EXPECT_EQ(scene.Lines.size(), 4u * view3d::ShapeScene::kFloatsPerColoredVertex);
  try {
    view3d::AddLayerShapes(scene, layer, {0, 0, 20, 10}, frame, 4);
    ADD_FAILURE() << "no error";
  } catch (const EGIS_Exception& error) {
    EXPECT_EQ(error.ErrNo(), 301);
    EXPECT_EQ(error.RefString(), "shapes");
    EXPECT_EQ(error.RefCode(), 8);
  }

  view3d_test::ShapesLayer faces;
  faces.Add(gisShapeTypeMultiPatch, {{0, 0, 1, 0}, {2, 0, 1, 0}, {2, 2, 1, 0}, {0, 2, 1, 0}},
            gisPartTypeOuterRing);
  const TGIS_Shape* crossed =
      faces.Add(gisShapeTypeMultiPatch, {{0, 0, 1, 0}, {2, 2, 1, 0}, {2, 0, 1, 0}, {0, 2, 1, 0}},
                gisPartTypeOuterRing);
  view3d::ShapeScene scene2;
  try {
    view3d::AddLayerShapes(scene2, faces, {0, 0, 2, 2}, frame, 1000);
    ADD_FAILURE() << "no error";
  } catch (const EGIS_Exception& error) {
    EXPECT_EQ(error.ErrNo(), 302);
    EXPECT_EQ(error.RefString(), "shapes");
    EXPECT_EQ(error.RefCode(), crossed->Uid());
  }
}

}  // namespace
