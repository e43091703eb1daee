/*
 * Counts nested locks and nested busy operations. While the viewer is locked, CollectExtent merges
 * the areas to redraw, and the last Unlock passes them on in one call. Busy operations form a
 * stack whose top entry decides whether events and the hourglass are used, so each BusyPrepare
 * needs its BusyRelease. The hourglass keeps its own counter and one shared state, through which
 * Interrupt reaches the running work at its next BusyShake.
 */
#include <algorithm>

#include "foundation/exception.h"
#include "foundation/resource_text.h"
#include "viewer/viewer.h"

namespace {

// Busy modes: events and hourglass, hourglass only, neither.
constexpr int32_t kBusyModeFull = 0;
constexpr int32_t kBusyModeNoEvents = 1;
constexpr int32_t kBusyModeSilent = 2;

constexpr int32_t kHourglassCursor = -11;
constexpr uint32_t kHourglassDelay = 500;
constexpr uint32_t kRefreshDelay = 2500;

[[noreturn]] void RaiseBadCall(const char* _operation) {
  throw EGIS_Exception(GisResourceText(GIS_RS_ERR_BAD_CALL), _operation, 0);
}

}  // namespace

void TGIS_Viewer::Lock() { ++FLocked.Level; }

// The level stops at 0, so a surplus call does not upset later locking. With Lock called twice,
// only the second Unlock redraws.
void TGIS_Viewer::Unlock() {
  FLocked.Level = std::max(FLocked.Level - 1, 0);
  if (FLocked.Level != 0 || !FLocked.Modified) return;
  InvalidateExtent(FLocked.Extent, FLocked.Mode);
  FLocked.Modified = false;
}

// Drops the collected area instead of redrawing it, but only when the outermost lock ends.
void TGIS_Viewer::UnlockSilent() {
  FLocked.Level = std::max(FLocked.Level - 1, 0);
  if (FLocked.Level == 0) FLocked.Modified = false;
}

void TGIS_Viewer::CollectExtent(const TGIS_Extent& _extent, bool _full) {
  if (!IsLocked()) return;
  if (FLocked.Modified) {
    FLocked.Extent = GisExtentUnion(FLocked.Extent, _extent);
    // One full request makes the merged one full.
    FLocked.Mode = FLocked.Mode || _full;
  } else {
    FLocked.Extent = _extent;
    FLocked.Mode = _full;
  }
  FLocked.Modified = true;
}

// The texts "$NOEVENTS" and "$NOHOURGLASS" select a mode and are not shown; an empty text is
// replaced by the default one.
void TGIS_Viewer::BusyPrepare(void* _sender, const std::string& _text) {
  int32_t mode = kBusyModeFull;
  std::string text = _text;
  if (_text.empty()) {
    text = GisResourceText(GIS_RS_BUSY_DEFAULT);
  } else if (_text == "$NOEVENTS") {
    text.clear();
    mode = kBusyModeNoEvents;
  } else if (_text == "$NOHOURGLASS") {
    text.clear();
    mode = kBusyModeSilent;
  }
  FBusyText.emplace_back(text, mode);
  if (mode < kBusyModeSilent) HourglassPrepare();
  if (mode == kBusyModeFull && OnBusy) {
    bool abort = false;
    OnBusy(_sender, 0, -1, abort);
  }
}

void TGIS_Viewer::BusyShake(void* _sender, int64_t _pos, int64_t _end, bool& _abort) {
  if (FBusyText.empty()) RaiseBadCall("BusyShake");
  const int32_t mode = FBusyText.back().second;
  // With a handler in full mode, the handler alone decides on _abort and this result is unused;
  // otherwise _abort is overwritten with it.
  const bool interrupted = mode < kBusyModeSilent ? HourglassShake() : false;
  if (mode == kBusyModeFull && OnBusy)
    OnBusy(_sender, static_cast<int32_t>(_pos), static_cast<int32_t>(_end), _abort);
  else
    _abort = interrupted;
}

void TGIS_Viewer::BusyRelease(void* /*_sender*/) {
  if (FBusyText.empty()) RaiseBadCall("BusyRelease");
  const int32_t mode = FBusyText.back().second;
  if (mode < kBusyModeSilent) HourglassRelease();
  if (mode == kBusyModeFull && OnBusy) {
    bool abort = false;
    OnBusy(this, -1, -1, abort);
  }
  // Popped last, so the handler above can still read the text and mode of the ending operation.
  FBusyText.pop_back();
}

int32_t TGIS_Viewer::GetBusyMode() const {
  return FBusyText.empty() ? kBusyModeFull : FBusyText.back().second;
}

std::string TGIS_Viewer::BusyText() const {
  return FBusyText.empty() ? std::string() : FBusyText.back().first;
}

void TGIS_Viewer::HourglassPrepare() {
  // Only the outermost call saves the cursor and clears an old interruption; nested ones just
  // count.
  if (hourglassState.Lock == 0) {
    hourglassState.HasWindow = HasTopLevelWindow();
    hourglassState.Cursor = ScreenCursor();
    hourglassState.Tick = TickCount();
    hourglassState.EscTick = hourglassState.Tick;
    hourglassState.Changed = false;
    hourglassState.Interrupted = false;
  }
  ++hourglassState.Lock;
}

void TGIS_Viewer::HourglassRelease() {
  if (hourglassState.Lock == 0) RaiseBadCall("HourglassRelease");
  --hourglassState.Lock;
  if (hourglassState.Lock != 0) return;
  SetScreenCursor(hourglassState.Cursor);
  hourglassState.Changed = false;
  hourglassState.Interrupted = false;
  hourglassState.HasWindow = false;
}

bool TGIS_Viewer::HourglassShake() {
  HourglassState& state = hourglassState;
  const uint32_t now = TickCount();
  // Unsigned differences: the tick counter may wrap.
  if (!state.Changed && state.Lock > 0 && now - state.Tick > kHourglassDelay) {
    SetScreenCursor(kHourglassCursor);
    state.Tick = now;
  }
  if (state.Lock > 0 && now - state.EscTick > kRefreshDelay) {
    // During a long cached window paint, the unfinished cache is shown now and then. The clip is
    // taken while the cache is still the device, which is switched only for the copy.
    if (FInPaint >= 1 && FCachedPaint && !FOldCachedPaint && FDeviceOld != gisDeviceDC &&
        FDeviceOld != gisDeviceBigImage && FDevice == gisDeviceGhost) {
      const TRect rect = GetClipRect(true);
      const TGIS_Device device = FDevice;
      FDevice = FDeviceOld;
      CopyGhostToWindow(rect);
      FDevice = device;
    }
    state.EscTick = now;
    if (FInterruptByEsc && state.HasWindow && PollEscapeKey()) Interrupt();
  }
  return state.Interrupted;
}

bool TGIS_Viewer::HourglassShakeEx() {
  // Makes the refresh interval look elapsed, so the refresh and the Escape test need not wait for
  // it.
  hourglassState.EscTick = 0;
  return HourglassShake();
}

// Ignored while no hourglass is active, so it cannot cancel work that starts later.
void TGIS_Viewer::Interrupt() {
  if (hourglassState.Lock > 0) hourglassState.Interrupted = true;
}
