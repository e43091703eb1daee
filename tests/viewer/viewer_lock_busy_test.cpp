/*
 * Checks how the viewer gathers repaint requests while locked, and how nested busy levels drive
 * the events, the abort flag, the cursor and the refresh during a long paint. The test viewer
 * replaces the clock and the Escape key with plain fields, so time passes only when a test moves
 * `tick`, and limits can be hit to the millisecond. Repaint requests are counted instead of
 * reaching a window. Each lock or busy level has to be undone by its own call, and the tests also
 * cover one call too many.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/exception.h"
#include "tests/viewer/test_layer.h"

TEST(ViewerLock, NestedLocksRepaintTheUnionOnceAtTheLastUnlock) {
  TestViewer viewer;
  viewer.AddLayer("a", {0, 0, 100, 100});
  viewer.SetRestrictedDrag(false);
  viewer.SetZoom(1);
  viewer.SetViewport(0, 0);
  viewer.Lock();
  viewer.Lock();
  viewer.InvalidateExtent({10, 10, 20, 20}, false);
  viewer.InvalidateExtent({30, 30, 40, 40}, false);
  // The baseline is taken after the invalidations, so the checks below see only what the unlocks
  // add.
  const int requestsWhileLocked = viewer.windowInvalidations;
  viewer.Unlock();
  EXPECT_TRUE(viewer.IsLocked());
  EXPECT_EQ(viewer.windowInvalidations, requestsWhileLocked);
  viewer.Unlock();
  EXPECT_FALSE(viewer.IsLocked());
  ASSERT_EQ(viewer.windowInvalidations, requestsWhileLocked + 1);
  // The union (10, 10, 40, 40) on screen, grown by 52 pixels.
  ASSERT_TRUE(viewer.lastInvalidated.has_value());
  // At zoom 1 with the viewport at the origin, y counts down from the layer's top at 100: map y 40
  // becomes 60 and y 10 becomes 90. With the margin the rectangle is (-42, 8, 92, 142).
  EXPECT_EQ(*viewer.lastInvalidated, (TRect{10 - 52, 60 - 52, 40 + 52, 90 + 52}));
  // One unlock too many: the level stays at 0 instead of going negative, and nothing is repainted.
  viewer.Unlock();
  EXPECT_EQ(viewer.LockLevel(), 0);
  EXPECT_EQ(viewer.windowInvalidations, requestsWhileLocked + 1);
}

TEST(ViewerLock, SilentUnlockDropsWhatWasCollected) {
  TestViewer viewer;
  viewer.AddLayer("a", {0, 0, 100, 100});
  viewer.Lock();
  viewer.InvalidateExtent({10, 10, 20, 20}, false);
  const int requests = viewer.windowInvalidations;
  viewer.UnlockSilent();
  // A second, ordinary lock would repaint anything the silent unlock had left behind.
  viewer.Lock();
  viewer.Unlock();
  EXPECT_EQ(viewer.windowInvalidations, requests);
}

TEST(ViewerLock, OffScreenDevicesCollectNothing) {
  TestViewer viewer;
  viewer.AddLayer("a", {0, 0, 100, 100});
  viewer.SetDevice(gisDeviceBitmap);
  viewer.Lock();
  viewer.InvalidateExtent({10, 10, 20, 20}, true);
  // The window is the device again before the unlock, so a missing repaint shows that nothing was
  // collected, not that the unlock was ignored off screen.
  viewer.SetDevice(gisDeviceWindow);
  viewer.Unlock();
  EXPECT_EQ(viewer.windowInvalidations, 0);
}

namespace {

// A level starts with (0, -1) and ends with (-1, -1).
struct BusyCall {
  int32_t pos;
  int32_t end;
};

}  // namespace

TEST(ViewerBusy, LevelsTextsAndEvents) {
  TestViewer viewer;
  std::vector<BusyCall> calls;
  viewer.OnBusy = [&](void*, int32_t _pos, int32_t _end, bool&) { calls.push_back({_pos, _end}); };

  viewer.BusyPrepare(nullptr, "");
  EXPECT_EQ(viewer.BusyText(), "Busy");
  // A text starting with "$" here selects a mode for its level and is not shown. The mode reported
  // is that of the innermost level.
  viewer.BusyPrepare(nullptr, "$NOEVENTS");
  EXPECT_EQ(viewer.BusyText(), "");
  EXPECT_EQ(viewer.GetBusyMode(), 1);
  viewer.BusyPrepare(nullptr, "$NOHOURGLASS");
  EXPECT_EQ(viewer.GetBusyMode(), 2);
  viewer.BusyPrepare(nullptr, "Reading");
  EXPECT_EQ(viewer.BusyText(), "Reading");
  EXPECT_EQ(viewer.BusyLevel(), 4);
  ASSERT_EQ(calls.size(), 2u);  // only the levels of mode 0
  EXPECT_EQ(calls[1].pos, 0);
  EXPECT_EQ(calls[1].end, -1);

  for (int i = 0; i < 4; ++i) viewer.BusyRelease(nullptr);
  EXPECT_FALSE(viewer.IsBusy());
  // Four releases add just two calls, for the outermost and innermost levels, which are the ones
  // of mode 0.
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls.back().pos, -1);
  EXPECT_EQ(calls.back().end, -1);
}

TEST(ViewerBusy, CallsWithoutALevelRaise) {
  TestViewer viewer;
  bool abort = false;
  for (const auto& [name, call] : std::vector<std::pair<std::string, std::function<void()>>>{
           {"BusyRelease", [&] { viewer.BusyRelease(nullptr); }},
           {"BusyShake", [&] { viewer.BusyShake(nullptr, 1, 2, abort); }},
           {"HourglassRelease", [&] { viewer.HourglassRelease(); }}}) {
    try {
      call();
      ADD_FAILURE() << name << " did not raise";
    } catch (const EGIS_Exception& e) {
      EXPECT_EQ(std::string(e.what()),
                "0006 Improper call of the method (bad parameters?) " + name);
    }
  }
  // The refused calls must leave the level at 0, or the next busy work would start from a wrong
  // depth.
  EXPECT_EQ(viewer.BusyLevel(), 0);
}

TEST(ViewerBusy, AbortComesFromTheHandlerOrFromAnInterrupt) {
  TestViewer viewer;
  viewer.OnBusy = [](void*, int32_t, int32_t, bool& _abort) { _abort = true; };
  viewer.BusyPrepare(nullptr, "work");
  bool abort = false;
  viewer.BusyShake(nullptr, 5, 10, abort);
  EXPECT_TRUE(abort);
  viewer.BusyRelease(nullptr);

  viewer.OnBusy = nullptr;
  viewer.Interrupt();  // outside any hourglass: no effect
  viewer.BusyPrepare(nullptr, "work");
  viewer.BusyShake(nullptr, 5, 10, abort);
  // `abort` is still true from the handler above, so this passes only if BusyShake writes the flag
  // afresh.
  EXPECT_FALSE(abort);
  viewer.Interrupt();
  viewer.BusyShake(nullptr, 6, 10, abort);
  EXPECT_TRUE(abort);
  viewer.BusyRelease(nullptr);
  viewer.BusyPrepare(nullptr, "work");
  viewer.BusyShake(nullptr, 1, 10, abort);
  EXPECT_FALSE(abort);  // the interruption ended with the work it interrupted
  viewer.BusyRelease(nullptr);
}

TEST(ViewerBusy, HourglassAfterHalfASecondAndEscapeAfterTheRefreshPeriod) {
  TestViewer viewer;
  viewer.BusyPrepare(nullptr, "$NOEVENTS");
  viewer.tick += 500;
  // Exactly 500 ms is not yet enough; the cursor changes at 501.
  EXPECT_FALSE(viewer.HourglassShake());
  EXPECT_EQ(viewer.ScreenCursor(), 0);
  viewer.tick += 1;
  viewer.HourglassShake();
  EXPECT_EQ(viewer.ScreenCursor(), -11);

  viewer.escPressed = true;
  EXPECT_FALSE(viewer.HourglassShake());  // the key queue is polled only every 2.5 s
  viewer.tick += 2500;
  EXPECT_TRUE(viewer.HourglassShake());
  viewer.BusyRelease(nullptr);
  EXPECT_EQ(viewer.ScreenCursor(), 0);

  viewer.SetInterruptByEsc(false);
  viewer.BusyPrepare(nullptr, "");
  // Escape is still held down from above, yet it no longer interrupts.
  EXPECT_FALSE(viewer.HourglassShakeEx());
  viewer.BusyRelease(nullptr);

  // The tick counter may wrap.
  viewer.tick = 0xFFFFFF00u;
  viewer.BusyPrepare(nullptr, "$NOHOURGLASS");
  viewer.BusyPrepare(nullptr, "$NOEVENTS");
  // From 0xFFFFFF00 to 0x200 is 0x300, or 768 ms, in unsigned arithmetic, so the half second has
  // passed although the counter is now smaller.
  viewer.tick = 0x200;
  viewer.HourglassShake();
  EXPECT_EQ(viewer.ScreenCursor(), -11);
}

namespace {

// A viewer in the middle of a cached paint, which records what the refresh copies.
class PaintingViewer : public TestViewer {
 public:
  // Sets up the state inside a paint: the cache is the present device and the window the one to
  // return to.
  PaintingViewer() {
    FInPaint = 1;
    FDevice = gisDeviceGhost;
    FDeviceOld = gisDeviceWindow;
  }
  std::vector<TGIS_Device> copiedOn;

 protected:
  void CopyGhostToWindow(const TRect& _rect) override {
    // Notes the device at the moment of the copy, as it is switched back before the test can look.
    copiedOn.push_back(Device());
    EXPECT_EQ(_rect, (TRect{0, 0, 400, 400}));
  }
};

}  // namespace

TEST(ViewerBusy, LongPaintShowsWhatIsDrawnSoFar) {
  PaintingViewer viewer;
  viewer.BusyPrepare(nullptr, "$NOEVENTS");
  viewer.tick += 2500;
  viewer.HourglassShake();
  // As with the cursor, the limit itself does not count: nothing is copied at 2500 ms, and the
  // copy comes at 2501.
  EXPECT_TRUE(viewer.copiedOn.empty());
  viewer.tick += 1;
  viewer.HourglassShake();
  // Copied while the window is the device, which then is the cache again.
  EXPECT_EQ(viewer.copiedOn, std::vector<TGIS_Device>{gisDeviceWindow});
  EXPECT_EQ(viewer.Device(), gisDeviceGhost);
  viewer.SetCachedPaint(false);
  viewer.HourglassShakeEx();
  // Still the one copy from before: without cached painting there is no cache to show.
  EXPECT_EQ(viewer.copiedOn.size(), 1u);
  viewer.BusyRelease(nullptr);
}
