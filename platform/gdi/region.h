#pragma once

#include <QPainterPath>
#include <QRectF>
#include <QRegion>

#include "platform/gdi/screen_geometry.h"

namespace platform::gdi {

// Kinds of region the clip and region queries answer with.
enum RegionType : int { kRegionError = 0, kNullRegion = 1, kSimpleRegion = 2, kComplexRegion = 3 };
// Fill rules of polygons and paths.
enum PolyFillMode : int { kAlternate = 1, kWinding = 2 };

// A set of whole pixels. Regions are values: copying one copies the set, so a region that is
// replaced or forgotten can never be freed twice or leak.
class Region {
 public:
  Region() = default;
  explicit Region(const TRect& rect);
  explicit Region(QRegion region) : region_(std::move(region)) {}
  // The pixels whose centres lie inside the path under the fill rule, found by painting the path
  // into a one-channel mask.
  static Region FromPath(const QPainterPath& path, int fill_mode);

  bool IsEmpty() const { return region_.isEmpty(); }
  bool Contains(int x, int y) const { return region_.contains(QPoint(x, y)); }
  TRect Bounds() const;
  RegionType Type() const;

  Region United(const Region& other) const { return Region(region_.united(other.region_)); }
  Region Xored(const Region& other) const { return Region(region_.xored(other.region_)); }
  Region Intersected(const Region& other) const {
    return Region(region_.intersected(other.region_));
  }
  Region Subtracted(const Region& other) const { return Region(region_.subtracted(other.region_)); }
  Region Translated(int dx, int dy) const { return Region(region_.translated(dx, dy)); }

  const QRegion& AsQRegion() const { return region_; }
  friend bool operator==(const Region& a, const Region& b) { return a.region_ == b.region_; }

 private:
  QRegion region_;
};

// The pixels the rectangle covers, as painter rectangles. Edges beyond a reach far outside any
// device are brought in to it: that changes no pixel of the device, while widths, heights and the
// painter's own sums on the edges stay within int, which the far ends of the range overflow.
QRect QRectFromTRect(const TRect& rect);
// An edge or a place brought in to that reach.
std::int32_t EdgeWithinReach(std::int32_t edge);
// The same rectangle with its edges brought in to that reach, for what lays out inside a
// rectangle before it reaches the painter (label boxes): its width and height fit an int.
TRect TRectWithinReach(const TRect& rect);
// The rectangle's exact edges, for what is stretched or curved over it: there, bringing a far edge
// in would change the pixels inside the device too.
QRectF QRectFFromTRect(const TRect& rect);
TRect TRectFromQRect(const QRect& rect);

}  // namespace platform::gdi
