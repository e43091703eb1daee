// The shapes alone, without the geometry engine installed: every export and relation raises
// "0001" naming the operation instead of answering as if it had worked.

#include <gtest/gtest.h>

#include "foundation/exception.h"
#include "shapes/shape_arc.h"
#include "shapes/shape_operation_hooks.h"
#include "shapes/shape_point.h"

namespace {

TEST(ShapeExportWithoutEngine, EveryExportRaisesTheMissingOperation) {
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

}  // namespace
