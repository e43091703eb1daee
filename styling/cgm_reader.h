#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "drawing/vcl_types.h"

namespace styling {

// One primitive of a metafile drawing in device orientation (y down), with the attributes that
// were current when it was read.
struct CgmPrimitive {
  enum Kind : int32_t { kOpenLine = 1, kClosedArea = 2 };
  Kind kind = kOpenLine;
  TColor fillColor = 0;
  TBrushStyle fillStyle = bsClear;
  TColor edgeColor = 0;  // the line colour of an open line
  int32_t edgeWidth = 1;
  TPenStyle penStyle = psSolid;  // psClear for an area with invisible edges
  std::vector<TPoint> points;
  // An area of several polygons (a polygon set): the point count of each, one after the other
  // in `points`, filled together by the even-odd rule; empty for an area of one polygon.
  std::vector<int32_t> parts;
  // Of a polygon set: whether the edge from each point to the next is drawn (from the last point
  // of a polygon, the edge back to its first).
  std::vector<bool> edgesVisible;
};

// A metafile read into primitives of integer drawing units.
struct CgmDrawing {
  bool binary = false;
  // The VDC extent after scaling, (x1, y1, x2, y2) in file orientation (y up).
  TRect extent{0, 0, 0, 0};
  // What the prepared size maps to: the extent's height, or its diagonal for a very thin one.
  double height = 1;
  std::vector<CgmPrimitive> primitives;
};

// Reads a Computer Graphics Metafile in the binary or the clear-text encoding, the part that
// small symbol drawings use (precisions, colour table and mode, line, edge and fill attributes,
// VDC extent, polylines, polygons, rectangles, circles, ellipses and their arcs); everything
// else is skipped. The bytes are outside input: no read passes the element's length or the end
// of the data, and a truncated element ends the reading with what was read so far.
// Raises EConvertError for data that is no metafile, a clear-text number that does not read,
// or a VDC extent of no width and height.
CgmDrawing ReadCgm(std::span<const uint8_t> _data);

}  // namespace styling
