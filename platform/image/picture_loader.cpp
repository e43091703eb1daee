/*
 * Turns a picture file, or its bytes in memory, into a graphic object. LoadPicture picks the
 * format from the extension alone, reads the file up to the byte cap and hands the bytes to
 * DecodePicture, which passes them to that format's decoder. Bitmaps and metafiles come back as
 * objects of their own, while PNG, JPEG and icon images share one wrapper.
 */
#include "platform/image/picture_loader.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/regular_file.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/image_graphic.h"
#include "platform/image/jpeg_decoder.h"
#include "platform/image/metafile_codec.h"
#include "platform/image/picture_limits.h"
#include "platform/image/png_decoder.h"
#include "platform/image/qt_picture_decoder.h"

namespace platform::image {

PictureFormat PictureFormatOfPath(const std::string& path) {
  const auto dot = path.find_last_of('.');
  const auto slash = path.find_last_of('/');
  // A dot before the last slash belongs to a directory: "maps.v2/roads" has its dot at 4 and its
  // slash at 7, so it has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
    return PictureFormat::Unknown;
  }
  std::string ext = path.substr(dot + 1);
  // Taken as unsigned char because tolower is undefined for the negative values a plain char may
  // hold beyond ASCII.
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (ext == "bmp" || ext == "dib") return PictureFormat::Bmp;
  if (ext == "ico") return PictureFormat::Icon;
  if (ext == "png") return PictureFormat::Png;
  if (ext == "jpg" || ext == "jpeg" || ext == "jpe" || ext == "jfif") return PictureFormat::Jpeg;
  if (ext == "wmf" || ext == "emf") return PictureFormat::Metafile;
  return PictureFormat::Unknown;
}

PictureFormat PictureFormatOfBytes(const std::uint8_t* data, std::size_t size) {
  const auto starts = [&](std::initializer_list<std::uint8_t> magic) {
    // The size is tested first, so that data shorter than the signature is not read past its end.
    return size >= magic.size() && std::equal(magic.begin(), magic.end(), data);
  };
  if (starts({0x89, 'P', 'N', 'G'})) return PictureFormat::Png;
  if (starts({0xFF, 0xD8, 0xFF})) return PictureFormat::Jpeg;
  if (starts({'B', 'M'})) return PictureFormat::Bmp;
  if (starts({0, 0, 1, 0})) return PictureFormat::Icon;
  // Enhanced metafiles open with a header record carrying " EMF" at byte 40; 16-bit ones with
  // the placement key or their own header.
  const bool emf = starts({1, 0, 0, 0}) && size >= 44 && data[40] == ' ' && data[41] == 'E' &&
                   data[42] == 'M' && data[43] == 'F';
  if (emf || starts({0xD7, 0xCD, 0xC6, 0x9A}) || starts({1, 0, 9, 0}) || starts({2, 0, 9, 0}))
    return PictureFormat::Metafile;
  return PictureFormat::Unknown;
}

std::unique_ptr<gdi::Graphic> DecodePicture(PictureFormat format, const std::uint8_t* data,
                                            std::size_t size) {
  using Kind = gdi::Graphic::Kind;
  QImage image;
  Kind kind = Kind::Png;
  switch (format) {
    case PictureFormat::Png:
      image = DecodePng(data, size);
      break;
    case PictureFormat::Jpeg:
      image = DecodeJpeg(data, size);
      kind = Kind::Jpeg;
      break;
    case PictureFormat::Icon:
      image = DecodeWithQt(data, size, "ico");
      kind = Kind::Icon;
      break;
    case PictureFormat::Bmp: {
      image = DecodeWithQt(data, size, "bmp");
      // Tested here because this case returns its own object and never reaches the shared null
      // test below the switch.
      if (image.isNull()) return nullptr;
      const bool alpha = image.hasAlphaChannel();
      // Created at 0 x 0 just to fix the pixel format, which the conversion below then matches;
      // the converted image brings the real size.
      auto bitmap = std::make_unique<gdi::Bitmap>(
          0, 0, alpha ? gdi::PixelFormat::pfARGB : gdi::PixelFormat::pf24bit);
      *bitmap->Pixels() = image.convertToFormat(gdi::QtFormatOf(bitmap->Format()));
      return bitmap;
    }
    case PictureFormat::Metafile: {
      // The function pointer is copied out, so the codec's lock is no longer held while the
      // metafile is read.
      const auto read = InstalledMetafileCodec().Read;
      if (!read) return nullptr;
      std::optional<MetafileReading> reading = read(data, size);
      if (!reading) return nullptr;
      return std::move(reading->picture);
    }
    case PictureFormat::Unknown:
      return nullptr;
  }
  if (image.isNull()) return nullptr;
  return std::make_unique<gdi::ImageGraphic>(kind, std::move(image));
}

std::unique_ptr<gdi::Graphic> LoadPicture(const std::string& path) {
  const PictureFormat format = PictureFormatOfPath(path);
  // An unknown extension ends here, before the file is opened.
  if (format == PictureFormat::Unknown) return nullptr;
  const std::optional<std::string> bytes =
      platform::ReadRegularFile(path, static_cast<std::size_t>(kMaxPictureFileBytes));
  if (!bytes || bytes->empty()) return nullptr;
  return DecodePicture(format, reinterpret_cast<const std::uint8_t*>(bytes->data()),
                       bytes->size());
}

}  // namespace platform::image
