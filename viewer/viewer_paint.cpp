#include <cmath>

#include "drawing/gis_brush.h"
#include "drawing/gis_font.h"
#include "viewer/layers/layer_abstract.h"
#include "viewer/paint_exception.h"
#include "viewer/viewer.h"

void TGIS_Viewer::Update() {
  FLabelsReg->Reset();
  InvalidateExtent(VisibleExtent(), true);
  RepaintWindow();
  if (OnAfterUpdate) OnAfterUpdate(this);
}

void TGIS_Viewer::BeforePaint(TGIS_GDI* _device) {
  // The export's writer has no canvas: the handler gets the viewer's, bound for the call.
  if (FDevice != gisDeviceBigImage || _device == nullptr) {
    OnBeforePaint(this);
    return;
  }
  struct Release {
    TGIS_GDI* device;
    bool assigned;
    ~Release() { device->ReleaseCanvas(assigned); }
  } release{_device, _device->AssignCanvasEx()};
  OnBeforePaint(this);
}

void TGIS_Viewer::PaintMinimum() {
  if (FInPaint > 0 || IsBusy()) return;
  FInIncrementalPaint = true;
  PaintFull();
}

void TGIS_Viewer::PaintFull() {
  if (FInPaint >= 1) return;
  fullDrawExtent = VisibleExtent();
  if (FFullPaint && !FInIncrementalPaint) FLabelsReg->Reset();
  if (ClientWidth() <= 0 || ClientHeight() <= 0) {
    // A minimal paint that drew nothing must not turn the next paint into a minimal one.
    FInIncrementalPaint = false;
    return;
  }

  if (OnZoomChange && lastPaint.Zoom != FZoom) OnZoomChange(this);
  if (OnVisibleExtentChange && !GisExtentsEqual(fullDrawExtent, lastPaint.VisibleExtent))
    OnVisibleExtentChange(this);
  lastPaint = {FZoom, fullDrawExtent};

  EnsureDevices();
  if (FDevice == gisDeviceWindow) FWindowPicture->SetSize(ClientWidth(), ClientHeight());
  if (FDevice == gisDeviceMetafile && FDeviceMetafile != nullptr) RenewMetafileDevice();
  TGIS_GDI* device = Canvas();
  bool releaseAtEnd = false;
  bool assigned = false;
  if (device != nullptr && FDevice != gisDeviceBigImage && !device->AssignedCanvas()) {
    assigned = device->AssignCanvas();
    releaseAtEnd = true;
  }
  const auto endPaint = [&] {
    if (releaseAtEnd) device->ReleaseCanvas(assigned);
    --FInPaint;
  };

  ++FInPaint;
  const TGIS_Device remembered = FDevice;
  TPoint tile{};
  try {
    if (OnBeforePaint) BeforePaint(device);
    // The export set the cache's resolution to the picture's already.
    if (device != nullptr && FDevice != gisDeviceBigImage)
      FGhostDevice->Font()->SetPixelsPerInch(device->Font()->PixelsPerInch());
    originalViewport = FViewport;

    // An empty viewer draws its background alone: with nothing worth keeping it is painted in
    // place, without the cache's own picture of the window's size (and that cache, not drawn
    // into, is not reused).
    if (FDevice == gisDeviceWindow && FCachedPaint && IsEmpty()) {
      oldGhostExtent = GisMakeEmptyExtent();
      FInDirectPaint = true;
    } else if (FDevice == gisDeviceWindow && FCachedPaint) {
      FInDirectPaint = FGhostDevice->PrepareGhostDevice(FWindowDevice.get(), ClientWidth(),
                                                        ClientHeight(), oldGhostExtent,
                                                        fullDrawExtent);
      FDeviceOld = gisDeviceWindow;
      FDevice = gisDeviceGhost;
      if (!FInIncrementalPaint) oldGhostExtent = fullDrawExtent;
    } else if (FDevice == gisDeviceDC && FCachedPaint) {
      if (NeedsTileBitmap()) tile = SetUpPrintTiles();
      FInDirectPaint = true;
    } else if (FDevice == gisDeviceBigImage) {
      SetUpBigImageTiles();
      FInDirectPaint = true;
    } else {
      FInDirectPaint = true;
    }

    if (FInDirectPaint) {
      if (FDevice == gisDeviceGhost && FDeviceOld == gisDeviceDC)
        PaintPrintTiles(tile);
      else if (FDevice == gisDeviceGhost && FDeviceOld == gisDeviceBigImage)
        PaintBigImageTiles();
      else
        PaintPicture();
    }

    if (FDevice == gisDeviceGhost && FDeviceOld == gisDeviceWindow) {
      // Layers that are not cached, and the marks of the shape being edited, are drawn anew over
      // a copy of the cached picture.
      const bool topPart = !FItems.empty() &&
                           ((FEditor && FEditor->CurrentShape()) || !FItems.back()->CachedPaint());
      if (topPart) {
        FDrawMode = gisDrawTop;
        FGhostDevice->InitCopyCache();
        if (OnPaint)
          OnPaint(this);
        else
          Draw();
        FDrawMode = gisDrawAll;
      }
      const TRect r = GetClipRect(true);
      FDevice = FDeviceOld;
      FWindowDevice->DrawCache(r, FGhostDevice.get(), r, true, FColor);
      FGhostDevice->AssignCopyCache(topPart);
    }
  } catch (...) {
    if (FDevice == gisDeviceGhost && FDeviceOld == gisDeviceWindow) FGhostDevice->CleanGhostDevice();
    // The cache holds an unfinished picture: the next paint must draw it again, not reuse it.
    oldGhostExtent = GisMakeEmptyExtent();
    if (FDevice != remembered) FDevice = FDeviceOld;
    FInIncrementalPaint = false;
    FInDirectPaint = false;
    FDeviceOld = gisDeviceUnknown;
    FDrawMode = gisDrawAll;
    FViewport = originalViewport;
    endPaint();
    throw;
  }

  FInIncrementalPaint = false;
  FInDirectPaint = false;
  FDeviceOld = gisDeviceUnknown;
  FDrawMode = gisDrawAll;
  FViewport = originalViewport;
  if (OnAfterPaint) {
    if (device != nullptr) device->ReleaseHandles();
    OnAfterPaint(this);
  }
  endPaint();
  NotifySubscribers(1, nullptr);
}

void TGIS_Viewer::PaintPicture() {
  const TRect clip = GetClipRect(true);
  if (TGIS_GDI* device = Canvas()) {
    if (!FTilePicture || FTilePicture->Width() <= 0 || FTilePicture->Height() <= 0) {
      device->Brush()->SetStyle(bsSolid);
      device->Brush()->SetColor(FColor);
      device->FillBackground(clip);
    } else {
      PaintTiledBackground(clip);
    }
  }
  FDrawMode = FCachedPaint && FDeviceOld == gisDeviceWindow ? gisDrawAllExceptTop : gisDrawAll;
  if (OnPaint)
    OnPaint(this);
  else
    Draw();
}

void TGIS_Viewer::PaintTiledBackground(const TRect& _clip) {
  TGIS_GDI* device = Canvas();
  const int w = FTilePicture->Width();
  const int h = FTilePicture->Height();
  // The tiles move with the map: their phase follows the viewport in pixels.
  const auto phase = [this](double _viewport, int _size) {
    const double pixels = std::trunc(_viewport * FZoom);
    return static_cast<int>(pixels - std::trunc(_viewport * FZoom / _size) * _size);
  };
  const int ox = phase(FViewport.X, w);
  const int oy = phase(FViewport.Y, h);
  device->Lock();
  struct Unlock {
    TGIS_GDI* device;
    ~Unlock() { device->Unlock(); }
  } unlock{device};
  for (int x = w * (_clip.Left / w) - ox; x < _clip.Right; x += w)
    for (int y = h * (_clip.Top / h) - oy; y < _clip.Bottom; y += h)
      device->Draw(x, y, FTilePicture.get());
}

void TGIS_Viewer::ReportPaintError(const std::string& _layer, const std::exception& _error) {
  if (!OnPaintException) return;
  if (const auto* paint = dynamic_cast<const EGIS_PaintException*>(&_error)) {
    OnPaintException(this, *paint);
    return;
  }
  const EGIS_PaintException wrapped(_layer, _error);
  OnPaintException(this, wrapped);
}
