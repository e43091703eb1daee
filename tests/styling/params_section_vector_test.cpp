#include "styling/params_section_vector.h"

#include <gtest/gtest.h>

#include <functional>

#include "foundation/code_page.h"
#include "styling/params_area.h"
#include "styling/params_chart.h"
#include "styling/params_label.h"
#include "styling/params_line.h"
#include "styling/params_list.h"
#include "styling/params_marker.h"
#include "styling/params_render.h"
#include "styling/styled_layer.h"
#include "tests/styling/fake_styled_shape.h"

namespace {

struct VectorLayer {
  TGIS_ParamsSection* current = nullptr;
  TGIS_ParamsList list{&current};
  VectorLayer() { list.SetUp(std::make_unique<TGIS_ParamsSectionVector>()); }
  TGIS_ParamsSectionVector& Section(int32_t _index) {
    return static_cast<TGIS_ParamsSectionVector&>(list.getItem(_index));
  }
};

}  // namespace

TEST(ParamsSectionVector, WriteThroughShapeGoesToTheShapesOwnCopy) {
  VectorLayer layer;
  TGIS_ParamsSectionVector& shared = layer.Section(0);
  shared.SetQuery("A > 1");
  shared.Area().SetColor(0x123456);
  const int32_t sharedSerial = shared.Line().Serial();

  FakeStyledShape shape;
  shared.SetShape(&shape);
  shared.Line().SetWidth(shared.Line().Width());  // unchanged value: still a copy of its own
  ASSERT_NE(shape.own, nullptr);
  TGIS_ParamsSectionVector* own = shape.own.get();
  EXPECT_EQ(own->Area().Color(), 0x123456u);
  EXPECT_EQ(own->Query(), "");
  EXPECT_EQ(own->Line().Width(), 1);

  shared.Line().SetWidth(7);
  shared.SetScaleM(2);
  EXPECT_EQ(shape.own.get(), own);  // the second write finds the first copy
  EXPECT_EQ(own->Line().Width(), 7);
  EXPECT_EQ(own->ScaleM(), 2);
  EXPECT_EQ(shared.Line().Width(), 1);
  EXPECT_EQ(shared.ScaleM(), 1);
  EXPECT_EQ(shared.Line().Serial(), sharedSerial);
}

// What the layer's section holds is copied; what it never made starts with a new object's values
// when the shape's copy is asked for it.
TEST(ParamsSectionVector, ShapesOwnCopyTakesWhatTheLayerHoldsAndNewValuesForTheRest) {
  VectorLayer layer;
  TGIS_ParamsSectionVector& shared = layer.Section(0);
  shared.Marker().SetSize(9);
  FakeStyledShape shape;
  shared.SetShape(&shape);
  shared.Line().SetWidth(4);
  ASSERT_NE(shape.own, nullptr);
  TGIS_ParamsSectionVector& own = *shape.own;
  EXPECT_EQ(own.Line().Width(), 4);
  EXPECT_EQ(own.Marker().Size(), 9);
  EXPECT_EQ(own.Labels().Position().ToBits(), TGIS_ParamsLabel().Position().ToBits());
  EXPECT_EQ(own.Labels().Field(), TGIS_ParamsLabel().Field());
  EXPECT_EQ(own.Area().Color(), TGIS_ParamsArea().Color());
  EXPECT_EQ(own.Chart().Size(), TGIS_ParamsChart().Size());
}

// A shape's copy is made when it first asks for an object, yet holds the layer's values of the
// moment the shape's section was made: later changes of the layer's section do not reach it, and
// values read from the shape's fields are taken while the layer's section serves that shape.
TEST(ParamsSectionVector, ShapesOwnCopyKeepsTheLayersValuesOfItsMaking) {
  VectorLayer layer;
  TGIS_ParamsSectionVector& shared = layer.Section(0);
  shared.Marker().SetSize(9);
  shared.Labels().SetColor(0x0000FFu);
  shared.Area().SetOutlineWidth(3);
  shared.Area().OutlineWidthEx().SetField("W");
  FakeStyledShape first;
  first.fields["W"] = TGIS_Variant(int32_t{12});
  shared.SetShape(&first);
  shared.Line().SetWidth(4);
  ASSERT_NE(first.own, nullptr);
  first.fields.erase("W");  // the area was copied while the shape read 12: its stored width now

  FakeStyledShape second;
  shared.SetShape(&second);
  shared.Line().SetColor(0x00FF00u);  // the second copy, sharing the layer's values
  ASSERT_NE(second.own, nullptr);
  shared.SetShape(nullptr);
  shared.Marker().SetSize(11);
  shared.Labels().SetColor(0xFF0000u);

  TGIS_ParamsSectionVector& own = *first.own;
  const int32_t serial = own.Serial();
  EXPECT_EQ(own.Marker().Size(), 9);
  EXPECT_EQ(own.Labels().Color(), 0x0000FFu);
  EXPECT_EQ(own.Serial(), serial);  // making an object copied earlier is no change
  EXPECT_EQ(own.Area().OutlineWidth(), 12);
  EXPECT_EQ(own.Line().Width(), 4);
  EXPECT_EQ(second.own->Marker().Size(), 9);
  EXPECT_EQ(second.own->Labels().Color(), 0x0000FFu);
  EXPECT_EQ(second.own->Line().Color(), 0x00FF00u);
  EXPECT_EQ(shared.Line().Color(), TGIS_ParamsLine().Color());

  // A section copied from a shape's section takes the values it had not made yet as well.
  TGIS_ParamsSectionVector copy;
  copy.CopyValues(second.own.get());
  shared.Marker().SetSize(13);
  EXPECT_EQ(copy.Marker().Size(), 9);
  EXPECT_EQ(copy.Line().Color(), 0x00FF00u);
  EXPECT_EQ(copy.Chart().Size(), TGIS_ParamsChart().Size());
}

TEST(ParamsSectionVector, FieldDrivenValuesFollowTheServedShape) {
  TGIS_ParamsSectionVector section;
  TGIS_ParamsMarker& marker = section.Marker();
  marker.SetSize(5);
  marker.SizeEx().SetField("SIZE");
  marker.SizeEx().SetFactor(2);
  marker.ColorEx().SetField("COLOR");
  section.FalseMEx().SetField("M");

  FakeStyledShape part;
  part.fields["SIZE"] = TGIS_Variant(std::string("2.5"));
  part.fields["COLOR"] = TGIS_Variant(std::string("$FF"));
  part.fields["M"] = TGIS_Variant(std::string("3,5"));
  FakeStyledShape child;
  child.parent = &part;

  EXPECT_EQ(marker.Size(), 5);  // no shape: the stored size
  section.SetShape(&child);
  EXPECT_EQ(marker.Size(), 5);  // parameters read the shape's parent
  EXPECT_EQ(marker.Color(), 0xFFu);
  EXPECT_EQ(section.FalseM(), 0);  // the section's own offset reads the shape itself: no field
  section.SetShape(&part);
  EXPECT_EQ(section.FalseM(), 4);  // 3.5 rounded half to even
  EXPECT_EQ(marker.Size(), 5);

  part.failReads = true;
  EXPECT_EQ(marker.Size(), 0);
  EXPECT_EQ(marker.Color(), 0x0000FFu);  // colours keep the stored value
}

TEST(ParamsSectionVector, CopyTakesEvaluatedValuesAndResetsFromNil) {
  TGIS_ParamsSectionVector source;
  source.Line().SetWidth(3);
  source.Line().WidthEx().SetField("[W]");
  FakeStyledShape shape;
  shape.own = std::make_unique<TGIS_ParamsSectionVector>();  // writes stay on `source`
  shape.fields["W"] = TGIS_Variant(int32_t{30});
  shape.fields["[W]"] = TGIS_Variant(int32_t{30});
  source.SetShape(&shape);

  TGIS_ParamsLine copy;
  copy.Assign(&source.Line());
  EXPECT_EQ(copy.Width(), 30);
  EXPECT_EQ(copy.WidthEx().Field(), "W");

  const int32_t serial = copy.Serial();
  copy.Assign(nullptr);
  EXPECT_EQ(copy.Serial(), serial + 1);
  EXPECT_EQ(copy.Width(), 1);
  EXPECT_EQ(copy.Color(), 0x010101u);
  EXPECT_EQ(copy.OutlineColor(), 0x808080u);
  EXPECT_EQ(copy.SmartSize(), -1);
  EXPECT_EQ(copy.WidthEx().Field(), "");

  TGIS_ParamsMarker marker;
  marker.SetSize(9);
  TGIS_ParamsArea area;
  area.SetOutlineWidth(4);
  marker.Assign(&area);  // only the shared feature part crosses classes
  EXPECT_EQ(marker.Size(), 9);
  EXPECT_EQ(marker.OutlineWidth(), 4);
  EXPECT_EQ(marker.Color(), 0xC0C0C0u);
}

TEST(ParamsSectionVector, TwoSectionListRoundTripsKeyForKey) {
  VectorLayer layer;
  TGIS_ParamsSectionVector& first = layer.Section(0);
  first.SetQuery("CLASS = 'road'");
  first.Line().SetWidth(5);
  first.Line().SetColor(0);
  first.Line().WidthEx().SetField("LANES");
  first.Line().WidthEx().SetFactor(1.5);
  first.Marker().SetStyle(gisMarkerStyleTriangleUp);
  first.Area().SetOutlineSymbolGap(12);
  first.SetGround(gis3DGroundTypeAboveZero);
  layer.list.Add();
  TGIS_ParamsSectionVector& second = layer.Section(1);
  second.SetQuery("CLASS = 'path'");
  second.Line().SetWidth(1);  // the built-in default, differing from section 0
  second.Line().WidthEx().SetFactor(2);
  second.SetGround(gis3DGroundTypeOnDem);
  second.SetLegend("minor");

  std::vector<std::string> text;
  layer.list.SaveToStrings(text);
  std::string joined;
  for (const auto& line : text) joined += line + "\n";
  EXPECT_NE(joined.find("Line.Width=5"), std::string::npos) << joined;
  EXPECT_EQ(joined.find("Area.Color"), std::string::npos) << "defaults are not written";
  EXPECT_NE(joined.find("Line.WidthEx.Field=LANES"), std::string::npos) << joined;

  VectorLayer loaded;
  loaded.list.LoadFromStrings(text);
  ASSERT_EQ(loaded.list.Count(), 2);
  std::vector<std::string> again;
  loaded.list.SaveToStrings(again);
  EXPECT_EQ(again, text);
  EXPECT_EQ(loaded.Section(1).Query(), "CLASS = 'path'");
  EXPECT_EQ(loaded.Section(1).Line().Width(), 1);
  EXPECT_EQ(loaded.Section(1).Line().WidthEx().Field(), "LANES");
  EXPECT_EQ(loaded.Section(1).Line().WidthEx().Factor(), 2);
  EXPECT_EQ(loaded.Section(1).Ground(), gis3DGroundTypeOnDem);
  EXPECT_EQ(loaded.Section(0).Line().Color(), 0x010101u);
  EXPECT_EQ(loaded.Section(0).Area().OutlineSymbolGap(), 12);
}

TEST(ParamsSectionVector, MissingAndNilKeysKeepValues) {
  VectorLayer layer;
  std::vector<std::string> text = {"Line.Width=nil", "line.color=$00FF00", "Marker.Size=RENDER",
                                   "Area.SymbolRotateEx.Factor=3", "Area.OutlineGap=7"};
  layer.list.LoadFromStrings(text);
  TGIS_ParamsSectionVector& section = layer.Section(0);
  EXPECT_EQ(section.Line().Width(), 1);
  EXPECT_EQ(section.Line().Color(), 0x00FF00u);
  EXPECT_EQ(section.Marker().Size(), static_cast<int32_t>(0xF0000001u));
  EXPECT_EQ(section.Area().SymbolRotateEx().Factor(), 3);  // any key of a group reads it
  EXPECT_EQ(section.Area().OutlineSymbolGap(), 7);
}

TEST(ParamsSectionVector, CodePagesComeFromTheListsLayer) {
  struct Layer : styling::StyledLayer {
    int32_t CodePage() const override { return 1250; }
    int32_t OutCodePage() const override { return 65001; }
  } owner;
  VectorLayer layer;
  TGIS_ParamsLine& line = layer.Section(0).Line();
  EXPECT_EQ(line.CodePage(), GisSystemCodePage());
  layer.list.SetLayer(&owner);
  EXPECT_EQ(line.CodePage(), 1250);
  EXPECT_EQ(layer.Section(0).OutCodePage(), 65001);
}

TEST(ParamsSectionVector, EachObjectReadsItsKeysHoweverSpelled) {
  struct Case {
    std::string key;
    std::function<bool(TGIS_ParamsSectionVector&)> read;
  };
  const Case cases[] = {
      {"RENDER.ZONES=4", [](auto& s) { return s.Render().Zones() == 4; }},
      {"line.width=7", [](auto& s) { return s.Line().Width() == 7; }},
      {"l\xC4\xB1ne.width=7", [](auto& s) { return s.Line().Width() == 7; }},  // a dotless i
      {"Area.OutlineGap=7", [](auto& s) { return s.Area().OutlineSymbolGap() == 7; }},
      {"Marker.SizeEx.Factor=3", [](auto& s) { return s.Marker().SizeEx().Factor() == 3; }},
      {"Label.Font.Name=Serif", [](auto& s) { return s.Labels().Font().Name == "Serif"; }},
      {"Chart.Size=9", [](auto& s) { return s.Chart().Size() == 9; }},
  };
  for (const Case& c : cases) {
    VectorLayer layer;
    std::vector<std::string> text = {"Query=A = 1", c.key};
    layer.list.LoadFromStrings(text);
    EXPECT_TRUE(c.read(layer.Section(0))) << c.key;
    EXPECT_EQ(layer.Section(0).Query(), "A = 1");
  }
}
