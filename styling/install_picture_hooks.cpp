/*
 * Builds the pictures that styles ask for and registers the functions that do it as hooks. Each
 * loader creates a new bitmap or metafile, fills it from a path, a byte span or another bitmap,
 * and returns it under shared ownership, so it lives as long as its last holder. Style bitmaps
 * pass through Loaded and then Held, while symbol graphics first choose between a bitmap and a
 * metafile.
 */
#include "styling/install_picture_hooks.h"

#include <memory>
#include <utility>

#include "drawing/gis_bitmap.h"
#include "drawing/gis_metafile.h"
#include "platform/image/picture_loader.h"
#include "styling/picture_hooks.h"

namespace styling {

namespace {

// A bitmap read by `_load`, its transparency flag set when one is given.
template <typename Load>
std::shared_ptr<TGIS_Bitmap> Loaded(Load _load, std::optional<bool> _transparent) {
  auto bitmap = std::make_shared<TGIS_Bitmap>();
  _load(*bitmap);
  // Without a given flag the bitmap keeps whatever transparency the load left it with.
  if (_transparent) bitmap->SetTransparent(*_transparent);
  return bitmap;
}

StyleBitmap Held(std::shared_ptr<TGIS_Bitmap> _bitmap) {
  // The size is read before the return statement because function arguments have no fixed order of
  // evaluation: the pointer could already be moved from, and so null, when Width is called.
  const int width = _bitmap->Width();
  const int height = _bitmap->Height();
  return StyleBitmap(std::move(_bitmap), width, height);
}

StyleBitmap LoadFromFile(const std::string& _path, std::optional<bool> _transparent) {
  return Held(Loaded([&](TGIS_Bitmap& _b) { _b.LoadFromFile(_path); }, _transparent));
}

StyleBitmap LoadFromStream(std::span<const std::uint8_t> _stream,
                           std::optional<bool> _transparent) {
  return Held(Loaded([&](TGIS_Bitmap& _b) { _b.LoadFromStream(_stream); }, _transparent));
}

using SymbolGraphic = std::shared_ptr<const platform::gdi::Graphic>;

// The recording of a metafile read by `_load`; the graphic keeps the metafile alive. Its
// transparency flag does not apply: a metafile draws only where its records draw.
template <typename Load>
SymbolGraphic Recording(Load _load) {
  auto metafile = std::make_shared<TGIS_Metafile>();
  _load(*metafile);
  // The aliasing constructor shares ownership of the whole metafile object while pointing at the
  // recording inside it.
  return SymbolGraphic(metafile, metafile->Metafile());
}

SymbolGraphic LoadSymbolFromFile(const std::string& _path, std::optional<bool> _transparent) {
  using platform::image::PictureFormat;
  if (platform::image::PictureFormatOfPath(_path) == PictureFormat::Metafile)
    return Recording([&](TGIS_Metafile& _m) { _m.LoadFromFile(_path); });
  return Loaded([&](TGIS_Bitmap& _b) { _b.LoadFromFile(_path); }, _transparent);
}

SymbolGraphic LoadSymbolFromStream(std::span<const std::uint8_t> _stream,
                                   std::optional<bool> _transparent) {
  using platform::image::PictureFormat;
  // A stream carries no file name, so its bytes decide the format.
  if (platform::image::PictureFormatOfBytes(_stream.data(), _stream.size()) ==
      PictureFormat::Metafile)
    return Recording([&](TGIS_Metafile& _m) { _m.LoadFromStream(_stream); });
  return Loaded([&](TGIS_Bitmap& _b) { _b.LoadFromStream(_stream); }, _transparent);
}

StyleBitmap Copy(const platform::gdi::Bitmap& _source) {
  return Held(Loaded([&](TGIS_Bitmap& _b) { _b.Assign(_source); }, std::nullopt));
}

// Each call gives the caller a new pattern of its own.
std::unique_ptr<platform::gdi::Bitmap> NewSelectionPattern() {
  auto pattern = std::make_unique<TGIS_Bitmap>();
  pattern->LoadFromResourceName("SELECTEDFILL");
  pattern->SetTransparent(true);
  return pattern;
}

}  // namespace

void InstallPictureHooks() {
  PictureHooks hooks;
  hooks.LoadFromFile = &LoadFromFile;
  hooks.LoadFromStream = &LoadFromStream;
  hooks.LoadSymbolFromFile = &LoadSymbolFromFile;
  hooks.LoadSymbolFromStream = &LoadSymbolFromStream;
  hooks.Copy = &Copy;
  hooks.NewSelectionPattern = &NewSelectionPattern;
  SetPictureHooks(hooks);
}

}  // namespace styling
