// The legend bound to a viewer: rows, check boxes, selection, order and the properties dialog.

#include "app/controls/legend_control.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include "app/controls/layer_properties_dialog.h"
#include "tests/viewer/test_layer.h"

namespace {

// The rows as "name" for a layer and "  name" for a sub-layer, top to bottom.
std::vector<std::string> Rows(const QTreeWidget& legend) {
  std::vector<std::string> rows;
  for (int i = 0; i < legend.topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = legend.topLevelItem(i);
    rows.push_back(item->text(0).toStdString());
    for (int j = 0; j < item->childCount(); ++j)
      rows.push_back("  " + item->child(j)->text(0).toStdString());
  }
  return rows;
}

std::vector<std::string> Names(const TGIS_Viewer& viewer) {
  std::vector<std::string> names;
  for (const TGIS_LayerAbstract* layer : viewer.Items()) names.push_back(layer->Name());
  return names;
}

// A paint of the viewer has ended, as the window control reports it.
void PaintEnded(TGIS_Viewer& viewer) { viewer.NotifySubscribers(1, nullptr); }

}  // namespace

TEST(LegendControl, ShowsLayersTopFirstWithSubLayersAndFollowsTheViewer) {
  TestViewer viewer;
  viewer.AddLayer("coast", {0, 0, 10, 10});
  TestLayer* roads = viewer.AddLayer("roads", {0, 0, 10, 10});
  viewer.AddLayer("Measure", {0, 0, 10, 10})->SetHideFromLegend(true);
  auto subs = std::make_unique<TGIS_LayerAbstract::SubLayerList>();
  subs->push_back(std::make_unique<TestLayer>("minor"));
  subs->push_back(std::make_unique<TestLayer>("major"));
  for (auto& sub : *subs) sub->SetParentLayer(roads);
  roads->SetSubLayers(std::move(subs));
  roads->SetCaption("Roads");

  TGIS_ControlLegend legend;
  legend.SetGIS_Viewer(&viewer);
  EXPECT_EQ(Rows(legend), (std::vector<std::string>{"Roads", "  major", "  minor", "coast"}));
  EXPECT_TRUE(legend.topLevelItem(0)->isExpanded());

  // A layer added shows after the viewer's next paint.
  viewer.AddLayer("depths", {0, 0, 10, 10});
  PaintEnded(viewer);
  EXPECT_EQ(legend.topLevelItem(0)->text(0), "depths");
  viewer.Delete("coast");
  PaintEnded(viewer);
  EXPECT_EQ(Rows(legend), (std::vector<std::string>{"depths", "Roads", "  major", "  minor"}));
}

TEST(LegendControl, CheckBoxSwitchesTheLayer) {
  TestViewer viewer;
  TestLayer* coast = viewer.AddLayer("coast", {0, 0, 10, 10});
  TGIS_ControlLegend legend;
  legend.SetGIS_Viewer(&viewer);
  int changes = 0;
  legend.OnLayerChange = [&] { ++changes; };
  EXPECT_EQ(legend.topLevelItem(0)->checkState(0), Qt::Checked);

  legend.topLevelItem(0)->setCheckState(0, Qt::Unchecked);
  EXPECT_FALSE(coast->Active());
  EXPECT_EQ(changes, 1);
  // Switched elsewhere: the box follows at the next paint.
  coast->SetActive(true);
  PaintEnded(viewer);
  EXPECT_EQ(legend.topLevelItem(0)->checkState(0), Qt::Checked);
  EXPECT_EQ(changes, 1);
}

TEST(LegendControl, SelectionTellsTheLayerAndNeverOutlivesIt) {
  TestViewer viewer;
  viewer.AddLayer("coast", {0, 0, 10, 10});
  TestLayer* roads = viewer.AddLayer("roads", {0, 0, 10, 10});
  TGIS_ControlLegend legend;
  legend.SetGIS_Viewer(&viewer);
  std::vector<std::string> clicked;
  legend.OnClick = [&] {
    if (legend.GIS_Layer() != nullptr) clicked.push_back(legend.GIS_Layer()->Name());
  };
  EXPECT_EQ(legend.GIS_Layer(), nullptr);

  legend.setCurrentItem(legend.topLevelItem(1));
  EXPECT_EQ(clicked, std::vector<std::string>{"coast"});
  legend.setCurrentItem(legend.topLevelItem(0));  // single selection: coast is deselected
  EXPECT_EQ(legend.selectedItems().size(), 1);
  EXPECT_EQ(legend.GIS_Layer(), roads);

  // A repaint keeps the selection; the program choosing a layer is not a click.
  PaintEnded(viewer);
  EXPECT_EQ(legend.GIS_Layer(), roads);
  legend.SetGIS_Layer(nullptr);
  EXPECT_EQ(legend.GIS_Layer(), nullptr);
  legend.SetGIS_Layer(roads);
  EXPECT_EQ(legend.GIS_Layer(), roads);
  EXPECT_EQ(clicked.size(), 2u);

  // The layer freed before the legend heard of it: the row no longer reaches it.
  viewer.Delete("roads");
  EXPECT_EQ(legend.GIS_Layer(), nullptr);
  legend.Update();
  EXPECT_EQ(legend.topLevelItemCount(), 1);
  EXPECT_EQ(legend.GIS_Layer(), nullptr);
}

TEST(LegendControl, MovingARowReordersTheViewer) {
  TestViewer viewer;
  for (const char* name : {"a", "b", "c"}) viewer.AddLayer(name, {0, 0, 10, 10});
  viewer.AddLayer("hidden", {0, 0, 10, 10})->SetHideFromLegend(true);
  TGIS_ControlLegend legend;
  legend.SetGIS_Viewer(&viewer);
  EXPECT_EQ(Rows(legend), (std::vector<std::string>{"c", "b", "a"}));

  legend.MoveLayer(viewer.Get("a"), 0);  // bottom to top
  EXPECT_EQ(Rows(legend), (std::vector<std::string>{"a", "c", "b"}));
  EXPECT_EQ(Names(viewer), (std::vector<std::string>{"b", "c", "hidden", "a"}));
  EXPECT_EQ(legend.GIS_Layer(), viewer.Get("a"));
  legend.MoveLayer(viewer.Get("c"), 2);
  EXPECT_EQ(Rows(legend), (std::vector<std::string>{"a", "b", "c"}));
  // A layer hidden from the legend travels with the row beneath it.
  EXPECT_EQ(Names(viewer), (std::vector<std::string>{"c", "hidden", "b", "a"}));
}

TEST(LegendControl, OutlivesItsViewer) {
  TGIS_ControlLegend legend;
  {
    TestViewer viewer;
    viewer.AddLayer("coast", {0, 0, 10, 10});
    legend.SetGIS_Viewer(&viewer);
    legend.topLevelItem(0)->setSelected(true);
  }
  EXPECT_EQ(legend.GIS_Viewer(), nullptr);
  EXPECT_EQ(legend.topLevelItemCount(), 0);
  EXPECT_EQ(legend.GIS_Layer(), nullptr);
}

TEST(LegendControl, PropertiesDialogWritesOnlyWhenAccepted) {
  TestLayer layer("coast", {0, 0, 10, 10});
  for (const bool accept : {false, true}) {
    LayerPropertiesDialog dialog(layer);
    dialog.findChild<QLineEdit*>("Caption")->setText("Coastline");
    dialog.findChild<QCheckBox*>("Active")->setChecked(false);
    dialog.findChild<QSpinBox*>("Transparency")->setValue(40);
    QTimer::singleShot(0, &dialog, [&dialog, accept] {
      dialog.findChild<QDialogButtonBox*>()
          ->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)
          ->click();
    });
    dialog.exec();
    EXPECT_EQ(layer.Caption(), accept ? "Coastline" : "");
    EXPECT_EQ(layer.Active(), !accept);
    EXPECT_EQ(layer.Transparency(), accept ? 40 : 100);
  }
}
