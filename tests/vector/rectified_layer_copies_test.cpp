// A rectified layer's shapes copied within the layer keep their stored points, so that the
// rectification applies once, when they are read or drawn; copied into another layer they come
// rectified once.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/variant_convert.h"
#include "shapes/shape.h"
#include "tests/vector/memory_layer.h"
#include "viewer/layers/layer_transform.h"

namespace {

using vector_test::AddPath;
using vector_test::AddPoint;
using vector_test::MemoryLayer;

// An affine rectification: applied twice it lands elsewhere than applied once, whatever the
// point. Its factors are exact in binary, so every expected point is exact.
TGIS_Point3D Rectified(TGIS_Point3D _ptg) {
  return {1.5 * _ptg.X + 0.5 * _ptg.Y + 100, -0.25 * _ptg.X + 2 * _ptg.Y - 50, _ptg.Z, _ptg.M};
}

class AffineRectification : public TGIS_Transform {
 public:
  AffineRectification() { SetActive(true); }
  bool MustSave() const override { return false; }
  void Transform3D_Ref(TGIS_Point3D& _ptg) override { _ptg = Rectified(_ptg); }
  void Untransform3D_Ref(TGIS_Point3D& _ptg) override {
    const double x = _ptg.X - 100, y = _ptg.Y + 50;
    const double det = 1.5 * 2 + 0.5 * 0.25;
    _ptg.X = (2 * x - 0.5 * y) / det;
    _ptg.Y = (0.25 * x + 1.5 * y) / det;
  }
};

std::vector<TGIS_Point3D> StoredPoints(TGIS_Shape& _shape) {
  _shape.Lock(gisLockProjection);
  std::vector<TGIS_Point3D> points;
  for (int part = 0; part < _shape.GetNumParts(); ++part)
    for (int i = 0; i < _shape.GetPartSize(part); ++i) points.push_back(_shape.GetPoint3D(part, i));
  _shape.Unlock();
  return points;
}

// The points as the layer gives them to a reader or a drawing (no viewer: rectified only).
std::vector<TGIS_Point3D> ReadPoints(TGIS_Shape& _shape) {
  std::vector<TGIS_Point3D> points;
  for (int part = 0; part < _shape.GetNumParts(); ++part)
    for (int i = 0; i < _shape.GetPartSize(part); ++i) points.push_back(_shape.GetPoint3D(part, i));
  return points;
}

std::vector<TGIS_Point3D> RectifiedOnce(std::vector<TGIS_Point3D> _points) {
  for (TGIS_Point3D& p : _points) p = Rectified(p);
  return _points;
}

void ExpectSamePoints(const std::vector<TGIS_Point3D>& _got,
                      const std::vector<TGIS_Point3D>& _expected) {
  ASSERT_EQ(_got.size(), _expected.size());
  for (std::size_t i = 0; i < _got.size(); ++i) {
    EXPECT_EQ(_got[i].X, _expected[i].X) << i;
    EXPECT_EQ(_got[i].Y, _expected[i].Y) << i;
  }
}

// Named points, a ring and a line; the stored points of each shape in order.
std::vector<std::vector<TGIS_Point3D>> FillRectified(MemoryLayer& _layer) {
  _layer.AddField("NAME", gisFieldTypeString, 10, 0);
  AddPoint(_layer, 3, 4)->SetField("NAME", "a");
  AddPoint(_layer, -7.5, 12)->SetField("NAME", "gone");
  AddPath(_layer, gisShapeTypePolygon, {{0, 0}, {0, 8}, {6, 8}, {6, 0}})->SetField("NAME", "ring");
  AddPath(_layer, gisShapeTypeArc, {{-20, 5}, {40, -2.5}})->SetField("NAME", "line");
  _layer.SetTransform(std::make_unique<AffineRectification>());
  std::vector<std::vector<TGIS_Point3D>> stored;
  for (const auto& item : _layer.Items()) stored.push_back(StoredPoints(*item));
  return stored;
}

std::vector<std::string> Names(const TGIS_LayerVector& _layer) {
  std::vector<std::string> names;
  for (const auto& item : _layer.Items())
    if (!item->IsDeleted()) names.push_back(GisVarToStrOrEmpty(item->GetField("NAME")));
  return names;
}

TEST(RectifiedLayerCopies, CompactingKeepsTheStoredPointsAndTheRectificationAppliesOnce) {
  // Saving compacts the layer in place; a merge compacts it before it appends.
  for (const bool merge : {false, true}) {
    SCOPED_TRACE(merge ? "merge" : "save");
    MemoryLayer layer;
    std::vector<std::vector<TGIS_Point3D>> stored = FillRectified(layer);
    layer.Delete(2);
    stored.erase(stored.begin() + 1);
    if (merge) {
      MemoryLayer empty;
      layer.MergeLayer(&empty, GisMakeMaxExtent(), gisShapeTypeUnknown, "", false, false);
    } else {
      layer.SaveData();
    }
    EXPECT_EQ(Names(layer), (std::vector<std::string>{"a", "ring", "line"}));
    ASSERT_EQ(layer.Items().size(), stored.size());
    for (std::size_t i = 0; i < stored.size(); ++i) {
      SCOPED_TRACE(i);
      ExpectSamePoints(StoredPoints(*layer.Items()[i]), stored[i]);
      ExpectSamePoints(ReadPoints(*layer.Items()[i]), RectifiedOnce(stored[i]));
    }
  }
}

TEST(RectifiedLayerCopies, AShapeCopiedIntoItsOwnLayerKeepsItsStoredPoints) {
  MemoryLayer layer;
  const std::vector<std::vector<TGIS_Point3D>> stored = FillRectified(layer);
  TGIS_Shape* copy = layer.AddShape(layer.Items()[2].get(), true);
  ExpectSamePoints(StoredPoints(*copy), stored[2]);
  ExpectSamePoints(ReadPoints(*copy), RectifiedOnce(stored[2]));
  EXPECT_EQ(GisVarToStrOrEmpty(copy->GetField("NAME")), "ring");
}

TEST(RectifiedLayerCopies, AnotherLayerTakesTheShapesRectifiedOnce) {
  // Import and export walk the same copy; clipping copies the shape before it is taken.
  const std::string roads[] = {"import", "clipped import", "export", "merge"};
  for (const std::string& road : roads) {
    SCOPED_TRACE(road);
    MemoryLayer source;
    const std::vector<std::vector<TGIS_Point3D>> stored = FillRectified(source);
    MemoryLayer target;
    if (road == "export")
      source.ExportLayer(&target, GisMakeMaxExtent(), gisShapeTypeUnknown, "", false);
    else if (road == "merge")
      target.MergeLayer(&source, GisMakeMaxExtent(), gisShapeTypeUnknown, "", false, false);
    else
      target.ImportLayer(&source, GisMakeMaxExtent(), gisShapeTypeUnknown, "",
                         road == "clipped import");
    EXPECT_EQ(Names(target), (std::vector<std::string>{"a", "gone", "ring", "line"}));
    ASSERT_EQ(target.Items().size(), stored.size());
    for (std::size_t i = 0; i < stored.size(); ++i) {
      SCOPED_TRACE(i);
      ExpectSamePoints(StoredPoints(*target.Items()[i]), RectifiedOnce(stored[i]));
      ExpectSamePoints(ReadPoints(*target.Items()[i]), RectifiedOnce(stored[i]));
    }
    // The source keeps its own points.
    for (std::size_t i = 0; i < stored.size(); ++i)
      ExpectSamePoints(StoredPoints(*source.Items()[i]), stored[i]);
  }
}

}  // namespace
