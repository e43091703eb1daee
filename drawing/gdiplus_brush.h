#pragma once

#include <QBrush>
#include <cstdint>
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

// `_alpha`: 255 opaque down to 0 invisible.
class TGIS_GdipSolidBrush : public TGIS_GdipBrush {
 public:
  explicit TGIS_GdipSolidBrush(TColor _color, std::uint8_t _alpha = 255);
};

// The style's 8 x 8 cell (drawing/gdiplus_hatch_patterns.h) in the foreground colour over a
// fully transparent background, tiled from the origin; `_backColor` is not used. The six styles
// the platform's brushes share are Qt's hatch patterns, the others textures.
class TGIS_GdipHatchBrush : public TGIS_GdipBrush {
 public:
  TGIS_GdipHatchBrush(TGIS_GdipHatchStyle _hatchStyle, TColor _foreColor, TColor _backColor,
                      std::uint8_t _alpha = 255);
};

// The image tiled from the origin.
class TGIS_GdipTextureBrush : public TGIS_GdipBrush {
 public:
  explicit TGIS_GdipTextureBrush(const TGIS_GdipImage* _image);
};
