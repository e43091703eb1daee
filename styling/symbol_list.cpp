#include "styling/symbol_list.h"

#include "foundation/paths.h"
#include "foundation/text_case.h"
#include "foundation/tokenizer.h"
#include "styling/symbol_font.h"
#include "styling/symbol_picture.h"
#include "styling/symbol_svg.h"

namespace {

struct SymbolKey {
  std::string key;
  std::string path;  // the file part of the key
  std::string ext;   // upper case, with its dot
};

std::string UpperExt(const std::string& _path) {
  return foundation::UnicodeUpperCase(GisExtractExt(_path));
}

// A definition text (with "<" or without extension) is its own key; a path is made absolute
// and keeps one "?" parameter.
SymbolKey KeyOf(const std::string& _name) {
  const std::string ext = UpperExt(_name);
  if (_name.find('<') != std::string::npos || ext.empty()) return {_name, _name, ext};
  TGIS_Tokenizer tokens;
  tokens.Execute(_name, "?", true);
  const auto& pieces = tokens.Result();
  const std::string path = pieces.empty() ? std::string() : pieces[0];
  const std::string param = pieces.size() > 1 ? "?" + pieces[1] : std::string();
  const std::string absolute = GisAbsolutePath(std::string(), path);
  return {absolute + param, absolute, UpperExt(path)};
}

bool IsOtherKind(const std::string& _ext) {
  return _ext == ".SYM" || _ext == ".CGM" || _ext == ".SVG";
}

}  // namespace

bool TGIS_SymbolList::Caseless::operator()(const std::string& _a, const std::string& _b) const {
  return foundation::UnicodeUpperCase(_a) < foundation::UnicodeUpperCase(_b);
}

std::shared_ptr<TGIS_SymbolAbstract> TGIS_SymbolList::Prepare(const std::string& _name) {
  return Prepare(_name, std::nullopt);
}

std::shared_ptr<TGIS_SymbolAbstract> TGIS_SymbolList::Prepare(
    const std::string& _name, std::span<const std::uint8_t> _stream) {
  return Prepare(_name, std::optional(_stream));
}

std::shared_ptr<TGIS_SymbolAbstract> TGIS_SymbolList::Prepare(
    const std::string& _name, std::optional<std::span<const std::uint8_t>> _stream) {
  if (_name.empty()) return nullptr;
  const SymbolKey key = KeyOf(_name);
  if (const auto it = symbolList.find(key.key); it != symbolList.end()) return it->second;

  std::shared_ptr<TGIS_SymbolAbstract> symbol;
  try {
    // Line programs, dash patterns and CGM drawings are kinds this list does not make yet.
    const bool exists = GisPathExists(key.path);
    const bool isDefinition =
        key.key.find('<') != std::string::npos || key.key.find('&') != std::string::npos;
    if (key.ext == ".SVG" && !isDefinition && (exists || _stream)) {
      symbol = _stream ? std::make_shared<TGIS_SymbolSVG>(key.key, *_stream)
                       : std::make_shared<TGIS_SymbolSVG>(key.key);
    } else if (exists) {
      if (!IsOtherKind(key.ext))
        symbol = _stream ? std::make_shared<TGIS_SymbolPicture>(key.key, *_stream)
                         : std::make_shared<TGIS_SymbolPicture>(key.key);
    } else if (!isDefinition && key.ext.empty()) {
      symbol = std::make_shared<TGIS_SymbolFont>(key.key);
    } else if (!isDefinition && _stream && !IsOtherKind(key.ext)) {
      symbol = std::make_shared<TGIS_SymbolPicture>(key.key, *_stream);
    }
  } catch (const std::exception&) {
    return nullptr;
  }
  if (symbol) symbolList.emplace(key.key, symbol);
  return symbol;
}

void TGIS_SymbolList::ClearCache() {
  for (auto& [name, symbol] : symbolList) symbol->ClearCache();
}

TGIS_SymbolList& GisSymbolList() {
  static TGIS_SymbolList list;
  return list;
}
