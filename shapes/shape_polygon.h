#pragma once

#include <functional>
#include <vector>

#include "foundation/orientation.h"
#include "shapes/shape.h"

// An area whose parts are rings. Rings are kept closed (the last point repeats the first) and all
// rings count together by the even-odd rule, so holes are simply further rings.
class TGIS_ShapePolygon : public TGIS_Shape {
 public:
  TGIS_ShapePolygon() : TGIS_ShapePolygon(nullptr, {}, false, -1, nullptr, gisDimensionUnknown) {}
  explicit TGIS_ShapePolygon(TGIS_DimensionType _dim)
      : TGIS_ShapePolygon(nullptr, {}, false, -1, nullptr, _dim) {}
  TGIS_ShapePolygon(const TGIS_Shape* _source, const shapes::RecordBlocks& _blocks, bool _mapped, int _uid,
                    shapes::ShapeLayer* _layer, TGIS_DimensionType _dim = gisDimensionUnknown);

  std::unique_ptr<TGIS_Shape> CreateCopy() const override;
  int SmartSize() override;

  // Outside a batch the ring is closed after every call; inside one, points are appended as
  // given and Unlock closes the ring.
  void AddPoint(const TGIS_Point& _ptg) override;
  void AddPoint3D(const TGIS_Point3D& _ptg) override;
  // Appends without the test against the first point (for copying rings point by point).
  void AddPointUnconditional(const TGIS_Point& _ptg) override;
  void AddPointUnconditional3D(const TGIS_Point3D& _ptg) override;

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

  // Distance to one ring; a point inside the ring counts as a little nearer (0.95 of the
  // precision or the edge distance) unless the precision is negative.
  double Distance2Part(const TGIS_Point& _ptg, double _prec, int _part,
                       TGIS_Point& _proj) const override;
  TGIS_Point Centroid() const override;
  // A point inside the polygon: the centroid when it is inside, else the middle of the widest
  // stretch inside along a line across one of its outer rings with their holes.
  TGIS_Point PointOnShape() const override;
  double Area() const override;
  double Length() const override;
  double PartLength(int _part) const override;
  // The area on an equal-area projection of the layer's datum.
  double AreaCS() const override;
  double LengthCS() const override;
  // 0 (not -1) without a measurable system and for a ring that does not exist.
  double PartLengthCS(int _part) const override;
  bool IsInsideCircle(const TGIS_Point& _center, double _range,
                      TGIS_InsideType _itype) const override;
  bool IsInsidePolygon(const TGIS_Shape* _shape, TGIS_InsideType _itype) const override {
    return RelateInsidePolygon(_shape, _itype);
  }
  bool IsCommonPoint(const TGIS_Shape* _shape) const override;
  // Replaces the geometry by the rings the geometry engine chains from the first part of each
  // edge, ends within `_tolerance` meeting; nothing is left when no ring can be made.
  void BuildFromEdges(const std::vector<TGIS_Shape*>& _edges, double _tolerance);

 protected:
  // For classes that keep the polygon's behaviour under another shape type.
  TGIS_ShapePolygon(TGIS_ShapeType _type, const TGIS_Shape* _source, const shapes::RecordBlocks& _blocks,
                    bool _mapped, int _uid, shapes::ShapeLayer* _layer, TGIS_DimensionType _dim);
  // The clip into `_result` (new and empty); `_partAdded` runs after each ring is begun, with
  // the number of the ring of this shape it comes from.
  using ClippedPartEvent = std::function<void(TGIS_Shape& _result, int _sourcePart)>;
  std::unique_ptr<TGIS_Shape> ClipInto(std::unique_ptr<TGIS_Shape> _result,
                                       const TGIS_Extent& _extent, bool _internal, bool _3d,
                                       const ClippedPartEvent& _partAdded) const;

  std::unique_ptr<TGIS_Shape> CreateEmpty(shapes::ShapeLayer* _layer,
                                          TGIS_DimensionType _dim) const override;
  // The area of the region the rings bound by the even-odd rule (rings that cross themselves or
  // each other too) over the points as `_convert` gives them; unusable points are left out.
  virtual double AreaOver(const std::function<TGIS_Point(const TGIS_Point&)>& _convert) const;

 private:
  // Where the point lies to the polygon, every ring counted by the even-odd rule.
  foundation::RingLocation Locate(const TGIS_Point& _ptg) const;
  // The middle of the widest stretch inside the polygon along the lines across its outer rings
  // with their holes, off every vertex; the first point when the polygon has no area.
  TGIS_Point ScanLinePoint() const;
  void AppendClosing(const TGIS_Point3D& _stored, bool _3d);
  void AppendUnconditional(const TGIS_Point3D& _stored, bool _3d);
  // The shape as its viewer draws it when a ring crosses the chart's cut (the meridian half a
  // turn from a cylindrical chart's central one) an even number of times: each side of it a ring
  // of its own, closed along the chart's edge. Null when no ring is cut (or there is no viewer).
  std::unique_ptr<TGIS_Shape> CutAtChartEdges() const;
};
