#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "shapes/shape_arc.h"
#include "shapes/shape_multipoint.h"
#include "shapes/shape_point.h"
#include "shapes/shape_polygon.h"
#include "styling/params_label.h"
#include "styling/params_line.h"
#include "styling/params_marker.h"
#include "styling/ini_accessor.h"
#include "styling/params_area.h"
#include "styling/params_chart.h"
#include "styling/params_section_vector.h"
#include "styling/shared_sections.h"
#include "tests/shapes/fake_layer.h"

namespace {

using shapes_test::FakeLayer;

// A fake layer with a vector style section of its own.
class StyledLayer : public FakeLayer {
 public:
  StyledLayer() { SetUpParams(std::make_unique<TGIS_ParamsSectionVector>()); }
};

TEST(ShapeStyle, OwnSectionOrTheLayersAndIgnoringShapeStyles) {
  TGIS_ShapeArc alone;
  EXPECT_FALSE(alone.LocalParams());
  TGIS_ParamsSectionVector& made = alone.Params();
  EXPECT_TRUE(alone.LocalParams());
  EXPECT_EQ(&made, alone.OwnParams());

  StyledLayer layer;
  ASSERT_NE(layer.VectorParams(), nullptr);
  TGIS_ShapeArc shape(nullptr, {}, false, 1, &layer);
  EXPECT_EQ(&shape.Params(), layer.VectorParams());
  shape.SetLocalParams(true);
  EXPECT_NE(&shape.Params(), layer.VectorParams());
  layer.SetIgnoreShapeStyles(true);
  EXPECT_EQ(&shape.Params(), layer.VectorParams());
  EXPECT_EQ(layer.VectorParams()->Shape(), &shape);
  layer.SetIgnoreShapeStyles(false);
  shape.SetLocalParams(false);
  EXPECT_FALSE(shape.LocalParams());
}

TEST(ShapeStyle, WritesThroughTheLayersSectionReachTheShape) {
  StyledLayer layer;
  TGIS_ShapeArc shape(nullptr, {}, false, 1, &layer);
  const int layerWidth = layer.VectorParams()->Line().Width();
  shape.Params().Line().SetWidth(layerWidth + 7);
  ASSERT_TRUE(shape.LocalParams());
  EXPECT_EQ(shape.OwnParams()->Line().Width(), layerWidth + 7);
  EXPECT_EQ(layer.VectorParams()->Line().Width(), layerWidth);
  const auto copy = shape.CreateCopy();
  ASSERT_TRUE(copy->LocalParams());
  EXPECT_EQ(copy->OwnParams()->Line().Width(), layerWidth + 7);
}

// A copy shares the source's own section until one of them writes to it: every kind of write
// (a parameter object's setter, the section's own values, the vector section's values) then
// reaches the writer's own copy only, and a shape that goes leaves no link in a shared section.
TEST(ShapeStyle, SharedSectionsAreCopiedOnWrite) {
  StyledLayer layer;
  TGIS_ShapeArc shape(nullptr, {}, false, 1, &layer);
  shape.Params().Line().SetWidth(9);
  shape.Params().SetLegend("own");
  const auto share = [&] {
    auto copy = shape.CreateCopy();
    EXPECT_EQ(copy->SharedParams(), shape.SharedParams());
    return copy;
  };
  const struct {
    const char* write;
    void (*apply)(TGIS_ParamsSectionVector&);
  } writes[] = {
      {"line width", [](TGIS_ParamsSectionVector& s) { s.Line().SetWidth(4); }},
      {"legend", [](TGIS_ParamsSectionVector& s) { s.SetLegend("copy"); }},
      {"visible", [](TGIS_ParamsSectionVector& s) { s.SetVisible(false); }},
      {"scale M", [](TGIS_ParamsSectionVector& s) { s.SetScaleM(3); }},
  };
  for (const auto& w : writes) {
    SCOPED_TRACE(w.write);
    auto copy = share();
    w.apply(copy->Params());
    EXPECT_NE(copy->SharedParams(), shape.SharedParams());
    TGIS_ParamsSectionVector& source = shape.Params();
    EXPECT_EQ(source.Line().Width(), 9);
    EXPECT_EQ(source.Legend(), "own");
    EXPECT_TRUE(source.Visible());
    EXPECT_EQ(source.ScaleM(), 1);
    EXPECT_EQ(copy->Params().Line().Width(), w.apply == writes[0].apply ? 4 : 9);
  }
  {
    // Writes through the section handed out before the first write still reach the copy.
    auto copy = share();
    TGIS_ParamsSectionVector& held = copy->Params();
    for (const auto& w : writes) w.apply(held);
    TGIS_ParamsSectionVector& own = copy->Params();
    EXPECT_NE(&own, &held);
    EXPECT_EQ(own.Line().Width(), 4);
    EXPECT_EQ(own.Legend(), "copy");
    EXPECT_FALSE(own.Visible());
    EXPECT_EQ(own.ScaleM(), 3);
    TGIS_ParamsSectionVector& source = shape.Params();
    EXPECT_EQ(&source, &held);
    EXPECT_EQ(source.Line().Width(), 9);
    EXPECT_EQ(source.Legend(), "own");
    EXPECT_TRUE(source.Visible());
    EXPECT_EQ(source.ScaleM(), 1);
  }
  std::shared_ptr<TGIS_ParamsSectionVector> kept;
  {
    auto copy = share();
    kept = copy->SharedParams();
    copy->Params();
    EXPECT_EQ(kept->Shape(), copy.get());
  }
  EXPECT_EQ(kept->Shape(), nullptr);
}

// The lines a section saves: all of its values that differ from the defaults.
std::vector<std::string> SavedLines(TGIS_ParamsSectionVector& _section) {
  TGIS_Ini ini{std::string()};
  _section.SaveToIni(ini);
  std::vector<std::string> lines;
  ini.IniObj().GetStrings(lines);
  return lines;
}

// Writes that pass no setter of the section (through a field link, or by loading keys) reach
// the writer's own section only too: neither a shape sharing the section nor the layer whose
// section a shape without one of its own hands out sees them.
TEST(ShapeStyle, FieldLinksAndLoadedKeysAreCopiedOnWriteToo) {
  StyledLayer layer;
  TGIS_ShapeArc shape(nullptr, {}, false, 1, &layer);
  shape.Params().Line().SetWidth(9);
  const std::vector<std::string> shared = SavedLines(shape.Params());
  const std::vector<std::string> layers = SavedLines(*layer.VectorParams());
  const auto load = [](TGIS_ParamsSectionVector& _section) {
    TGIS_Ini ini{std::string()};
    ini.WriteInteger("Line.Width", 4, 0);
    ini.WriteString("Marker.SizeEx.Field", "SIZE", "");
    ini.WriteString("FalseMEx.Field", "M", "");
    _section.LoadFromIni(ini);
  };
  const struct {
    const char* write;
    void (*apply)(TGIS_ParamsSectionVector&);
  } writes[] = {
      {"marker size field", [](TGIS_ParamsSectionVector& s) { s.Marker().SizeEx().SetField("SIZE"); }},
      {"line width factor", [](TGIS_ParamsSectionVector& s) { s.Line().WidthEx().SetFactor(2); }},
      {"label rotation scalable",
       [](TGIS_ParamsSectionVector& s) { s.Labels().RotateEx().SetScalable(true); }},
      {"area colour field", [](TGIS_ParamsSectionVector& s) { s.Area().ColorEx().SetField("C"); }},
      {"false Z field", [](TGIS_ParamsSectionVector& s) { s.FalseZEx().SetField("Z"); }},
      {"false M field", [](TGIS_ParamsSectionVector& s) { s.FalseMEx().SetField("M"); }},
      {"section loaded", load},
      {"marker loaded",
       [](TGIS_ParamsSectionVector& s) {
         s.Marker().LoadFromStrings({"Marker.Size=77", "Marker.SizeEx.Field=SIZE"});
       }},
  };
  for (const auto& w : writes) {
    SCOPED_TRACE(w.write);
    auto copy = shape.CreateCopy();
    ASSERT_EQ(copy->SharedParams(), shape.SharedParams());
    w.apply(copy->Params());
    EXPECT_NE(copy->SharedParams(), shape.SharedParams());
    EXPECT_NE(SavedLines(copy->Params()), shared);
    EXPECT_EQ(SavedLines(shape.Params()), shared);

    TGIS_ShapeArc plain(nullptr, {}, false, 2, &layer);
    w.apply(plain.Params());
    EXPECT_TRUE(plain.LocalParams());
    EXPECT_NE(SavedLines(plain.Params()), layers);
    EXPECT_EQ(SavedLines(*layer.VectorParams()), layers);
  }
}

// The writes a drawing's text gets, one shape at a time.
void StyleAsText(TGIS_ParamsSectionVector& _params) {
  _params.Labels().SetField("NAME");
  _params.Labels().SetColor(0x0000FF);
  _params.Labels().SetRotate(0.25);
  _params.Marker().SetColor(0x0000FF);
}

// Shapes whose styles were written alike, one by one, end with one section between them; a
// later write to any of them (through the shape or through a section handed out before) reaches
// that shape only.
TEST(ShapeStyle, ShapesWrittenAlikeShareOneSectionAndStayCopiedOnWrite) {
  StyledLayer layer;
  styling::SharedSections sections;
  std::vector<std::unique_ptr<TGIS_ShapePoint>> shapes;
  for (int uid = 1; uid <= 4; ++uid) {
    shapes.push_back(std::make_unique<TGIS_ShapePoint>(nullptr, shapes::RecordBlocks{}, false, uid, &layer));
    StyleAsText(shapes.back()->Params());
    shapes.back()->ShareStyle(sections);
  }
  for (const auto& shape : shapes) EXPECT_EQ(shape->SharedParams(), shapes[0]->SharedParams());
  EXPECT_EQ(sections.KeptCount(), 1u);
  const std::vector<std::string> alike = SavedLines(shapes[0]->Params());

  shapes[1]->Params().Labels().SetColor(0x00FF00);
  TGIS_ParamsSectionVector& held = shapes[2]->Params();
  held.Marker().SetSize(40);
  EXPECT_EQ(shapes[1]->Params().Labels().Color(), 0x00FF00u);
  EXPECT_EQ(shapes[2]->Params().Marker().Size(), 40);
  for (const std::size_t i : {0u, 3u}) {
    EXPECT_EQ(shapes[i]->SharedParams(), shapes[0]->SharedParams());
    EXPECT_EQ(SavedLines(shapes[i]->Params()), alike);
  }
  EXPECT_NE(shapes[1]->SharedParams(), shapes[0]->SharedParams());
  EXPECT_NE(SavedLines(shapes[2]->Params()), alike);
  // Written back to the common values, a shape takes the kept section again.
  shapes[1]->Params().Labels().SetColor(0x0000FF);
  shapes[1]->ShareStyle(sections);
  EXPECT_EQ(shapes[1]->SharedParams(), shapes[0]->SharedParams());
  // A layer's style changed between shapes: the values they took from it differ.
  const int size = shapes[0]->Params().Marker().Size();
  dynamic_cast<TGIS_ParamsSectionVector&>(*layer.Params()).Marker().SetSize(77);
  TGIS_ShapePoint later(nullptr, {}, false, 9, &layer);
  StyleAsText(later.Params());
  later.ShareStyle(sections);
  EXPECT_NE(later.SharedParams(), shapes[0]->SharedParams());
  EXPECT_EQ(later.Params().Marker().Size(), 77);
  EXPECT_EQ(shapes[0]->Params().Marker().Size(), size);
}

// Any value written besides the common ones keeps a shape's section its own; shapes given the
// same extra value share theirs.
TEST(ShapeStyle, SectionsDifferingInAnyValueAreNotShared) {
  const struct {
    const char* write;
    void (*apply)(TGIS_ParamsSectionVector&);
  } writes[] = {
      {"label colour", [](TGIS_ParamsSectionVector& s) { s.Labels().SetColor(0x00FF00); }},
      {"label rotation", [](TGIS_ParamsSectionVector& s) { s.Labels().SetRotate(0.5); }},
      {"label field", [](TGIS_ParamsSectionVector& s) { s.Labels().SetField("OTHER"); }},
      {"label template", [](TGIS_ParamsSectionVector& s) { s.Labels().SetValue("<b>x</b>"); }},
      {"font size",
       [](TGIS_ParamsSectionVector& s) {
         TFont font = s.Labels().Font();
         font.Size = 21;
         s.Labels().SetFont(font);
       }},
      {"font name",
       [](TGIS_ParamsSectionVector& s) {
         TFont font = s.Labels().Font();
         font.Name = "Courier";
         s.Labels().SetFont(font);
       }},
      {"label position",
       [](TGIS_ParamsSectionVector& s) {
         s.Labels().SetPosition(TGIS_LabelPositions{gisLabelPositionDownLeft});
       }},
      {"label rotation field",
       [](TGIS_ParamsSectionVector& s) { s.Labels().RotateEx().SetField("A"); }},
      {"marker size", [](TGIS_ParamsSectionVector& s) { s.Marker().SetSize(33); }},
      {"marker size factor", [](TGIS_ParamsSectionVector& s) { s.Marker().SizeEx().SetFactor(2); }},
      {"marker outline backcolour",
       [](TGIS_ParamsSectionVector& s) { s.Marker().SetOutlineBackcolor(0x123456); }},
      {"line width", [](TGIS_ParamsSectionVector& s) { s.Line().SetWidth(6); }},
      {"area pattern", [](TGIS_ParamsSectionVector& s) { s.Area().SetPattern(bsClear); }},
      {"area outline symbol gap",
       [](TGIS_ParamsSectionVector& s) { s.Area().SetOutlineSymbolGap(3); }},
      {"chart values", [](TGIS_ParamsSectionVector& s) { s.Chart().SetValues("1:2:3"); }},
      {"legend", [](TGIS_ParamsSectionVector& s) { s.SetLegend("own"); }},
      {"visible", [](TGIS_ParamsSectionVector& s) { s.SetVisible(false); }},
      {"max scale", [](TGIS_ParamsSectionVector& s) { s.SetMaxScale(1e-4); }},
      {"false Z", [](TGIS_ParamsSectionVector& s) { s.SetFalseZ(2); }},
      {"scale M", [](TGIS_ParamsSectionVector& s) { s.SetScaleM(3); }},
      {"false M field", [](TGIS_ParamsSectionVector& s) { s.FalseMEx().SetField("M"); }},
      {"ground", [](TGIS_ParamsSectionVector& s) { s.SetGround(gis3DGroundTypeAboveZero); }},
  };
  for (const auto& w : writes) {
    SCOPED_TRACE(w.write);
    StyledLayer layer;
    styling::SharedSections sections;
    TGIS_ShapePoint common(nullptr, {}, false, 1, &layer);
    TGIS_ShapePoint extra(nullptr, {}, false, 2, &layer);
    TGIS_ShapePoint sameExtra(nullptr, {}, false, 3, &layer);
    for (TGIS_ShapePoint* shape : {&common, &extra, &sameExtra}) {
      StyleAsText(shape->Params());
      if (shape != &common) w.apply(shape->Params());
      shape->ShareStyle(sections);
    }
    EXPECT_NE(extra.SharedParams(), common.SharedParams());
    EXPECT_EQ(sameExtra.SharedParams(), extra.SharedParams());
  }
}

// Values equal whether the object holding them was made in the shape's section or is still
// pending from the layer's; sections that compare equal to nothing stay the shape's own.
TEST(ShapeStyle, SharingComparesValuesNotHowTheyAreHeld) {
  StyledLayer layer;
  styling::SharedSections sections;
  TGIS_ShapePoint pending(nullptr, {}, false, 1, &layer);
  pending.Params().Labels().SetColor(0x0000FF);
  pending.ShareStyle(sections);
  TGIS_ShapePoint made(nullptr, {}, false, 2, &layer);
  made.Params().Labels().SetColor(0x0000FF);
  made.Params().Marker().SetSize(layer.VectorParams()->Marker().Size());
  made.Params().Line().SetWidth(layer.VectorParams()->Line().Width());
  made.ShareStyle(sections);
  EXPECT_EQ(made.SharedParams(), pending.SharedParams());

  TGIS_ShapePoint turned(nullptr, {}, false, 3, &layer);
  TGIS_ShapePoint turnedToo(nullptr, {}, false, 4, &layer);
  for (TGIS_ShapePoint* shape : {&turned, &turnedToo}) {
    shape->Params().Labels().SetRotate(std::nan(""));
    shape->ShareStyle(sections);
  }
  EXPECT_NE(turned.SharedParams(), turnedToo.SharedParams());
  EXPECT_EQ(sections.KeptCount(), 1u);
}

TEST(ShapeStyle, TheLayersSectionHandedOutServesNoShape) {
  StyledLayer layer;
  TGIS_ShapeArc shape(nullptr, {}, false, 1, &layer);
  ASSERT_EQ(&shape.Params(), layer.VectorParams());  // the shape is drawn with the layer's style
  auto* section = dynamic_cast<TGIS_ParamsSectionVector*>(layer.Params());
  ASSERT_NE(section, nullptr);
  EXPECT_EQ(section->Shape(), nullptr);
  // A write through the layer's section is the layer's, not the shape drawn last.
  const int width = section->Line().Width();
  section->Line().SetWidth(width + 3);
  EXPECT_EQ(layer.VectorParams()->Line().Width(), width + 3);
  EXPECT_FALSE(shape.LocalParams());
}

TEST(ShapeStyle, SmartSizeFromTheStyleOrItsField) {
  StyledLayer layer;
  layer.AddField("SIZE", gisFieldTypeString);
  layer.stored[{1, "SIZE"}] = "12";
  layer.stored[{2, "SIZE"}] = "twelve";
  TGIS_ShapeArc arc(nullptr, {}, false, 1, &layer);
  arc.Params().Line().SetSmartSize(5);
  EXPECT_EQ(arc.SmartSize(), 5);
  arc.Params().Line().SetSmartSizeField("SIZE");
  EXPECT_EQ(arc.SmartSize(), 12);
  TGIS_ShapeArc unreadable(&arc, {}, false, 2, nullptr);
  EXPECT_EQ(unreadable.SmartSize(), 0);

  TGIS_ShapePoint point(nullptr, {}, false, 1, &layer);
  point.Params().Marker().SetSmartSize(5);
  EXPECT_EQ(point.SmartSize(), 0);  // a point's smart size comes only from its field
}

// A field's text is read by the platform's whole-number rule, as every value taken from a field
// is: leading blanks, a sign and "$" hexadecimal.
TEST(ShapeStyle, SmartSizeFieldReadAsTheOtherFieldValues) {
  StyledLayer layer;
  layer.AddField("SIZE", gisFieldTypeString);
  const std::pair<const char*, int> cases[] = {
      {" 7", 7}, {"+7", 7}, {"$10", 16}, {"-3", -3}, {"7 ", 0}, {"7.5", 0}, {"", 0}};
  int uid = 1;
  for (const auto& [text, size] : cases) {
    layer.stored[{uid, "SIZE"}] = text;
    TGIS_ShapeMultiPoint points(nullptr, {}, false, uid, &layer);
    points.Params().Marker().SetSmartSizeField("SIZE");
    EXPECT_EQ(points.SmartSize(), size) << '"' << text << '"';
    ++uid;
  }
}

TEST(ShapeStyle, LabelsFromTheTemplate) {
  StyledLayer layer;
  layer.AddField("NAME", gisFieldTypeString);
  layer.stored[{1, "NAME"}] = "Pier";
  TGIS_ShapePolygon shape(nullptr, {}, false, 1, &layer);
  shape.Params().Labels().SetValue(":<NAME:s>\\nnorth");
  EXPECT_EQ(shape.GetLabel(), "Pier<BR>north");
  EXPECT_EQ(shape.GetLabelPlain(false), "Pier");
  EXPECT_EQ(shape.GetLabelPlain(true), "Pier north");
}

}  // namespace
