// The viewer window's frame: a new window has the sunken edge; the frame takes its room from the
// map, the map is painted inside it, and the mouse and the bars count from the client area's
// corner.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>
#include <memory>

#include "tests/viewer_window/filled_layer.h"
#include "viewer/window/viewer_wnd.h"

namespace {

TEST(ViewerWndBorder, ANewWindowHasTheSunkenEdge) {
  TGIS_ViewerWnd window{nullptr};
  EXPECT_EQ(window.BorderStyle(), bsSingle);
  EXPECT_TRUE(window.Ctl3D());
}

TEST(ViewerWndBorder, TheFrameTakesItsRoomFromTheMap) {
  const struct {
    TBorderStyle style;
    bool ctl3D;
    int width;  // of the frame on each side
  } kCases[] = {{bsSingle, true, 2}, {bsSingle, false, 1}, {bsNone, true, 0}, {bsNone, false, 0}};
  const QRgb mapColour = qRgb(255, 0, 0);
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "style " << c.style << ", Ctl3D " << c.ctl3D);
    TGIS_ViewerWnd window{nullptr};
    window.SetCtl3D(c.ctl3D);
    window.SetBorderStyle(c.style);
    window.resize(200, 100);
    window.Add(std::make_unique<FilledLayer>("map", TGIS_Extent{0, 0, 2000, 1000}));
    window.show();
    QApplication::processEvents();
    window.SetVisibleExtent({500, 250, 1500, 750});
    EXPECT_EQ(window.ClientWidth(), 200 - 2 * c.width);
    EXPECT_EQ(window.ClientHeight(), 100 - 2 * c.width);

    // The map fills the client area and stops at the frame.
    window.Update();
    const QImage shown = window.grab().toImage();
    const int b = c.width;
    for (const QPoint inside : {QPoint(b, b), QPoint(199 - b, 99 - b), QPoint(100, 50)})
      EXPECT_EQ(shown.pixel(inside), mapColour) << inside.x() << ", " << inside.y();
    for (int i = 0; i < b; ++i)
      for (const QPoint edge :
           {QPoint(i, 50), QPoint(199 - i, 50), QPoint(100, i), QPoint(100, 99 - i)})
        EXPECT_NE(shown.pixel(edge), mapColour) << edge.x() << ", " << edge.y();

    // A click inside the frame is reported at the client area's point.
    QPoint reported(-1, -1);
    window.OnMouseDown = [&](void*, Qt::MouseButton, Qt::KeyboardModifiers, int _x, int _y) {
      reported = {_x, _y};
    };
    const QPointF at(b + 10, b + 5);
    QMouseEvent press(QEvent::MouseButtonPress, at, window.mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &press);
    EXPECT_EQ(reported, QPoint(10, 5));

    // The bars lie inside the frame, along the client area.
    window.SetScrollBars(ssBoth);
    const QRect client(b, b, window.ClientWidth(), window.ClientHeight());
    for (const QScrollBar* bar : window.findChildren<QScrollBar*>()) {
      const QRect place = bar->geometry();
      EXPECT_TRUE(QRect(b, b, 200 - 2 * b, 100 - 2 * b).contains(place)) << bar->orientation();
      EXPECT_FALSE(place.intersects(client)) << bar->orientation();
    }
  }
}

TEST(ViewerWndBorder, ChangingTheFrameKeepsTheMapInView) {
  TGIS_ViewerWnd window{nullptr};
  window.resize(200, 100);
  window.Add(std::make_unique<FilledLayer>("map", TGIS_Extent{0, 0, 2000, 1000}));
  window.show();
  QApplication::processEvents();
  window.SetVisibleExtent({500, 250, 1500, 750});
  const TGIS_Point centre = GisExtentCenter(window.VisibleExtent());
  const double zoom = window.Zoom();
  window.SetBorderStyle(bsNone);
  EXPECT_EQ(window.ClientWidth(), 200);
  EXPECT_NEAR(GisExtentCenter(window.VisibleExtent()).X, centre.X, 1e-6 * 2000);
  EXPECT_NEAR(GisExtentCenter(window.VisibleExtent()).Y, centre.Y, 1e-6 * 2000);
  EXPECT_GT(window.Zoom(), zoom * 0.9);
}

}  // namespace
