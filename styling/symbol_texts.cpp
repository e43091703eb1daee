/*
 * Reads stored style texts that name symbols, bitmaps or files, testing for the exact,
 * case-sensitive "nil" before anything else. Symbols go through the shared list, bitmaps straight
 * to the installed hook.
 */
#include "styling/symbol_texts.h"

#include "foundation/style_value_text.h"
#include "styling/picture_hooks.h"
#include "styling/symbol_list.h"

namespace {

constexpr std::string_view kNil = "nil";

}  // namespace

std::shared_ptr<TGIS_SymbolAbstract> GisTextToSymbol(
    std::string_view _text, const std::shared_ptr<TGIS_SymbolAbstract>& _default) {
  if (_text == kNil) return _default;
  // An empty text needs no test here: Prepare answers it with nil.
  return GisSymbolList().Prepare(std::string(_text));
}

styling::StyleBitmap GisTextToBitmap(std::string_view _text, const styling::StyleBitmap& _default) {
  if (_text == kNil) return _default;
  if (_text.empty()) return {};
  const styling::PictureHooks hooks = styling::InstalledPictureHooks();
  if (!hooks.LoadFromFile) return _default;
  try {
    return hooks.LoadFromFile(std::string(_text), std::nullopt);
  } catch (const std::exception&) {
    return _default;
  }
}

namespace styling {

std::string StoredPath(std::string_view _stored) {
  // Neither text is unescaped, so callers can still compare the result with "nil" or test it for
  // emptiness.
  if (_stored == kNil || _stored.empty()) return std::string(_stored);
  return GisTextToString(_stored, std::string_view());
}

}  // namespace styling
