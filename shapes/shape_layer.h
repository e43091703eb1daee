#pragma once

#include <functional>
#include <string>

#include "foundation/point.h"

class TGIS_Shape;

namespace shapes {

// The spatial index of a layer as a shape keeps its own entry in it: one entry per uid.
class ShapeIndex {
 public:
  virtual ~ShapeIndex() = default;
  virtual void Insert(const TGIS_Extent& extent, int uid) = 0;
  // True when the entry existed.
  virtual bool Delete(const TGIS_Extent& extent, int uid) = 0;
  virtual bool IsReadOnly() const = 0;
};

// What a shape needs of the vector layer it belongs to. The vector layer sits above the shapes
// and derives from this class; the shapes only ever see a layer through it.
class ShapeLayer {
 public:
  using ShapeEvent = std::function<void(ShapeLayer* sender, TGIS_Shape* shape)>;

  virtual ~ShapeLayer() = default;

  virtual std::string Name() const = 0;

  // Layer coordinates to the viewer's and back (rectification, coordinate system, rotation).
  virtual TGIS_Point Project(const TGIS_Point& ptg) const = 0;
  virtual TGIS_Point Unproject(const TGIS_Point& ptg) const = 0;
  virtual TGIS_Point3D Project3D(const TGIS_Point3D& ptg) const = 0;
  virtual TGIS_Point3D Unproject3D(const TGIS_Point3D& ptg) const = 0;
  // True when a viewer is attached and points really change on the way to it (different EPSG
  // codes, a rotation or an active transform); false lets extents skip the corner projection.
  virtual bool ProjectsIntoViewer() const = 0;

  virtual TGIS_Extent Extent() const = 0;
  virtual void SetExtent(const TGIS_Extent& extent) = 0;
  virtual TGIS_Extent3D Extent3D() const = 0;
  virtual void SetExtent3D(const TGIS_Extent3D& extent) = 0;
  virtual void SetIsModified(bool modified) = 0;

  virtual bool UseRTree() const = 0;
  virtual void SetUseRTree(bool use) = 0;
  // The spatial index, or null.
  virtual ShapeIndex* RTreeFile() = 0;

  // The last in-memory uid + 1.
  virtual int GetNewUid() = 0;

  const ShapeEvent& OnShapeGeometryChange() const { return FOnShapeGeometryChange; }
  void SetOnShapeGeometryChange(ShapeEvent handler) { FOnShapeGeometryChange = std::move(handler); }

 private:
  ShapeEvent FOnShapeGeometryChange;
};

}  // namespace shapes
