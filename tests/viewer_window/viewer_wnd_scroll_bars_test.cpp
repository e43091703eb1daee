#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "tests/viewer_window/filled_layer.h"
#include "viewer/window/viewer_wnd.h"

namespace {

QScrollBar* BarOf(TGIS_ViewerWnd& _window, Qt::Orientation _orientation) {
  for (QScrollBar* bar : _window.findChildren<QScrollBar*>())
    if (bar->orientation() == _orientation) return bar;
  return nullptr;
}

// What a bar shows: Qt's last position (the platform's maximum less the page plus one), the page,
// the position and whether it can be used.
struct BarState {
  int maximum;
  int page;
  int position;
  bool enabled;
};

BarState StateOf(const QScrollBar& _bar) {
  EXPECT_EQ(_bar.minimum(), 0);
  return {_bar.maximum(), _bar.pageStep(), _bar.value(), _bar.isEnabled()};
}

void ExpectBar(const QScrollBar* _bar, BarState _expected, const std::string& _what) {
  ASSERT_NE(_bar, nullptr) << _what;
  const BarState shown = StateOf(*_bar);
  EXPECT_EQ(shown.maximum, _expected.maximum) << _what;
  EXPECT_EQ(shown.page, _expected.page) << _what;
  EXPECT_EQ(shown.position, _expected.position) << _what;
  EXPECT_EQ(shown.enabled, _expected.enabled) << _what;
}

constexpr BarState kEmptyBar{0, 1, 0, false};

// A shown window without a frame, with both bars, whose client area is 200 x 100 pixels, over a
// 2000 x 1000 map at zoom 1 that dragging may not leave: the window shows x 900..1100,
// y 450..550, so the map is 1800 pixels wider and 900 higher than the window, and the viewport
// is (900, 450).
class ScrollBarsWnd : public ::testing::Test {
 protected:
  ScrollBarsWnd() {
    window.SetBorderStyle(bsNone);
    window.SetRestrictedDrag(true);
    window.SetBigExtentMargin(0);
    window.SetScrollBars(ssBoth);
    horz = BarOf(window, Qt::Horizontal);
    vert = BarOf(window, Qt::Vertical);
    window.resize(200 + vert->sizeHint().width(), 100 + horz->sizeHint().height());
    layer = static_cast<FilledLayer*>(
        window.Add(std::make_unique<FilledLayer>("map", TGIS_Extent{0, 0, 2000, 1000})));
    window.show();
    QApplication::processEvents();
    window.SetVisibleExtent({900, 450, 1100, 550});
    Redraw();
  }

  void Redraw() {
    window.Update();
    QApplication::processEvents();
  }

  TGIS_ViewerWnd window{nullptr};
  QScrollBar* horz = nullptr;
  QScrollBar* vert = nullptr;
  FilledLayer* layer = nullptr;
};

TEST_F(ScrollBarsWnd, TheClientAreaIsWhatTheBarsLeave) {
  EXPECT_EQ(window.ClientWidth(), 200);
  EXPECT_EQ(window.ClientHeight(), 100);
  EXPECT_DOUBLE_EQ(window.Zoom(), 1);
  EXPECT_NEAR(window.Viewport().X, 900, 1e-9);
  EXPECT_NEAR(window.Viewport().Y, 450, 1e-9);
  // The picture has the client's size, so what the viewer maps and what is painted agree.
  EXPECT_EQ(window.WindowPicture().Width(), 200);
  EXPECT_EQ(window.WindowPicture().Height(), 100);
  EXPECT_EQ(horz->geometry(), QRect(0, 100, 200, window.height() - 100));
  EXPECT_EQ(vert->geometry(), QRect(200, 0, window.width() - 200, 100));
}

TEST_F(ScrollBarsWnd, TheBarsShowWhereTheWindowLiesInTheMap) {
  struct Case {
    const char* what;
    double viewportX, viewportY;
    BarState horizontal, vertical;
  };
  // Positions run over 0..15000 for the map's whole scroll range (1800 and 900 pixels here);
  // the thumb stops a page (600) short of the end, so the last positions all show as 14401.
  const Case cases[] = {
      {"middle", 900, 450, {14401, 600, 7500, true}, {14401, 600, 7500, true}},
      {"start", 0, 0, {14401, 600, 0, true}, {14401, 600, 0, true}},
      {"end", 1800, 900, {14401, 600, 14401, true}, {14401, 600, 14401, true}},
      {"a quarter", 450, 225, {14401, 600, 3750, true}, {14401, 600, 3750, true}},
      {"before the start", -30, -30, {14401, 600, 0, true}, {14401, 600, 0, true}},
      // More than twice the range past the start is no position.
      {"far past the end", 3601, 450, kEmptyBar, {14401, 600, 7500, true}},
      {"just within twice the range", 3600, 1800, {14401, 600, 14401, true},
       {14401, 600, 14401, true}},
  };
  for (const Case& c : cases) {
    window.SetViewport(c.viewportX, c.viewportY);
    Redraw();
    ExpectBar(horz, c.horizontal, std::string(c.what) + " horizontal");
    ExpectBar(vert, c.vertical, std::string(c.what) + " vertical");
  }
}

TEST_F(ScrollBarsWnd, TheBarsAreEmptyWhereThereIsNothingToScroll) {
  // The whole map in the window.
  window.FullExtent();
  Redraw();
  ExpectBar(horz, kEmptyBar, "full extent horizontal");
  ExpectBar(vert, kEmptyBar, "full extent vertical");

  // So far in that the map is 2^30 pixels wider than the window: no range either. The height
  // stays within it.
  window.SetZoom(1e6);
  Redraw();
  ExpectBar(horz, kEmptyBar, "huge zoom horizontal");
  EXPECT_TRUE(vert->isEnabled());
  EXPECT_EQ(vert->maximum(), 14401);

  // Dragging may leave the map: the bars show an empty range.
  window.SetVisibleExtent({900, 450, 1100, 550});
  window.SetRestrictedDrag(false);
  Redraw();
  ExpectBar(horz, kEmptyBar, "free drag horizontal");
  ExpectBar(vert, kEmptyBar, "free drag vertical");

  // Without layers.
  TGIS_ViewerWnd empty{nullptr};
  empty.SetScrollBars(ssBoth);
  empty.show();
  QApplication::processEvents();
  ExpectBar(BarOf(empty, Qt::Horizontal), kEmptyBar, "no layer horizontal");
  ExpectBar(BarOf(empty, Qt::Vertical), kEmptyBar, "no layer vertical");
}

TEST_F(ScrollBarsWnd, TheBarsMoveTheMapAlongTheirAxis) {
  struct Case {
    const char* what;
    Qt::Orientation bar;
    QAbstractSlider::SliderAction action;
    int thumb;  // where the thumb is dragged to, for SliderMove
    double viewportX, viewportY;
  };
  // Lines are a tenth of the client's width or height, pages nine tenths; the thumb places the
  // window at its share of the scroll range, and within 4.2 % of an end at the end.
  const Case cases[] = {
      {"line right", Qt::Horizontal, QAbstractSlider::SliderSingleStepAdd, 0, 920, 450},
      {"line left", Qt::Horizontal, QAbstractSlider::SliderSingleStepSub, 0, 880, 450},
      {"page right", Qt::Horizontal, QAbstractSlider::SliderPageStepAdd, 0, 1080, 450},
      {"page left", Qt::Horizontal, QAbstractSlider::SliderPageStepSub, 0, 720, 450},
      {"line down", Qt::Vertical, QAbstractSlider::SliderSingleStepAdd, 0, 900, 460},
      {"page up", Qt::Vertical, QAbstractSlider::SliderPageStepSub, 0, 900, 360},
      {"to the start", Qt::Horizontal, QAbstractSlider::SliderToMinimum, 0, 0, 450},
      {"to the end", Qt::Horizontal, QAbstractSlider::SliderToMaximum, 0, 1800, 450},
      {"to the bottom", Qt::Vertical, QAbstractSlider::SliderToMaximum, 0, 900, 900},
      {"thumb to a quarter", Qt::Horizontal, QAbstractSlider::SliderMove, 3750, 450, 450},
      {"thumb to a fifteenth", Qt::Horizontal, QAbstractSlider::SliderMove, 1000, 120, 450},
      {"thumb near the start", Qt::Horizontal, QAbstractSlider::SliderMove, 500, 0, 450},
      {"thumb at its last place", Qt::Horizontal, QAbstractSlider::SliderMove, 14401, 1800, 450},
      {"vertical thumb", Qt::Vertical, QAbstractSlider::SliderMove, 3750, 900, 225},
  };
  for (const Case& c : cases) {
    window.SetViewport(900, 450);
    Redraw();
    QScrollBar* bar = c.bar == Qt::Horizontal ? horz : vert;
    if (c.action == QAbstractSlider::SliderMove) {
      bar->setSliderDown(true);
      bar->setSliderPosition(c.thumb);
      bar->setSliderDown(false);
    } else {
      bar->triggerAction(c.action);
    }
    EXPECT_NEAR(window.Viewport().X, c.viewportX, 1e-9) << c.what;
    EXPECT_NEAR(window.Viewport().Y, c.viewportY, 1e-9) << c.what;
    // The bar shows where the map went, not where Qt's own step would have put it.
    const double share =
        c.bar == Qt::Horizontal ? window.Viewport().X / 1800 : window.Viewport().Y / 900;
    EXPECT_EQ(bar->value(), std::min(14401L, std::lround(share * 15000))) << c.what;
  }
}

TEST_F(ScrollBarsWnd, ReleasingTheThumbRedrawsFullyAndReportsTheWholeMoveOnce) {
  const TGIS_Extent start = window.VisibleExtent();
  std::vector<TGIS_Extent> reported;
  window.OnAfterVisibleExtentChanged = [&](void*) { reported.push_back(window.VisibleExtent()); };
  const int paintsBefore = layer->paints;
  horz->setSliderDown(true);
  horz->setSliderPosition(5000);
  QApplication::processEvents();
  horz->setSliderPosition(10000);
  QApplication::processEvents();
  // While the thumb moves only the uncovered strips are drawn.
  EXPECT_EQ(layer->paints, paintsBefore);
  EXPECT_TRUE(reported.empty());
  horz->setSliderDown(false);
  QApplication::processEvents();
  EXPECT_EQ(layer->paints, paintsBefore + 1);
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_NEAR(reported[0].XMin - start.XMin, 1200 - 900, 1e-9);
}

TEST_F(ScrollBarsWnd, AnEmptyViewerIgnoresTheBars) {
  TGIS_ViewerWnd empty{nullptr};
  empty.SetScrollBars(ssBoth);
  const TGIS_Point viewport = empty.Viewport();
  BarOf(empty, Qt::Horizontal)->triggerAction(QAbstractSlider::SliderPageStepAdd);
  BarOf(empty, Qt::Vertical)->triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_TRUE(GisPointsEqual(empty.Viewport(), viewport));
}

TEST_F(ScrollBarsWnd, TheSetterMakesTheBarsItNamesAndKeepsTheMapInView) {
  struct Case {
    TScrollStyle style;
    bool horizontal, vertical;
  };
  const int thick = vert->width();
  const int high = horz->height();
  const Case cases[] = {{ssNone, false, false},
                        {ssVertical, false, true},
                        {ssHorizontal, true, false},
                        {ssBoth, true, true}};
  // The extent last chosen stays in view through all the changes.
  const TGIS_Extent visible{900, 450, 1100, 550};
  for (const Case& c : cases) {
    window.SetScrollBars(c.style);
    QApplication::processEvents();
    EXPECT_EQ(window.ScrollBars(), c.style);
    EXPECT_EQ(BarOf(window, Qt::Horizontal) != nullptr, c.horizontal) << c.style;
    EXPECT_EQ(BarOf(window, Qt::Vertical) != nullptr, c.vertical) << c.style;
    EXPECT_EQ(window.findChildren<QScrollBar*>().size(), qsizetype(c.horizontal + c.vertical));
    const int clientWidth = 200 + (c.vertical ? 0 : thick);
    const int clientHeight = 100 + (c.horizontal ? 0 : high);
    EXPECT_EQ(window.ClientWidth(), clientWidth) << c.style;
    EXPECT_EQ(window.ClientHeight(), clientHeight) << c.style;
    // As on a resize: the part of the map in view stays, centred, and the zoom adapts.
    const TGIS_Extent now = window.VisibleExtent();
    EXPECT_NEAR((now.XMin + now.XMax) / 2, (visible.XMin + visible.XMax) / 2, 1) << c.style;
    EXPECT_NEAR((now.YMin + now.YMax) / 2, (visible.YMin + visible.YMax) / 2, 1) << c.style;
    EXPECT_TRUE(now.XMin <= visible.XMin + 1e-6 && now.XMax >= visible.XMax - 1e-6 &&
                now.YMin <= visible.YMin + 1e-6 && now.YMax >= visible.YMax - 1e-6)
        << c.style;
    EXPECT_NEAR(window.Zoom(),
                std::min(clientWidth / (visible.XMax - visible.XMin),
                         clientHeight / (visible.YMax - visible.YMin)),
                1e-9)
        << c.style;
    window.repaint();
    EXPECT_EQ(window.WindowPicture().Width(), clientWidth) << c.style;
    EXPECT_EQ(window.WindowPicture().Height(), clientHeight) << c.style;
  }
  // The same style again changes nothing.
  QScrollBar* kept = BarOf(window, Qt::Horizontal);
  const double zoom = window.Zoom();
  window.SetScrollBars(ssBoth);
  EXPECT_EQ(BarOf(window, Qt::Horizontal), kept);
  EXPECT_DOUBLE_EQ(window.Zoom(), zoom);
}

TEST_F(ScrollBarsWnd, TheWheelOverABarTurnsAsOverTheMap) {
  QPoint at;
  window.OnMouseWheel = [&](void*, Qt::KeyboardModifiers, int, QPoint _at, bool& _handled) {
    at = _at;
    _handled = true;
  };
  const double viewportX = window.Viewport().X;
  QWheelEvent wheel(QPointF(10, 3), horz->mapToGlobal(QPointF(10, 3)), QPoint(), QPoint(0, -120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(horz, &wheel);
  EXPECT_EQ(at, QPoint(10, 103));
  EXPECT_DOUBLE_EQ(window.Viewport().X, viewportX);
}

}  // namespace
