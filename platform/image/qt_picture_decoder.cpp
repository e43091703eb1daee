/*
 * Decodes an in-memory picture with QImageReader, using only the format the caller names and
 * testing the size both before and after decoding.
 */
#include "platform/image/qt_picture_decoder.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include "platform/image/picture_limits.h"

namespace platform::image {

QImage DecodeWithQt(const std::uint8_t* data, std::size_t size, const char* format) {
  if (data == nullptr || size == 0 || static_cast<std::int64_t>(size) > kMaxPictureFileBytes) {
    return {};
  }
  // The bytes are not copied, so `data` must stay valid until the read is done.
  const QByteArray bytes =
      QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  QBuffer buffer;
  buffer.setData(bytes);
  if (!buffer.open(QIODevice::ReadOnly)) return {};
  QImageReader reader(&buffer, format);
  reader.setDecideFormatFromContent(false);
  // The limit counts mebibytes at four bytes a pixel and applies to every QImageReader in the
  // process.
  QImageReader::setAllocationLimit(static_cast<int>(kMaxPicturePixels * 4 / (1024 * 1024)));
  const QSize declared = reader.size();
  if (!declared.isValid() || !PictureSizeAllowed(declared.width(), declared.height())) return {};
  QImage result;
  if (!reader.read(&result)) return {};
  if (!PictureSizeAllowed(result.width(), result.height())) return {};
  return result;
}

}  // namespace platform::image
