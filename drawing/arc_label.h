#pragma once

#include <functional>
#include <span>
#include <string>

#include "drawing/gis_font.h"
#include "drawing/gis_gdi.h"
#include "drawing/labels_area.h"

// Label position bits the line label reads.
inline constexpr unsigned kArcLabelPositionMiddleCenter = 0x10;
inline constexpr unsigned kArcLabelPositionFlow = 0x200;

// What a label along one part of a line needs, gathered by the shape's label code: the part's
// screen points, the device and label registry of the viewer, and the label style with every
// size already in pixels.
struct TGIS_ArcLabelSource {
  std::span<const TPoint> Points;
  TGIS_GDI* Canvas = nullptr;
  TGIS_LabelsArea* Labels = nullptr;
  // Screen pixel to map point, for the label registry.
  std::function<TGIS_Point(TPoint)> ScreenToMap;

  // Half the drawn width of the line, outlines included.
  int LineGap = 0;
  const TGIS_Font* Font = nullptr;
  TFontCharset Charset = 0;
  TColor Color = 0;
  TBitmap* Bitmap = nullptr;
  TBrushStyle Pattern = bsClear;
  TColor OutlineColor = 0;
  TPenStyle OutlineStyle = psSolid;
  TBitmap* OutlineBitmap = nullptr;
  TBrushStyle OutlinePattern = bsSolid;
  int OutlineWidth = 0;
  unsigned Position = 0;
  // Reserve the label's place in the registry (and give up a place already taken).
  bool Allocator = false;
  int LayerCode = 0;
  int Uid = 0;
};

// Places `_label` along the part on a nearly straight stretch at least as long as the text,
// upright, beside the line (or centred on it), and draws it; false when there is no such place.
bool GisArcLabelDraw(const TGIS_ArcLabelSource& _source, const std::string& _label);
