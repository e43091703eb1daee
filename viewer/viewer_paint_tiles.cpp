#include <algorithm>
#include <climits>
#include <cmath>

#include "drawing/gis_font.h"
#include "viewer/layers/layer_abstract.h"
#include "viewer/print_tiles.h"
#include "viewer/viewer.h"

namespace {

constexpr int32_t kDocumentTileSize = 3600;

}  // namespace

bool TGIS_Viewer::NeedsTileBitmap() const {
  if (FPrinterModeForceBitmap) return true;
  return std::any_of(FItems.begin(), FItems.end(), [this](const auto& _layer) {
    // Pixels are stretched onto a page through the cache, not drawn at the printer's resolution;
    // a see-through selection is blended in the cache.
    return (_layer->Active() && _layer->Transparency() != 100) || _layer->Addition() != 0 ||
           _layer->IsPixelLayer() || _layer->MaxTileSize().X < INT_MAX ||
           _layer->MaxTileSize().Y < INT_MAX ||
           (FSelectionTransparency != 100 && _layer->HasSelectedShapes());
  });
}

TPoint TGIS_Viewer::SetUpPrintTiles() {
  FGhostDevice->Lock();
  FGhostDevice->SetGhostFormat(0, 0);
  const TRect r = GetClipRect(true);
  const int32_t side = pdfPrint ? kDocumentTileSize : FPrinterTileSize;
  TPoint tile{std::min(r.Right - r.Left, side), std::min(r.Bottom - r.Top, side)};
  for (const auto& layer : FItems) {
    tile.X = std::min(tile.X, layer->MaxTileSize().X);
    tile.Y = std::min(tile.Y, layer->MaxTileSize().Y);
  }
  FGhostDevice->Unlock();
  FDeviceOld = gisDeviceDC;
  FDevice = gisDeviceGhost;
  return tile;
}

void TGIS_Viewer::PaintPrintTiles(TPoint _tile) {
  printShift = {0, 0};
  // A texture for the 3D view is drawn inside another paint: no progress of its own.
  const bool reportsProgress = !bPaintTexture;
  if (reportsProgress) BusyPrepare(this, "Painting");
  const double zoom = FZoom;
  TGIS_Font& font = *FGhostDevice->Font();
  const int ppi = font.PixelsPerInch();
  const TPoint savedSize = printSize;
  const auto restore = [&] {
    // The cache holds tiles of the output now, not the window's picture.
    oldGhostExtent = GisMakeEmptyExtent();
    SetZoom(zoom);
    font.SetPixelsPerInch(ppi);
    printSize = savedSize;
    FDevice = FDeviceOld;
    FGhostDevice->SetGhostFormat(0, 0);
    if (reportsProgress) BusyRelease(this);
  };
  try {
    // A fine printer is drawn at a lower resolution and its tiles stretched back onto the page.
    const std::optional<double> factor = viewer::PrintScaleFactor(ppi, FPrinterModeDraft);
    const double f = factor.value_or(1);
    if (factor) {
      SetZoom(zoom * f);
      font.SetPixelsPerInch(static_cast<int>(std::lround(ppi * f)));
      printSize = {static_cast<int32_t>(std::lround(savedSize.X * f)),
                   static_cast<int32_t>(std::lround(savedSize.Y * f))};
    }
    const TRect r = GetClipRect(true);
    const int w = r.Right - r.Left;
    const int h = r.Bottom - r.Top;
    const int tw = viewer::FitTileSide(w, _tile.X, f);
    const int th = viewer::FitTileSide(h, _tile.Y, f);
    // Both sides at once: a bitmap without height cannot keep a new width.
    FGhostDevice->SetGhostFormat(tw, th);
    const int64_t total =
        static_cast<int64_t>((r.Bottom - r.Top - 1) / th + 1) * ((r.Right - r.Left - 1) / tw + 1);
    int64_t count = 0;
    const double s = 1 / f;
    bool abort = false;
    for (int y = r.Top; y < r.Bottom && !abort; y += th) {
      FViewport.Y = originalViewport.Y + (y - r.Top) / FZoom;
      for (int x = r.Left; x < r.Right; x += tw) {
        FViewport.X = originalViewport.X + (x - r.Left) / FZoom;
        const bool assigned = FGhostDevice->AssignBitmapCanvas();
        FLabelsReg->Reset();
        PaintPicture();
        FGhostDevice->ReleaseBitmapCanvas(assigned);
        TRect dest{x, y, x + tw, y + th};
        if (s != 1) {
          // Scaled tiles overlap by a pixel so that rounding leaves no gaps between them.
          int dw = static_cast<int>(std::lround(tw * s));
          int dh = static_cast<int>(std::lround(th * s));
          if (dw < savedSize.X + 1) ++dw;
          if (dh < savedSize.Y + 1) ++dh;
          const int dx = static_cast<int>(std::lround(x * s));
          const int dy = static_cast<int>(std::lround(y * s));
          dest = {dx, dy, dx + dw, dy + dh};
        }
        if (FDCCanvas != nullptr) FDCCanvas->StretchDraw(dest, FGhostDevice->GetBitmap());
        ++count;
        if (reportsProgress) BusyShake(this, count, total, abort);
        if (abort) break;
      }
    }
  } catch (...) {
    restore();
    throw;
  }
  restore();
}
