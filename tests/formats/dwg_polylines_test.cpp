/*
 * Builds polylines, meshes, solids and faces in memory, with no drawing file, and checks the
 * points, parts and fill of the shapes they become. A test fills an entity's fields, adds vertex
 * objects to the build's object list where the entity needs them, ties them to it by references
 * and then has the shape built. The order of adding matters: vertices found by a walk must stand
 * together in the list, from the first one referred to up to the last.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "formats/vector/dwg/dwg_block_objects.h"
#include "formats/vector/dwg/dwg_polylines.h"
#include "styling/params_area.h"
#include "styling/params_section_vector.h"
#include "tests/formats/dwg_memory_build.h"

namespace {

TEST(DwgPolylines, LightWeightPolylinesTakeTheirVerticesAndArcs) {
  struct Case {
    const char* name;
    std::vector<TDWG_2D> vertices;
    std::vector<double> bulges;
    bool closed;
    std::size_t points;
  };
  // A bulge is the tangent of a quarter of the arc's angle, so 1 is a half circle, and its sign
  // picks the side. Sampled every 4 degrees, a half circle has 180 / 4 + 1 = 46 points, the number
  // behind the counts below.
  const std::vector<Case> cases = {
      {"closed square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {}, true, 5},
      {"open square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {}, false, 4},
      // vertex 0, the arc's 46 points, the last vertex
      {"half circle", {{0, 0}, {10, 0}}, {1, 0}, false, 48},
      // vertex 0, both ends of the straight segment, the last vertex, vertex 0; the line keeps
      // one of its two equal leading points
      {"straight bulged", {{0, 0}, {10, 0}}, {0, 0}, true, 4},
      // coincident vertices: drawn as equal points, which the line keeps as its two
      {"coincident", {{3, 3}, {3, 3}}, {1, 1}, false, 2},
      // fewer bulges than vertices: the missing ones are 0
      {"short bulges", {{0, 0}, {10, 0}, {20, 0}}, {1}, false, 1 + 46 + 2 + 1},
      // the last vertex's bulge bends the closing segment: vertex 0, both ends of the straight
      // segment, the last vertex, the 46 points of the half circle back to vertex 0, vertex 0
      {"closing arc", {{0, 0}, {10, 0}}, {0, -1}, true, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DwgMemoryBuild b;
    TDWG_LwPLine line;
    line.vertices = c.vertices;
    line.bulges = c.bulges;
    line.elevation = 7;
    // Closing is bit 512 of this entity's flag, whereas the 2D polyline with vertex objects uses
    // bit 1.
    line.flag = c.closed ? 512 : 0;
    TGIS_Shape* shape = b.Build(line);
    ASSERT_NE(shape, nullptr);
    const auto points = DwgMemoryBuild::Points(*shape);
    ASSERT_EQ(points.size(), c.points);
    EXPECT_EQ(points.front().Z, 7);
    if (c.closed) {
      EXPECT_EQ(points.back().X, points.front().X);
      EXPECT_EQ(points.back().Y, points.front().Y);
    }
  }
}

// The vertices of a polyline in the object list after it, closed by a SEQEND; the polyline
// refers to the first and the last.
template <class Vertex>
void AddWalk(DwgMemoryBuild& _b, TDWG_PolylineVertices& _polyline, std::uint16_t _type,
             const std::vector<std::pair<std::int8_t, TDWG_3D>>& _vertices) {
  // These pointers stay good while the list grows, because the list holds each object by a pointer
  // of its own. With no vertices both stay null.
  TDWG_Object* first = nullptr;
  TDWG_Object* last = nullptr;
  for (const auto& [flags, point] : _vertices) {
    Vertex& v = _b.Add<Vertex>();
    // The type number is not derived from Vertex, so the caller has to pass the two that belong
    // together: 10 with TDWG_Vertex2D, 11 with TDWG_Vertex3D, 12 with TDWG_VertexMesh.
    v.typeId = _type;
    v.flags = flags;
    v.point = point;
    if (!first) first = &v;
    last = &v;
  }
  auto& seqend = _b.Add<TDWG_Seqend>();
  seqend.typeId = kDwgTypeSeqend;
  _polyline.firstVertexHandle = _b.Ref(first);
  _polyline.lastVertexHandle = _b.Ref(last);
  _polyline.seqendHandle = _b.Ref(&seqend);
}

TEST(DwgPolylines, FittedPolylinesKeepTheirSplineFitVerticesAndClosedOnesTheirStart) {
  DwgMemoryBuild b;
  TDWG_Polyline2D fitted;
  // With this curve type the vertices flagged 8 are drawn and those flagged 16 are left out: of
  // the four below, the points at x 1 and 2 remain.
  fitted.curveType = 5;
  fitted.elevation = 4;
  fitted.extrusion = {0, 0, 1};
  AddWalk<TDWG_Vertex2D>(b, fitted, 10, {{16, {0, 0, 9}}, {8, {1, 0, 9}}, {8, {2, 1, 9}}, {16, {3, 0, 9}}});
  TGIS_Shape* shape = b.Build(fitted);
  ASSERT_NE(shape, nullptr);
  auto points = DwgMemoryBuild::Points(*shape);
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[0].X, 1);
  EXPECT_EQ(points[1].Z, 4);  // the polyline's elevation

  TDWG_Polyline2D plain;
  plain.flags = 1;
  plain.extrusion = {0, 0, 1};
  AddWalk<TDWG_Vertex2D>(b, plain, 10, {{0, {0, 0, 0}}, {0, {1, 0, 0}}, {0, {1, 1, 0}}});
  points = DwgMemoryBuild::Points(*b.Build(plain));
  ASSERT_EQ(points.size(), 4u);
  EXPECT_EQ(points[3].X, 0);

  // Both ways to the vertices are filled in, the first and last references and the list, so that
  // one entity serves both versions.
  for (const std::uint32_t version : {kDwg2000, kDwg2004}) {
    SCOPED_TRACE(version);
    DwgMemoryBuild c(version);
    TDWG_Polyline3D closed;
    closed.closedFlags = 1;
    AddWalk<TDWG_Vertex3D>(c, closed, 11, {{0, {0, 0, 1}}, {0, {5, 0, 2}}, {0, {5, 5, 3}}});
    // The build is new, so objects 0 to 2 are the vertices AddWalk has just added; the SEQEND
    // after them stays out of the list.
    for (std::size_t i = 0; i < 3; ++i) closed.vertex.push_back(c.Ref(c.reader.dwgObjects[i].get()));
    closed.vertex.push_back(c.Ref(nullptr));  // an unresolved reference is passed over
    points = DwgMemoryBuild::Points(*c.Build(closed));
    ASSERT_EQ(points.size(), 4u);
    // Unlike the 2D polyline, each vertex brings its own Z.
    EXPECT_EQ(points[1].Z, 2);
    EXPECT_EQ(points[3].Z, 1);
  }
}

// As a light-weight polyline's, a vertex's bulge bends the segment to the next vertex, and the
// last one's the closing segment.
TEST(DwgPolylines, VertexBulgesOfPlain2DPolylinesGiveArcs) {
  DwgMemoryBuild b;
  TDWG_Polyline2D bulged;
  bulged.flags = 1;
  bulged.extrusion = {0, 0, 1};
  AddWalk<TDWG_Vertex2D>(b, bulged, 10, {{0, {0, 0, 0}}, {0, {10, 0, 0}}, {0, {20, 0, 0}}});
  // AddWalk sets no bulge, so the two vertices are reached through the references it made. The
  // casts hold because it added TDWG_Vertex2D objects.
  static_cast<TDWG_Vertex2D&>(*bulged.firstVertexHandle->obj).bulge = 1;
  static_cast<TDWG_Vertex2D&>(*bulged.lastVertexHandle->obj).bulge = 1;
  const auto points = DwgMemoryBuild::Points(*b.Build(bulged));
  // The half circle below (0, 0)-(10, 0), the two vertices, the half circle above (20, 0)-(0, 0)
  // and the first vertex again.
  ASSERT_EQ(points.size(), 46u + 2 + 46 + 1);
  // Point 22 lies 22 * 4 = 88 degrees along the arc, 2 short of its lowest point; the centre is
  // (5, 0) and the radius 5.
  EXPECT_NEAR(points[22].X, 5 - 5 * std::sin(2 * std::numbers::pi / 180), 1e-12);
  EXPECT_NEAR(points[22].Y, -5 * std::cos(2 * std::numbers::pi / 180), 1e-12);
  EXPECT_EQ(points[46].X, 10);
  EXPECT_EQ(points[47].X, 20);
  // The closing arc starts at index 48, after 46 arc points and two vertices. It runs backwards
  // from (20, 0), so the same positive bulge puts it above.
  EXPECT_NEAR(points[48 + 22].Y, 10 * std::cos(2 * std::numbers::pi / 180), 1e-12);
  EXPECT_EQ(points.back().X, 0);
  EXPECT_EQ(points.back().Y, 0);
}

TEST(DwgPolylines, PolyfaceMeshesDrawTheirVisibleEdges) {
  struct Case {
    const char* name;
    std::vector<std::array<std::int16_t, 4>> faces;
    std::uint32_t numfaces;
    std::vector<int> partSizes;
  };
  // Each visible edge is two points, and each drawn face a part. A negative index hides the edge
  // that starts there: 1, -2, 3, 4 loses 2-3 and keeps three edges, 6 points. A last index of 0
  // makes a triangle. With 9 out of range both edges touching it go, which leaves 1-2.
  const std::vector<Case> cases = {
      {"second index negative", {{1, -2, 3, 4}}, 1, {6}},
      {"two triangles", {{1, 2, 3, 0}, {1, 3, 4, 0}}, 2, {6, 6}},
      {"first index 0 skipped", {{0, 2, 3, 0}, {1, 2, 3, 4}}, 2, {8}},
      {"vertex outside the table", {{1, 2, 9, 0}}, 1, {2}},
      {"more faces than announced", {{1, 2, 3, 0}, {1, 3, 4, 0}}, 1, {6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DwgMemoryBuild b;
    TDWG_PolylinePFace mesh;
    // Five vertices are added but four announced: the walk meets one too many before the faces,
    // and the parts must come out the same.
    mesh.numverts = 4;
    mesh.numfaces = c.numfaces;
    TDWG_Object* first = nullptr;
    for (const TDWG_3D& p : {TDWG_3D{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {9, 9, 9}}) {
      auto& v = b.Add<TDWG_VertexPFace>();
      v.typeId = 13;
      v.point = p;
      if (!first) first = &v;
    }
    TDWG_Object* last = nullptr;
    for (const auto& face : c.faces) {
      auto& f = b.Add<TDWG_VertexPFaceFace>();
      f.typeId = 14;
      // Stored unsigned, -2 becomes 65534, so the sign counts only once the 16 bits are taken as
      // signed again.
      for (int k = 0; k < 4; ++k) f.vertind[k] = static_cast<std::uint16_t>(face[k]);
      last = &f;
    }
    mesh.firstVertexHandle = b.Ref(first);
    mesh.lastVertexHandle = b.Ref(last);
    TGIS_Shape* shape = b.Build(mesh);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->ShapeType(), gisShapeTypeMultiPatch);
    std::vector<int> sizes;
    // A skipped face may leave an empty part, so only parts with points are compared.
    for (int part = 0; part < shape->GetNumParts(); ++part)
      if (shape->GetPartSize(part) > 0) sizes.push_back(shape->GetPartSize(part));
    EXPECT_EQ(sizes, c.partSizes);
  }
}

TEST(DwgPolylines, PolygonMeshesDrawTheirGridAsPointPairs) {
  struct Case {
    const char* name;
    std::uint32_t flags;
    std::size_t vertices;
    std::size_t points;
  };
  // Each grid edge is a pair of points. The open 2 x 3 grid has 2 * 2 edges along its rows and 3
  // between them, 7 in all; closing it both ways adds 2 and 3 more, 12. Without bit 16 the 6
  // vertices give just 6 points.
  const Case cases[] = {
      {"open 2 x 3", 16, 6, 7 * 2},
      {"closed in M and N", 16 | 1 | 32, 6, 12 * 2},
      {"fewer points than the grid", 16, 4, 3 * 2},  // the pairs of points 0-3, 0-1, 1-2
      {"not a grid", 0, 6, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DwgMemoryBuild b;
    TDWG_PolylineMesh mesh;
    mesh.flags = c.flags;
    mesh.m_vert_count = 2;
    mesh.n_vert_count = 3;
    std::vector<std::pair<std::int8_t, TDWG_3D>> vertices;
    for (std::size_t i = 0; i < c.vertices; ++i)
      vertices.push_back({0, {static_cast<double>(i % 3), static_cast<double>(i / 3), 0}});
    AddWalk<TDWG_VertexMesh>(b, mesh, 12, vertices);
    TGIS_Shape* shape = b.Build(mesh);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->GetNumParts(), 1);
    EXPECT_EQ(DwgMemoryBuild::Points(*shape).size(), c.points);
  }
}

TEST(DwgPolylines, SolidsAndFacesBuildPolygons) {
  DwgMemoryBuild b;
  TDWG_Solid solid;
  solid.corner1 = {0, 0};
  solid.corner2 = {1, 0};
  solid.corner3 = {0, 1};
  solid.corner4 = {1, 1};
  solid.elevation = 3;
  solid.extrusion = {0, 0, 1};
  const auto ring = DwgMemoryBuild::Points(*b.Build(solid));
  ASSERT_EQ(ring.size(), 5u);
  // The corners come crosswise, 3 beside 1 and 4 beside 2, so the ring runs 2, 1, 3, 4, 2; taken
  // as 1, 2, 3, 4 it would cross itself.
  const double expected[][2] = {{1, 0}, {0, 0}, {0, 1}, {1, 1}, {1, 0}};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(ring[i].X, expected[i][0]) << i;
    EXPECT_EQ(ring[i].Y, expected[i][1]) << i;
    EXPECT_EQ(ring[i].Z, 3) << i;
  }

  TDWG_3DFace hidden;
  hidden.corner2 = {1, 0, 0};
  hidden.corner3 = {1, 1, 0};
  // 15 sets the bits of all four edges. The face still gives a shape, but one marked deleted.
  hidden.invisFlag = 15;
  TGIS_Shape* shape = b.Build(hidden);
  ASSERT_NE(shape, nullptr);
  EXPECT_TRUE(shape->IsDeleted());
  TDWG_3DFace visible;
  visible.corner2 = {1, 0, 0};
  visible.corner3 = {1, 1, 0};
  visible.corner4 = {0, 1, 0};
  shape = b.Build(visible);
  ASSERT_NE(shape, nullptr);
  EXPECT_FALSE(shape->IsDeleted());
  // A visible face is drawn without a fill.
  EXPECT_EQ(shape->Params().Area().Pattern(), bsClear);
}

}  // namespace
