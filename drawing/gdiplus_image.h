#pragma once

#include <QImage>
#include <QPicture>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "drawing/gdiplus_object.h"
#include "drawing/vcl_types.h"
#include "platform/gdi/recorded_picture.h"

// How a picture's colours are changed while it is drawn: a 5 x 5 colour matrix (rows are
// red, green, blue, alpha and the constant term) and a range of colours left out. A matrix set
// for bitmaps wins over the default one; those set for brushes, pens or text leave pictures
// alone. With the skip-grays or alternative-gray mode (no gray matrix is ever given) grays keep
// their colour.
class TGIS_GdipImageAttributes : public TGIS_GdipObject {
 public:
  TGIS_GdipImageAttributes() { Record(TGIS_GdipStatus::Ok); }
  void SetColorMatrix(const TGIS_GdipColorMatrix& _newColorMatrix, TGIS_GdipColorMatrixFlags _mode,
                      TGIS_GdipColorAdjustType _type);
  void SetColorKey(TColor _colorLow, TColor _colorHigh, TGIS_GdipColorAdjustType _type);

  // The picture with the attributes applied, as 32-bit ARGB.
  QImage Apply(const QImage& image) const;

 private:
  struct MatrixSetting {
    TGIS_GdipColorMatrix matrix;
    bool keepGrays = false;
  };
  std::optional<MatrixSetting> defaultMatrix;
  std::optional<MatrixSetting> bitmapMatrix;
  std::optional<std::pair<std::uint32_t, std::uint32_t>> colorKey;
};

// A picture of the object layer: a bitmap (pixels) or a metafile (recorded drawing).
class TGIS_GdipImage : public TGIS_GdipObject {
 public:
  std::uint32_t Width();
  std::uint32_t Height();
  int PixelFormat();

  // The pixels of a bitmap; nullptr for a metafile or a failed image.
  const QImage* Pixels() const { return nativeImage ? nativeImage.get() : nullptr; }
  const std::shared_ptr<QImage>& SharedPixels() const { return nativeImage; }
  // The recording of a metafile; nullptr otherwise.
  const std::shared_ptr<QPicture>& Recording() const { return nativePicture; }
  QSize FrameSize() const { return frame; }

 protected:
  std::shared_ptr<QImage> nativeImage;
  std::shared_ptr<QPicture> nativePicture;
  QSize frame;
};

class TGIS_GdipBitmap : public TGIS_GdipImage {
 public:
  // Reads a PNG, JPEG, BMP or ICO file, or an EMF or WMF file as its pixels at 96 dots per inch
  // on a transparent ground.
  explicit TGIS_GdipBitmap(const std::string& _filename);
  // Reads a picture held in memory; its kind is found from its first bytes.
  explicit TGIS_GdipBitmap(std::span<const std::uint8_t> _stream);
  // A new 32-bit ARGB bitmap, fully transparent.
  TGIS_GdipBitmap(int _width, int _height);
  // A copy of the pixels a bitmap handle names; the palette is not used.
  TGIS_GdipBitmap(HBITMAP _hbm, std::uintptr_t _hpal);

  // Gives the pixels of `_rect` (X, Y, width, height in Left, Top, Right, Bottom) in `_format`.
  // In the bitmap's own format the rows are the bitmap's memory; in another they are a copy
  // that UnlockBits writes back when the lock was for writing.
  TGIS_GdipBitmapData LockBits(const TRect& _rect, unsigned _flags, int _format);
  void UnlockBits(const TGIS_GdipBitmapData& _lockedBitmapData);
  void SetResolution(float _dpi);
  bool Locked() const { return lock.has_value(); }

 private:
  struct Lock {
    QRect area;
    unsigned flags = 0;
    int format = 0;
    std::shared_ptr<QImage> copy;  // only when the format differs
  };
  std::optional<Lock> lock;
};

class TGIS_GdipMetafile : public TGIS_GdipImage {
 public:
  // A metafile sharing a recorded picture, its frame the picture's size in pixels; it plays
  // the recording wherever it is drawn, at any size.
  explicit TGIS_GdipMetafile(const platform::gdi::RecordedPicture& _recording);
  // A metafile from an old-style metafile handle (platform::image::SetMetaFileBits) placed by
  // `_wmfHeader`'s bounding box and units per inch; `_deleteWmf` deletes the handle. A handle
  // that names nothing records InvalidParameter, records that do not read UnknownImageFormat.
  TGIS_GdipMetafile(std::uintptr_t _hmetafile, const TGIS_GdipWmfPlaceableFileHeader& _wmfHeader,
                    bool _deleteWmf);
  // Starts recording for the frame (Left, Top, width, height); a graphics made on this object
  // draws into the recording.
  TGIS_GdipMetafile(HDC _referenceContext, const TRect& _frame, TGIS_GdipUnit _frameUnit,
                    int _type);
};
