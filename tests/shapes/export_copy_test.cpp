#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "crs/cs_factory.h"
#include "foundation/exception.h"
#include "shapes/shape_arc.h"
#include "shapes/shape_point.h"
#include "tests/shapes/fake_layer.h"

namespace {

using shapes_test::FakeLayer;

class Wgs84Layer : public FakeLayer {
 public:
  Wgs84Layer() { SetCSByEPSG(4326); }
};

// Web Mercator on the WGS 84 sphere radius, from degrees.
TGIS_Point WebMercator(double _lon, double _lat) {
  constexpr double a = 6378137.0;
  const double rad = std::numbers::pi / 180;
  return {a * _lon * rad, a * std::log(std::tan(std::numbers::pi / 4 + _lat * rad / 2))};
}

TEST(ExportCopy, EveryPointIsConvertedAndTheUidKept) {
  Wgs84Layer layer;
  TGIS_ShapeArc arc(nullptr, {}, false, 7, &layer);
  arc.Lock(gisLockProjection);
  arc.AddPart();
  arc.AddPoint({10, 40});
  arc.AddPoint({-20, -35});
  arc.Unlock();
  std::unique_ptr<TGIS_Shape> copy = arc.CreateCopyCS(TGIS_CSFactory::ByEPSG(3857));
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->Uid(), 7);
  copy->Lock(gisLockInternal);
  ASSERT_EQ(copy->GetPartSize(0), 2);
  for (int i = 0; i < 2; ++i) {
    const TGIS_Point source = i == 0 ? TGIS_Point{10, 40} : TGIS_Point{-20, -35};
    const TGIS_Point expected = WebMercator(source.X, source.Y);
    const TGIS_Point got = copy->GetPoint(0, i);
    EXPECT_NEAR(got.X, expected.X, 1e-6) << i;
    EXPECT_NEAR(got.Y, expected.Y, 1e-6) << i;
  }
}

TEST(ExportCopy, PointThatDoesNotConvertRaises) {
  Wgs84Layer layer;
  TGIS_ShapePoint broken(nullptr, {}, false, 1, &layer);
  broken.Lock(gisLockProjection);
  broken.AddPart();
  broken.AddPoint({std::nan(""), 10});
  broken.Unlock();
  EXPECT_THROW(broken.CreateCopyCS(TGIS_CSFactory::ByEPSG(3857)), EGIS_Exception);
}

TEST(ExportCopy, ExportPreparation) {
  Wgs84Layer layer;
  TGIS_ShapePoint point(nullptr, {}, false, 1, &layer);
  point.Lock(gisLockProjection);
  point.AddPart();
  point.AddPoint({5, 5});
  point.Unlock();
  std::unique_ptr<TGIS_Shape> owned;

  // Same system, no transform, no cut: the shape itself, reading stored points.
  TGIS_Shape* same = point.PrepareExportShape(TGIS_CSFactory::ByEPSG(4326), {0, 0, 10, 10},
                                              false, false, owned);
  EXPECT_EQ(same, &point);
  EXPECT_EQ(point.LockLevel(), gisLockInternal);
  point.Unlock();

  // Cut to an extent it lies outside of: nothing.
  EXPECT_EQ(point.PrepareExportShape(TGIS_CSFactory::ByEPSG(4326), {20, 20, 30, 30}, true,
                                     false, owned),
            nullptr);

  // Another system: a converted copy that the caller holds.
  TGIS_Shape* converted = point.PrepareExportShape(TGIS_CSFactory::ByEPSG(3857),
                                                   {0, 0, 10, 10}, true, true, owned);
  ASSERT_TRUE(converted);
  EXPECT_EQ(converted, owned.get());
  EXPECT_EQ(converted->LockLevel(), gisLockInternal);
  EXPECT_NEAR(converted->GetPoint(0, 0).X, WebMercator(5, 5).X, 1e-6);
}

}  // namespace
