// The window's 3D view where no OpenGL context starts (these tests run so): it says it cannot
// start, and switching it on raises without changing the window.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "foundation/exception.h"
#include "tests/viewer_window/filled_layer.h"
#include "viewer/viewer_subscribe.h"
#include "viewer/window/viewer_wnd.h"

namespace {

class Observer : public IGIS_Subscribe {
 public:
  void SubscribedEvent(TGIS_Viewer*, int32_t _event, void*) override { events.push_back(_event); }
  std::vector<int32_t> events;
};

TEST(ViewerWnd3D, WithoutOpenGLTheViewIsNotCapableAndStaysOff) {
  TGIS_ViewerWnd window(nullptr);
  window.resize(200, 100);
  window.Add(std::make_unique<FilledLayer>("map", TGIS_Extent{0, 0, 2000, 1000}));
  window.FullExtent();
  window.SetMode(gisZoom);
  const TGIS_Extent before = window.VisibleExtent();
  Observer observer;
  window.Subscribe(&observer);
  EXPECT_FALSE(window.View3DCapable());
  try {
    window.SetView3D(true);
    ADD_FAILURE() << "no error";
  } catch (const EGIS_Exception& error) {
    EXPECT_EQ(error.ErrNo(), 300);
  }
  EXPECT_FALSE(window.View3D());
  EXPECT_EQ(window.Viewer3D(), nullptr);
  EXPECT_TRUE(observer.events.empty());
  EXPECT_EQ(window.Mode(), gisZoom);
  EXPECT_TRUE(GisExtentsEqual(window.VisibleExtent(), before));
  window.SetView3D(false);  // already off: nothing
  EXPECT_TRUE(observer.events.empty());
  window.UnSubscribe(&observer);
}

}  // namespace
