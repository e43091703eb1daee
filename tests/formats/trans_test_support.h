#pragma once

// Pictures, polygons and rectifications shared by the tests of the warping object.

#include <cstdint>
#include <memory>

#include "shapes/shape_polygon.h"
#include "tests/formats/pixel_test_support.h"
#include "viewer/layers/layer_transform.h"

namespace trans_test {

// An in-memory picture whose pixel (x, y) has blue x, green y and red x + y, over `_extent`.
std::unique_ptr<pixel_test::PixelProbe> Ramp(int32_t _width, int32_t _height,
                                             const TGIS_Extent& _extent);

// The polygon of a WKT text, or null when the text is not a polygon.
std::unique_ptr<TGIS_ShapePolygon> Polygon(const char* _wkt);

// A rectification that only shifts eastward by 10 units.
class ShiftTransform : public TGIS_Transform {
 public:
  bool MustSave() const override { return false; }
  void Transform3D_Ref(TGIS_Point3D& _ptg) override { _ptg.X += 10; }
  void Untransform3D_Ref(TGIS_Point3D& _ptg) override { _ptg.X -= 10; }
  void SaveToFile(const std::string&) override {}
};

}  // namespace trans_test
