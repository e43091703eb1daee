// The vector layer's in-memory shape list: uids, creation, copies between layers, deletion and
// reverting.
#include <gtest/gtest.h>

#include <vector>

#include "crs/coordinate_system.h"
#include "foundation/variant_convert.h"
#include "styling/params_label.h"
#include "styling/params_section_vector.h"
#include "tests/vector/memory_layer.h"

namespace {

using vector_test::AddPath;
using vector_test::AddPoint;
using vector_test::MemoryLayer;

TEST(LayerVectorShapes, NewLayerIsEmptyAndUidsCountFromOne) {
  MemoryLayer layer;
  EXPECT_EQ(layer.CursorCount(), 1);
  EXPECT_TRUE(layer.Items().empty());
  EXPECT_TRUE(layer.Fields().empty());
  // Without shapes the last uid is 0, and the first shape gets the next number, 1.
  EXPECT_EQ(layer.GetLastUid(), 0);
  EXPECT_EQ(layer.FileInfo(), "Generic Vector Layer");

  TGIS_Shape* first = AddPoint(layer, 1, 2);
  TGIS_Shape* second = AddPath(layer, gisShapeTypeArc, {{0, 0}, {5, 5}});
  EXPECT_EQ(first->Uid(), 1);
  EXPECT_EQ(second->Uid(), 2);
  EXPECT_TRUE(second->IsNewShape());
  EXPECT_TRUE(second->IsEditable());
  EXPECT_EQ(second->Layer(), &layer);
  EXPECT_TRUE(layer.IsModified());
  // The shapes' Unlock grew the layer's extent.
  EXPECT_TRUE(GisExtentsEqual(layer.Extent(), GisMakeExtent(0, 0, 5, 5)));
  EXPECT_EQ(layer.GetShape(2), second);
  // An unknown uid gives null, not an error.
  EXPECT_EQ(layer.GetShape(7), nullptr);
}

TEST(LayerVectorShapes, DefaultTypeAndDimensionFollowTheSupportedSets) {
  MemoryLayer layer;
  // With only the complex type supported there is no default to fall back on, so a request for the
  // unknown type gives null.
  layer.SetSupportedShapes(TGIS_ShapeSet{gisShapeTypeComplex});
  // Complex is never a default type.
  EXPECT_EQ(layer.CreateShape(gisShapeTypeUnknown), nullptr);

  layer.SetSupportedShapes(TGIS_ShapeSet{gisShapeTypeArc, gisShapeTypePolygon});
  // Without an explicit choice the first supported type is the default. Once polygon has been
  // chosen, the unknown type stands for it, while a type outside the set is refused with null.
  EXPECT_EQ(layer.DefaultShapeType(), gisShapeTypeArc);
  layer.SetDefaultShapeType(gisShapeTypePoint);  // unsupported: ignored
  EXPECT_EQ(layer.DefaultShapeType(), gisShapeTypeArc);
  layer.SetDefaultShapeType(gisShapeTypePolygon);
  EXPECT_EQ(layer.DefaultShapeType(), gisShapeTypePolygon);
  EXPECT_EQ(layer.CreateShape(gisShapeTypePoint), nullptr);
  EXPECT_EQ(layer.CreateShape(gisShapeTypeUnknown)->ShapeType(), gisShapeTypePolygon);

  layer.SetSupportedDimensions(TGIS_DimensionSet{gisDimensionXYM, gisDimensionXYZM});
  // Dimensions follow the same pattern: the first supported one, XYM, is used when the caller
  // names none, and XY, which is not in the set, gives null.
  EXPECT_EQ(layer.GetDefaultDimension(), gisDimensionXYM);
  EXPECT_EQ(layer.CreateShape(gisShapeTypeArc, gisDimensionXY), nullptr);
  EXPECT_EQ(layer.CreateShape(gisShapeTypeArc)->Dimension(), gisDimensionXYM);
}

TEST(LayerVectorShapes, AddShapeCopiesAndGrowsTheExtent) {
  MemoryLayer source;
  MemoryLayer target;
  AddPoint(target, 0, 0);
  TGIS_Shape* original = AddPath(source, gisShapeTypePolygon, {{10, 10}, {20, 10}, {20, 20}});

  TGIS_Shape* copy = target.AddShape(original);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, original);
  // The copy is numbered by the target, which already holds uid 1; the original's own uid 1 is not
  // carried over.
  EXPECT_EQ(copy->Uid(), 2);
  EXPECT_EQ(copy->Layer(), &target);
  EXPECT_EQ(copy->GetNumPoints(), original->GetNumPoints());
  // The target's extent is the union of its point at (0,0) and the polygon's (10,10)-(20,20).
  EXPECT_TRUE(GisExtentsEqual(target.Extent(), GisMakeExtent(0, 0, 20, 20)));
  EXPECT_EQ(source.Items().size(), 1u);  // the caller keeps its shape
  EXPECT_EQ(target.AddShape(nullptr), nullptr);
}

TEST(LayerVectorShapes, AddShapeConvertsBetweenCoordinateSystems) {
  MemoryLayer geographic;
  geographic.SetCSByEPSG(4326);
  MemoryLayer utm;
  utm.SetCSByEPSG(23031);
  // X is the longitude and Y the latitude. Longitude 3 is the central meridian of UTM zone 31, so
  // the easting must come out close to the false easting of 500000.
  TGIS_Shape* point = AddPoint(geographic, 3, 45);

  TGIS_Shape* converted = utm.AddShape(point);
  // cs2cs EPSG:4326 EPSG:23031 gives 500092.435 4983154.273; the ED50 datum shift the registry
  // chooses differs from PROJ's by some ten metres, so the check is that the point was converted.
  converted->Lock(gisLockProjection);
  EXPECT_NEAR(converted->GetPoint(0, 0).X, 500092.435, 25);
  EXPECT_NEAR(converted->GetPoint(0, 0).Y, 4983154.273, 25);
  converted->Unlock();

  // Without codes on both sides the points pass unchanged.
  MemoryLayer plain;
  // The plain layer has no coordinate system, so the degrees are copied as they are.
  TGIS_Shape* same = plain.AddShape(point);
  same->Lock(gisLockProjection);
  EXPECT_EQ(same->GetPoint(0, 0).X, 3);
  EXPECT_EQ(same->GetPoint(0, 0).Y, 45);
  same->Unlock();
}

// A rectification that moves every point by (100, 200).
class ShiftRectification : public TGIS_Transform {
 public:
  ShiftRectification() { SetActive(true); }
  // This transform exists in memory only: it never asks to be saved, and SaveToFile has nothing to
  // write.
  bool MustSave() const override { return false; }
  void Transform3D_Ref(TGIS_Point3D& _ptg) override {
    _ptg.X += 100;
    _ptg.Y += 200;
  }
  // The exact inverse of Transform3D_Ref, so a point sent through both comes back unchanged.
  void Untransform3D_Ref(TGIS_Point3D& _ptg) override {
    _ptg.X -= 100;
    _ptg.Y -= 200;
  }
  void SaveToFile(const std::string&) override {}
};

TEST(LayerVectorShapes, AddShapeFromARectifiedLayerTakesRectifiedPoints) {
  MemoryLayer rectified;
  TGIS_Shape* point = AddPoint(rectified, 1, 2);
  // The transform is set after the point was added, so the stored point stays (1, 2) and the shift
  // shows only in what is copied out.
  rectified.SetTransform(std::make_unique<ShiftRectification>());
  MemoryLayer target;
  TGIS_Shape* copy = target.AddShape(point);
  copy->Lock(gisLockProjection);
  // The target has no transform of its own, so the copy stores the shifted values: 1 + 100 and 2 +
  // 200.
  EXPECT_EQ(copy->GetPoint(0, 0).X, 101);
  EXPECT_EQ(copy->GetPoint(0, 0).Y, 202);
  copy->Unlock();
}

TEST(LayerVectorShapes, AddShapeWithFieldsAddsMissingFieldsAndCopiesValues) {
  MemoryLayer source;
  source.AddField("NAME", gisFieldTypeString, 20, 0);
  source.AddField("SIZE", gisFieldTypeNumber, 10, 0);
  TGIS_Shape* town = AddPoint(source, 1, 1);
  town->SetField("NAME", "Tarn");

  MemoryLayer target;
  // Without the second argument only the shape is copied: the target gets no field and the copy no
  // values.
  TGIS_Shape* plain = target.AddShape(town);
  EXPECT_EQ(target.FindField("NAME"), -1);
  EXPECT_FALSE(plain->IsFieldModified("NAME"));  // the other layer's field numbers are dropped

  // The same shape is added a second time, now with fields: NAME and SIZE are created in the
  // target before the values are copied.
  TGIS_Shape* copy = target.AddShape(town, true);
  ASSERT_GE(target.FindField("name"), 0);
  EXPECT_EQ(GisVarToStrOrEmpty(copy->GetField("NAME")), "Tarn");
  // The town's size was never given: it stays missing rather than becoming 0.
  EXPECT_TRUE(copy->GetFieldEx("SIZE").IsNull());
}

TEST(LayerVectorShapes, DeleteRevertAndEditedShapes) {
  MemoryLayer layer;
  for (int i = 0; i < 5; ++i) AddPoint(layer, i, i);
  layer.Delete(3);
  // A deleted shape is still found by its uid, with the mark set; reverting is what removes a new
  // shape from the list.
  ASSERT_NE(layer.GetShape(3), nullptr);
  EXPECT_TRUE(layer.GetShape(3)->IsDeleted());
  layer.Delete(99);  // unknown: nothing

  layer.Revert(99);
  EXPECT_EQ(layer.Items().size(), 5u);
  // Shape 2 was never saved, so there is no stored state to return to and it leaves the list. Uids
  // 1, 3, 4 and 5 remain.
  layer.Revert(2);
  EXPECT_EQ(layer.Items().size(), 4u);
  EXPECT_EQ(layer.GetShape(2), nullptr);

  std::int32_t index = -1;
  // The list is sorted by uid. On a miss the index is the place for insertion, here between uid 1
  // at 0 and uid 3 at 1; on a hit it is the position, 2 for uid 4.
  EXPECT_FALSE(layer.FindItemIndex(2, index));
  EXPECT_EQ(index, 1);  // where uid 2 belongs
  EXPECT_TRUE(layer.FindItemIndex(4, index));
  EXPECT_EQ(index, 2);

  // A reverted item is dropped when a search meets it.
  const_cast<TGIS_Shape*>(layer.Items()[2].get())->SetIsReverted(true);
  // Position 2 holds uid 4, which now carries the reverted mark, so the search removes it and
  // reports a miss. A lookup can thus shorten the list, and positions kept from before it may no
  // longer fit.
  EXPECT_FALSE(layer.FindItemIndex(4, index));
  EXPECT_EQ(layer.Items().size(), 3u);

  EXPECT_EQ(layer.GetEditedShape(nullptr), nullptr);
  EXPECT_EQ(layer.GetEditedShape(layer.Items()[0].get()), layer.Items()[0].get());
}

TEST(LayerVectorShapes, SelectionAndRevertAll) {
  MemoryLayer layer;
  // One field counts as stored and the other as new, so that RevertAll has to treat them
  // differently: the first gets its old name and width back, the second disappears.
  layer.AddFieldInternal("STORED", gisFieldTypeNumber, 10, 0);
  layer.AddField("ADDED", gisFieldTypeString, 10, 0);
  layer.RenameField("STORED", "KEPT", 12, 0);
  for (int i = 0; i < 3; ++i) AddPoint(layer, i, i)->SetIsSelected(true);
  EXPECT_EQ(layer.GetSelectedCount(), 3);
  layer.Deselect(2);
  EXPECT_EQ(layer.GetSelectedCount(), 2);
  EXPECT_TRUE(layer.HasSelectedShapes());
  layer.DeselectAll();
  EXPECT_EQ(layer.GetSelectedCount(), 0);
  EXPECT_FALSE(layer.HasSelectedShapes());

  layer.RevertAll();
  // All three points were new, so none of them has a stored state to go back to.
  EXPECT_TRUE(layer.Items().empty());
  ASSERT_EQ(layer.Fields().size(), 1u);  // the unsaved field is gone
  EXPECT_EQ(layer.Fields()[0]->NewName(), "STORED");
  EXPECT_EQ(layer.Fields()[0]->NewWidth(), 10);
  EXPECT_EQ(layer.FindField("KEPT"), -1);
  // With the new field, the rename and the new shapes undone, nothing is left to save.
  EXPECT_FALSE(layer.IsModified());
}

TEST(LayerVectorShapes, AddToLayerAddsAnIndexedCopyWithTheFieldValues) {
  MemoryLayer layer;
  // The index is switched on before the shapes are added; the copy made below must report that it
  // takes part in it.
  layer.UseIndexInMemory();
  layer.AddField("NAME", gisFieldTypeString, 10, 0);
  layer.AddField("RANK", gisFieldTypeNumber, 5, 0);
  TGIS_Shape* original = AddPath(layer, gisShapeTypeArc, {{0, 0}, {5, 5}});
  original->SetField("name", TGIS_Variant(std::string("quay")));
  original->SetField("RANK", TGIS_Variant(3));

  TGIS_Shape* added = original->AddToLayer();
  ASSERT_NE(added, nullptr);
  ASSERT_NE(added, original);
  // The copy becomes a shape in its own right, with the next uid, the new mark and a place in the
  // list beside the original.
  EXPECT_EQ(added->Uid(), 2);
  EXPECT_EQ(added->Layer(), &layer);
  EXPECT_TRUE(added->IsNewShape());
  EXPECT_TRUE(added->IsEditable());
  EXPECT_TRUE(added->ManageRTree());
  EXPECT_EQ(layer.Items().size(), 2u);
  EXPECT_EQ(layer.GetShape(2), added);
  EXPECT_TRUE(GisExtentsEqual(added->Extent(), GisMakeExtent(0, 0, 5, 5)));
  EXPECT_EQ(GisVarToStrOrEmpty(added->GetField("NAME")), "quay");
  EXPECT_EQ(GisVarToInteger(added->GetField("RANK")), 3);

  // The copy's values are its own.
  original->SetField("NAME", TGIS_Variant(std::string("pier")));
  EXPECT_EQ(GisVarToStrOrEmpty(added->GetField("NAME")), "quay");
}

// Shapes given equal styles one by one, as a loop creating them does, share one section once
// the layer goes on to the next shape; their copies in another layer share it too, and a write
// to one of them later still reaches that shape only.
TEST(LayerVectorShapes, ShapesStyledAlikeOneByOneShareOneSection) {
  MemoryLayer layer;
  std::vector<TGIS_Shape*> shapes;
  // Even shapes get one style and odd shapes another, so two shared sections are expected, one per
  // parity.
  for (int i = 0; i < 6; ++i) {
    TGIS_Shape* shape = AddPoint(layer, i, i);
    TGIS_ParamsSectionVector& params = shape->Params();
    params.Labels().SetColor(i % 2 ? 0x0000FF : 0x00FF00);
    params.Labels().SetRotate(i % 2 ? 0.25 : 0.5);
    shapes.push_back(shape);
  }
  // One more shape makes the layer go on from the sixth, whose style would otherwise not have been
  // shared yet.
  AddPoint(layer, 9, 9);
  MemoryLayer other;
  // The limit is a fixed 6 because the vector grows inside the loop. The copy of shape i lands at
  // 6 + i, which keeps its parity, so i % 2 still picks the right group below.
  for (std::size_t i = 0; i < 6; ++i) {
    TGIS_Shape* copy = other.AddShape(shapes[i]);
    shapes.push_back(copy);
  }
  for (std::size_t i = 2; i < shapes.size(); ++i)
    EXPECT_EQ(shapes[i]->SharedParams(), shapes[i % 2]->SharedParams()) << i;
  EXPECT_NE(shapes[0]->SharedParams(), shapes[1]->SharedParams());

  // Params gives access for writing, so shape 3 must get a section of its own before the change.
  // The rest of the odd group, including its copy at index 9, keeps 0.25 and its colour.
  shapes[3]->Params().Labels().SetRotate(1);
  EXPECT_EQ(shapes[3]->Params().Labels().Rotate(), 1);
  for (const std::size_t i : {1u, 5u, 7u, 9u, 11u}) {
    EXPECT_EQ(shapes[i]->Params().Labels().Rotate(), 0.25) << i;
    EXPECT_EQ(shapes[i]->Params().Labels().Color(), 0x0000FFu) << i;
  }
}

}  // namespace
