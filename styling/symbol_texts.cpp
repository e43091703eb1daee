#include "styling/symbol_texts.h"

#include "foundation/style_value_text.h"
#include "styling/symbol_list.h"

namespace {

constexpr std::string_view kNil = "nil";

std::unique_ptr<TGIS_Bitmap> CopyOf(const TGIS_Bitmap* _bitmap) {
  if (!_bitmap) return nullptr;
  auto copy = std::make_unique<TGIS_Bitmap>();
  copy->Assign(*_bitmap);
  return copy;
}

}  // namespace

std::shared_ptr<TGIS_SymbolAbstract> GisTextToSymbol(
    std::string_view _text, const std::shared_ptr<TGIS_SymbolAbstract>& _default) {
  if (_text == kNil) return _default;
  return GisSymbolList().Prepare(std::string(_text));
}

std::unique_ptr<TGIS_Bitmap> GisTextToBitmap(std::string_view _text, const TGIS_Bitmap* _default) {
  if (_text == kNil) return CopyOf(_default);
  if (_text.empty()) return nullptr;
  auto bitmap = std::make_unique<TGIS_Bitmap>();
  try {
    bitmap->LoadFromFile(std::string(_text));
  } catch (const std::exception&) {
    return CopyOf(_default);
  }
  return bitmap;
}

namespace styling {

std::string StoredPath(std::string_view _stored) {
  if (_stored == kNil || _stored.empty()) return std::string(_stored);
  return GisTextToString(_stored, std::string_view());
}

}  // namespace styling
