/*
 * Keeps the viewer's drawing devices, one per purpose, and decides which of them the drawing code
 * gets. EnsureDevices builds them for the requested GDI type, and DeviceOf maps a device kind to
 * one of them, so code that draws through Canvas() is redirected just by changing FDevice. The
 * lock methods rely on this: they switch FDevice to the transparent, label or chart device and
 * return a value that the matching unlock call needs to switch back. PrepareCache and PostCache
 * bracket the use of the label and chart devices.
 */
#include <cmath>
#include <mutex>

#include "drawing/gdi32_device.h"
#include "drawing/gdi_factory.h"
#include "drawing/gdiplus_device.h"
#include "drawing/gis_metafile.h"
#include "viewer/viewer.h"

namespace {

// Also the handle LockTransparent returns when it has substituted no device.
constexpr int32_t kOpaque = 100;
constexpr uint32_t kPatternColor = 0xFFFFFF;

// Both back ends are installed on first use unless the program installed its own makers before;
// the antialiased one is the one every viewer can fall back on.
void InstallBackEnds() {
  static std::once_flag once;
  std::call_once(once, [] {
    // A maker counts as installed when it yields a device; the trial device is discarded at once.
    if (!GisCreateGDIUnbound(gisGDIPLUS)) GisRegisterGdiBackEnd(gisGDIPLUS, TGIS_GDIPlus::BackEnd());
    if (!GisCreateGDIUnbound(gisGDI32)) GisRegisterGdiBackEnd(gisGDI32, TGIS_GDI32::BackEnd());
  });
}

bool IsGhostOrBitmap(TGIS_Device _device) {
  return _device == gisDeviceGhost || _device == gisDeviceBitmap;
}

}  // namespace

void TGIS_Viewer::EnsureDevices() {
  InstallBackEnds();
  // FDevicesType holds the type that was asked for, not the one in use, so a fallback to the
  // antialiased back end does not rebuild the devices on each call.
  if (FGhostDevice && FDevicesType == FGdiType) return;
  // A type whose back end is not installed draws through the antialiased one.
  const TGIS_GdiType type = GisCreateGDIUnbound(FGdiType) ? FGdiType : gisGDIPLUS;
  FBackEndType = type;
  FWindowDevice = GisCreateGDI(type, &FWindowPicture->GetCanvas());
  FGhostDevice = GisCreateGDIWithBitmap(type);
  FGhostLabelDevice = GisCreateGDIUnbound(type);
  FGhostChartDevice = GisCreateGDIUnbound(type);
  FTransparentDevice = GisCreateGDIUnbound(type);
  FDevicesType = FGdiType;
  // The caller's bitmap and metafile are drawn on through the new back end too.
  if (FDeviceBitmap) FDeviceBitmap = GisCreateGDI(type, FDeviceBitmap->GetBitmap());
  if (FDeviceMetafile != nullptr) RenewMetafileDevice();
}

void TGIS_Viewer::RenewMetafileDevice() {
  // The old device was made for the canvas that CreateCanvas renews, so it goes first.
  FDeviceMetafileGDI.reset();
  FDeviceMetafile->CreateCanvas(nullptr);
  // A metafile that holds no recording has no canvas to draw on.
  if (FDeviceMetafile->Canvas() != nullptr)
    FDeviceMetafileGDI = GisCreateGDI(FBackEndType, FDeviceMetafile);
}

TBitmap* TGIS_Viewer::DeviceGhost() {
  EnsureDevices();
  return FGhostDevice->GetBitmap();
}

TBitmap* TGIS_Viewer::GetBitmap() const {
  return FDeviceBitmap ? FDeviceBitmap->GetBitmap() : nullptr;
}

void TGIS_Viewer::SetBitmap(TBitmap* _bitmap) {
  if (InPaint()) return;
  // Dropped before EnsureDevices, which would otherwise bind the old bitmap to a new back end when
  // the type has changed.
  FDeviceBitmap.reset();
  if (_bitmap == nullptr) return;
  EnsureDevices();
  FDeviceBitmap = GisCreateGDI(FBackEndType, _bitmap);
}

TGIS_GDI* TGIS_Viewer::DeviceOf(TGIS_Device _device) const {
  switch (_device) {
    case gisDeviceWindow:
      return FWindowDevice.get();
    case gisDeviceGhost:
      return FGhostDevice.get();
    case gisDeviceGhostLabel:
      return FGhostLabelDevice.get();
    case gisDeviceGhostChart:
      return FGhostChartDevice.get();
    case gisDeviceTransparent:
      return FTransparentDevice.get();
    case gisDeviceDC:
      return FDCCanvas;
    case gisDeviceBitmap:
      return FDeviceBitmap.get();
    case gisDeviceMetafile:
      return FDeviceMetafileGDI.get();
    case gisDeviceBigImage:
      // The writer has no device: callers get the first device that exists.
      if (FWindowDevice) return FWindowDevice.get();
      if (FDeviceBitmap) return FDeviceBitmap.get();
      return FDeviceMetafile != nullptr ? FDeviceMetafileGDI.get() : nullptr;
    default:
      return nullptr;
  }
}

TGIS_GDI* TGIS_Viewer::Canvas() const { return DeviceOf(FDevice); }

TCanvas* TGIS_Viewer::VclCanvas() const {
  // Window and metafile canvases come from their owners, so they can be had before EnsureDevices
  // has made a device for them.
  if (FDevice == gisDeviceWindow) return &FWindowPicture->GetCanvas();
  if (FDevice == gisDeviceMetafile) return FDeviceMetafile ? FDeviceMetafile->Canvas() : nullptr;
  TGIS_GDI* device = Canvas();
  return device ? device->Canvas() : nullptr;
}

bool TGIS_Viewer::AssignCanvasEx() {
  EnsureDevices();
  // Renewed only outside a paint, so that a paint under way keeps the canvas it has been drawing
  // on.
  if (FDevice == gisDeviceMetafile && FDeviceMetafile != nullptr && !InPaint())
    RenewMetafileDevice();
  TGIS_GDI* device = Canvas();
  return device != nullptr && device->AssignCanvasEx();
}

void TGIS_Viewer::ReleaseCanvas(bool _assigned) {
  if (TGIS_GDI* device = Canvas()) device->ReleaseCanvas(_assigned);
}

int32_t TGIS_Viewer::LockTransparent(int32_t _factorA, int32_t _factorB) {
  // Both factors are packed into one number: 50 and 0 give 50, 50 and 2 give 562, and 100 and 0
  // give 100, which is kOpaque.
  const int32_t handle = _factorA + _factorB * 256;
  if (handle == kOpaque || !IsGhostOrBitmap(FDevice)) return kOpaque;
  // Looked up before FDevice changes; afterwards Canvas() would return the transparent device
  // itself.
  TGIS_GDI* target = DeviceOf(FDevice);
  if (target == nullptr || !FTransparentDevice) return kOpaque;
  FDeviceNonTransparent = FDevice;
  FDevice = gisDeviceTransparent;
  FTransparentDevice->LockTransparent(target, _factorA, _factorB, FColor);
  return handle;
}

void TGIS_Viewer::UnlockTransparent(int32_t _handle) {
  if (_handle == kOpaque) return;
  const TGIS_Device substituted =
      FDeviceNonTransparent == gisDeviceBitmap ? gisDeviceBitmap : gisDeviceGhost;
  FTransparentDevice->UnlockTransparent(DeviceOf(substituted));
  FDevice = FDeviceNonTransparent;
}

// Returns 1 when the label and chart caches were prepared and 0 when they were not; PostCache
// takes this number and does nothing for 0.
int32_t TGIS_Viewer::PrepareCache() {
  if (!IsGhostOrBitmap(FDevice) || FDeviceOld == gisDeviceDC || FDeviceOld == gisDeviceBigImage)
    return 0;
  TGIS_GDI* target = DeviceOf(FDevice);
  if (target == nullptr) return 0;
  FGhostLabelDevice->PrepareCache(target);
  FGhostChartDevice->PrepareCache(target);
  return 1;
}

void TGIS_Viewer::PostCache(int32_t _handle) {
  if (_handle == 0) return;
  TGIS_GDI* target = DeviceOf(FDevice);
  // Charts first, so that labels end on top of them.
  FGhostChartDevice->PostCache(target);
  FGhostLabelDevice->PostCache(target);
}

// Returns the device that was current before, which the caller hands to UnlockCache.
TGIS_Device TGIS_Viewer::LockCacheLabel() {
  const TGIS_Device present = FDevice;
  FDevice = gisDeviceGhostLabel;
  FGhostLabelDevice->LockCache(FGhostDevice.get());
  return present;
}

TGIS_Device TGIS_Viewer::LockCacheChart() {
  const TGIS_Device present = FDevice;
  FDevice = gisDeviceGhostChart;
  FGhostChartDevice->LockCache(FGhostDevice.get());
  return present;
}

void TGIS_Viewer::UnlockCache(TGIS_Device _device) {
  // An unknown device set in the meantime stays; it is not overwritten with the saved one.
  if (FDevice != gisDeviceUnknown) FDevice = _device;
}

void TGIS_Viewer::InitSelection() {
  if (TGIS_GDI* device = Canvas())
    device->InitSelection(FSelectionColor, FSelectionPattern.get(), FSelectionOutlineOnly, FDevice);
}

void TGIS_Viewer::DrawSelection() {
  // Held for the whole method: Canvas() may return the transparent device during the lock, but
  // ResetSelection must reach the device whose selection was finished.
  TGIS_GDI* device = Canvas();
  if (device == nullptr) return;
  device->FinishSelection();
  if (device->DrawSelection() || device->DrawSelectionEx()) {
    const int32_t handle = LockTransparent(FSelectionTransparency, 0);
    // The transparent device now takes the fill when it substitutes.
    TGIS_GDI* target = Canvas();
    if (FSelectionColor == kPatternColor && FSelectionPattern) {
      const int w = FSelectionPattern->Width();
      const int g = FSelectionPattern->Height();
      // A pattern narrower or lower than 2 pixels fills nothing.
      if (w >= 2 && g >= 2) {
        // Anchored to the map, so the pattern moves with it when the view pans.
        const TGIS_Extent visible = VisibleExtent();
        const TGIS_Point p = MapToScreenEx({visible.XMin, visible.YMax});
        // The position of the map corner within one pattern tile: with w = 8 and p.X = 21.5, 16 is
        // taken off and ox becomes 5. The remainder keeps the sign of p.X, so ox can be negative.
        const int ox = static_cast<int>(std::trunc(p.X - std::trunc(p.X / w) * w));
        const int oy = static_cast<int>(std::lround(p.Y - std::trunc(p.Y / g) * g));
        target->FillSelection(FSelectionPattern.get(), TRect{ox, oy, ClientWidth(), ClientHeight()},
                              FCachedPaint);
      }
    } else {
      target->FillSelection(FSelectionColor);
    }
    UnlockTransparent(handle);
  }
  device->ResetSelection();
}

void TGIS_Viewer::StretchGhostToCanvas(const TRect& _rect) {
  EnsureDevices();
  TGIS_GDI* device = Canvas();
  if (device == nullptr) return;
  const bool assigned = device->AssignCanvasEx();
  // Gives the canvas back also when the stretch throws.
  struct Release {
    TGIS_GDI* device;
    bool assigned;
    ~Release() { device->ReleaseCanvas(assigned); }
  } release{device, assigned};
  device->StretchDrawOnCanvas(_rect, FGhostDevice->InternalBitmap(), FColor);
}

void TGIS_Viewer::CopyGhostToWindow(const TRect& _rect) {
  // Creates no devices itself, so it does nothing until EnsureDevices has run.
  if (!FWindowDevice || !FGhostDevice) return;
  // The ghost keeps drawing afterwards: the copy must leave its canvas bound.
  FWindowDevice->DrawCache(_rect, FGhostDevice.get(), _rect, false, FColor);
  if (WindowExists()) InvalidateWindow(&_rect, false);
}
