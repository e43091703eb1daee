#include "formats/vector/dxf/dxf_curves.h"

#include <numbers>

#include "formats/vector/cad_bulge.h"

namespace dxf {

bool AddBulgeArc(const TGIS_Point3D& _p, const TGIS_Point3D& _q, const Matrix& _transform,
                 std::vector<TGIS_Point3D>& _out) {
  cad::BulgeArc arc;
  switch (cad::CalculateBulge(_p, _q, _p.M, arc)) {
    case cad::BulgeSegment::Unusable:
      return false;
    case cad::BulgeSegment::Straight:
      _out.push_back(_transform.Apply(_p));
      _out.push_back(_transform.Apply(_q));
      return true;
    case cad::BulgeSegment::Arc:
      break;
  }
  // No flatness test on the radius: one in drawing units would draw every half circle of a
  // radius below one unit as its chord.
  const std::size_t first = _out.size();
  cad::SampleBulgeArc(arc, _out);
  for (std::size_t i = first; i < _out.size(); ++i) _out[i] = _transform.Apply(_out[i]);
  return true;
}

void AddEllipseArc(const cad::EllipseArc& _arc, const Matrix& _transform,
                   std::vector<TGIS_Point3D>& _out) {
  cad::ForEachEllipseArcPoint(_arc,
                              [&](const TGIS_Point3D& _p) { _out.push_back(_transform.Apply(_p)); });
}

void AddCircle(const TGIS_Point3D& _center, double _radius, const Matrix& _transform,
               std::vector<TGIS_Point3D>& _out) {
  AddEllipseArc(cad::CircleArc(_center, _radius, 0, 2 * std::numbers::pi), _transform, _out);
}

}  // namespace dxf
