#pragma once

#include <cstdint>

#include "drawing/vcl_types.h"
#include "foundation/shared_types.h"

class TGIS_GDI;

namespace styling {

// What a symbol needs from the viewer that paints it. The viewer sits above styling and
// implements it.
class SymbolViewer {
 public:
  virtual ~SymbolViewer() = default;

  // A size in the engine's size encoding (twips when positive, pixels when negative, scaled
  // twips from 1,000,000,000 up) as device pixels.
  virtual int32_t TwipsToPixels(int32_t _size) const = 0;
  virtual int32_t PixelsToTwips(int32_t _pixels) const = 0;
  // The map's rotation, radians.
  virtual double RotationAngle() const = 0;
  // The device the viewer paints on.
  virtual TGIS_GDI* Canvas() const = 0;
  virtual TGIS_Device Device() const = 0;
  // The map's background colour, which the gaps of dash patterns are drawn in.
  virtual TColor Color() const { return clWhite; }
};

}  // namespace styling
