// The 3D view's geometry before it reaches OpenGL: the relief mesh of a grid, faces filled from
// rings, and the errors of shapes that cannot be built.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "foundation/exception.h"
#include "tests/view3d/scene_layers.h"
#include "viewer/view3d/face_triangulation.h"
#include "viewer/view3d/relief_mesh.h"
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

TEST(FaceTriangulation, RingsAreFilledOrRefused) {
  const struct {
    const char* name;
    std::vector<QVector3D> ring;
    int triangles;  // -1: refused
  } cases[] = {
      {"upright square, closed", {{0, 0, 0}, {0, 0, 5}, {0, 5, 5}, {0, 5, 0}, {0, 0, 0}}, 2},
      {"L-shaped floor, clockwise",
       {{0, 0, 1}, {0, 2, 1}, {1, 2, 1}, {1, 1, 1}, {2, 1, 1}, {2, 0, 1}},
       4},
      {"a corner on a side", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, 3},
      {"bow tie", {{0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {0, 2, 0}}, -1},
      {"points on a line", {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}, -1},
      {"two points", {{0, 0, 0}, {1, 0, 0}}, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto triangles = view3d::TriangulateRing(c.ring);
    if (c.triangles < 0) {
      EXPECT_FALSE(triangles.has_value());
      continue;
    }
    ASSERT_TRUE(triangles.has_value());
    EXPECT_EQ(static_cast<int>(triangles->size()), c.triangles);
    // The triangles cover the ring's area exactly.
    double area = 0;
    for (const auto& t : *triangles)
      area += QVector3D::crossProduct(c.ring[t[1]] - c.ring[t[0]], c.ring[t[2]] - c.ring[t[0]])
                  .length() /
              2;
    double ringArea = 0;
    QVector3D normal;
    const int n = static_cast<int>(c.ring.size()) - (c.ring.front() == c.ring.back() ? 1 : 0);
    for (int i = 0; i < n; ++i) normal += QVector3D::crossProduct(c.ring[i], c.ring[(i + 1) % n]);
    ringArea = normal.length() / 2;
    EXPECT_NEAR(area, ringArea, 1e-5);
  }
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
