#pragma once

#include "shapes/shape.h"

// A polyline: one or more parts, each an open line of points.
class TGIS_ShapeArc : public TGIS_Shape {
 public:
  TGIS_ShapeArc() : TGIS_ShapeArc(nullptr, {}, false, -1, nullptr, gisDimensionUnknown) {}
  explicit TGIS_ShapeArc(TGIS_DimensionType _dim)
      : TGIS_ShapeArc(nullptr, {}, false, -1, nullptr, _dim) {}
  TGIS_ShapeArc(const TGIS_Shape* _source, const shapes::RecordBlocks& _blocks, bool _mapped, int _uid,
                shapes::ShapeLayer* _layer, TGIS_DimensionType _dim = gisDimensionUnknown);

  std::unique_ptr<TGIS_Shape> CreateCopy() const override;
  int SmartSize() override;

  // A part's first point is stored twice, so every part is a drawable line; the second real
  // point replaces the copy.
  void AddPoint(const TGIS_Point& _ptg) override;
  void AddPoint3D(const TGIS_Point3D& _ptg) override;

  std::unique_ptr<TGIS_Shape> ClipToExtent(const TGIS_Extent& _extent,
                                           bool _internal) const override;
  std::unique_ptr<TGIS_Shape> ClipToExtent3D(const TGIS_Extent& _extent,
                                             bool _internal) const override;

  bool PrepareDrawBuf(const shapes::ScreenMapping& _mapping, shapes::DrawBuffers& _buffers,
                      int _tolerance, int& _parts) const override;
  bool PrepareDrawBufPart(const shapes::ScreenMapping& _mapping, shapes::DrawBuffers& _buffers,
                          int _tolerance, int _part, int& _count) const override;

  void Draw() override;
  TGIS_Point PrepareContour(platform::gdi::Bitmap& _bmp, int _margin) override;
  TGIS_Point PrepareContour(foundation::ByteGrid& _grid, int _margin,
                            TGIS_Point& _origin) override;
  // Labels with the follow alignment are laid along the line in a full paint; others as any
  // shape's.
  void DrawLabel() override;
  // The part's screen points for laying a label along it: points nearer than 5 pixels to the
  // last kept one are dropped, the end point kept when more than 5 pixels away.
  void PrepareDrawBufLabel(const shapes::ScreenMapping& _mapping, shapes::DrawBuffers& _buffers,
                           int _part, int& _count) const;

  double Distance2Part(const TGIS_Point& _ptg, double _prec, int _part,
                       TGIS_Point& _proj) const override;
  // The point halfway along the line.
  TGIS_Point Centroid() const override;
  double Length() const override;
  double PartLength(int _part) const override;
  double LengthCS() const override;
  // -1 also for a part that does not exist.
  double PartLengthCS(int _part) const override;
  bool IsInsideCircle(const TGIS_Point& _center, double _range,
                      TGIS_InsideType _itype) const override;
  bool IsInsidePolygon(const TGIS_Shape* _shape, TGIS_InsideType _itype) const override {
    return RelateInsidePolygon(_shape, _itype);
  }
  bool IsCommonPoint(const TGIS_Shape* _shape) const override;

  // Distance along the line to the foot of the point nearest to `_ptg`; `_side` -1 left, 1 right,
  // 0 on the line; `_location` -1 before the start, 1 beyond the end, 0 along it; 2 for none.
  double GetDistanceOnLine(const TGIS_Point& _ptg, int& _side, int& _location, double& _distance,
                           int _part = -1) const;
  // The point at a distance along the line, moved sideways by `_offset` (positive to the right).
  TGIS_Point GetPointOnLine(double _distance, double _offset, int _part = -1) const;
  // The piece of the line between two distances along it; null when `_from` > `_to` or nothing
  // is left.
  std::unique_ptr<TGIS_ShapeArc> GetSegment(double _from = 0, double _to = shapes::kNoDistance,
                                            int _part = -1) const;

 protected:
  std::unique_ptr<TGIS_Shape> CreateEmpty(shapes::ShapeLayer* _layer,
                                          TGIS_DimensionType _dim) const override;
  void AppendStoredPoint3D(const TGIS_Point3D& _stored) override;

 private:
  std::unique_ptr<TGIS_Shape> ClipCopy(const TGIS_Extent& _extent, bool _internal,
                                       bool _3d) const;
  // Appends a point in stored coordinates to the last part. One `_added` point by point follows
  // the line's rule: a part's first point stands twice, and its second replaces the copy.
  void AppendToLastPart(const TGIS_Point3D& _stored, bool _added);
  // The shape as its viewer draws it when some segment crosses the chart's cut (the meridian
  // half a turn from a cylindrical chart's central one): each such segment becomes two pieces
  // that end at the chart's edges. Null when none crosses (or there is no viewer).
  std::unique_ptr<TGIS_Shape> CutAtChartEdges() const;
};
