#pragma once

#include "shapes/shape.h"

// A single position with an optional Z and M. The geometry is one point record (X, Y, then Z and M
// by the dimension) with no parts block.
class TGIS_ShapePoint : public TGIS_Shape {
 public:
  TGIS_ShapePoint() : TGIS_ShapePoint(nullptr, {}, false, -1, nullptr, gisDimensionUnknown) {}
  explicit TGIS_ShapePoint(TGIS_DimensionType _dim)
      : TGIS_ShapePoint(nullptr, {}, false, -1, nullptr, _dim) {}
  TGIS_ShapePoint(const TGIS_Shape* _source, const shapes::RecordBlocks& _blocks, bool _mapped, int _uid,
                  shapes::ShapeLayer* _layer, TGIS_DimensionType _dim = gisDimensionUnknown);

  std::unique_ptr<TGIS_Shape> CreateCopy() const override;
  int SmartSize() override;

  double PointsZMin() const override;
  double PointsZMax() const override { return PointsZMin(); }
  double PointsMMin() const override;
  double PointsMMax() const override { return PointsMMin(); }
  TGIS_Extent Extent() const override;

  void Unlock() override;
  void AddPart() override;
  void AddPoint(const TGIS_Point& _ptg) override;
  void AddPoint3D(const TGIS_Point3D& _ptg) override;
  TGIS_Point GetPoint(int _part, int _pos) const override;
  void GetPointEx(int _part, int _pos, double& _x, double& _y) const override;
  TGIS_Point3D GetPoint3D(int _part, int _pos) const override;
  void GetPoint3DEx(int _part, int _pos, double& _x, double& _y, double& _z,
                    double& _m) const override;
  int GetNumPoints() const override { return FPoints ? 1 : 0; }
  int GetNumParts() const override { return FPoints ? 1 : 0; }
  int GetPartSize(int) const override { return FIsEmpty ? 0 : 1; }

  std::unique_ptr<TGIS_Shape> ClipToExtent(const TGIS_Extent& _extent,
                                           bool _internal) const override;
  std::unique_ptr<TGIS_Shape> ClipToExtent3D(const TGIS_Extent& _extent,
                                             bool _internal) const override;

  void Draw() override;

  double Distance2Part(const TGIS_Point& _ptg, double _prec, int _part,
                       TGIS_Point& _proj) const override;
  TGIS_Point Centroid() const override { return GetPoint(0, 0); }
  bool IsInsideCircle(const TGIS_Point& _center, double _range,
                      TGIS_InsideType _itype) const override;
  // Whether the point lies inside the polygon (even-odd over all its rings), whatever the kind
  // of test: a point is wholly, by centroid and partly in the same places.
  bool IsInsidePolygon(const TGIS_Shape* _shape, TGIS_InsideType _itype) const override;
  bool IsCommonPoint(const TGIS_Shape* _shape) const override;

 protected:
  int GetPartStart(int) const override { return 0; }
  void SetPointInternal(int, int, const TGIS_Point&) override {}
  void SetPoint3DInternal(int, int, const TGIS_Point3D&) override {}
  void ExtendExtent(const TGIS_Point&) override {}
  std::unique_ptr<TGIS_Shape> CreateEmpty(shapes::ShapeLayer* _layer,
                                          TGIS_DimensionType _dim) const override;

 private:
  std::unique_ptr<TGIS_Shape> ClipCopy(const TGIS_Extent& _extent, bool _internal,
                                       bool _3d) const;
  // The record's bytes by the dimension: X, Y, then Z, then M.
  std::size_t RecordSize() const { return 16 + (HasZ() ? 8 : 0) + (HasM() ? 8 : 0); }
  std::size_t MOffset() const { return HasZ() ? 24 : 16; }
  void EnsureRecord();
  // The point as stored, in layer coordinates.
  TGIS_Point3D StoredPoint3D() const;
};
