// Where the chart's view goes beside the panels open over it, and the status bar following the
// chart under a still pointer.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/chart_area.h"
#include "app/chart_measure.h"
#include "app/chart_view_fit.h"
#include "app/controls/legend_control.h"
#include "app/controls/scale_bar.h"
#include "app/layer_panel.h"
#include "app/point_list_form.h"
#include "crs/coordinate_system.h"
#include "shapes/shape.h"
#include "styling/params_marker.h"
#include "styling/params_section_vector.h"
#include "tests/app/form_fixture.h"
#include "tests/viewer/test_layer.h"
#include "vector/layer_vector.h"

namespace {

constexpr TGIS_Extent kSea{420000, 6520000, 430000, 6530000};

TEST(ChartView, TheUncoveredPartIsTheLargestRectangleBesideEveryCover) {
  const QRect chart(0, 0, 930, 560);
  const struct {
    std::vector<QRect> covers;
    QRect free;
  } cases[] = {
      {{}, chart},
      {{QRect(2000, 0, 100, 100)}, chart},  // a window elsewhere on the desktop
      // The point list over the top left: the strip to its right is the larger part left.
      {{QRect(-4, -30, 577, 552)}, QRect(QPoint(573, 0), QPoint(929, 559))},
      // The options panel at the right edge as well.
      {{QRect(-4, -30, 577, 552), QRect(730, 0, 200, 300)}, QRect(QPoint(573, 300), QPoint(929, 559))},
      {{QRect(0, 0, 200, 560), QRect(730, 0, 200, 560)}, QRect(QPoint(200, 0), QPoint(729, 559))},
      // A narrow strip still shows a point; a sliver does not.
      {{QRect(0, 0, 800, 560)}, QRect(800, 0, 130, 560)},
      {{QRect(0, 0, 900, 560)}, chart},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.covers.size());
    EXPECT_EQ(UncoveredRect(chart, c.covers), c.free);
  }
}

struct ChartWithPointList {
  FormFixture fixture;
  std::unique_ptr<TCorvaxa> form = fixture.ShowForm();

  ChartWithPointList() {
    PickSystem(*form, 23031, [&] { form->SpeedButton2Click(); });
    form->GISWnd()->Add(std::make_unique<TestLayer>("sea", kSea));
    form->GISWnd()->SetVisibleExtent(kSea);
    Field(*form, "Edit4")->setText("421000");
    Field(*form, "Edit5")->setText("6521000");
    form->Edit4Exit();
    // The list opens over the top left of the chart, as a desktop places it.
    form->SpeedButton8Click();
    form->PtListFrm()->move(form->GISWnd()->mapToGlobal(QPoint(0, 0)));
    QApplication::processEvents();
  }

  // The list's rectangle in the map's pixels, which start inside the chart's frame.
  QRect PointList() const {
    const QRect frame = form->PtListFrm()->frameGeometry();
    return QRect(form->GISWnd()->mapFromGlobal(frame.topLeft()) -
                     form->GISWnd()->ClientRect().topLeft(),
                 frame.size());
  }

  // Whether the map point shows on the chart beside the list.
  bool InSight(const TGIS_Point& point) const {
    const TPoint at = form->GISWnd()->MapToScreen(point);
    const QRect map(QPoint(0, 0), form->GISWnd()->ClientRect().size());
    // An extent fitted whole may end on the pixel just past the last one.
    return map.adjusted(0, 0, 1, 1).contains(at.X, at.Y) && !PointList().contains(at.X, at.Y);
  }
};

TEST(ChartView, CentreZoomAndReCentreShowTheirTargetBesideTheOpenPointList) {
  ChartWithPointList chart;
  TCorvaxa& form = *chart.form;
  ASSERT_TRUE(chart.PointList().intersects(form.GISWnd()->rect()));
  const TGIS_Point target{421000, 6521000};

  // Centre on Point: the point in the middle of what the list leaves in sight.
  form.GISWnd()->SetCenter({0, 0});
  form.PtListFrm()->BitBtn1Click();
  EXPECT_TRUE(chart.InSight(target));
  const QRect free = form.UncoveredChart();
  const TPoint at = form.GISWnd()->MapToScreen(target);
  EXPECT_NEAR(at.X, free.center().x(), 1);
  EXPECT_NEAR(at.Y, free.center().y(), 1);

  // Zoom to the layer: the whole layer beside the list.
  form.Image5Click();
  QApplication::processEvents();
  form.PtListFrm()->move(form.GISWnd()->mapToGlobal(QPoint(0, 0)));
  QApplication::processEvents();
  form.GISWnd()->SetVisibleExtent({0, 0, 10, 10});
  TGIS_ControlLegend* legend = form.Panel4()->Legend();
  legend->Update();
  for (int i = 0; i < legend->topLevelItemCount(); ++i)
    if (legend->topLevelItem(i)->text(0) == "sea") legend->setCurrentItem(legend->topLevelItem(i));
  form.Panel4()->GIS_ControlLegend1Click();
  form.Panel4()->SpeedButton9Click();
  EXPECT_TRUE(chart.InSight({kSea.XMin, kSea.YMin}));
  EXPECT_TRUE(chart.InSight({kSea.XMax, kSea.YMax}));

  // Re-centre pressed after panning away: the target row's position comes into sight at once.
  form.GISWnd()->SetCenter({0, 0});
  ASSERT_FALSE(chart.InSight(target));
  form.findChild<QToolButton*>("SpeedButton3")->click();
  EXPECT_TRUE(chart.InSight(target));

  // Dragged away while Re-centre is down: the button comes up with the drag, so one press brings
  // the position back.
  form.FormMouseDown(Qt::LeftButton, Qt::NoModifier, 100, 100);
  form.GISWnd()->SetCenter({0, 0});
  form.FormMouseUp(Qt::LeftButton, Qt::NoModifier, 300, 300);
  ASSERT_FALSE(chart.InSight(target));
  EXPECT_FALSE(form.findChild<QToolButton*>("SpeedButton3")->isChecked());
  form.findChild<QToolButton*>("SpeedButton3")->click();
  EXPECT_TRUE(chart.InSight(target));
  // A click that moves nothing leaves it down.
  form.FormMouseDown(Qt::LeftButton, Qt::NoModifier, 100, 100);
  form.FormMouseUp(Qt::LeftButton, Qt::NoModifier, 100, 100);
  EXPECT_TRUE(form.findChild<QToolButton*>("SpeedButton3")->isChecked());
}

// The chart's frame lies around the map: Zoom to the layer fills the map's own pixels with the
// layer, centred, and cuts none of it off under the frame.
TEST(ChartView, ZoomToLayerShowsTheWholeLayerWithinTheFrame) {
  FormFixture fixture;
  const auto form = fixture.ShowForm();
  PickSystem(*form, 23031, [&] { form->SpeedButton2Click(); });
  ChartArea* chart = form->GISWnd();
  // Taller than the chart, and wider: each side in turn decides the zoom.
  for (const TGIS_Extent layer : {TGIS_Extent{420000, 6520000, 421000, 6530000},
                                  TGIS_Extent{420000, 6520000, 430000, 6521000}}) {
    const std::string name = "sea" + std::to_string(static_cast<int>(layer.YMax));
    chart->Add(std::make_unique<TestLayer>(name, layer));
    form->Image5Click();
    QApplication::processEvents();
    TGIS_ControlLegend* legend = form->Panel4()->Legend();
    legend->Update();
    for (int i = 0; i < legend->topLevelItemCount(); ++i)
      if (legend->topLevelItem(i)->text(0).toStdString() == name)
        legend->setCurrentItem(legend->topLevelItem(i));
    form->Panel4()->GIS_ControlLegend1Click();
    form->Panel4()->SpeedButton9Click();
    const QRect client = chart->ClientRect();
    ASSERT_LT(client.width(), chart->width());
    const TPoint low = chart->MapToScreen({layer.XMin, layer.YMin});
    const TPoint high = chart->MapToScreen({layer.XMax, layer.YMax});
    SCOPED_TRACE(name);
    EXPECT_GE(low.X, 0);
    EXPECT_GE(high.Y, 0);
    EXPECT_LE(high.X, client.width());
    EXPECT_LE(low.Y, client.height());
    EXPECT_NEAR(low.X + high.X, client.width(), 1);
    EXPECT_NEAR(low.Y + high.Y, client.height(), 1);
    EXPECT_TRUE(std::abs(high.X - low.X - client.width()) <= 1 ||
                std::abs(low.Y - high.Y - client.height()) <= 1);
    form->Image5Click();
  }
}

// Zoom to a layer of points leaves room for their symbols at the chart's edges: the markers of
// the outermost points are drawn whole, none touches an edge, small or large.
TEST(ChartView, ZoomToAPointLayerShowsEverySymbolWhole) {
  FormFixture fixture;
  const auto form = fixture.ShowForm();
  PickSystem(*form, 23031, [&] { form->SpeedButton2Click(); });
  ChartArea* chart = form->GISWnd();
  const std::vector<TGIS_Point> buoys = {
      {420000, 6525000}, {430000, 6525000}, {425000, 6520000}, {425000, 6530000}, {425000, 6525000}};
  for (const int size : {0, -24, 600}) {  // the default, 24 pixels, 600 twips
    SCOPED_TRACE(size);
    auto owned = std::make_unique<TGIS_LayerVector>();
    owned->SetName("buoys");
    auto* layer = static_cast<TGIS_LayerVector*>(chart->Add(std::move(owned)));
    for (const TGIS_Point& buoy : buoys) {
      TGIS_Shape* point = layer->CreateShape(gisShapeTypePoint);
      point->Lock(gisLockProjection);
      point->AddPart();
      point->AddPoint(buoy);
      point->Unlock();
    }
    layer->VectorParams()->Marker().SetColor(0x0000FF);
    layer->VectorParams()->Marker().SetOutlineColor(0x0000FF);
    if (size != 0) layer->VectorParams()->Marker().SetSize(size);
    chart->SetVisibleExtent({0, 0, 10, 10});
    form->Image5Click();
    QApplication::processEvents();
    TGIS_ControlLegend* legend = form->Panel4()->Legend();
    legend->Update();
    for (int i = 0; i < legend->topLevelItemCount(); ++i)
      if (legend->topLevelItem(i)->text(0) == "buoys") legend->setCurrentItem(legend->topLevelItem(i));
    form->Panel4()->GIS_ControlLegend1Click();
    form->Panel4()->SpeedButton9Click();
    // Beside the open layer panel, and on the whole chart once the panel is closed.
    for (const char* panel : {"open", "closed"}) {
      SCOPED_TRACE(panel);
      if (std::string(panel) == "closed") {
        form->Image5Click();
        QApplication::processEvents();
      }
      chart->PaintFull();
      const QImage shown = *chart->WindowPicture().Pixels();
      const auto red = [&](int x, int y) {
        const QRgb p = shown.pixel(x, y);
        return qRed(p) > 200 && qGreen(p) < 80 && qBlue(p) < 80;
      };
      int edge = 0;
      for (int x = 0; x < shown.width(); ++x) edge += red(x, 0) + red(x, shown.height() - 1);
      for (int y = 0; y < shown.height(); ++y) edge += red(0, y) + red(shown.width() - 1, y);
      EXPECT_EQ(edge, 0) << "a marker is cut at the chart's edge";
      // Each buoy is drawn.
      for (const TGIS_Point& buoy : buoys) {
        const TPoint at = chart->MapToScreen(buoy);
        ASSERT_TRUE(shown.rect().contains(at.X, at.Y)) << buoy.X << " " << buoy.Y;
        EXPECT_TRUE(red(at.X, at.Y)) << buoy.X << " " << buoy.Y;
      }
    }
    chart->Delete("buoys");
  }
}

TEST(ChartView, ReCentreOnAnEmptyChartSaysWhyNothingMoves) {
  FormFixture fixture;
  const auto form = fixture.ShowForm();
  form->findChild<QToolButton*>("SpeedButton3")->click();
  EXPECT_FALSE(form->findChild<QLabel*>("StatusPanel2")->text().isEmpty());
}

// A chart that fills (a project opened, a layer added) names its system and the position at its
// centre before the pointer ever came over it.
TEST(ChartView, TheStatusBarNamesTheChartBeforeThePointerCame) {
  FormFixture fixture;
  const auto form = fixture.ShowForm();
  PickSystem(*form, 32618, [&] { form->SpeedButton2Click(); });
  ChartArea* chart = form->GISWnd();
  chart->Add(std::make_unique<TestLayer>("sea", kSea));
  chart->SetVisibleExtent(kSea);
  chart->Update();
  QApplication::processEvents();
  auto* system = form->findChild<QLabel*>("StatusPanel0");
  auto* position = form->findChild<QLabel*>("StatusPanel1");
  EXPECT_EQ(system->toolTip().toStdString(), MousePositionSystemText(chart->CS()));
  const QRect client = chart->ClientRect();
  EXPECT_EQ(position->text().toStdString(),
            MousePositionCoordinatesText(
                chart->CS(), chart->ScreenToMap({client.width() / 2, client.height() / 2}),
                form->Settings().DegFormat));
  EXPECT_FALSE(position->text().isEmpty());
}

TEST(ChartView, TheStatusBarFollowsTheChartUnderAStillPointer) {
  FormFixture fixture;
  const auto form = fixture.ShowForm();
  PickSystem(*form, 32618, [&] { form->SpeedButton2Click(); });
  form->GISWnd()->Add(std::make_unique<TestLayer>("sea", kSea));
  form->GISWnd()->SetVisibleExtent(kSea);
  QApplication::processEvents();
  ChartArea* chart = form->GISWnd();
  // The pointer moves over the chart without a button.
  const QPoint pointer(200, 150);
  // The chart's frame lies around the map: the map's pixels count from inside it.
  const QPoint client = pointer - chart->ClientRect().topLeft();
  QMouseEvent move(QEvent::MouseMove, pointer, chart->mapToGlobal(pointer), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(chart, &move);
  auto* system = form->findChild<QLabel*>("StatusPanel0");
  auto* position = form->findChild<QLabel*>("StatusPanel1");
  EXPECT_EQ(system->toolTip().toStdString(), MousePositionSystemText(chart->CS()));
  const QString before = position->text();

  // The chart takes another system; the pointer stays where it is.
  PickSystem(*form, 23031, [&] { form->SpeedButton2Click(); });
  QApplication::processEvents();
  EXPECT_EQ(system->toolTip().toStdString(), MousePositionSystemText(chart->CS()));
  EXPECT_NE(system->toolTip().toStdString().find("31"), std::string::npos);
  // A zoom under the still pointer shows the position now under it.
  const QString afterSystem = position->text();
  chart->SetZoom(chart->Zoom() * 4);
  chart->Update();
  QApplication::processEvents();
  EXPECT_NE(position->text(), afterSystem);
  EXPECT_EQ(position->text().toStdString(),
            MousePositionCoordinatesText(chart->CS(), chart->ScreenToMap({client.x(), client.y()}),
                                         form->Settings().DegFormat));

  // The scale bar on the chart does not hide the chart from the pointer.
  const auto* scale = chart->findChild<TGIS_ControlScale*>();
  ASSERT_NE(scale, nullptr);
  EXPECT_EQ(chart->childAt(scale->geometry().center()), nullptr);
}

// Row 2's system changed again and again, to geographic and projected systems, from a view of the
// whole world: the pointer's field names the chart's system and the position under it each time.
// (A world-wide view of a UTM chart taken to ED50 degrees used to collapse onto one meridian, so
// the chart kept its metres as degrees and the position field went blank.)
TEST(ChartView, TheStatusBarNamesThePositionAfterEveryChangeOfSystem) {
  FormFixture fixture;
  const auto form = fixture.ShowForm();
  PickSystem(*form, 32631, [&] { form->SpeedButton2Click(); });
  ChartArea* chart = form->GISWnd();
  chart->Add(std::make_unique<TestLayer>("sea", kSea));
  chart->SetVisibleExtent({-2.9e7, -2e7, 3e7, 2e7});
  QApplication::processEvents();
  const QPoint pointer(200, 150);
  auto* system = form->findChild<QLabel*>("StatusPanel0");
  auto* position = form->findChild<QLabel*>("StatusPanel1");
  for (const int epsg : {4230, 32631, 4326, 4230, 3395, 4258, 2154, 4230, 23031, 4267}) {
    SCOPED_TRACE(epsg);
    PickSystem(*form, epsg, [&] { form->SpeedButton2Click(); });
    QMouseEvent move(QEvent::MouseMove, pointer, chart->mapToGlobal(pointer), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(chart, &move);
    QApplication::processEvents();
    EXPECT_EQ(chart->CS()->EPSG(), epsg);
    EXPECT_EQ(system->toolTip().toStdString(), MousePositionSystemText(chart->CS()));
    EXPECT_FALSE(position->text().isEmpty());
  }
}

}  // namespace
