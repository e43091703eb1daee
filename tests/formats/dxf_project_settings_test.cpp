// A drawing saved in a project and reopened keeps its own settings: its sub-layers hand theirs
// to it, and their sections must not bring back their unused defaults.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "formats/vector/dxf/layer_dxf.h"
#include "formats/vector/vector_layers.h"
#include "tests/formats/dxf_test_files.h"
#include "tests/viewer/test_layer.h"
#include "viewer/layers/layer_registry.h"

namespace {

// Gives one layer's settings as a single line of text, so that two layers compare with a plain
// string equality and a failure prints every differing value by name. A setting left out here is
// not checked by the test.
std::string SettingsText(const TGIS_LayerAbstract& _layer) {
  std::ostringstream text;
  text << "transparency " << _layer.Transparency() << " cached " << _layer.CachedPaint()
       << " hidden " << _layer.HideFromLegend() << " labelsOnTop " << _layer.LabelsOnTop()
       << " addition " << _layer.Addition() << " dormant " << _layer.DormantMode()
       << " incremental " << _layer.IncrementalPaint() << " | caption " << _layer.Caption()
       << " active " << _layer.Active() << " collapsed " << _layer.Collapsed();
  return text.str();
}

// The layer's own text comes first, then those of its sub-layers in their order, so a reordering
// shows as a difference too. A layer with null SubLayers gives one text.
std::vector<std::string> AllSettings(const TGIS_LayerAbstract& _layer) {
  std::vector<std::string> texts = {SettingsText(_layer)};
  if (_layer.SubLayers())
    for (const auto& sub : *_layer.SubLayers()) texts.push_back(SettingsText(*sub));
  return texts;
}

TEST(DxfProjectSettings, TheDrawingsOwnSettingsSurviveASaveAndReopen) {
  formats::RegisterVectorLayers();
  const std::string drawing = dxf_test::Save(
      dxf_test::Ascii(dxf_test::Drawing({{0, "POINT"}, {8, "Walls"}, {10, "1"}, {20, "1"},
                                         {0, "POINT"}, {8, "Doors"}, {10, "2"}, {20, "2"}})),
      "project_settings");
  // The project goes into the scratch directory of the drawing.
  const std::string project =
      (std::filesystem::path(drawing).parent_path() / "plan.qzrgp").string();
  std::vector<std::string> expected;
  {
    // This viewer lives only in the inner block: it is destroyed before the second one opens the
    // project, so what is compared later comes from the saved files and not from live layers.
    TestViewer viewer;
    TGIS_LayerAbstract* layer = viewer.Add(GisCreateLayerOrRaise("plan", drawing));
    layer->Open();
    ASSERT_NE(layer->SubLayers(), nullptr);
    // One sub-layer for each name under group 8, Walls and Doors; the indexing below relies on
    // both.
    ASSERT_EQ(layer->SubLayers()->size(), 2u);
    layer->SetTransparency(40);
    layer->SetCachedPaint(false);
    layer->SetHideFromLegend(true);
    layer->SetLabelsOnTop(false);
    layer->SetAddition(25);
    layer->SetDormantMode(gisLayerDormantAgressive);
    layer->SetIncrementalPaint(true);
    (*layer->SubLayers())[0]->SetCaption("Walls of the quay");
    (*layer->SubLayers())[1]->SetCollapsed(true);
    // Taken after the last change and before the save.
    expected = AllSettings(*layer);
    viewer.SaveProjectAs(project);
  }
  TestViewer reopened;
  reopened.Open(project);
  ASSERT_EQ(reopened.Items().size(), 1u);
  TGIS_LayerAbstract& layer = *reopened.Items()[0];
  layer.Open();
  EXPECT_EQ(AllSettings(layer), expected);
}

}  // namespace
