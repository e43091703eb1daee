// The shapes alone, without the geometry engine installed: every export and relation raises
// "0001" naming the operation instead of answering as if it had worked.

#include <gtest/gtest.h>

#include "foundation/exception.h"
#include "shapes/shape_arc.h"
#include "shapes/shape_operation_hooks.h"
#include "shapes/shape_point.h"
#include "shapes/shape_polygon.h"

namespace {

// Takes the installed table away for the test and puts it back.
class WithoutEngine : public ::testing::Test {
 protected:
  void SetUp() override { shapes::SetShapeOperationHooks({}); }
  void TearDown() override { shapes::SetShapeOperationHooks(installed); }

 private:
  const shapes::ShapeOperationHooks installed = shapes::InstalledShapeOperationHooks();
};

using ShapeExportWithoutEngine = WithoutEngine;

TEST_F(ShapeExportWithoutEngine, EveryExportRaisesTheMissingOperation) {
  TGIS_ShapePoint point(gisDimensionXY);
  point.AddPoint({1, 2});
  TGIS_ShapeArc arc(gisDimensionXY);
  ASSERT_EQ(shapes::InstalledShapeOperationHooks().ExportToWKT, nullptr);
  const std::pair<const char*, void (*)(const TGIS_Shape&)> calls[] = {
      {"ExportToWKT", [](const TGIS_Shape& s) { (void)s.ExportToWKT(); }},
      {"ExportToEWKT", [](const TGIS_Shape& s) { (void)s.ExportToEWKT(); }},
      {"ExportToWKB", [](const TGIS_Shape& s) { (void)s.ExportToWKB(); }},
      {"ExportToEWKB", [](const TGIS_Shape& s) { (void)s.ExportToEWKB(); }},
      {"Relate", [](const TGIS_Shape& s) { (void)s.Relate(&s, "T"); }},
      {"Touch", [](const TGIS_Shape& s) { (void)s.Touch(&s); }},
      {"Disjoint", [](const TGIS_Shape& s) { (void)s.Disjoint(&s); }},
      {"GetCrossings", [](const TGIS_Shape& s) { (void)s.GetCrossings(&s); }},
  };
  for (const TGIS_Shape* shape : {static_cast<const TGIS_Shape*>(&point),
                                  static_cast<const TGIS_Shape*>(&arc)}) {
    for (const auto& [name, call] : calls) {
      try {
        call(*shape);
        ADD_FAILURE() << name << " answered";
      } catch (const EGIS_Exception& e) {
        EXPECT_EQ(e.ErrNo(), 1) << name;
        EXPECT_EQ(e.RefString(), name);
      }
    }
  }
}

// Only the engine tells whether rings cross (a bow tie bounds two triangles, not nothing): a
// polygon with points needs it to measure, and one of several rings needs its grouping of the
// rings to find its centre.
TEST_F(ShapeExportWithoutEngine, PolygonNeedsTheEngineToMeasure) {
  TGIS_ShapePolygon polygon;
  EXPECT_EQ(polygon.Area(), 0);
  polygon.AddPart();
  for (const TGIS_Point& p : {TGIS_Point{0, 0}, TGIS_Point{0, 10}, TGIS_Point{10, 10}})
    polygon.AddPoint(p);
  EXPECT_DOUBLE_EQ(polygon.Centroid().X, 10.0 / 3);
  const auto expectMissing = [](const char* _operation, const auto& _call) {
    try {
      _call();
      ADD_FAILURE() << _operation << " answered";
    } catch (const EGIS_Exception& e) {
      EXPECT_EQ(e.ErrNo(), 1);
      EXPECT_EQ(e.RefString(), _operation);
    }
  };
  expectMissing("EvenOddArea", [&] { (void)polygon.Area(); });
  polygon.AddPart();
  for (const TGIS_Point& p : {TGIS_Point{1, 2}, TGIS_Point{1, 3}, TGIS_Point{2, 3}})
    polygon.AddPoint(p);
  expectMissing("OuterRings", [&] { (void)polygon.Centroid(); });
}

}  // namespace
