/*
 * Checks that a shape's export methods reach the writers through the installed operation hooks,
 * and what happens when the hooks are empty. Shapes are read from WKT without a layer, then
 * exported as text and bytes and compared with the input or with a second reading. The hooks are
 * state shared by the whole process, so the test that clears them installs them again before it
 * ends.
 */
#include <gtest/gtest.h>

#include <memory>

#include "geometry/install_shape_operations.h"
#include "geometry/wkt_reader.h"
#include "interchange_fixtures.h"
#include "shapes/shape_operation_hooks.h"

namespace {

std::unique_ptr<TGIS_Shape> FromWkt(const char* _text) {
  return GisCreateShapeFromWKT(_text, nullptr, {}, false, -1, nullptr);
}

TEST(ShapeExportHooks, ShapesAnswerThroughTheInstalledWriters) {
  for (const char* text : {"POINT Z(1 2 3)", "MULTIPOINT(1 2,3 4)", "LINESTRING(0 0,1 1)",
                           "POLYGON((0 0,0 1,1 1,0 0))", "GEOMETRYCOLLECTION(POINT(1 2))"}) {
    const auto shape = FromWkt(text);
    // The texts are spelled just as the writer spells them, such as MULTIPOINT without inner
    // brackets, because they are compared character by character.
    EXPECT_EQ(shape->ExportToWKT(), text);
    EXPECT_EQ(shape->ExportToEWKT(), text);
    const auto back = GisCreateShapeFromWKT(text, nullptr, {}, false, -1, nullptr);
    EXPECT_EQ(shape->ExportToWKB(), back->ExportToEWKB()) << text;
    EXPECT_FALSE(shape->ExportToWKB().empty()) << text;
    std::vector<std::uint8_t> gdo;
    shape->ExportToGDO(gdo);
    EXPECT_FALSE(gdo.empty()) << text;
  }
}

TEST(ShapeExportHooks, WithoutTheEngineTheExportsRaise) {
  const auto shape = FromWkt("POINT(1 2)");
  // An empty set of hooks replaces the installed ones. The shape is read beforehand, so only the
  // exports run without them.
  shapes::SetShapeOperationHooks({});
  // The unary plus turns each lambda into a plain function pointer, giving the list a single
  // element type to loop over.
  for (const auto& call : {+[](const TGIS_Shape& s) { (void)s.ExportToWKT(); },
                           +[](const TGIS_Shape& s) { (void)s.ExportToEWKT(); },
                           +[](const TGIS_Shape& s) { (void)s.ExportToWKB(); },
                           +[](const TGIS_Shape& s) { (void)s.ExportToEWKB(); },
                           +[](const TGIS_Shape& s) { (void)s.ExportToJSON(); },
                           +[](const TGIS_Shape& s) { (void)s.ExportToGML(); },
                           +[](const TGIS_Shape& s) {
                             std::vector<std::uint8_t> bytes;
                             s.ExportToGDO(bytes);
                           },
                           +[](const TGIS_Shape& s) {
                             std::vector<std::uint8_t> bytes;
                             s.ExportToVAR(bytes);
                           }}) {
    try {
      call(*shape);
      ADD_FAILURE() << "no error";
    } catch (const EGIS_Exception& e) {
      EXPECT_EQ(e.ErrNo(), 1);
      // rfind with position 0 matches only at the start, so this is a prefix test on the name of
      // the export that raised.
      EXPECT_EQ(e.RefString().rfind("ExportTo", 0), 0u) << e.RefString();
    }
  }
  geometry::InstallShapeOperations();
  EXPECT_EQ(shape->ExportToWKT(), "POINT(1 2)");
  EXPECT_EQ(shape->ExportToJSON(), R"({"type":"Point","coordinates":[1,2]})");
  EXPECT_EQ(shape->ExportToGML(), "<gml:Point><gml:pos>1 2</gml:pos></gml:Point>");
}

}  // namespace
