/*
 * Builds the inputs the warping tests share: a picture whose colours encode each pixel's position,
 * and a polygon parsed from WKT text.
 */
#include "tests/formats/trans_test_support.h"

#include "geometry/wkt_reader.h"

namespace trans_test {

std::unique_ptr<pixel_test::PixelProbe> Ramp(int32_t _width, int32_t _height,
                                             const TGIS_Extent& _extent) {
  auto layer = std::make_unique<pixel_test::PixelProbe>();
  layer->Build("", _extent, static_cast<uint32_t>(_width), static_cast<uint32_t>(_height), false,
               0);
  // The casts keep the low eight bits, so blue and green name a pixel uniquely only in pictures up
  // to 256 pixels either way.
  for (int32_t y = 0; y < _height; ++y)
    for (int32_t x = 0; x < _width; ++x)
      layer->impBmp->SetPixel(
          x, y, {static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(x + y)});
  return layer;
}

std::unique_ptr<TGIS_ShapePolygon> Polygon(const char* _wkt) {
  std::unique_ptr<TGIS_Shape> shape = GisTryCreateShapeFromWKT(_wkt);
  auto* polygon = dynamic_cast<TGIS_ShapePolygon*>(shape.get());
  if (!polygon) return nullptr;
  // Ownership passes to the pointer returned below; without the release both would delete the
  // polygon.
  shape.release();
  return std::unique_ptr<TGIS_ShapePolygon>(polygon);
}

}  // namespace trans_test
