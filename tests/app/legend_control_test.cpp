// The legend bound to a viewer: rows, check boxes, selection, order and the properties dialog.

#include "app/controls/legend_control.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QUrl>

#include "app/controls/layer_properties_dialog.h"
#include "tests/app/drag_and_drop.h"
#include "tests/viewer/project_fixture.h"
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

// What a drag of the legend's row `row` (top-level index, then the child index or -1) carries,
// as the legend makes it when the user starts dragging.
std::unique_ptr<QMimeData> RowDrag(const TGIS_ControlLegend& legend, int row, int child = -1) {
  const QAbstractItemModel* model = legend.model();
  QModelIndex index = model->index(row, 0);
  if (child >= 0) index = model->index(child, 0, index);
  return std::unique_ptr<QMimeData>(model->mimeData({index}));
}

// A point in the top or the bottom half of a row, in the legend's viewport.
QPoint InRow(const TGIS_ControlLegend& legend, const QTreeWidgetItem* item, bool topHalf) {
  const QRect rect = legend.visualItemRect(item);
  return {rect.center().x(), topHalf ? rect.top() + 2 : rect.bottom() - 2};
}

// A legend showing d, c, b, a (the viewer's a, b, c, d), on screen so that rows have places.
class LegendDragTest : public ::testing::Test {
 protected:
  LegendDragTest() {
    for (const char* name : {"a", "b", "c", "d"}) viewer.AddLayer(name, {0, 0, 10, 10});
    legend.SetGIS_Viewer(&viewer);
    legend.resize(200, 300);
    legend.show();
    QApplication::processEvents();
  }

  TestViewer viewer;
  TGIS_ControlLegend legend;
};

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

TEST(LegendControl, TitlesInA12PixelFaceSubtitlesInA9PixelFaceRowsThreePixelsApart) {
  TestViewer viewer;
  TestLayer* roads = viewer.AddLayer("roads", {0, 0, 10, 10});
  auto subs = std::make_unique<TGIS_LayerAbstract::SubLayerList>();
  subs->push_back(std::make_unique<TestLayer>("minor"));
  subs->front()->SetParentLayer(roads);
  roads->SetSubLayers(std::move(subs));
  TGIS_ControlLegend legend;
  legend.SetGIS_Viewer(&viewer);
  legend.resize(200, 300);
  legend.show();
  QApplication::processEvents();
  const QTreeWidgetItem* title = legend.topLevelItem(0);
  const QTreeWidgetItem* subtitle = title->child(0);
  for (const auto& [row, pixels] : {std::pair{title, 12}, std::pair{subtitle, 9}}) {
    EXPECT_EQ(row->font(0).pixelSize(), pixels) << row->text(0).toStdString();
    EXPECT_GE(legend.visualItemRect(row).height(), QFontMetrics(row->font(0)).height() + 3)
        << row->text(0).toStdString();
  }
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

TEST_F(LegendDragTest, RowDroppedAboveOrBelowAnotherReordersTheViewer) {
  struct Case {
    int dragged;  // legend row, top first
    int target;
    bool topHalf;
    std::vector<std::string> viewer;  // bottom first afterwards
  };
  const Case cases[] = {
      {3, 0, true, {"b", "c", "d", "a"}},   // a above d: to the top
      {0, 3, false, {"d", "a", "b", "c"}},  // d below a: to the bottom
      {0, 1, false, {"a", "b", "d", "c"}},  // d below c
      {0, 2, true, {"a", "b", "d", "c"}},   // d above b: the same place
      {2, 1, true, {"a", "c", "b", "d"}},   // b above c
      {3, 2, false, {"a", "b", "c", "d"}},  // a below b: where it was
      {1, 1, true, {"a", "b", "c", "d"}},   // onto itself
  };
  for (const Case& c : cases) {
    legend.MoveLayer(viewer.Get("a"), 3);  // back to d, c, b, a
    legend.MoveLayer(viewer.Get("b"), 2);
    legend.MoveLayer(viewer.Get("c"), 1);
    ASSERT_EQ(Names(viewer), (std::vector<std::string>{"a", "b", "c", "d"}));
    const std::string name = legend.topLevelItem(c.dragged)->text(0).toStdString();
    const auto drag = RowDrag(legend, c.dragged);
    const DragOutcome outcome = DragAndDrop(
        legend.viewport(), *drag, InRow(legend, legend.topLevelItem(c.target), c.topHalf));
    EXPECT_TRUE(outcome.Entered && outcome.Dropped) << name << " to row " << c.target;
    EXPECT_EQ(Names(viewer), c.viewer) << name << " to row " << c.target;
    EXPECT_EQ(Rows(legend), std::vector<std::string>(c.viewer.rbegin(), c.viewer.rend()));
  }
}

TEST_F(LegendDragTest, OtherDragsAreRefused) {
  TGIS_ControlLegend other;  // another legend of the same viewer
  other.SetGIS_Viewer(&viewer);
  std::vector<std::pair<std::string, std::unique_ptr<QMimeData>>> drags;
  drags.emplace_back("files", std::make_unique<QMimeData>());
  drags.back().second->setUrls({QUrl::fromLocalFile("/data/roads.shp")});
  drags.emplace_back("text", std::make_unique<QMimeData>());
  drags.back().second->setText("a");
  drags.emplace_back("row of another legend", RowDrag(other, 3));

  const QPoint top = InRow(legend, legend.topLevelItem(0), true);
  for (const auto& [what, data] : drags) {
    const DragOutcome outcome = DragAndDrop(legend.viewport(), *data, top);
    EXPECT_FALSE(outcome.Entered) << what;
    EXPECT_FALSE(outcome.Dropped) << what;
    EXPECT_EQ(Names(viewer), (std::vector<std::string>{"a", "b", "c", "d"})) << what;
  }
}

TEST_F(LegendDragTest, SubLayersMoveOnlyAmongThemselves) {
  TestLayer* d = static_cast<TestLayer*>(viewer.Get("d"));
  auto subs = std::make_unique<TGIS_LayerAbstract::SubLayerList>();
  for (const char* name : {"minor", "major"}) subs->push_back(std::make_unique<TestLayer>(name));
  for (auto& sub : *subs) {
    sub->SetParentLayer(d);
    sub->SetViewer(&viewer);
  }
  d->SetSubLayers(std::move(subs));
  legend.Update();
  ASSERT_EQ(Rows(legend), (std::vector<std::string>{"d", "  major", "  minor", "c", "b", "a"}));

  // Onto a layer row: a sub-layer never leaves its layer.
  const auto minor = RowDrag(legend, 0, 1);
  EXPECT_FALSE(
      DragAndDrop(legend.viewport(), *minor, InRow(legend, legend.topLevelItem(1), true)).Dropped);
  EXPECT_FALSE(DragAndDrop(legend.viewport(), *RowDrag(legend, 1),
                           InRow(legend, legend.topLevelItem(0)->child(0), false))
                   .Dropped);
  EXPECT_EQ(Rows(legend), (std::vector<std::string>{"d", "  major", "  minor", "c", "b", "a"}));

  EXPECT_TRUE(
      DragAndDrop(legend.viewport(), *minor, InRow(legend, legend.topLevelItem(0)->child(0), true))
          .Dropped);
  EXPECT_EQ(Rows(legend), (std::vector<std::string>{"d", "  minor", "  major", "c", "b", "a"}));
  EXPECT_EQ(Names(viewer), (std::vector<std::string>{"a", "b", "c", "d"}));
}

// A project entry whose file is missing keeps its row between the layers it lay between; drops
// take their places among the layers' rows alone, and a missing row takes no drop.
TEST(LegendControl, MissingProjectLayersHoldTheirPlaceAndTakeNoDrop) {
  ProjectFolder folder;
  for (const char* name : {"a", "c", "d"}) folder.Layer(name, 1);
  const std::string path = folder.Project(
      "p.qzrgp", {"[Halvorix]", "[Halvorix Layer1]", "Name=a", "Path=a.tly", "[Halvorix Layer2]",
                  "Name=b", "Path=b.tly", "[Halvorix Layer3]", "Name=c", "Path=c.tly",
                  "[Halvorix Layer4]", "Name=d", "Path=d.tly"});
  TestViewer viewer;
  EXPECT_THROW(viewer.Open(path), EGIS_Exception);
  TGIS_ControlLegend legend;
  legend.SetGIS_Viewer(&viewer);
  legend.resize(200, 300);
  legend.show();
  QApplication::processEvents();
  ASSERT_EQ(Rows(legend), (std::vector<std::string>{"d", "c", "b (missing)", "a"}));

  EXPECT_FALSE(DragAndDrop(legend.viewport(), *RowDrag(legend, 0),
                           InRow(legend, legend.topLevelItem(2), false))
                   .Dropped);
  EXPECT_EQ(Names(viewer), (std::vector<std::string>{"a", "c", "d"}));
  // d above a: between the missing row and a, not to the bottom.
  EXPECT_TRUE(DragAndDrop(legend.viewport(), *RowDrag(legend, 0),
                          InRow(legend, legend.topLevelItem(3), true))
                  .Dropped);
  EXPECT_EQ(Names(viewer), (std::vector<std::string>{"a", "d", "c"}));
  EXPECT_EQ(Rows(legend), (std::vector<std::string>{"c", "d", "b (missing)", "a"}));
}
