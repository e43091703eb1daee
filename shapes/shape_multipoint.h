/*
 * Fits loose points into the general shape interface, which addresses points by part and position.
 * The counts are read from the block on each call, so they follow an append at once. The two add
 * methods share Append and the two clip methods share ClipCopy, so a change to storing or clipping
 * belongs in those.
 */
#pragma once

#include "shapes/shape.h"

// A set of points in one part, stored in the shapefile multipoint layout (no part starts).
class TGIS_ShapeMultiPoint : public TGIS_Shape {
 public:
  // Starts with no source, no blocks, no layer and uid -1.
  TGIS_ShapeMultiPoint()
      : TGIS_ShapeMultiPoint(nullptr, {}, false, -1, nullptr, gisDimensionUnknown) {}
  explicit TGIS_ShapeMultiPoint(TGIS_DimensionType _dim)
      : TGIS_ShapeMultiPoint(nullptr, {}, false, -1, nullptr, _dim) {}
  TGIS_ShapeMultiPoint(const TGIS_Shape* _source, const shapes::RecordBlocks& _blocks, bool _mapped,
                       int _uid, shapes::ShapeLayer* _layer,
                       TGIS_DimensionType _dim = gisDimensionUnknown);

  std::unique_ptr<TGIS_Shape> CreateCopy() const override;
  int SmartSize() override;

  void AddPart() override;
  // Appends; the same point added twice is stored twice.
  void AddPoint(const TGIS_Point& _ptg) override;
  void AddPoint3D(const TGIS_Point3D& _ptg) override;
  // The part index is ignored: there is one part.
  TGIS_Point GetPoint(int _part, int _pos) const override;
  TGIS_Point3D GetPoint3D(int _part, int _pos) const override;
  void GetPoint3DEx(int _part, int _pos, double& _x, double& _y, double& _z,
                    double& _m) const override;
  int GetNumPoints() const override { return NumPointsInBlock(); }
  // One part as soon as there is a point block, whatever its count, and none before that.
  int GetNumParts() const override { return FPoints ? 1 : 0; }
  // The same count for every part index, so a caller that loops over parts must stop at
  // GetNumParts.
  int GetPartSize(int) const override { return NumPointsInBlock(); }

  std::unique_ptr<TGIS_Shape> ClipToExtent(const TGIS_Extent& _extent,
                                           bool _internal) const override;
  std::unique_ptr<TGIS_Shape> ClipToExtent3D(const TGIS_Extent& _extent,
                                             bool _internal) const override;

  void Draw() override;

  double Distance2Part(const TGIS_Point& _ptg, double _prec, int _part,
                       TGIS_Point& _proj) const override;
  // The centre of the points' box.
  TGIS_Point Centroid() const override { return GisExtentCenter(ProjectedExtent()); }
  bool IsInsideCircle(const TGIS_Point& _center, double _range,
                      TGIS_InsideType _itype) const override;
  bool IsInsidePolygon(const TGIS_Shape* _shape, TGIS_InsideType _itype) const override {
    return RelateInsidePolygon(_shape, _itype);
  }
  bool IsCommonPoint(const TGIS_Shape* _shape) const override;

 protected:
  // The single part begins with the first stored point.
  int GetPartStart(int) const override { return 0; }
  // Leaves the stored points as they are; coordinates are written by Append.
  void SetPointInternal(int, int, const TGIS_Point&) override {}
  void SetPoint3DInternal(int, int, const TGIS_Point3D&) override {}
  std::unique_ptr<TGIS_Shape> CreateEmpty(shapes::ShapeLayer* _layer,
                                          TGIS_DimensionType _dim) const override;

 private:
  // Null when no point falls in the extent, so callers of both clip methods must check the result.
  std::unique_ptr<TGIS_Shape> ClipCopy(const TGIS_Extent& _extent, bool _internal,
                                       bool _3d) const;
  // Expects layer coordinates, converted by the caller; _3d tells whether Z and M are to be stored
  // where the shape has them.
  void Append(const TGIS_Point3D& _stored, bool _3d);
};
