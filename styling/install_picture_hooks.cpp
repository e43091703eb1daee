#include "styling/install_picture_hooks.h"

#include <memory>
#include <utility>

#include "drawing/gis_bitmap.h"
#include "styling/picture_hooks.h"

namespace styling {

namespace {

StyleBitmap Held(std::shared_ptr<TGIS_Bitmap> _bitmap, std::optional<bool> _transparent) {
  if (_transparent) _bitmap->SetTransparent(*_transparent);
  const int width = _bitmap->Width();
  const int height = _bitmap->Height();
  return StyleBitmap(std::move(_bitmap), width, height);
}

StyleBitmap LoadFromFile(const std::string& _path, std::optional<bool> _transparent) {
  auto bitmap = std::make_shared<TGIS_Bitmap>();
  bitmap->LoadFromFile(_path);
  return Held(std::move(bitmap), _transparent);
}

StyleBitmap LoadFromStream(std::span<const std::uint8_t> _stream,
                           std::optional<bool> _transparent) {
  auto bitmap = std::make_shared<TGIS_Bitmap>();
  bitmap->LoadFromStream(_stream);
  return Held(std::move(bitmap), _transparent);
}

StyleBitmap Copy(const platform::gdi::Bitmap& _source) {
  auto bitmap = std::make_shared<TGIS_Bitmap>();
  bitmap->Assign(_source);
  return Held(std::move(bitmap), std::nullopt);
}

}  // namespace

void InstallPictureHooks() {
  PictureHooks hooks;
  hooks.LoadFromFile = &LoadFromFile;
  hooks.LoadFromStream = &LoadFromStream;
  hooks.Copy = &Copy;
  SetPictureHooks(hooks);
}

}  // namespace styling
