#pragma once

#include <QBrush>
#include <optional>

#include "drawing/gdiplus_object.h"
#include "drawing/vcl_types.h"

class TGIS_GdipImage;

// A GDI+ brush; its three kinds differ only in how they are made.
class TGIS_GdipBrush : public TGIS_GdipObject {
 public:
  const QBrush* Native() const { return nativeBrush ? &*nativeBrush : nullptr; }

 protected:
  std::optional<QBrush> nativeBrush;
};

class TGIS_GdipSolidBrush : public TGIS_GdipBrush {
 public:
  explicit TGIS_GdipSolidBrush(TColor _color);
};

// The style's 8 x 8 cell (drawing/gdiplus_hatch_patterns.h) in the foreground colour over a
// fully transparent background, tiled from the origin; `_backColor` is not used.
class TGIS_GdipHatchBrush : public TGIS_GdipBrush {
 public:
  TGIS_GdipHatchBrush(TGIS_GdipHatchStyle _hatchStyle, TColor _foreColor, TColor _backColor);
};

// The image tiled from the origin.
class TGIS_GdipTextureBrush : public TGIS_GdipBrush {
 public:
  explicit TGIS_GdipTextureBrush(const TGIS_GdipImage* _image);
};
