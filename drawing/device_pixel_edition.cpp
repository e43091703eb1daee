/*
 * EditPixels opens an edition of the device's own bitmap, wraps its size, pixel layout and row
 * getter in a TGIS_PixelRows, and passes that to the caller's function.
 */
#include "drawing/bitmap_editable.h"
#include "drawing/gis_gdi.h"
#include "drawing/pixel_rows.h"

namespace {

// Returns the device's bitmap however the edition ends, before the bitmap's rows are let go.
class BitmapEdition {
 public:
  // The members are set in declaration order, so the bitmap is wrapped only after
  // StartBitmapEdition has filled ref.
  explicit BitmapEdition(TGIS_GDI& _device)
      : device(_device), ref(_device.StartBitmapEdition()), bitmap(ref) {}
  ~BitmapEdition() { device.SaveBitmap(ref, false); }
  BitmapEdition(const BitmapEdition&) = delete;
  BitmapEdition& operator=(const BitmapEdition&) = delete;
  TGIS_BitmapEditable& Bitmap() { return bitmap; }

 private:
  TGIS_GDI& device;
  TGIS_BitmapRef ref;
  TGIS_BitmapEditable bitmap;
};

}  // namespace

void TGIS_GDI::EditPixels(const std::function<void(const TGIS_PixelRows&)>& _edit) {
  BitmapEdition edition(*this);
  const TGIS_BitmapEditable& bitmap = edition.Bitmap();
  // The row getter refers to the edition's bitmap, so rows must not be used after the callback
  // returns.
  const TGIS_PixelRows rows{bitmap.Width(), bitmap.Height(), bitmap.BytesPerPixel(),
                            bitmap.Transparent(),
                            [&bitmap](int _row) { return bitmap.getScanLine(_row); }};
  _edit(rows);
}
