#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "drawing/vcl_types.h"
#include "styling/symbol_viewer.h"

namespace styling_test {

// A viewer for symbols: sizes are pixels when negative and twips (15 a pixel) when positive; it
// paints on the device a test hands in, with a background colour and rotation the test sets.
class SymbolTestViewer : public styling::SymbolViewer {
 public:
  explicit SymbolTestViewer(TGIS_GDI* _canvas = nullptr) : canvas(_canvas) {}
  int32_t TwipsToPixels(int32_t _size) const override { return _size < 0 ? -_size : _size / 15; }
  int32_t PixelsToTwips(int32_t _pixels) const override { return _pixels * 15; }
  double RotationAngle() const override { return rotation; }
  TGIS_GDI* Canvas() const override { return canvas; }
  TGIS_Device Device() const override { return gisDeviceBitmap; }
  TColor Color() const override { return background; }

  TGIS_GDI* canvas = nullptr;
  double rotation = 0;
  TColor background = clWhite;
};

inline std::span<const uint8_t> Bytes(const std::string& _text) {
  return {reinterpret_cast<const uint8_t*>(_text.data()), _text.size()};
}

}  // namespace styling_test
