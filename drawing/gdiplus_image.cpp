/*
 * Holds pictures as either pixels or a recorded drawing and reports their size and format.
 * Loaders, handles and blank sizes all end in one shared pixel image, while metafiles keep a
 * recording and a frame size instead. Whichever source is used, a constructor that fails leaves
 * both empty and records why, and the size and format queries then answer zero with
 * InvalidParameter. Pixel access goes through a single lock at a time, taken by LockBits and given
 * back by UnlockBits. Colour changes for drawing are worked out separately, on a copy of the
 * picture.
 */
#include "drawing/gdiplus_image.h"

#include <algorithm>
#include <cstring>

#include "drawing/gdiplus_conversions.h"
#include "platform/gdi/bitmap_handles.h"
#include "platform/gdi/image_graphic.h"
#include "platform/gdi/recorded_picture.h"
#include "platform/image/metafile_codec.h"
#include "platform/image/metafile_handles.h"
#include "platform/image/picture_loader.h"

namespace {

// Both 24-bit byte orders report the same format, and whatever has no case of its own reports as
// 32-bit ARGB, so the answer need not match the memory layout exactly. LockBits therefore compares
// Qt formats, not these numbers.
int GdipFormatOf(const QImage& image) {
  switch (image.format()) {
    case QImage::Format_BGR888:
    case QImage::Format_RGB888:
      return gisGdipPixelFormat24bppRGB;
    case QImage::Format_RGB32:
      return 0x22009;  // 32-bit RGB
    default:
      return gisGdipPixelFormat32bppARGB;
  }
}

// The formats LockBits can hand out; nullopt makes the lock fail. The 24-bit format maps to BGR888
// alone, so an RGB888 image locked as 24-bit goes through a converted copy.
std::optional<QImage::Format> QtFormatOf(int gdip_format) {
  switch (gdip_format) {
    case gisGdipPixelFormat24bppRGB:
      return QImage::Format_BGR888;
    case 0x22009:
      return QImage::Format_RGB32;
    case gisGdipPixelFormat32bppARGB:
      return QImage::Format_ARGB32;
    default:
      return std::nullopt;
  }
}

// Turns a loaded graphic into pixels that outlive it, since the graphic is destroyed on return.
// Gives nullptr for no graphic, a kind not handled here, or a metafile that renders to nothing.
std::shared_ptr<QImage> ImageOf(std::unique_ptr<platform::gdi::Graphic> graphic) {
  if (!graphic) return nullptr;
  if (auto* image = dynamic_cast<platform::gdi::ImageGraphic*>(graphic.get())) {
    QImage pixels = image->Image();
    // JPEG has no alpha channel, so it stays 24-bit; other image graphics get 32 bits with alpha.
    if (graphic->GraphicKind() == platform::gdi::Graphic::Kind::Jpeg) {
      pixels = pixels.convertToFormat(QImage::Format_BGR888);
    } else {
      pixels = pixels.convertToFormat(QImage::Format_ARGB32);
    }
    return std::make_shared<QImage>(std::move(pixels));
  }
  if (auto* bitmap = dynamic_cast<platform::gdi::Bitmap*>(graphic.get())) {
    // The deep copy keeps later writes through LockBits out of the source bitmap.
    return std::make_shared<QImage>(bitmap->Pixels()->copy());
  }
  if (auto* metafile = dynamic_cast<platform::gdi::RecordedPicture*>(graphic.get())) {
    QImage pixels = metafile->Rendered(Qt::transparent);
    if (!pixels.isNull()) return std::make_shared<QImage>(std::move(pixels));
  }
  return nullptr;
}

// A format this program has no decoder for: unknown ones, and metafiles while no metafile codec
// is installed.
bool Unreadable(platform::image::PictureFormat format) {
  using platform::image::PictureFormat;
  return format == PictureFormat::Unknown ||
         (format == PictureFormat::Metafile && !platform::image::InstalledMetafileCodec().Read);
}

}  // namespace

// An unknown mode or type records InvalidParameter and leaves earlier matrices as they were. Types
// other than default and bitmap succeed but store nothing, as they do not affect pictures.
void TGIS_GdipImageAttributes::SetColorMatrix(const TGIS_GdipColorMatrix& _newColorMatrix,
                                              TGIS_GdipColorMatrixFlags _mode,
                                              TGIS_GdipColorAdjustType _type) {
  const bool knownMode =
      _mode >= gisGdipColorMatrixFlagsDefault && _mode <= gisGdipColorMatrixFlagsAltGray;
  const bool knownType =
      _type >= gisGdipColorAdjustTypeDefault && _type < gisGdipColorAdjustTypeCount;
  if (!Record(knownMode && knownType ? TGIS_GdipStatus::Ok : TGIS_GdipStatus::InvalidParameter))
    return;
  const MatrixSetting setting{_newColorMatrix, _mode != gisGdipColorMatrixFlagsDefault};
  if (_type == gisGdipColorAdjustTypeDefault) defaultMatrix = setting;
  if (_type == gisGdipColorAdjustTypeBitmap) bitmapMatrix = setting;
}

void TGIS_GdipImageAttributes::SetColorKey(TColor _colorLow, TColor _colorHigh,
                                           TGIS_GdipColorAdjustType) {
  // Both ends are kept as packed ARGB, so Apply can compare them channel by channel with a shift.
  colorKey = std::make_pair(GisGdipArgb(_colorLow), GisGdipArgb(_colorHigh));
  Record(TGIS_GdipStatus::Ok);
}

QImage TGIS_GdipImageAttributes::Apply(const QImage& image) const {
  // Non-premultiplied pixels let the key and the matrix work on the true colour values. If the
  // format already matches, the data is shared with the argument until the non-const scanLine
  // below detaches it, so the caller's picture stays unchanged.
  QImage result = image.convertToFormat(QImage::Format_ARGB32);
  const std::optional<MatrixSetting>& matrix = bitmapMatrix ? bitmapMatrix : defaultMatrix;
  if (!matrix && !colorKey) return result;
  for (int y = 0; y < result.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(result.scanLine(y));
    for (int x = 0; x < result.width(); ++x) {
      QRgb& px = row[x];
      if (colorKey) {
        const auto inside = [&](int shift) {
          const int v = (px >> shift) & 0xFF;
          return v >= static_cast<int>((colorKey->first >> shift) & 0xFF) &&
                 v <= static_cast<int>((colorKey->second >> shift) & 0xFF);
        };
        // A pixel must lie within the range, ends included, in red, green and blue; alpha is not
        // compared. It becomes fully transparent and skips the matrix, whose constant row could
        // otherwise make it visible again.
        if (inside(16) && inside(8) && inside(0)) {
          px = 0;
          continue;
        }
      }
      if (matrix && !(matrix->keepGrays && qRed(px) == qGreen(px) && qGreen(px) == qBlue(px))) {
        // The pixel is a row vector on a 0 to 1 scale; the fixed fifth entry of 1 makes the last
        // matrix row an additive offset.
        const float in[5] = {qRed(px) / 255.0f, qGreen(px) / 255.0f, qBlue(px) / 255.0f,
                             qAlpha(px) / 255.0f, 1.0f};
        int out[4];
        for (int c = 0; c < 4; ++c) {
          float v = 0;
          for (int r = 0; r < 5; ++r) v += in[r] * matrix->matrix.m[r][c];
          // Rounds to the nearest value and clamps, since a matrix can leave the range. With an
          // identity matrix plus 0.2 in the red offset, red 100 gives 0.392 + 0.2 = 0.592, so 151,
          // while red 230 would give 281 and stops at 255.
          out[c] = std::clamp(static_cast<int>(v * 255.0f + 0.5f), 0, 255);
        }
        px = qRgba(out[0], out[1], out[2], out[3]);
      }
    }
  }
  return result;
}

std::uint32_t TGIS_GdipImage::Width() {
  if (!Record(nativeImage || nativePicture ? TGIS_GdipStatus::Ok
                                           : TGIS_GdipStatus::InvalidParameter)) {
    return 0;
  }
  // A metafile has no pixels, so its frame supplies the size.
  return static_cast<std::uint32_t>(nativeImage ? nativeImage->width() : frame.width());
}

std::uint32_t TGIS_GdipImage::Height() {
  if (!Record(nativeImage || nativePicture ? TGIS_GdipStatus::Ok
                                           : TGIS_GdipStatus::InvalidParameter)) {
    return 0;
  }
  return static_cast<std::uint32_t>(nativeImage ? nativeImage->height() : frame.height());
}

int TGIS_GdipImage::PixelFormat() {
  if (!Record(nativeImage || nativePicture ? TGIS_GdipStatus::Ok
                                           : TGIS_GdipStatus::InvalidParameter)) {
    return 0;
  }
  return nativeImage ? GdipFormatOf(*nativeImage) : gisGdipPixelFormat32bppARGB;
}

TGIS_GdipBitmap::TGIS_GdipBitmap(const std::string& _filename) {
  using platform::image::PictureFormat;
  // Used here only to choose the status after a failed load: a format without a decoder is
  // UnknownImageFormat, any other failure InvalidParameter.
  const PictureFormat format = platform::image::PictureFormatOfPath(_filename);
  nativeImage = ImageOf(platform::image::LoadPicture(_filename));
  if (nativeImage) {
    Record(TGIS_GdipStatus::Ok);
  } else {
    Record(Unreadable(format) ? TGIS_GdipStatus::UnknownImageFormat
                              : TGIS_GdipStatus::InvalidParameter);
  }
}

TGIS_GdipBitmap::TGIS_GdipBitmap(std::span<const std::uint8_t> _stream) {
  const auto format = platform::image::PictureFormatOfBytes(_stream.data(), _stream.size());
  nativeImage = ImageOf(platform::image::DecodePicture(format, _stream.data(), _stream.size()));
  Record(nativeImage          ? TGIS_GdipStatus::Ok
         : Unreadable(format) ? TGIS_GdipStatus::UnknownImageFormat
                              : TGIS_GdipStatus::InvalidParameter);
}

TGIS_GdipBitmap::TGIS_GdipBitmap(int _width, int _height) {
  if (_width <= 0 || _height <= 0) {
    Record(TGIS_GdipStatus::InvalidParameter);
    return;
  }
  auto image = std::make_shared<QImage>(_width, _height, QImage::Format_ARGB32);
  // QImage reports a failed allocation by being null, not by throwing.
  if (image->isNull()) {
    Record(TGIS_GdipStatus::OutOfMemory);
    return;
  }
  // A new QImage has uninitialised memory, so it must be cleared before use.
  image->fill(Qt::transparent);
  nativeImage = std::move(image);
  Record(TGIS_GdipStatus::Ok);
}

TGIS_GdipBitmap::TGIS_GdipBitmap(HBITMAP _hbm, std::uintptr_t) {
  const auto pixels = platform::gdi::BitmapPixelsFromHandle(_hbm);
  if (!pixels || pixels->isNull()) {
    Record(TGIS_GdipStatus::InvalidParameter);
    return;
  }
  // RGB32 ignores the alpha byte, so the picture is opaque whatever the handle's pixels hold
  // there.
  nativeImage = std::make_shared<QImage>(pixels->convertToFormat(QImage::Format_RGB32));
  Record(TGIS_GdipStatus::Ok);
}

TGIS_GdipBitmapData TGIS_GdipBitmap::LockBits(const TRect& _rect, unsigned _flags, int _format) {
  TGIS_GdipBitmapData data;
  const QRect area(_rect.Left, _rect.Top, _rect.Right, _rect.Bottom);
  const auto qt_format = QtFormatOf(_format);
  // Only one lock may be open, and the area must be non-empty and wholly inside the bitmap;
  // nothing is clipped to fit.
  if (!nativeImage || lock || !qt_format || area.isEmpty() || !nativeImage->rect().contains(area)) {
    Record(lock ? TGIS_GdipStatus::WrongState : TGIS_GdipStatus::InvalidParameter);
    return data;
  }
  Lock held{area, _flags, _format, nullptr};
  QImage* rows = nativeImage.get();
  QPoint origin = area.topLeft();
  if (*qt_format != nativeImage->format()) {
    // The copy covers just the locked area, so its origin is 0, 0 and its stride is its own.
    held.copy = std::make_shared<QImage>(nativeImage->copy(area).convertToFormat(*qt_format));
    rows = held.copy.get();
    origin = {0, 0};
  }
  data.Width = static_cast<std::uint32_t>(area.width());
  data.Height = static_cast<std::uint32_t>(area.height());
  data.Stride = static_cast<std::int32_t>(rows->bytesPerLine());
  data.PixelFormat = _format;
  // In a 10 x 10 ARGB32 bitmap locked in its own format at 2, 3, the stride is 40 and Scan0 lies 3
  // * 40 + 2 * 4 = 128 bytes in. Callers must step rows by Stride, not by the locked width.
  data.Scan0 = rows->scanLine(origin.y()) + origin.x() * (rows->depth() / 8);
  // Moving the lock moves only the pointer to the copy, so Scan0 stays valid until UnlockBits
  // drops it.
  lock = std::move(held);
  Record(TGIS_GdipStatus::Ok);
  return data;
}

void TGIS_GdipBitmap::UnlockBits(const TGIS_GdipBitmapData& _lockedBitmapData) {
  // A failed unlock leaves an open lock in place. Apart from this test of Scan0, the argument is
  // not used: area, flags and copy come from the stored lock.
  if (!nativeImage || !lock || _lockedBitmapData.Scan0 == nullptr) {
    Record(TGIS_GdipStatus::WrongState);
    return;
  }
  // A lock in the bitmap's own format was written in place and needs no copying. Changes to the
  // copy of a lock without the write flag are dropped.
  if (lock->copy && (lock->flags & gisGdipImageLockModeWrite)) {
    const QImage back = lock->copy->convertToFormat(nativeImage->format());
    for (int y = 0; y < back.height(); ++y) {
      // Copied row by row because the two strides differ, and only the locked width, so pixels
      // beside the area stay untouched.
      std::memcpy(nativeImage->scanLine(lock->area.top() + y) +
                      lock->area.left() * (nativeImage->depth() / 8),
                  back.constScanLine(y),
                  static_cast<std::size_t>(lock->area.width() * (nativeImage->depth() / 8)));
    }
  }
  lock.reset();
  Record(TGIS_GdipStatus::Ok);
}

void TGIS_GdipBitmap::SetResolution(float _dpi) {
  // Written as a negated comparison so that NaN is refused along with zero and negative values.
  if (!nativeImage || !(_dpi > 0)) {
    Record(TGIS_GdipStatus::InvalidParameter);
    return;
  }
  // Qt keeps resolution in whole dots per metre: 96 / 0.0254 is 3779.5, stored as 3780. The pixels
  // themselves do not change.
  const int per_metre = static_cast<int>(_dpi / 0.0254 + 0.5);
  nativeImage->setDotsPerMeterX(per_metre);
  nativeImage->setDotsPerMeterY(per_metre);
  Record(TGIS_GdipStatus::Ok);
}

TGIS_GdipMetafile::TGIS_GdipMetafile(std::uintptr_t _hmetafile,
                                     const TGIS_GdipWmfPlaceableFileHeader& _wmfHeader,
                                     bool _deleteWmf) {
  const auto records = platform::image::MetaFileBits(_hmetafile);
  if (!records) {
    Record(TGIS_GdipStatus::InvalidParameter);
    return;
  }
  // The placement header given beside the handle goes in front of the records, as in a file.
  std::vector<std::uint8_t> file;
  // Appends the low bytes of a value, lowest first, whatever the host's byte order; the calls
  // below build a header of 22 bytes.
  const auto put = [&](std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) file.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  };
  put(0x9AC6CDD7, 4);
  put(0, 2);
  for (std::int16_t v : {_wmfHeader.BoundingBox.Left, _wmfHeader.BoundingBox.Top,
                         _wmfHeader.BoundingBox.Right, _wmfHeader.BoundingBox.Bottom})
    put(static_cast<std::uint16_t>(v), 2);
  put(static_cast<std::uint16_t>(_wmfHeader.Inch), 2);
  put(0, 4);
  put(static_cast<std::uint16_t>(_wmfHeader.Checksum), 2);
  file.insert(file.end(), records->begin(), records->end());
  // The records are already copied into the buffer, so the handle can go now, and it goes even
  // when decoding fails below.
  if (_deleteWmf) platform::image::DeleteMetaFile(_hmetafile);
  const auto read = platform::image::InstalledMetafileCodec().Read;
  // With no codec installed there is no reader, which ends in the same status as records that do
  // not decode.
  const auto reading = read ? read(file.data(), file.size()) : std::nullopt;
  if (!reading) {
    Record(TGIS_GdipStatus::UnknownImageFormat);
    return;
  }
  nativePicture = reading->picture->Picture();
  frame = QSize(reading->picture->Width(), reading->picture->Height());
  Record(TGIS_GdipStatus::Ok);
}

TGIS_GdipMetafile::TGIS_GdipMetafile(const platform::gdi::RecordedPicture& _recording) {
  if (_recording.Empty()) {
    Record(TGIS_GdipStatus::InvalidParameter);
    return;
  }
  nativePicture = _recording.Picture();
  frame = QSize(_recording.Width(), _recording.Height());
  Record(TGIS_GdipStatus::Ok);
}

TGIS_GdipMetafile::TGIS_GdipMetafile(HDC, const TRect& _frame, TGIS_GdipUnit, int) {
  const QRect area = GisGdipRectI(_frame);
  if (area.width() <= 0 || area.height() <= 0) {
    Record(TGIS_GdipStatus::InvalidParameter);
    return;
  }
  // The recording starts empty but non-null, so the size queries succeed before anything is drawn,
  // answering from the frame.
  nativePicture = std::make_shared<QPicture>();
  frame = area.size();
  Record(TGIS_GdipStatus::Ok);
}
