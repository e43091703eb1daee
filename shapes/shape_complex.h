#pragma once

#include <memory>
#include <vector>

#include "shapes/shape.h"

// A geometry collection: member shapes of any class, nested collections included, owned by the
// complex shape. It has no parts or points of its own; drawing, extents, measures and selection
// are handed to its members or gathered from them.
class TGIS_ShapeComplex : public TGIS_Shape {
 public:
  TGIS_ShapeComplex() : TGIS_ShapeComplex(nullptr, {}, false, -1, nullptr, gisDimensionUnknown) {}
  explicit TGIS_ShapeComplex(TGIS_DimensionType _dim)
      : TGIS_ShapeComplex(nullptr, {}, false, -1, nullptr, _dim) {}
  // The members of a source are not taken over here; Recreate does that.
  TGIS_ShapeComplex(const TGIS_Shape* _source, const shapes::RecordBlocks& _blocks, bool _mapped, int _uid,
                    shapes::ShapeLayer* _layer, TGIS_DimensionType _dim = gisDimensionUnknown);
  ~TGIS_ShapeComplex() override;

  // The base re-creation, then the members replaced by copies of the source's members (a
  // complex source) or by a copy of the source itself.
  void Recreate(const TGIS_Shape* _source, const shapes::RecordBlocks& _blocks, bool _mapped, int _uid,
                shapes::ShapeLayer* _layer,
                TGIS_DimensionType _dim = gisDimensionUnknown) override;
  std::unique_ptr<TGIS_Shape> CreateCopy() const override;

  // Members.
  int ShapesCount() const { return static_cast<int>(FComplexList.size()); }
  const std::vector<std::unique_ptr<TGIS_Shape>>& ComplexList() const { return FComplexList; }
  // Takes the member over (nothing for null) and widens the layer's extent by it.
  void AddShape(std::unique_ptr<TGIS_Shape> _shp);
  // Frees the member at the index; an index at or past the count deletes nothing. Marks the
  // shape modified either way. A negative index raises "0020"-style range errors.
  void DeleteShape(int _index);
  // The member at the index (still owned here); null at or past the count.
  TGIS_Shape* GetShape(int _index) const;
  // The member nearest to the point within the precision; points and multipoints win by three
  // pixels (by a tenth without a viewer), later members win ties. `_dist` gets the distance of
  // the last member ranked.
  TGIS_Shape* Locate(const TGIS_Point& _ptg, double _prec, bool _visible, double& _dist);

  void SetLayer(shapes::ShapeLayer* _layer) override;
  void SetIsSelected(bool _value) override;
  TGIS_Extent Extent() const override;
  TGIS_Extent ProjectedExtent() const override;
  int SmartSize() override { return 0; }
  void Unlock() override;

  // A collection has no points of its own: these do nothing.
  void AddPoint(const TGIS_Point&) override {}
  void AddPoint3D(const TGIS_Point3D&) override {}
  void AddPointUnconditional(const TGIS_Point&) override {}
  void AddPointUnconditional3D(const TGIS_Point3D&) override {}

  void Flash(int _times, int _delay) override;
  void Draw() override;
  void DrawEditingPoints(const viewer::EditorSettings& _editor = {}) override;
  void DrawEditingPointsEx(const viewer::EditorSettings& _editor = {}) override;

  // -1 for every part: a collection has none.
  double Distance2Part(const TGIS_Point& _ptg, double _prec, int _part,
                       TGIS_Point& _proj) const override;
  TGIS_Point Centroid() const override;
  // Sums over the members; -1 when any member cannot be measured.
  double Area() const override;
  double AreaCS() const override;
  double Length() const override;
  double LengthCS() const override;
  // Appends copies of a complex shape's members; other shapes go to the base (whose point
  // additions do nothing here).
  void CopyGeometry(const TGIS_Shape* _shape) override;

 protected:
  bool ComputeIsEmpty() const override { return FComplexList.empty(); }
  std::unique_ptr<TGIS_Shape> CreateEmpty(shapes::ShapeLayer* _layer,
                                          TGIS_DimensionType _dim) const override;

 private:
  // The sum of one measure over the members; -1 as soon as a member answers -1.
  double SumOfMembers(double (TGIS_Shape::*_measure)() const) const;
  // Whether a visible section of the layer's cache takes the member.
  bool MemberVisible(TGIS_Shape& _member) const;

  std::vector<std::unique_ptr<TGIS_Shape>> FComplexList;
};
