#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "crs/cs_factory.h"
#include "foundation/exception.h"
#include "shapes/shape_arc.h"
#include "shapes/shape_point.h"
#include "tests/shapes/fake_layer.h"
#include "tests/support/sweep_seed.h"
#include "viewer/layers/layer_transform.h"

namespace {

using shapes_test::FakeLayer;

class Wgs84Layer : public FakeLayer {
 public:
  Wgs84Layer() { SetCSByEPSG(4326); }
};

// A rectification that halves every coordinate.
class HalvingRectification : public TGIS_Transform {
 public:
  HalvingRectification() { SetActive(true); }
  bool MustSave() const override { return false; }
  void Transform3D_Ref(TGIS_Point3D& _ptg) override {
    _ptg.X /= 2;
    _ptg.Y /= 2;
  }
  void Untransform3D_Ref(TGIS_Point3D& _ptg) override {
    _ptg.X *= 2;
    _ptg.Y *= 2;
  }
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

// Two points of a line on the south pole meet in the polar grid: the copy still holds both,
// not one first point standing twice that the third replaces.
TEST(ExportCopy, PointsThatMeetInTheTargetAreAllKept) {
  Wgs84Layer layer;
  TGIS_ShapeArc arc(nullptr, {}, false, 1, &layer);
  arc.Lock(gisLockProjection);
  arc.AddPart();
  for (const TGIS_Point p : {TGIS_Point{10, -90}, TGIS_Point{-150, -90}, TGIS_Point{3, -70}})
    arc.AddPoint(p);
  arc.Unlock();
  std::unique_ptr<TGIS_Shape> copy = arc.CreateCopyCS(TGIS_CSFactory::ByEPSG(3031));
  ASSERT_TRUE(copy);
  copy->Lock(gisLockInternal);
  ASSERT_EQ(copy->GetPartSize(0), 3);
  // Antarctic polar stereographic of each point, from cs2cs.
  const TGIS_Point expected[] = {{0, 0}, {0, 0}, {114850.954918266, 2191486.769511538}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(copy->GetPoint(0, i).X, expected[i].X, 1e-6) << i;
    EXPECT_NEAR(copy->GetPoint(0, i).Y, expected[i].Y, 1e-6) << i;
  }
}

// The copy converts each part's points together; every point must come out as its own conversion
// gives it, and a shape with a point that does not convert must be refused, Error as the first
// such point's own conversion leaves it. Shapes over the whole globe (both hemispheres, on +-180
// and the poles, parts longer than a block of the road), into systems that refuse some of them.
TEST(ExportCopy, PartsConvertTogetherAsEachPointAlone) {
  std::mt19937 rng(SweepSeed());
  std::uniform_real_distribution<double> lon(-180, 180), lat(-90, 90), unit(0, 1);
  std::uniform_int_distribution<int> parts(1, 3), size(1, 600);
  // Half the shapes lie within 60 degrees of the target's central meridian and off the poles,
  // so that some convert whole.
  std::uniform_real_distribution<double> offset(-60, 60), tameLat(-80, 80);
  auto place = [&](bool _tame, double _centre) {
    if (_tame) return TGIS_Point{std::remainder(_centre + offset(rng), 360.0), tameLat(rng)};
    const double u = unit(rng);
    if (u < 0.02) return TGIS_Point{u < 0.01 ? 180.0 : -180.0, lat(rng)};
    if (u < 0.04) return TGIS_Point{lon(rng), u < 0.03 ? 90.0 : -90.0};
    if (u < 0.0405) return TGIS_Point{std::nan(""), lat(rng)};
    return TGIS_Point{lon(rng), lat(rng)};
  };
  Wgs84Layer layer;
  TGIS_CSCoordinateSystem* source = layer.CS();
  int refused = 0, copied = 0;
  const std::pair<int, double> targets[] = {{32631, 3}, {3857, 0}, {23031, 3}, {32760, 177}};
  for (const auto& [code, centre] : targets) {
    TGIS_CSCoordinateSystem* target = TGIS_CSFactory::ByEPSG(code);
    ASSERT_TRUE(target);
    for (int n = 0; n < 12; ++n) {
      SCOPED_TRACE(std::to_string(code) + " shape " + std::to_string(n));
      TGIS_ShapeArc arc(nullptr, {}, false, n + 1, &layer);
      arc.Lock(gisLockProjection);
      for (int part = parts(rng); part > 0; --part) {
        arc.AddPart();
        for (int i = size(rng); i > 0; --i) arc.AddPoint(place(n % 2 == 0, centre));
      }
      arc.Unlock();
      // Each point the shape holds (a part given one point holds it twice, as every line does),
      // converted alone.
      std::vector<std::vector<TGIS_Point3D>> expected;
      bool refuses = false;
      int refusedError = 0;
      arc.Lock(gisLockProjection);
      for (int part = 0; part < arc.GetNumParts(); ++part) {
        expected.emplace_back();
        for (int i = 0; i < arc.GetPartSize(part); ++i) {
          const TGIS_Point3D p = arc.GetPoint3D(part, i);
          const TGIS_Point3D q = target->FromCS3D(source, p);
          expected.back().push_back(q);
          if (!refuses && (target->Error() != GIS_CS_ERROR_NONE || !std::isfinite(q.X) ||
                           !std::isfinite(q.Y) || shapes::IsUnusable({q.X, q.Y}))) {
            refuses = true;
            refusedError = target->Error();
          }
        }
      }
      arc.Unlock();
      if (refuses) {
        ++refused;
        // The message names no point; Error is the first refused point's own.
        try {
          arc.CreateCopyCS(target);
          ADD_FAILURE() << "no refusal";
        } catch (const EGIS_Exception& e) {
          EXPECT_STREQ(e.what(), "0207 Coordinate can not be converted between systems");
          EXPECT_EQ(e.RefString(), "");
          EXPECT_EQ(target->Error(), refusedError);
        }
        continue;
      }
      ++copied;
      std::unique_ptr<TGIS_Shape> copy = arc.CreateCopyCS(target);
      ASSERT_TRUE(copy);
      EXPECT_EQ(target->Error(), GIS_CS_ERROR_NONE);
      copy->Lock(gisLockInternal);
      ASSERT_EQ(copy->GetNumParts(), static_cast<int>(expected.size()));
      for (int part = 0; part < copy->GetNumParts(); ++part) {
        const std::vector<TGIS_Point3D>& want = expected[static_cast<std::size_t>(part)];
        ASSERT_EQ(copy->GetPartSize(part), static_cast<int>(want.size()));
        for (int i = 0; i < copy->GetPartSize(part); ++i) {
          const TGIS_Point got = copy->GetPoint(part, i);
          ASSERT_EQ(got.X, want[static_cast<std::size_t>(i)].X) << part << "/" << i;
          ASSERT_EQ(got.Y, want[static_cast<std::size_t>(i)].Y) << part << "/" << i;
        }
      }
    }
  }
  // Both outcomes were seen.
  EXPECT_GT(refused, 0);
  EXPECT_GT(copied, 0);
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

  // No target system, even from a rectified layer: the shape itself, as stored, for the layer
  // taking it to convert.
  layer.SetTransform(std::make_unique<HalvingRectification>());
  TGIS_Shape* stored = point.PrepareExportShape(nullptr, {0, 0, 10, 10}, false, true, owned);
  ASSERT_EQ(stored, &point);
  EXPECT_EQ(stored->GetPoint(0, 0).X, 5);
  point.Unlock();
  // Another system from the rectified layer: rectified, then converted.
  converted = point.PrepareExportShape(TGIS_CSFactory::ByEPSG(3857), {0, 0, 10, 10}, false,
                                       false, owned);
  ASSERT_TRUE(converted);
  EXPECT_NEAR(converted->GetPoint(0, 0).X, WebMercator(2.5, 2.5).X, 1e-6);
}

}  // namespace
