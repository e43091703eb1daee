/*
 * Runs key readers against small ini sections and checks the fields they fill. SampleStyle.Load
 * opens a pass, registers setters for its own fields, opens a nested pass and applies twice, so
 * the outer ApplyReaders does the walk. Open passes and their readers live outside the objects,
 * which is why each OpenReaders is paired with an ApplyReaders, even one that ends by throwing.
 */
#include "styling/style_readers.h"

#include <gtest/gtest.h>

#include "foundation/exception.h"
#include "styling/ini_accessor.h"
#include "styling/params_field.h"
#include "tests/foundation/scratch_folder.h"

namespace {

// A style whose keys are read in one outer pass with a nested pass, as sections read their
// parameter objects.
struct SampleStyle {
  uint32_t Color = 0xFF;
  int32_t Width = 1;
  std::string Query;
  TGIS_LabelPositions Position{gisLabelPositionMiddleCenter};
  TGIS_ParamsField WidthEx{nullptr};

  void Load(const TGIS_Ini& ini) {
    OpenReaders();
    AddReader("Line.Color", T_readColor([this](uint32_t v) { Color = v; }, Color));
    AddReader("Query", T_readString([this](const std::string& v) { Query = v; }, Query));
    AddFieldReaders(ini, "Line.WidthEx", WidthEx);
    OpenReaders();  // the nested object
    AddReader("Line.Width", T_readInteger([this](int32_t v) { Width = v; }, Width));
    AddReader("Label.Position",
              T_readPosition([this](TGIS_LabelPositions v) { Position = v; }, Position));
    ApplyReaders(ini);  // nested: no walk yet
    // A walk in the nested call would already have stored 5 here in the first test.
    EXPECT_EQ(Width, 1);
    ApplyReaders(ini);
  }
};

}  // namespace

TEST(StyleReaders, OneWalkServesNestedPassesWithoutRegardToCase) {
  ScratchFolder folder;
  TGIS_Ini ini(folder.Write("a.ini",
                            "[Halvorix Layer]\nline.width=5\nLINE.COLOR=junk\nQuery=nil\n"
                            "Label.Position=UPLEFT\nUnknown=1\nLine.WidthEx.Field=W\n"
                            "Line.WidthEx.Factor=2\n"));
  SampleStyle style;
  style.Query = "kept";
  style.Load(ini);
  EXPECT_EQ(style.Width, 5);
  EXPECT_EQ(style.Color, 0xFFu);  // unreadable: the value it had
  // The text nil is not stored: the field keeps what it held when Load registered the reader.
  EXPECT_EQ(style.Query, "kept");
  // Bit 0 alone: the value read replaces the middle-center default instead of joining it.
  EXPECT_EQ(style.Position.ToBits(), 1u);
  EXPECT_EQ(style.WidthEx.Field(), "W");
  EXPECT_EQ(style.WidthEx.Factor(), 2.0);
}

TEST(StyleReaders, AnyKeyOfAFieldGroupReadsTheGroup) {
  ScratchFolder folder;
  TGIS_Ini ini(folder.Write("a.ini", "[Halvorix Layer]\nLine.WidthEx.Factor=2\n"));
  SampleStyle style;
  style.WidthEx.SetField("KEPT");
  style.Load(ini);
  EXPECT_EQ(style.WidthEx.Factor(), 2.0);
  EXPECT_EQ(style.WidthEx.Field(), "KEPT");
}

TEST(StyleReaders, FailingSetterEndsThePassCleanly) {
  ScratchFolder folder;
  TGIS_Ini ini(folder.Write("a.ini", "[Halvorix Layer]\nA=1\n"));
  OpenReaders();
  AddReader("A", T_readInteger([](int32_t) { throw EGIS_Exception("bad", "A", 0); }, 0));
  // Keys that differ only in case are the same key, so the second reader is refused.
  EXPECT_THROW(AddReader("a", T_readInteger([](int32_t) {}, 0)), EGIS_Exception);
  // The throwing setter still runs, so the refused duplicate did not take its place.
  EXPECT_THROW(ApplyReaders(ini), EGIS_Exception);

  // The next pass starts clean: its own reader of "A" is accepted and called.
  int32_t value = 0;
  OpenReaders();
  AddReader("A", T_readInteger([&](int32_t v) { value = v; }, 0));
  ApplyReaders(ini);
  EXPECT_EQ(value, 1);
}
