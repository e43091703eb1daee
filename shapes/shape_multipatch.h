#pragma once

#include <memory>

#include "foundation/multipatch.h"
#include "shapes/shape_polygon.h"

// A 3D surface whose parts each carry a part type (strip, fan, outer or inner ring, ...) and
// which may carry normals, texture coordinates, materials and part descriptors. It draws and
// tests as a polygon, every part taken as a ring; it measures its area face by face, strips and
// fans as their triangles and rings as the polygons their part types make
// (shapes/multipatch_faces.h). The part types and the four data sets travel with it through
// copies, re-creation and clipping.
class TGIS_ShapeMultiPatch : public TGIS_ShapePolygon {
 public:
  TGIS_ShapeMultiPatch()
      : TGIS_ShapeMultiPatch(nullptr, {}, false, -1, nullptr, gisDimensionUnknown) {}
  explicit TGIS_ShapeMultiPatch(TGIS_DimensionType _dim)
      : TGIS_ShapeMultiPatch(nullptr, {}, false, -1, nullptr, _dim) {}
  TGIS_ShapeMultiPatch(const TGIS_Shape* _source, const shapes::RecordBlocks& _blocks, bool _mapped,
                       int _uid, shapes::ShapeLayer* _layer,
                       TGIS_DimensionType _dim = gisDimensionUnknown);

  // The geometry of the source or buffer; the four data sets and their flags are cleared first
  // and then taken from a multipatch source, so a reused shape never keeps an earlier record's.
  void Recreate(const TGIS_Shape* _source, const shapes::RecordBlocks& _blocks, bool _mapped, int _uid,
                shapes::ShapeLayer* _layer,
                TGIS_DimensionType _dim = gisDimensionUnknown) override;
  std::unique_ptr<TGIS_Shape> CreateCopy() const override;
  // The polygon's clip; every ring keeps the type of the part it was cut from, and the result
  // gets this shape's data sets.
  std::unique_ptr<TGIS_Shape> ClipToExtent(const TGIS_Extent& _extent,
                                           bool _internal) const override;
  std::unique_ptr<TGIS_Shape> ClipToExtent3D(const TGIS_Extent& _extent,
                                             bool _internal) const override;

  TGIS_Normals& Normals() { return FNormals; }
  const TGIS_Normals& Normals() const { return FNormals; }
  TGIS_Textures& Textures() { return FTextures; }
  const TGIS_Textures& Textures() const { return FTextures; }
  TGIS_Materials& Materials() { return FMaterials; }
  const TGIS_Materials& Materials() const { return FMaterials; }
  TGIS_PartDescriptors& PartDescriptors() { return FPartDescriptors; }
  const TGIS_PartDescriptors& PartDescriptors() const { return FPartDescriptors; }
  bool HasNormals() const { return FHasNormals; }
  void SetHasNormals(bool _value) { FHasNormals = _value; }
  bool HasTextures() const { return FHasTextures; }
  void SetHasTextures(bool _value) { FHasTextures = _value; }
  bool HasMaterials() const { return FHasMaterials; }
  void SetHasMaterials(bool _value) { FHasMaterials = _value; }
  bool HasPartDescriptors() const { return FHasPartDescriptors; }
  void SetHasPartDescriptors(bool _value) { FHasPartDescriptors = _value; }

  // Measured and tested on the faces (the triangles of strips, fans and triangle parts, and the
  // ring polygons), as the interchange peers read them, not on the parts as rings: the
  // area-weighted centre of the faces; that centre where a face holds it inside, else the middle
  // of the widest stretch a line across a face runs inside it; a point or multipoint is common
  // where a face holds one of its points, its boundary included.
  TGIS_Point Centroid() const override;
  TGIS_Point PointOnShape() const override;
  bool IsCommonPoint(const TGIS_Shape* _shape) const override;

 protected:
  std::unique_ptr<TGIS_Shape> CreateEmpty(shapes::ShapeLayer* _layer,
                                          TGIS_DimensionType _dim) const override;
  // The sum of the faces' areas: each triangle's, and each ring polygon's outer ring less its
  // holes (none below zero), whichever way the rings run.
  double AreaOver(const std::function<TGIS_Point(const TGIS_Point&)>& _convert) const override;

 private:
  // The multipatch half of re-creation: its own type, a part type per part, fresh data sets.
  void TakeMultiPatchData(const TGIS_Shape* _source);
  // Gives `_target` the data sets whose flags are set here.
  void CopyDataTo(TGIS_ShapeMultiPatch& _target) const;
  std::unique_ptr<TGIS_Shape> ClipWithTypes(const TGIS_Extent& _extent, bool _internal,
                                            bool _3d) const;

  TGIS_Normals FNormals;
  bool FHasNormals = false;
  TGIS_Textures FTextures;
  bool FHasTextures = false;
  TGIS_Materials FMaterials;
  bool FHasMaterials = false;
  TGIS_PartDescriptors FPartDescriptors;
  bool FHasPartDescriptors = false;
};
