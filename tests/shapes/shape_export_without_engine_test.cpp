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

// A polygon of one ring is measured alone; one of more needs the engine's grouping of its rings
// to tell holes from outer rings.
TEST_F(ShapeExportWithoutEngine, PolygonOfSeveralRingsNeedsTheEngineToMeasure) {
  TGIS_ShapePolygon polygon;
  polygon.AddPart();
  for (const TGIS_Point& p : {TGIS_Point{0, 0}, TGIS_Point{0, 10}, TGIS_Point{10, 10}})
    polygon.AddPoint(p);
  EXPECT_DOUBLE_EQ(polygon.Area(), 50);
  polygon.AddPart();
  for (const TGIS_Point& p : {TGIS_Point{1, 2}, TGIS_Point{1, 3}, TGIS_Point{2, 3}})
    polygon.AddPoint(p);
  try {
    (void)polygon.Area();
    ADD_FAILURE() << "Area answered";
  } catch (const EGIS_Exception& e) {
    EXPECT_EQ(e.ErrNo(), 1);
    EXPECT_EQ(e.RefString(), "OuterRings");
  }
}

}  // namespace
