// The tiled painting of an exported picture: the cache, in the writer's tile size, stands in for
// the picture; each tile is painted with the viewport moved onto it and handed to the writer.

#include "drawing/gis_gdi.h"
#include "foundation/pixel_buffer.h"
#include "viewer/bitmap_pixels.h"
#include "viewer/raster_writers.h"
#include "viewer/viewer.h"

void TGIS_Viewer::SetUpBigImageTiles() {
  FGhostDevice->Lock();
  FGhostDevice->SetGhostFormat(FDeviceBigImage->WriteTileWidth(),
                               FDeviceBigImage->WriteTileHeight());
  FGhostDevice->Unlock();
  FDeviceOld = gisDeviceBigImage;
  FDevice = gisDeviceGhost;
}

void TGIS_Viewer::PaintBigImageTiles() {
  // The whole picture; while the tiles are painted, the clip rectangle is the tile's.
  const TRect r{0, 0, FDeviceBigImage->Width(), FDeviceBigImage->Height()};
  BusyPrepare(this, "Painting");
  const auto restore = [&] {
    // The cache holds tiles of the output now, not the window's picture.
    oldGhostExtent = GisMakeEmptyExtent();
    FDevice = FDeviceOld;
    FGhostDevice->SetGhostFormat(0, 0);
    BusyRelease(this);
  };
  try {
    const int tw = FGhostDevice->BitmapWidth();
    const int th = FGhostDevice->BitmapHeight();
    if (tw > 0 && th > 0) {
      const int64_t total =
          static_cast<int64_t>((r.Bottom - r.Top - 1) / th + 1) * ((r.Right - r.Left - 1) / tw + 1);
      int64_t count = 0;
      TGIS_PixelBuffer tile;
      bool abort = false;
      for (int y = r.Top; y < r.Bottom && !abort; y += th) {
        FViewport.Y = originalViewport.Y + (y - r.Top) / FZoom;
        for (int x = r.Left; x < r.Right; x += tw) {
          FViewport.X = originalViewport.X + (x - r.Left) / FZoom;
          const bool assigned = FGhostDevice->AssignBitmapCanvas();
          FLabelsReg->Reset();
          PaintPicture();
          FGhostDevice->ReleaseBitmapCanvas(assigned);
          TBitmap* bitmap = FGhostDevice->GetBitmap();
          if (bitmap != nullptr) {
            viewer::CopyBitmapPixels(*bitmap, tile);
            FGhostDevice->ReleaseBitmap(bitmap);
            FDeviceBigImage->Write(x, y, tile);
          }
          ++count;
          BusyShake(this, count, total, abort);
          if (abort) break;
        }
      }
    }
  } catch (...) {
    restore();
    throw;
  }
  restore();
}
