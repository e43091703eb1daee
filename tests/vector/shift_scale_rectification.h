#pragma once

#include "foundation/point.h"
#include "viewer/layers/layer_transform.h"

namespace vector_test {

// A rectification that scales each axis by a power of two and then shifts: applied twice it
// lands elsewhere than applied once, and both ways are exact in binary, so that every expected
// point is exact.
class ShiftScaleRectification : public TGIS_Transform {
 public:
  ShiftScaleRectification(double _scaleX, double _scaleY, double _shiftX, double _shiftY)
      : scaleX(_scaleX), scaleY(_scaleY), shiftX(_shiftX), shiftY(_shiftY) {
    SetActive(true);
  }
  bool MustSave() const override { return false; }
  TGIS_Point3D Forward(TGIS_Point3D _ptg) const {
    return {scaleX * _ptg.X + shiftX, scaleY * _ptg.Y + shiftY, _ptg.Z, _ptg.M};
  }
  TGIS_Point3D Inverse(TGIS_Point3D _ptg) const {
    return {(_ptg.X - shiftX) / scaleX, (_ptg.Y - shiftY) / scaleY, _ptg.Z, _ptg.M};
  }
  void Transform3D_Ref(TGIS_Point3D& _ptg) override { _ptg = Forward(_ptg); }
  void Untransform3D_Ref(TGIS_Point3D& _ptg) override { _ptg = Inverse(_ptg); }

 private:
  double scaleX, scaleY, shiftX, shiftY;
};

}  // namespace vector_test
