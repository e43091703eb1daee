/*
 * Checks field descriptions, the small set types and the arrays that make up multipatch shapes. A
 * field's flags are computed from its Boolean properties, and a field owns the rules handed to it.
 * The multipatch containers share their arrays after Assign until a Resize gives one of them its
 * own copy. Access outside their bounds is harmless: writes are ignored and reads give a default.
 */
#include "foundation/field_info.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "foundation/multipatch.h"

// Stands in for the vector layer's rules, which a field description owns.
class TGIS_FieldRule {
 public:
  // The counter belongs to the test and must outlive the rule, whose destructor writes to it.
  explicit TGIS_FieldRule(int* destroyed) : FDestroyed(destroyed) {}
  ~TGIS_FieldRule() { ++*FDestroyed; }

 private:
  int* FDestroyed;
};

TEST(TGIS_FieldInfo, FlagsFollowTheBooleans) {
  enum Setter { Deleted, Saved, Hidden, ReadOnly, FileFormat, Temporary, IsUID };
  const auto bits = [](TGIS_FieldFlagsSet s) { return s.ToBits(); };
  struct Case {
    Setter setter;
    unsigned expected;  // 2 exportable, 4 saved, 16 read-only, 256 visible
  } cases[] = {
      {IsUID, 2 | 256},  // enters no flag, but any setter computes them all
      {Saved, 2 | 4 | 256},     {Deleted, 0},     {Hidden, 2},
      {ReadOnly, 2 | 16 | 256}, {FileFormat, 16}, {Temporary, 256},
  };
  for (const auto& c : cases) {
    // A fresh field for each case makes the flags the result of a single setter.
    TGIS_FieldInfo f;
    switch (c.setter) {
      case Deleted:
        f.SetDeleted(true);
        break;
      case Saved:
        f.SetSaved(true);
        break;
      case Hidden:
        f.SetHidden(true);
        break;
      case ReadOnly:
        f.SetReadOnly(true);
        break;
      case FileFormat:
        f.SetFileFormat(true);
        break;
      case Temporary:
        f.SetTemporary(true);
        break;
      case IsUID:
        f.SetIsUID(true);
        break;
    }
    EXPECT_EQ(bits(f.Flags()), c.expected) << c.setter;
  }
  TGIS_FieldInfo f;
  f.SetSaved(true);
  // The file format property leaves read-only as the sole flag, hiding the saved flag without
  // forgetting it. Clearing the property brings the saved flag back, because the flags are
  // computed anew from the Booleans.
  f.SetFileFormat(true);
  EXPECT_EQ(f.Flags(), (TGIS_FieldFlagsSet{gisFieldFlagReadOnly}));
  f.SetFileFormat(false);
  EXPECT_EQ(f.Flags(),
            (TGIS_FieldFlagsSet{gisFieldFlagExportable, gisFieldFlagSaved, gisFieldFlagVisible}));
}

TEST(TGIS_FieldInfo, OwnsItsRules) {
  int destroyed = 0;
  {
    TGIS_FieldInfo f;
    EXPECT_EQ(f.Rules(), nullptr);
    f.SetRules(std::make_unique<TGIS_FieldRule>(&destroyed));
    f.SetRules(std::make_unique<TGIS_FieldRule>(&destroyed));
    // Setting new rules destroys the old ones at once; the second object goes with the field at
    // the end of the block.
    EXPECT_EQ(destroyed, 1);
    EXPECT_NE(f.Rules(), nullptr);
  }
  EXPECT_EQ(destroyed, 2);
}

TEST(GisFieldTypeDefault, EmptyValueOfEachType) {
  EXPECT_EQ(*GisFieldTypeDefault(gisFieldTypeString).Get<std::string>(), "");
  EXPECT_EQ(*GisFieldTypeDefault(gisFieldTypeNumber).Get<double>(), 0.0);
  EXPECT_EQ(*GisFieldTypeDefault(gisFieldTypeFloat).Get<double>(), 0.0);
  EXPECT_EQ(*GisFieldTypeDefault(gisFieldTypeBoolean).Get<bool>(), false);
  // An empty date is day 1, not day 0.
  EXPECT_EQ(GisFieldTypeDefault(gisFieldTypeDate).Get<TGIS_VarDate>()->Days, 1.0);
}

TEST(SharedTypes, SetsHoldElementsInTheirOrdinalBits) {
  EXPECT_EQ((TGIS_FieldFlagsSet{gisFieldFlagExportable, gisFieldFlagSaved, gisFieldFlagReadOnly,
                                gisFieldFlagVisible})
                .ToBits(),
            2 + 4 + 16 + 256);
  // This element has ordinal 16, so the set needs more than 16 bits of storage.
  EXPECT_EQ((TGIS_DimensionSet{gisDimensionXYZM}).ToBits(), 1u << 16);
  TGIS_ShapeSet s{gisShapeTypePoint, gisShapeTypePolygon};
  EXPECT_TRUE(s.Contains(gisShapeTypePoint));
  EXPECT_FALSE(s.Contains(gisShapeTypeArc));
  s.Exclude(gisShapeTypePoint);
  EXPECT_EQ(s, (TGIS_ShapeSet{gisShapeTypePolygon}));
  EXPECT_TRUE(s.IsSubsetOf(TGIS_ShapeSet{gisShapeTypePolygon, gisShapeTypeArc}));
  EXPECT_FALSE(TGIS_LayerSubTypeSet{9}.Contains(9));  // beyond the byte: never a member
}

TEST(TGIS_Textures, PartSizesAndCoordinates) {
  TGIS_Textures t;
  // Two parts, 25 points and 2 coordinates for each point make 50 numbers. Part offsets count
  // points, not coordinates.
  t.Resize(2, 25, 2);
  t.SetPartOffset(0, 0);
  t.SetPartOffset(1, 10);
  t.SetPartOffset(2, 99);  // outside the parts: ignored
  struct Case {
    int part, size;
  } sizes[] = {{-1, 0}, {0, 10}, {1, 15}, {2, 0}};
  // A part ends where the next one starts, and the last ends at the point count: 10 - 0 = 10 and
  // 25 - 10 = 15.
  for (const auto& c : sizes) EXPECT_EQ(t.GetPartSize(c.part), c.size) << c.part;

  t.SetTextureCoord(21, 0.5f);
  t.SetTextureCoord(50, 9.f);                // beyond the 50 coordinates: ignored
  EXPECT_EQ(t.GetTextureCoord(1, 1), 0.5f);  // 1 + offset 10 * dimension 2
  // The index is checked against the whole array, not the part, so part 0 can read a coordinate
  // that lies in part 1.
  EXPECT_EQ(t.GetTextureCoord(0, 21), 0.5f);
  EXPECT_EQ(t.GetTextureCoord(1, 30), 0.f);  // 30 + 20 is not below 50
  EXPECT_EQ(t.GetTextureCoord(5, 1), 0.f);
  EXPECT_EQ(t.GetTextureCoord(0, -1), 0.f);

  TGIS_Textures shared;
  shared.Assign(t);
  EXPECT_EQ(shared.NumParts(), 2);
  t.SetTextureCoord(3, 7.f);
  EXPECT_EQ(shared.GetTextureCoord(0, 3), 7.f);  // same arrays
  // Even a resize to the same dimensions separates the arrays, so the later write through the
  // other object no longer shows here.
  shared.Resize(2, 25, 2);                       // now its own, values kept
  t.SetTextureCoord(3, 8.f);
  EXPECT_EQ(shared.GetTextureCoord(0, 3), 7.f);
  EXPECT_EQ(shared.GetTextureCoord(0, 21), 0.5f);
}

TEST(TGIS_Textures, HostilePartOffsetsSaturateTheSize) {
  TGIS_Textures t;
  t.Resize(2, 25, 2);
  t.SetPartOffset(0, INT32_MAX);
  t.SetPartOffset(1, INT32_MIN);
  // The true sizes are INT32_MIN - INT32_MAX and 25 - INT32_MIN. Both pass 32 bits, so they stop
  // at the nearest limit instead of wrapping round to a plausible size.
  EXPECT_EQ(t.GetPartSize(0), INT32_MIN);
  EXPECT_EQ(t.GetPartSize(1), INT32_MAX);
  // The offset times the dimension of 2 also passes 32 bits in both parts, and the lookup still
  // gives 0.
  EXPECT_EQ(t.GetTextureCoord(0, 0), 0.f);
  EXPECT_EQ(t.GetTextureCoord(1, 0), 0.f);
}

TEST(MultipatchData, OutOfRangeAccessAndSharing) {
  TGIS_Normals n;
  n.Resize(1);
  n.SetNormal(0, {1, 2, 3});
  n.SetNormal(1, {9, 9, 9});
  EXPECT_EQ(n.Normal(0).Y, 2.f);
  // A missing normal points straight up, so the caller gets a vector of length 1 and not a zero
  // vector.
  const TGIS_SingleVector up = n.Normal(-1);
  EXPECT_TRUE(up.X == 0 && up.Y == 0 && up.Z == 1);

  TGIS_PartDescriptors p;
  p.Resize(1);
  p.SetPartDescriptor(0, {1, 2, 3, 4});
  EXPECT_EQ(p.PartDescriptor(0).Material, 4);
  const TGIS_PartDescriptor none = p.PartDescriptor(1);
  EXPECT_TRUE(none.PartType == 0 && none.LevelOfDetail == 0 && none.Priority == 0 &&
              none.Material == 0);

  TGIS_Materials m;
  // The compression type is set before the resize, which must keep it, and it passes to the copy
  // as well.
  m.SetCompressionType(gisCompressionTypePNG);
  m.Resize(2);
  TGIS_Material red;
  red.HasColor = true;
  red.Color = 0x0000FF;
  red.Buffer = {1, 2, 3};
  m.SetMaterial(1, red);
  m.SetMaterial(2, red);  // ignored
  TGIS_Materials copy;
  copy.Assign(m);
  EXPECT_EQ(copy.NumMaterials(), 2);
  EXPECT_EQ(copy.CompressionType(), gisCompressionTypePNG);
  EXPECT_EQ(copy.Material(1).Buffer.size(), 3u);
  // This write comes after Assign and still shows in the copy, since both use the same array.
  m.SetMaterial(0, red);
  EXPECT_TRUE(copy.Material(0).HasColor);  // shared until resized
  EXPECT_FALSE(m.Material(5).HasColor);
}
