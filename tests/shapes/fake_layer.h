#pragma once

#include <map>
#include <string>
#include <utility>

#include "shapes/shape_layer.h"

namespace shapes_test {

// An index that remembers its entries by uid.
class FakeIndex : public shapes::ShapeIndex {
 public:
  void Insert(const TGIS_Extent& extent, int uid) override { entries[uid] = extent; }
  bool Delete(const TGIS_Extent&, int uid) override { return entries.erase(uid) > 0; }
  bool IsReadOnly() const override { return readOnly; }

  std::map<int, TGIS_Extent> entries;
  bool readOnly = false;
};

// A layer whose viewer coordinates are its own shifted by (1000, 2000), so that every test can
// tell projected from stored points.
class FakeLayer : public shapes::ShapeLayer {
 public:
  static constexpr double kShiftX = 1000;
  static constexpr double kShiftY = 2000;

  std::string Name() const override { return "fake"; }
  TGIS_Point Project(const TGIS_Point& p) const override { return {p.X + kShiftX, p.Y + kShiftY}; }
  TGIS_Point Unproject(const TGIS_Point& p) const override {
    return {p.X - kShiftX, p.Y - kShiftY};
  }
  TGIS_Point3D Project3D(const TGIS_Point3D& p) const override {
    return {p.X + kShiftX, p.Y + kShiftY, p.Z, p.M};
  }
  TGIS_Point3D Unproject3D(const TGIS_Point3D& p) const override {
    return {p.X - kShiftX, p.Y - kShiftY, p.Z, p.M};
  }
  bool ProjectsIntoViewer() const override { return true; }
  TGIS_Extent Extent() const override { return extent; }
  void SetExtent(const TGIS_Extent& value) override { extent = value; }
  TGIS_Extent3D Extent3D() const override {
    return {extent.XMin, extent.YMin, 0, 0, extent.XMax, extent.YMax, 0, 0};
  }
  void SetExtent3D(const TGIS_Extent3D& value) override { extent = GisExtent3DTo2D(value); }
  void SetIsModified(bool value) override { modified = value; }
  bool UseRTree() const override { return useRTree; }
  void SetUseRTree(bool value) override { useRTree = value; }
  shapes::ShapeIndex* RTreeFile() override { return &index; }
  int GetNewUid() override { return ++lastUid; }

  TGIS_Extent extent = GisMakeEmptyExtent();
  bool modified = false;
  bool useRTree = true;
  FakeIndex index;
  int lastUid = 100;
};

}  // namespace shapes_test
