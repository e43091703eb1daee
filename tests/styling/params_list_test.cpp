/*
 * Tests the list that owns a layer's parameter sections: its selection rules, its text form and
 * its files. The list keeps an outside pointer aimed at the selected section, and changes inside a
 * section also raise the list's serial. In the text form section 0 is the base, and later sections
 * store only what differs from it. Round trips are therefore checked both by comparing values and
 * by saving a second time.
 */
#include "styling/params_list.h"

#include <gtest/gtest.h>

#include "foundation/exception.h"
#include "styling/ini_accessor.h"
#include "tests/foundation/scratch_folder.h"

namespace {

// The member order matters: the list holds the address of `current`, which must be initialised
// before it and destroyed after it.
struct Layer {
  TGIS_ParamsSection* current = nullptr;
  TGIS_ParamsList list{&current};
  Layer() { list.SetUp(std::make_unique<TGIS_ParamsSection>()); }
};

// Every line gets a newline, so the empty string that closes a section shows up as a blank line.
std::string Joined(const std::vector<std::string>& _lines) {
  std::string text;
  for (const auto& line : _lines) text += line + "\n";
  return text;
}

}  // namespace

TEST(ParamsList, SelectionAddDeleteAndClear) {
  Layer layer;
  EXPECT_EQ(layer.list.Count(), 1);
  EXPECT_EQ(layer.current, &layer.list.getItem(0));
  layer.list.getItem(0).SetLegend("main");
  layer.list.Add();
  layer.list.Add();
  EXPECT_EQ(layer.list.Count(), 3);
  EXPECT_EQ(layer.list.Selected(), 2);
  // An added section starts from the values already in the list and becomes the selected one.
  EXPECT_EQ(layer.current->Legend(), "main");
  EXPECT_EQ(layer.current->ParamsList(), &layer.list);
  // Selecting an index out of range is ignored without an error, unlike getItem and Exchange,
  // which throw.
  layer.list.SetSelected(3);
  layer.list.SetSelected(-1);
  EXPECT_EQ(layer.list.Selected(), 2);
  // Deleting the selected section 2 moves the selection, and with it `current`, back to section 0.
  layer.list.Delete();
  EXPECT_EQ(layer.list.Count(), 2);
  EXPECT_EQ(layer.current, &layer.list.getItem(0));
  // Section 0 is selected now and cannot be deleted, so the count stays at 2.
  layer.list.Delete();
  EXPECT_EQ(layer.list.Count(), 2);
  layer.list.Add();
  layer.list.Clear();
  EXPECT_EQ(layer.list.Count(), 1);
  EXPECT_THROW(layer.list.getItem(1), EGIS_Exception);
  EXPECT_THROW(layer.list.Exchange(0, 5), EGIS_Exception);

  const int32_t before = layer.list.Serial();
  layer.list.getItem(0).SetScaleZ(2);
  // Repeating the value adds nothing: two calls raise the list's serial by one.
  layer.list.getItem(0).SetScaleZ(2);
  EXPECT_EQ(layer.list.Serial(), before + 1);
}

TEST(ParamsList, NewSectionDefaults) {
  const TGIS_ParamsSection section;
  EXPECT_EQ(section.MaxZoom(), 1.7e308);
  EXPECT_EQ(section.MaxScale(), 1.7e308);
  EXPECT_TRUE(section.Visible());
  EXPECT_EQ(section.ScaleZ(), 1);
}

TEST(ParamsList, TwoSectionRoundTripStoresDifferencesOnly) {
  Layer saved;
  TGIS_ParamsSection& main = saved.list.getItem(0);
  // The line break is written as a backslash and an n, which keeps the value on one line, and
  // loading restores the same legend.
  main.SetLegend("Roads\r\nmain");
  main.SetScaleZ(3);
  main.SetMinZoom(10);
  // Setting the field alone makes the whole group appear in the text, with the default factor and
  // scalable flag.
  main.FalseZEx().SetField("Z");
  saved.list.Add();
  TGIS_ParamsSection& second = saved.list.getItem(1);
  // A leading @ is doubled in the text and comes back single on loading.
  second.SetStyle("@night");
  second.SetScaleZ(1);  // the built-in default, stored because section 0 differs
  second.SetVisible(false);
  second.SetMinScale(0.001);
  second.SetMaxScale(0.01);

  std::vector<std::string> lines;
  saved.list.SaveToStrings(lines);
  const std::string text = Joined(lines);
  // Section 0 writes its zoom and scale limits and its visibility even at their defaults. Section
  // 1 leaves out what it shares with section 0, such as MinZoom and the legend.
  EXPECT_EQ(text,
            "[Halvorix Layer]\nFalseZEx.Factor=1\nFalseZEx.Field=Z\nFalseZEx.Scalable=NO\n"
            "Legend=Roads\\nmain\nMaxScale=1.7E308\nMaxZoom=1.7E308\nMinScale=0\nMinZoom=10\n"
            "ScaleZ=3\nVisible=YES\n\n"
            "[Halvorix Layer 1]\nMaxScale=0.01\nMinScale=0.001\nScaleZ=1\nStyle=@@night\n"
            "Visible=NO\n\n");

  Layer loaded;
  loaded.list.LoadFromStrings(lines);
  EXPECT_EQ(Joined(lines), text);  // the caller's text stays as it came
  ASSERT_EQ(loaded.list.Count(), 2);
  for (int32_t i = 0; i < 2; ++i) {
    const TGIS_ParamsSection& a = saved.list.getItem(i);
    const TGIS_ParamsSection& b = loaded.list.getItem(i);
    EXPECT_EQ(b.Style(), a.Style());
    EXPECT_EQ(b.Visible(), a.Visible());
    EXPECT_EQ(b.Legend(), a.Legend());
    EXPECT_EQ(b.ScaleZ(), a.ScaleZ());
    EXPECT_EQ(b.MinZoom(), a.MinZoom());
    EXPECT_EQ(b.MaxZoom(), a.MaxZoom());
    EXPECT_EQ(b.MinScale(), a.MinScale());
    EXPECT_EQ(b.MaxScale(), a.MaxScale());
    EXPECT_FALSE(b.FalseZEx().IsDifferent(&a.FalseZEx()));
  }
  // Saving what was loaded must give the same text, which also covers keys not compared above.
  std::vector<std::string> again;
  loaded.list.SaveToStrings(again);
  EXPECT_EQ(Joined(again), text);
}

TEST(ParamsList, LoadingFixesRangesAndStopsAtAGap) {
  // Loading exchanges these zoom limits, so -100 and 50 come back as 50 and -100, and it raises
  // the scale limit of 1E31 to 1.7e308. Section 2 is dropped because no section 1 precedes it.
  std::vector<std::string> lines = {"MinZoom=-100", "MaxZoom=50", "MaxScale=1E31",
                                    "[Halvorix Layer 2]", "Legend=two"};
  Layer layer;
  layer.list.LoadFromStrings(lines);
  EXPECT_EQ(layer.list.Count(), 1);
  const TGIS_ParamsSection& main = layer.list.getItem(0);
  EXPECT_EQ(main.MinZoom(), 50);
  EXPECT_EQ(main.MaxZoom(), -100);
  EXPECT_EQ(main.MaxScale(), 1.7e308);

  // Headers are matched without regard to case, so these two name the same section and loading
  // throws.
  std::vector<std::string> duplicate = {"[Halvorix Layer]", "A=1", "[HALVORIX LAYER]"};
  EXPECT_THROW(layer.list.LoadFromStrings(duplicate), EGIS_Exception);
}

TEST(ParamsList, FileRoundTripKeepsBackup) {
  ScratchFolder folder;
  const std::string path = folder.Write("style.ini", "[Halvorix Layer]\nLegend=old\n");
  Layer layer;
  layer.list.getItem(0).SetLegend("new");
  layer.list.SaveToFile(path);
  // Saving over an existing file keeps its former content under an extension with a tilde in
  // front.
  EXPECT_NE(ScratchFolder::Read(folder.File("style.~ini")).find("Legend=old"), std::string::npos);
  Layer loaded;
  loaded.list.LoadFromFile(path);
  EXPECT_EQ(loaded.list.getItem(0).Legend(), "new");
  Layer missing;
  // A file that does not exist is no error, and the list keeps its one section.
  missing.list.LoadFromFile(folder.File("none.ini"));
  EXPECT_EQ(missing.list.Count(), 1);
}
