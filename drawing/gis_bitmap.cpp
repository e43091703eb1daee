/*
 * Turns pictures from files, memory, program resources or the clipboard into bitmap pixels. The
 * resource loaders pass their bytes to LoadFromStream, and the other loaders finish in
 * TakePicture, which settles the pixel format. Checks and decoding come before the bitmap is
 * touched, so a picture that cannot be decoded leaves the old pixels and path in place. FPath is
 * written last.
 */
#include "drawing/gis_bitmap.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <cerrno>
#include <filesystem>
#include <string>

#include "drawing/gdiplus_image.h"
#include "drawing/metafile_codec_required.h"
#include "drawing/program_resource.h"
#include "foundation/exception.h"
#include "foundation/paths.h"
#include "foundation/resource_text.h"
#include "platform/gdi/image_graphic.h"
#include "platform/gdi/recorded_picture.h"
#include "platform/image/picture_loader.h"

namespace {

void TakePicture(TBitmap& target, const platform::gdi::Graphic& picture) {
  if (const auto* metafile = dynamic_cast<const platform::gdi::RecordedPicture*>(&picture)) {
    // A metafile becomes its pixels at its own size, drawn on white as a new bitmap is.
    target.SetSize(0, 0);
    // The format must be set before the pixels are converted, because the conversion reads it back
    // through Format and the two have to agree.
    target.SetPixelFormat(platform::gdi::PixelFormat::pf24bit);
    *target.Pixels() =
        metafile->Rendered(Qt::white).convertToFormat(platform::gdi::QtFormatOf(target.Format()));
    return;
  }
  if (const auto* bitmap = dynamic_cast<const platform::gdi::Bitmap*>(&picture)) {
    target.Assign(*bitmap);
    return;
  }
  const auto* image = dynamic_cast<const platform::gdi::ImageGraphic*>(&picture);
  // Judged by the image's format and not its pixels: an ARGB picture that is opaque throughout
  // still becomes pfARGB.
  const bool alpha = image && image->Image().hasAlphaChannel();
  target.SetSize(0, 0);
  target.SetPixelFormat(alpha ? platform::gdi::PixelFormat::pfARGB
                              : platform::gdi::PixelFormat::pf24bit);
  // For a graphic of none of the three kinds the target stays empty, in 24-bit format.
  if (image)
    *target.Pixels() = image->Image().convertToFormat(platform::gdi::QtFormatOf(target.Format()));
}

}  // namespace

void TGIS_Bitmap::LoadFromFile(const std::string& _path) {
  const std::string path = GisAbsolutePath("", _path);
  std::error_code error;
  // This overload reports through the error code instead of throwing, so a folder or a path that
  // cannot be examined also ends as a read error.
  if (!std::filesystem::is_regular_file(path, error)) {
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_FILEREAD), path, ENOENT);
  }
  // Asked before decoding, so that a missing codec raises its own error instead of passing for a
  // bad file.
  if (platform::image::PictureFormatOfPath(path) == platform::image::PictureFormat::Metafile)
    drawing::RequireMetafileReader();
  const std::unique_ptr<platform::gdi::Graphic> picture = platform::image::LoadPicture(path);
  if (!picture) throw EGIS_Exception(GisResourceText(GIS_RS_ERR_FILEBADFORMAT), path, 0);
  TakePicture(*this, *picture);
  FPath = path;
}

void TGIS_Bitmap::LoadFromStream(std::span<const std::uint8_t> _stream) {
  // Metafiles are known by their headers; they become their pixels as from a file.
  using platform::image::PictureFormat;
  if (platform::image::PictureFormatOfBytes(_stream.data(), _stream.size()) ==
      PictureFormat::Metafile) {
    drawing::RequireMetafileReader();
    const auto metafile =
        platform::image::DecodePicture(PictureFormat::Metafile, _stream.data(), _stream.size());
    if (!metafile) throw EGIS_Exception(GisResourceText(GIS_RS_ERR_FILEBADFORMAT), "", 0);
    TakePicture(*this, *metafile);
    FPath.clear();
    return;
  }
  const TGIS_GdipBitmap decoded(_stream);
  if (decoded.Pixels() == nullptr) {
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_FILEBADFORMAT), "", 0);
  }
  // TakePicture does not look at the kind, so Png serves here whatever format the bytes had.
  const platform::gdi::ImageGraphic image(platform::gdi::Graphic::Kind::Png, *decoded.Pixels());
  TakePicture(*this, image);
  FPath.clear();
}

void TGIS_Bitmap::LoadFromResourceName(const std::string& _name) {
  LoadFromStream(drawing::ProgramResourceBytes(_name));
}

void TGIS_Bitmap::LoadFromResourceID(int _resID) {
  LoadFromResourceName("#" + std::to_string(_resID));
}

void TGIS_Bitmap::LoadFromClipboardFormat() {
  const QClipboard* clipboard = QGuiApplication::clipboard();
  const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
  // No clipboard, no data and data without an image all end as a null picture, so one test covers
  // them.
  const QImage picture =
      data && data->hasImage() ? qvariant_cast<QImage>(data->imageData()) : QImage();
  if (picture.isNull()) throw EGIS_Exception(GisResourceText(GIS_RS_ERR_FILEBADFORMAT), "", 0);
  TakePicture(*this, platform::gdi::ImageGraphic(platform::gdi::Graphic::Kind::Png, picture));
  FPath.clear();
}

void TGIS_Bitmap::Assign(const TBitmap& _source) {
  TBitmap::Assign(_source);
  // The cast gives null for a plain TBitmap, which has no path to copy.
  const auto* source = dynamic_cast<const TGIS_Bitmap*>(&_source);
  FPath = source ? source->FPath : std::string();
}
