/*
 * Renders the contour of a line or an area into a byte grid or a bitmap, stretched to fill the
 * target less a margin, and answers the map-to-target scale factors. The grid route works here:
 * extent, scale, point chains in grid coordinates, then the scan converter. The bitmap route hands
 * the shape and its extent to the installed drawing hook. Shapes without a contour of their own
 * get the base versions, which draw nothing and answer (0, 0).
 */
#include <cmath>
#include <memory>
#include <vector>

#include "foundation/exception.h"
#include "foundation/resource_entries.h"
#include "foundation/resource_text.h"
#include "foundation/scan_converter.h"
#include "shapes/shape.h"
#include "shapes/shape_arc.h"
#include "shapes/shape_drawing_hooks.h"
#include "shapes/shape_polygon.h"

namespace {

// The drawing hook of the bitmap contours, or "0001" when the program installed none.
auto ContourDrawer() {
  const auto draw = shapes::InstalledShapeDrawingHooks().DrawContour;
  if (!draw)
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_UNIMPLEMENTED), "PrepareContour", 0);
  return draw;
}

// The same fitting onto a byte grid; the scale from the grid's size.
TGIS_Point GridScale(const foundation::ByteGrid& _grid, const TGIS_Extent& _box, int _margin) {
  // The axes are scaled apart: a grid 100 cells wide with a margin of 5 and a box 45 units wide
  // give (100 - 10) / 45 = 2 for X, whatever Y gives. The negated tests also catch NaN, and a box
  // flat in one direction, such as a horizontal line's, answers (0, 0).
  const double width = _box.XMax - _box.XMin;
  const double height = _box.YMax - _box.YMin;
  if (!(width > 0) || !(height > 0)) return {0, 0};
  return {(_grid.Width() - 2.0 * _margin) / width, (_grid.Height() - 2.0 * _margin) / height};
}

// Every part in grid coordinates, unrounded: the converter's band covers the exact outline.
std::vector<foundation::ScanRing> GridChainsOf(const TGIS_Shape& _shape, const TGIS_Extent& _box,
                                               const TGIS_Point& _scale, int _margin) {
  std::vector<foundation::ScanRing> chains(static_cast<std::size_t>(_shape.GetNumParts()));
  for (int part = 0; part < _shape.GetNumParts(); ++part) {
    foundation::ScanRing& chain = chains[static_cast<std::size_t>(part)];
    for (int pos = 0; pos < _shape.GetPartSize(part); ++pos) {
      const TGIS_Point ptg = _shape.GetPoint(part, pos);
      // XMin lands on the margin and XMax on the width less the margin; Y is not flipped, so grid
      // Y grows with map Y.
      chain.push_back({(ptg.X - _box.XMin) * _scale.X + _margin,
                       (ptg.Y - _box.YMin) * _scale.Y + _margin});
    }
  }
  return chains;
}

// The extent that matches the points GetPoint delivers at the shape's lock level.
TGIS_Extent LockedExtent(const TGIS_Shape& _shape) {
  return _shape.LockLevel() < gisLockProjection ? _shape.ProjectedExtent() : _shape.Extent();
}

}  // namespace

TGIS_Point TGIS_Shape::PrepareContour(platform::gdi::Bitmap&, int) { return {0, 0}; }

TGIS_Point TGIS_Shape::PrepareContour(foundation::ByteGrid&, int, TGIS_Point&) { return {0, 0}; }

TGIS_Point TGIS_ShapeArc::PrepareContour(foundation::ByteGrid& _grid, int _margin,
                                         TGIS_Point& _origin) {
  const TGIS_Extent box = LockedExtent(*this);
  const TGIS_Point scale = GridScale(_grid, box, _margin);
  // Leaves before `_origin` is written, so the caller's value stands when the box is flat.
  if (scale.X == 0 && scale.Y == 0) return scale;
  _origin = {box.XMin, box.YMin};
  foundation::ScanBand(_grid, GridChainsOf(*this, box, scale, _margin), false,
                       shapes::kContourBand);
  return scale;
}

TGIS_Point TGIS_ShapePolygon::PrepareContour(foundation::ByteGrid& _grid, int _margin,
                                             TGIS_Point& _origin) {
  const TGIS_Extent box = LockedExtent(*this);
  const TGIS_Point scale = GridScale(_grid, box, _margin);
  if (scale.X == 0 && scale.Y == 0) return scale;
  _origin = {box.XMin, box.YMin};
  const std::vector<foundation::ScanRing> rings = GridChainsOf(*this, box, scale, _margin);
  // Both scans share the same rings; by the even-odd rule a ring inside another leaves a hole in
  // the fill.
  foundation::ScanFillEvenOdd(_grid, rings, shapes::kContourInside);
  foundation::ScanBand(_grid, rings, true, shapes::kContourBand);
  return scale;
}

TGIS_Point TGIS_ShapeArc::PrepareContour(platform::gdi::Bitmap& _bmp, int _margin) {
  return ContourDrawer()(*this, ProjectedExtent(), _bmp, _margin, false);
}

TGIS_Point TGIS_ShapePolygon::PrepareContour(platform::gdi::Bitmap& _bmp, int _margin) {
  const TGIS_Extent box = lockMode < gisLockProjection ? ProjectedExtent() : Extent();
  return ContourDrawer()(*this, box, _bmp, _margin, true);
}
