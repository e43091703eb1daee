#include <gtest/gtest.h>

#include <memory>

#include "shapes/shape_multipatch.h"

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
    // The extent cuts both parts: a strip becomes a ring-shaped sequence that keeps its type.
    const TGIS_Extent cut{2, -1, 12, 5};
    const std::unique_ptr<TGIS_Shape> clipped =
        threeD ? patch->ClipToExtent3D(cut, false) : patch->ClipToExtent(cut, false);
    ASSERT_TRUE(clipped);
    auto& result = dynamic_cast<TGIS_ShapeMultiPatch&>(*clipped);
    ASSERT_EQ(result.GetNumParts(), 2);
    EXPECT_EQ(result.GetPartType(0), gisPartTypeTriangleStrip);
    EXPECT_EQ(result.GetPartType(1), gisPartTypeOuterRing);
    EXPECT_TRUE(result.HasMaterials());
    EXPECT_EQ(result.Materials().Material(0).Color, 0xFFu);
    EXPECT_TRUE(result.HasPartDescriptors());
    EXPECT_EQ(result.PartDescriptors().NumPartDescriptors(), 2);
    // Wholly inside: every part copied with its type.
    const std::unique_ptr<TGIS_Shape> whole = patch->ClipToExtent({-1, -1, 20, 20}, false);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->GetPartType(0), gisPartTypeTriangleStrip);
    EXPECT_EQ(whole->GetPartType(1), gisPartTypeOuterRing);
  }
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
