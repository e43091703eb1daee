/*
 * Checks label parameters alone, inside a section that serves shapes, and inside a list loaded
 * from text. While a section serves a shape, the label's getters return values worked out from
 * that shape's fields, and the stored style has to stay untouched underneath. The remaining tests
 * follow the font through loading and saving, where values equal to the defaults are left out.
 */
#include "styling/params_label.h"

#include <gtest/gtest.h>

#include "foundation/exception.h"
#include "styling/ini_accessor.h"
#include "styling/params_list.h"
#include "styling/params_section_vector.h"
#include "tests/styling/fake_styled_shape.h"

TEST(ParamsLabel, DefaultsFieldBracketsAndFontWrites) {
  TGIS_ParamsLabel label;
  EXPECT_EQ(label.Position().ToBits(), 4);
  EXPECT_EQ(label.Alignment(), gisLabelAlignmentLeftJustify);
  EXPECT_EQ(label.Font().Name, "Arial");
  EXPECT_EQ(label.Font().Color, 0x010101u);
  EXPECT_EQ(label.Pattern(), bsClear);
  EXPECT_EQ(label.OutlineStyle(), psClear);

  // The label's setter drops the brackets at once, so writing "NAME" afterwards is no change.
  label.SetField("[NAME]");
  EXPECT_EQ(label.Field(), "NAME");
  const int32_t serial = label.Serial();
  label.SetField("NAME");
  label.SetFont(label.Font());
  EXPECT_EQ(label.Serial(), serial);

  TFont black = label.Font();
  // Black is stored as 0x010101. The change is judged by the given 0, which differs from the
  // stored colour, so the serial still rises.
  black.Color = 0;
  label.SetFont(black);
  EXPECT_EQ(label.Serial(), serial + 1);
  EXPECT_EQ(label.Font().Color, 0x010101u);
}

TEST(ParamsLabel, FieldDrivenFontColourNeverReachesTheStoredStyle) {
  TGIS_ParamsSectionVector section;
  TGIS_ParamsLabel& label = section.Labels();
  label.FontColorEx().SetField("C");
  FakeStyledShape red;
  // Both shapes already have a section of their own, so serving them does not call for making one.
  red.own = std::make_unique<TGIS_ParamsSectionVector>();
  red.fields["C"] = TGIS_Variant(std::string("$0000FF"));
  FakeStyledShape plain;
  plain.own = std::make_unique<TGIS_ParamsSectionVector>();

  section.SetShape(&red);
  EXPECT_EQ(label.Font().Color, 0x0000FFu);
  section.SetShape(&plain);
  EXPECT_EQ(label.Font().Color, 0x010101u);  // the next shape sees the base colour

  TGIS_Ini ini{std::string()};
  section.SetShape(&red);
  TGIS_ParamsLabel copy;
  copy.Assign(&label);  // a copy takes the evaluated colour, as every evaluated value
  EXPECT_EQ(copy.Font().Color, 0x0000FFu);
  // Saving must happen with no shape served, so that the stored colour is seen; being the default,
  // it leaves no key.
  section.SetShape(nullptr);
  label.SaveToIni(ini);
  EXPECT_EQ(ini.ReadRaw("Label.Font.Color"), "nil");
}

TEST(ParamsLabel, FontKeysLoadAtOnceWithoutCountingAChange) {
  // The list sets this pointer to its selected section, so it is declared first and outlives the
  // list.
  TGIS_ParamsSection* current = nullptr;
  TGIS_ParamsList list(&current);
  list.SetUp(std::make_unique<TGIS_ParamsSectionVector>());
  auto& section = static_cast<TGIS_ParamsSectionVector&>(list.getItem(0));
  const int32_t serial = section.Labels().Serial();
  // Keys that stand before any section header belong to section 0, which is refilled in place; the
  // reference taken above stays in use.
  std::vector<std::string> text = {"Label.Font.Name=Courier", "Label.Font.Size=12",
                                   "Label.Font.Style=BOLD:ITALIC", "Label.Field=[ROAD]"};
  list.LoadFromStrings(text);
  TGIS_ParamsLabel& label = section.Labels();
  EXPECT_EQ(label.Font().Name, "Courier");
  EXPECT_EQ(label.Font().Size, 12);
  // The two style names combine as flags into 3.
  EXPECT_EQ(label.Font().Style, 3);
  EXPECT_EQ(label.Field(), "ROAD");
  EXPECT_EQ(label.Serial(), serial + 1);  // only the field's reader counted

  std::vector<std::string> saved;
  list.SaveToStrings(saved);
  EXPECT_NE(std::find(saved.begin(), saved.end(), "Label.Font.Name=Courier"), saved.end());
  // The colour was never changed, so no key may be written for it.
  EXPECT_EQ(std::find(saved.begin(), saved.end(), "Label.Font.Color=$010101"), saved.end());
}

TEST(ParamsLabel, TextFormOfOneStyle) {
  TGIS_ParamsLabel label;
  std::vector<std::string> text;
  label.SaveToStrings(text);
  EXPECT_TRUE(text.empty());

  label.SetWidth(900);
  label.SetValue("{NAME}");
  label.SaveToStrings(text);
  // Keys come out in name order, not in the order they were set, and an empty line closes the
  // block.
  EXPECT_EQ(text, (std::vector<std::string>{"Label.Value={NAME}", "Label.Width=900", ""}));

  TGIS_ParamsLabel loaded;
  loaded.LoadFromStrings(text);
  EXPECT_EQ(loaded.Width(), 900);
  EXPECT_EQ(loaded.Value(), "{NAME}");
  // The text of a single style has no section header, so adding one must make loading fail.
  text.insert(text.begin(), "[Halvorix Layer]");
  EXPECT_THROW(loaded.LoadFromStrings(text), EGIS_Exception);
}
