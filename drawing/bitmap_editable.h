#pragma once

#include <cstdint>

#include "drawing/bitmap_ref.h"
#include "drawing/gdiplus_types.h"
#include "foundation/object.h"

// Direct access to the pixel rows of the bitmap a device paints into, whichever back end made
// it. A GDI+ bitmap stays locked for reading and writing while the wrapper lives; neither kind
// of bitmap is owned. Bytes are blue, green, red[, alpha not premultiplied].
class TGIS_BitmapEditable : public TGIS_ObjectDisposable {
 public:
  explicit TGIS_BitmapEditable(TGIS_BitmapRef _bitmap);
  ~TGIS_BitmapEditable() override;
  TGIS_BitmapEditable(const TGIS_BitmapEditable&) = delete;
  TGIS_BitmapEditable& operator=(const TGIS_BitmapEditable&) = delete;

  TGIS_BitmapRef Bitmap() const;
  int Width() const;
  int Height() const;
  // The size of one pixel in the rows getScanLine gives: 3 for 24-bit bitmaps, 4 for 32-bit
  // ones of either kind; 0 without bitmap.
  int BytesPerPixel() const;
  bool Transparent() const { return FTransparent; }
  // The first byte of row `_row` counted from the top; nullptr without bitmap, when the lock
  // failed, or for a row outside the bitmap.
  std::uint8_t* getScanLine(int _row) const;

 private:
  TBitmap* FGdiBitmap = nullptr;
  TGIS_GdipBitmap* FGdiPlusBitmap = nullptr;
  TGIS_GdipBitmapData FBitmapData;
  bool FTransparent = false;
};
