// The main form's layout: the chart beside the panels, the smallest readable window, and the
// chart's scale across resizing.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QWindow>

#include "app/chart_area.h"
#include "app/controls/legend_control.h"
#include "app/layer_panel.h"
#include "app/point_list_form.h"
#include "tests/app/form_fixture.h"
#include "tests/viewer/test_layer.h"

namespace {

constexpr TGIS_Extent kSea{420000, 6520000, 430000, 6530000};

// The chart's rectangle on the form.
QRect ChartRect(const TCorvaxa& form) {
  const ChartArea* chart = form.GISWnd();
  return QRect(chart->mapTo(&form, QPoint(0, 0)), chart->size());
}

// Whether the map rectangle is on screen, inside the chart's window.
bool ShownWhole(const TCorvaxa& form, const TGIS_Extent& extent) {
  const QRect window(QPoint(0, 0), form.GISWnd()->size());
  for (const TGIS_Point& corner :
       {TGIS_Point{extent.XMin, extent.YMin}, TGIS_Point{extent.XMax, extent.YMax}}) {
    const TPoint at = form.GISWnd()->MapToScreen(corner);
    if (!window.adjusted(-1, -1, 1, 1).contains(at.X, at.Y)) return false;
  }
  return true;
}

std::unique_ptr<TCorvaxa> FormWithSea(FormFixture& fixture) {
  auto form = fixture.ShowForm();
  PickSystem(*form, 23031, [&] { form->SpeedButton2Click(); });
  form->GISWnd()->Add(std::make_unique<TestLayer>("sea", kSea));
  form->GISWnd()->SetCSByEPSG(23031);
  form->GISWnd()->SetVisibleExtent(kSea);
  QApplication::processEvents();
  return form;
}

}  // namespace

TEST(MainFormLayout, TheChartLiesBesideTheCalculatorAndTheOpenLayerPanel) {
  FormFixture fixture;
  const auto form = FormWithSea(fixture);
  const QWidget* calculator = form->findChild<QFrame*>("Panel2");
  EXPECT_FALSE(ChartRect(*form).intersects(calculator->geometry()));
  EXPECT_EQ(ChartRect(*form).top(), calculator->geometry().bottom() + 1);

  form->Image5Click();  // the layer panel opens
  QApplication::processEvents();
  const QWidget* layers = form->Panel4();
  ASSERT_TRUE(layers->isVisible());
  EXPECT_FALSE(ChartRect(*form).intersects(layers->geometry()));
  EXPECT_EQ(ChartRect(*form).right() + 1, layers->geometry().left());

  // Zoom to the layer fits it into what the user sees.
  form->GISWnd()->SetVisibleExtent({0, 0, 10, 10});
  TGIS_ControlLegend* legend = form->Panel4()->Legend();
  legend->Update();
  for (int i = 0; i < legend->topLevelItemCount(); ++i)
    if (legend->topLevelItem(i)->text(0) == "sea") legend->setCurrentItem(legend->topLevelItem(i));
  form->Panel4()->GIS_ControlLegend1Click();
  ASSERT_EQ(form->Panel4()->SelLayerName(), "sea");
  form->Panel4()->SpeedButton9Click();
  EXPECT_TRUE(ShownWhole(*form, kSea));

  // A point centred on lies in the middle of the visible chart: the part that the point list
  // opened here leaves in sight, wherever the desktop put the list.
  Field(*form, "Edit4")->setText("425000");
  Field(*form, "Edit5")->setText("6524000");
  form->Edit4Exit();
  form->SpeedButton8Click();
  form->PtListFrm()->BitBtn1Click();
  const TPoint centre = form->GISWnd()->MapToScreen({425000, 6524000});
  const QPoint onForm = form->GISWnd()->mapTo(form.get(), QPoint(centre.X, centre.Y));
  const QRect visible(form->GISWnd()->mapTo(form.get(), form->UncoveredChart().topLeft()),
                      form->UncoveredChart().size());
  EXPECT_TRUE(ChartRect(*form).contains(visible));
  EXPECT_NEAR(onForm.x(), visible.center().x(), 1);
  EXPECT_NEAR(onForm.y(), visible.center().y(), 1);
  EXPECT_FALSE(layers->geometry().contains(onForm));
  EXPECT_FALSE(calculator->geometry().contains(onForm));

  form->Image5Click();  // closed again: the chart has the whole width
  QApplication::processEvents();
  EXPECT_EQ(ChartRect(*form).width(), form->width());
}

TEST(MainFormLayout, TheSmallestWindowKeepsEveryControlReadable) {
  FormFixture fixture;
  const auto form = fixture.ShowForm();
  form->resize(640, 200);
  QApplication::processEvents();
  EXPECT_GE(form->width(), 816);
  // Made smaller from outside (a desktop without a window manager keeps no minimum): the window
  // goes back to its smallest size.
  form->windowHandle()->resize(640, 200);
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_EQ(form->width(), form->minimumWidth());
  EXPECT_GE(form->height(), form->minimumHeight());
  const QWidget* calculator = form->findChild<QFrame*>("Panel2");
  std::vector<const QWidget*> controls;
  for (const QWidget* child : calculator->findChildren<QWidget*>())
    if (child->isVisible() && (qobject_cast<const QAbstractButton*>(child) != nullptr ||
                               qobject_cast<const QLineEdit*>(child) != nullptr ||
                               qobject_cast<const QLabel*>(child) != nullptr))
      controls.push_back(child);
  ASSERT_GT(controls.size(), 20u);
  for (const QWidget* control : controls) {
    SCOPED_TRACE(control->objectName().toStdString());
    // Each has the room its text needs, lies whole on the panel and covers no other.
    EXPECT_GE(control->width(), control->minimumSizeHint().width());
    EXPECT_TRUE(calculator->rect().contains(control->geometry()));
    for (const QWidget* other : controls) {
      if (other == control) continue;
      EXPECT_FALSE(control->geometry().intersects(other->geometry()))
          << other->objectName().toStdString();
    }
  }
}

TEST(MainFormLayout, TheScaleComesBackWithTheWindowsSize) {
  FormFixture fixture;
  const auto form = FormWithSea(fixture);
  form->resize(930, 684);
  QApplication::processEvents();
  const double zoom = form->GISWnd()->Zoom();
  const TGIS_Point centre = form->GISWnd()->Center();
  for (const QSize& size : {QSize(640, 300), QSize(1600, 1000), QSize(930, 684)}) {
    form->resize(size);
    QApplication::processEvents();
  }
  EXPECT_NEAR(form->GISWnd()->Zoom(), zoom, zoom * 1e-9);
  EXPECT_NEAR(form->GISWnd()->Center().X, centre.X, 1e-6);
  EXPECT_NEAR(form->GISWnd()->Center().Y, centre.Y, 1e-6);
}

TEST(MainFormLayout, TargetMarkersAreDrawnWithTheRestAfterAResize) {
  FormFixture fixture;
  const auto form = FormWithSea(fixture);
  Field(*form, "Edit4")->setText("425000");
  Field(*form, "Edit5")->setText("6524000");
  form->Edit4Exit();
  form->SpeedButton8Click();
  form->PtListFrm()->hide();
  QApplication::processEvents();
  const auto markerShown = [&] {
    // The first paint after the resize, before any deferred repaint could run.
    const QImage picture = form->GISWnd()->grab().toImage();
    const TPoint at = form->GISWnd()->MapToScreen({425000, 6524000});
    const QRgb background = ColourToQColor(form->Settings().BackColour).rgb();
    int marked = 0;
    for (int dy = -6; dy <= 6; ++dy)
      for (int dx = -6; dx <= 6; ++dx)
        if (picture.valid(at.X + dx, at.Y + dy) &&
            (picture.pixel(at.X + dx, at.Y + dy) & 0xFFFFFF) != (background & 0xFFFFFF))
          ++marked;
    return marked > 10;
  };
  ASSERT_TRUE(markerShown());
  for (const QSize& size : {QSize(1200, 800), QSize(1000, 700)}) {
    form->resize(size);
    QApplication::processEvents();
    EXPECT_TRUE(markerShown()) << size.width();
  }
}
