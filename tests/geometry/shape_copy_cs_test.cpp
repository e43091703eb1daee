// Copies of shapes into another coordinate system, member by member for complex shapes, with the
// layer's rectification applied first.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "crs/cs_factory.h"
#include "foundation/exception.h"
#include "geometry/shape_copy_cs.h"
#include "shapes/shape_arc.h"
#include "shapes/shape_complex.h"
#include "shapes/shape_multipatch.h"
#include "shapes/shape_point.h"
#include "shapes/shape_polygon.h"
#include "tests/shapes/fake_layer.h"
#include "viewer/layers/layer_transform.h"

namespace {

using geometry::GisCreateShapeCopyCS;

// A fake layer whose coordinate system is EPSG 4326, so the points stored in its shapes are
// longitude and latitude in degrees and CS() serves as the source system of each copy.
class Wgs84Layer : public shapes_test::FakeLayer {
 public:
  Wgs84Layer() { SetCSByEPSG(4326); }
};

// Moves stored points one degree east and two north.
class ShiftTransform : public TGIS_Transform {
 public:
  ShiftTransform() { bActive = true; }
  bool MustSave() const override { return false; }
  // The shift is in degrees, the layer's own unit, and touches neither Z nor M.
  void Transform3D_Ref(TGIS_Point3D& _ptg) override {
    _ptg.X += 1;
    _ptg.Y += 2;
  }
  void Untransform3D_Ref(TGIS_Point3D& _ptg) override {
    _ptg.X -= 1;
    _ptg.Y -= 2;
  }
};

// Expected values come from the closed spherical formulas in metres, not from the library under
// test: longitude 10 gives X of about 1113194.9, and latitude 0 gives log(tan(pi / 4)), which is
// 0. The latitude must stay inside -90 to 90, where the formula runs off to infinity.
TGIS_Point WebMercator(double _lon, double _lat) {
  constexpr double a = 6378137.0;
  const double rad = std::numbers::pi / 180;
  return {a * _lon * rad, a * std::log(std::tan(std::numbers::pi / 4 + _lat * rad / 2))};
}

// Builds a shape of one part on the layer. The points go in under gisLockProjection so that they
// are stored as typed; the tests convert from exactly these values. The shape is given the layer's
// address, so the layer has to outlive it.
template <class Shape>
std::unique_ptr<Shape> StoredShape(Wgs84Layer& _layer, int _uid,
                                   std::initializer_list<TGIS_Point> _points) {
  auto shape = std::make_unique<Shape>(nullptr, shapes::RecordBlocks{}, false, _uid, &_layer);
  shape->Lock(gisLockProjection);
  shape->AddPart();
  for (const TGIS_Point& p : _points) shape->AddPoint(p);
  shape->Unlock();
  return shape;
}

void ExpectPoint(const TGIS_Shape& _shape, int _part, int _pos, const TGIS_Point& _expected) {
  const TGIS_Point got = _shape.GetPoint(_part, _pos);
  EXPECT_NEAR(got.X, _expected.X, 1e-6) << _part << "/" << _pos;
  EXPECT_NEAR(got.Y, _expected.Y, 1e-6) << _part << "/" << _pos;
}

TEST(ShapeCopyCS, ConvertsEveryPointIntoACopyWithoutLayer) {
  Wgs84Layer layer;
  auto arc = StoredShape<TGIS_ShapeArc>(layer, 7, {{10, 40}, {-20, -35}});
  // A level other than none is set beforehand, so that the check below can tell a restored level
  // from one merely released.
  arc->Lock(gisLockExtent);
  const std::unique_ptr<TGIS_Shape> copy =
      GisCreateShapeCopyCS(arc.get(), layer.CS(), TGIS_CSFactory::ByEPSG(3857));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Uid(), 7);
  EXPECT_EQ(copy->Layer(), nullptr);
  EXPECT_EQ(arc->LockLevel(), gisLockExtent);  // the source's level comes back
  ExpectPoint(*copy, 0, 0, WebMercator(10, 40));
  ExpectPoint(*copy, 0, 1, WebMercator(-20, -35));

  // A null shape, source system or target system each gives null instead of raising.
  EXPECT_EQ(GisCreateShapeCopyCS(nullptr, layer.CS(), layer.CS()), nullptr);
  EXPECT_EQ(GisCreateShapeCopyCS(arc.get(), nullptr, layer.CS()), nullptr);
  EXPECT_EQ(GisCreateShapeCopyCS(arc.get(), layer.CS(), nullptr), nullptr);
}

TEST(ShapeCopyCS, AppliesAnActiveRectificationFirst) {
  Wgs84Layer layer;
  layer.SetTransform(std::make_unique<ShiftTransform>());
  // Stored (9, 38) is shifted to (10, 40) and only then projected. Shifting after the projection
  // would move the point by 1 and 2 metres instead of degrees, and the comparison would fail.
  auto point = StoredShape<TGIS_ShapePoint>(layer, 1, {{9, 38}});
  const std::unique_ptr<TGIS_Shape> copy =
      GisCreateShapeCopyCS(point.get(), layer.CS(), TGIS_CSFactory::ByEPSG(3857));
  ASSERT_NE(copy, nullptr);
  ExpectPoint(*copy, 0, 0, WebMercator(10, 40));
}

TEST(ShapeCopyCS, ComplexShapesMemberByMemberAndMultipatchesNot) {
  Wgs84Layer layer;
  TGIS_ShapeComplex complex(nullptr, {}, false, 3, &layer);
  complex.AddShape(StoredShape<TGIS_ShapePoint>(layer, 0, {{10, 40}}));
  complex.AddShape(StoredShape<TGIS_ShapePolygon>(layer, 0, {{0, 0}, {0, 10}, {10, 10}}));
  const std::unique_ptr<TGIS_Shape> copy =
      GisCreateShapeCopyCS(&complex, layer.CS(), TGIS_CSFactory::ByEPSG(3857));
  ASSERT_NE(copy, nullptr);
  // This has to be an ASSERT: the static_cast below is valid only once the type is known to be
  // complex.
  ASSERT_EQ(copy->ShapeType(), gisShapeTypeComplex);
  const auto& members = static_cast<const TGIS_ShapeComplex&>(*copy);
  ASSERT_EQ(members.ShapesCount(), 2);
  EXPECT_EQ(members.GetShape(0)->ShapeType(), gisShapeTypePoint);
  ExpectPoint(*members.GetShape(0), 0, 0, WebMercator(10, 40));
  EXPECT_EQ(members.GetShape(1)->ShapeType(), gisShapeTypePolygon);
  // Position 2 is the third corner typed, (10, 10).
  ExpectPoint(*members.GetShape(1), 0, 2, WebMercator(10, 10));

  auto patch = StoredShape<TGIS_ShapeMultiPatch>(layer, 4, {{0, 0}, {0, 1}, {1, 1}});
  EXPECT_EQ(GisCreateShapeCopyCS(patch.get(), layer.CS(), TGIS_CSFactory::ByEPSG(3857)),
            nullptr);
}

TEST(ShapeCopyCS, PointOutsideTheTargetDomainRaises) {
  Wgs84Layer layer;
  // A longitude no projection takes: the target reports it outside its domain.
  auto arc = StoredShape<TGIS_ShapeArc>(layer, 7, {{3, 40}, {std::nan(""), 0}});
  // The first point is an ordinary one and the fault lies in the second. The lock level set here
  // must come back although the copy ends in an exception.
  arc->Lock(gisLockExtent);
  try {
    GisCreateShapeCopyCS(arc.get(), layer.CS(), TGIS_CSFactory::ByEPSG(32631));
    ADD_FAILURE() << "no exception";
  } catch (const EGIS_Exception& e) {
    EXPECT_EQ(std::string(e.what()).substr(0, 4), "0207") << e.what();
  }
  EXPECT_EQ(arc->LockLevel(), gisLockExtent);
}

}  // namespace
