#include <gtest/gtest.h>

#include <memory>

#include "shapes/shape_multipatch.h"
#include "shapes/shape_point.h"

namespace {

// A multipatch of a triangle strip (0) over x 0..4 and an outer ring (2) over x 10..14.
std::unique_ptr<TGIS_ShapeMultiPatch> StripAndRing() {
  auto patch = std::make_unique<TGIS_ShapeMultiPatch>(gisDimensionXYZM);
  patch->Lock(gisLockInternal);
  patch->AddPart();
  for (const TGIS_Point3D& p : {TGIS_Point3D{0, 0, 1, 0}, TGIS_Point3D{0, 4, 1, 0},
                                TGIS_Point3D{4, 0, 2, 0}, TGIS_Point3D{4, 4, 2, 0}})
    patch->AddPoint3D(p);
  patch->SetPartType(0, gisPartTypeTriangleStrip);
  patch->AddPart();
  for (const TGIS_Point3D& p : {TGIS_Point3D{10, 0, 3, 0}, TGIS_Point3D{10, 4, 3, 0},
                                TGIS_Point3D{14, 4, 3, 0}, TGIS_Point3D{14, 0, 3, 0},
                                TGIS_Point3D{10, 0, 3, 0}})
    patch->AddPoint3D(p);
  patch->SetPartType(1, gisPartTypeOuterRing);
  patch->Unlock();
  return patch;
}

TGIS_Material Red() {
  TGIS_Material m;
  m.HasColor = true;
  m.Color = 0xFF;
  return m;
}

TEST(MultiPatchShape, NewHasEmptyDataAndNoFlags) {
  TGIS_ShapeMultiPatch patch;
  EXPECT_EQ(patch.ShapeType(), gisShapeTypeMultiPatch);
  EXPECT_EQ(patch.Normals().NumNormals(), 0);
  EXPECT_EQ(patch.Textures().NumParts(), 0);
  EXPECT_EQ(patch.Materials().NumMaterials(), 0);
  EXPECT_EQ(patch.PartDescriptors().NumPartDescriptors(), 0);
  EXPECT_FALSE(patch.HasNormals() || patch.HasTextures() || patch.HasMaterials() ||
               patch.HasPartDescriptors());
  patch.AddPart();
  EXPECT_EQ(patch.GetPartType(0), gisPartTypeRing);
}

TEST(MultiPatchShape, CopiesKeepPartTypesAndFlaggedData) {
  auto patch = StripAndRing();
  patch->Normals().Resize(1);
  patch->Normals().SetNormal(0, {0, 1, 0});
  patch->SetHasNormals(true);
  patch->Materials().Resize(1);  // present but not flagged: not copied
  const std::unique_ptr<TGIS_Shape> copy = patch->CreateCopy();
  auto& copied = dynamic_cast<TGIS_ShapeMultiPatch&>(*copy);
  EXPECT_TRUE(copied.HasNormals());
  EXPECT_FLOAT_EQ(copied.Normals().Normal(0).Y, 1);
  EXPECT_FALSE(copied.HasMaterials());
  EXPECT_EQ(copied.Materials().NumMaterials(), 0);
  ASSERT_EQ(copied.GetNumParts(), 2);
  EXPECT_EQ(copied.GetPartType(0), gisPartTypeTriangleStrip);
  EXPECT_EQ(copied.GetPartType(1), gisPartTypeOuterRing);
  EXPECT_EQ(copied.GetPartSize(0), 4);  // a strip is not closed as a ring
  EXPECT_DOUBLE_EQ(copied.GetPoint3D(1, 2).Z, 3);
}

TEST(MultiPatchShape, ClipsKeepPartTypesAndData) {
  auto patch = StripAndRing();
  patch->Materials().Resize(1);
  patch->Materials().SetMaterial(0, Red());
  patch->SetHasMaterials(true);
  patch->PartDescriptors().Resize(2);
  patch->SetHasPartDescriptors(true);
  for (const bool threeD : {false, true}) {
    // The extent cuts both parts: the strip's faces are clipped, each triangle into a ring of
    // its own (area 2 and 6 of the strip's 16 left), and the ring to half (8).
    const TGIS_Extent cut{2, -1, 12, 5};
    const std::unique_ptr<TGIS_Shape> clipped =
        threeD ? patch->ClipToExtent3D(cut, false) : patch->ClipToExtent(cut, false);
    ASSERT_TRUE(clipped);
    auto& result = dynamic_cast<TGIS_ShapeMultiPatch&>(*clipped);
    ASSERT_EQ(result.GetNumParts(), 3);
    for (int part = 0; part < 3; ++part) EXPECT_EQ(result.GetPartType(part), gisPartTypeOuterRing);
    EXPECT_DOUBLE_EQ(result.Area(), 16);
    EXPECT_TRUE(result.HasMaterials());
    EXPECT_EQ(result.Materials().Material(0).Color, 0xFFu);
    EXPECT_TRUE(result.HasPartDescriptors());
    EXPECT_EQ(result.PartDescriptors().NumPartDescriptors(), 2);
    // Wholly inside: every part copied with its type.
    const std::unique_ptr<TGIS_Shape> whole = patch->ClipToExtent({-1, -1, 20, 20}, false);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->GetPartType(0), gisPartTypeTriangleStrip);
    EXPECT_EQ(whole->GetPartType(1), gisPartTypeOuterRing);
    EXPECT_EQ(whole->GetPartSize(0), 4);
    EXPECT_DOUBLE_EQ(whole->Area(), patch->Area());
  }
  // A fan of one triangle wholly inside keeps its three points (and its face).
  TGIS_ShapeMultiPatch fan(gisDimensionXYZ);
  fan.Lock(gisLockInternal);
  fan.AddPart();
  for (const TGIS_Point& p : {TGIS_Point{0, 0}, TGIS_Point{2, 0}, TGIS_Point{0, 2}})
    fan.AddPoint3D({p.X, p.Y, 1, 0});
  fan.SetPartType(0, gisPartTypeTriangleFan);
  fan.Unlock();
  const std::unique_ptr<TGIS_Shape> kept = fan.GetIntersect({-1, -1, 5, 5});
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->GetPartSize(0), 3);
  EXPECT_DOUBLE_EQ(kept->Area(), 2);
  // Only the ring survives a cut beside the strip.
  const std::unique_ptr<TGIS_Shape> ring = patch->ClipToExtent({9, -1, 20, 5}, false);
  ASSERT_TRUE(ring);
  ASSERT_EQ(ring->GetNumParts(), 1);
  EXPECT_EQ(ring->GetPartType(0), gisPartTypeOuterRing);
}

TEST(MultiPatchShape, RecreateNeverCarriesAnEarlierSourcesData) {
  auto textured = StripAndRing();
  textured->Textures().Resize(2, 3, 2);
  textured->SetHasTextures(true);
  TGIS_ShapeMultiPatch reused(textured.get(), {}, false, 0, nullptr);
  EXPECT_TRUE(reused.HasTextures());
  const auto plain = StripAndRing();
  reused.Recreate(plain.get(), {}, false, 0, nullptr);
  EXPECT_FALSE(reused.HasTextures());
  EXPECT_EQ(reused.Textures().NumParts(), 0);
  EXPECT_EQ(reused.GetPartType(0), gisPartTypeTriangleStrip);
}

TEST(MultiPatchShape, MeasuresItsStripAsTrianglesAndItsRingAsAPolygon) {
  auto patch = StripAndRing();
  // The ring's 16 and the strip's two triangles of 8 (GDAL reads the strip as these triangles).
  EXPECT_DOUBLE_EQ(patch->Area(), 32);
  TGIS_Point proj;
  EXPECT_LT(patch->Distance2Part({12, 2}, 5, 1, proj), 5);
}

}  // namespace

namespace {

// Measured and tested on the faces: the strip's two triangles (0 0, 0 4, 4 0) and (0 4, 4 0, 4 4)
// make the square 0..4 and the ring the square 10..14, each of area 16 (centre (7, 2)); two
// triangles side by side weigh by their areas; a point in the strip's second triangle is common,
// one in the zig-zag ring's left-out corner is too, as the faces cover it.
TEST(MultiPatchShape, CentreAndCommonPointsComeFromTheFaces) {
  const auto patch = StripAndRing();
  const TGIS_Point centre = patch->Centroid();
  EXPECT_DOUBLE_EQ(centre.X, 7);
  EXPECT_DOUBLE_EQ(centre.Y, 2);
  const struct {
    TGIS_Point p;
    bool common;
  } cases[] = {{{3.5, 3.5}, true}, {{0.9, 0.5}, true}, {{12, 2}, true},
               {{14, 4}, true},   {{7, 2}, false},    {{5, 2}, false}};
  for (const auto& c : cases) {
    TGIS_ShapePoint point(gisDimensionXY);
    point.AddPoint(c.p);
    EXPECT_EQ(patch->IsCommonPoint(&point), c.common) << c.p.X << " " << c.p.Y;
    EXPECT_EQ(point.IsCommonPoint(patch.get()), c.common) << c.p.X << " " << c.p.Y;
  }
  // The centre (7, 2) lies between the faces: a point on a face stands for it.
  TGIS_ShapePoint onShape(gisDimensionXY);
  onShape.AddPoint(patch->PointOnShape());
  EXPECT_TRUE(patch->IsCommonPoint(&onShape));

  // A triangles part of (20 0, 21 0, 20 1) (area 0.5) and (22 0, 24 0, 22 1) (area 1): centred
  // by the triangles' areas, not by the zig-zag of the part's points.
  TGIS_ShapeMultiPatch triangles(gisDimensionXYZ);
  triangles.Lock(gisLockInternal);
  triangles.AddPart();
  for (const TGIS_Point& p : {TGIS_Point{20, 0}, TGIS_Point{21, 0}, TGIS_Point{20, 1},
                              TGIS_Point{22, 0}, TGIS_Point{24, 0}, TGIS_Point{22, 1}})
    triangles.AddPoint3D({p.X, p.Y, 0, 0});
  triangles.SetPartType(0, gisPartTypeTriangle);
  triangles.Unlock();
  const TGIS_Point triangleCentre = triangles.Centroid();
  EXPECT_NEAR(triangleCentre.X, (0.5 * 61 / 3 + 68.0 / 3) / 1.5, 1e-12);
  EXPECT_NEAR(triangleCentre.Y, 1.0 / 3, 1e-12);
}

}  // namespace
