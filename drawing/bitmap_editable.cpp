/*
 * Gives one row-based view of either a platform bitmap or a GDI+ bitmap. The constructor stores at
 * most one of the two pointers, and the other methods choose their branch by which is set. A GDI+
 * bitmap must outlive this object, because the destructor still calls it to unlock.
 */
#include "drawing/bitmap_editable.h"

#include "drawing/gdiplus_image.h"

TGIS_BitmapEditable::TGIS_BitmapEditable(TGIS_BitmapRef _bitmap) {
  if (auto* const* vcl = std::get_if<TBitmap*>(&_bitmap)) {
    FGdiBitmap = *vcl;
    return;
  }
  if (auto* const* plus = std::get_if<TGIS_GdipBitmap*>(&_bitmap); plus && *plus) {
    FGdiPlusBitmap = *plus;
    const int format = FGdiPlusBitmap->PixelFormat();
    FTransparent = format == gisGdipPixelFormat32bppARGB;
    const TRect whole{0, 0, static_cast<int>(FGdiPlusBitmap->Width()),
                      static_cast<int>(FGdiPlusBitmap->Height())};
    // Locking in the bitmap's own format keeps the row layout in step with BytesPerPixel.
    FBitmapData = FGdiPlusBitmap->LockBits(
        whole, gisGdipImageLockModeRead | gisGdipImageLockModeWrite, format);
  }
}

TGIS_BitmapEditable::~TGIS_BitmapEditable() {
  if (FGdiPlusBitmap) FGdiPlusBitmap->UnlockBits(FBitmapData);
}

TGIS_BitmapRef TGIS_BitmapEditable::Bitmap() const {
  if (FGdiBitmap) return FGdiBitmap;
  if (FGdiPlusBitmap) return FGdiPlusBitmap;
  return {};
}

int TGIS_BitmapEditable::Width() const {
  if (FGdiBitmap) return FGdiBitmap->Width();
  if (FGdiPlusBitmap) return static_cast<int>(FGdiPlusBitmap->Width());
  return 0;
}

int TGIS_BitmapEditable::Height() const {
  if (FGdiBitmap) return FGdiBitmap->Height();
  if (FGdiPlusBitmap) return static_cast<int>(FGdiPlusBitmap->Height());
  return 0;
}

int TGIS_BitmapEditable::BytesPerPixel() const {
  if (FGdiBitmap) return FGdiBitmap->Format() == platform::gdi::PixelFormat::pf24bit ? 3 : 4;
  if (FGdiPlusBitmap) return FGdiPlusBitmap->PixelFormat() == gisGdipPixelFormat24bppRGB ? 3 : 4;
  return 0;
}

std::uint8_t* TGIS_BitmapEditable::getScanLine(int _row) const {
  if (FGdiBitmap) return FGdiBitmap->ScanLine(_row);
  if (!FGdiPlusBitmap || FBitmapData.Scan0 == nullptr || _row < 0 ||
      _row >= static_cast<int>(FBitmapData.Height)) {
    return nullptr;
  }
  // The offset is computed signed because GDI+ gives bottom-up bitmaps a negative stride: with
  // -400, row 2 lies 800 bytes before Scan0.
  return static_cast<std::uint8_t*>(FBitmapData.Scan0) +
         static_cast<std::ptrdiff_t>(_row) * FBitmapData.Stride;
}
