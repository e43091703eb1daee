/*
 * Turns a symbol name into a shared symbol object and keeps it for later calls. A name is first
 * reduced to a key and looked up; on a miss an existing file, then "<", then "&", then the lack of
 * an extension decide which symbol class is built. A given stream is read in place of the file's
 * contents. Only a symbol that was built enters the map, so its entries are never null.
 */
#include "styling/symbol_list.h"

#include "foundation/paths.h"
#include "foundation/text_case.h"
#include "foundation/tokenizer.h"
#include "styling/symbol_cgm.h"
#include "styling/symbol_file_bytes.h"
#include "styling/symbol_font.h"
#include "styling/symbol_line.h"
#include "styling/symbol_line_ex.h"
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
  // The extension is taken again from the part before "?", so that a parameter cannot end up in it
  // and hide the kind.
  return {absolute + param, absolute, UpperExt(path)};
}

using Stream = std::optional<std::span<const std::uint8_t>>;

// A line program kept in a file: the file's text after "&", named by the file's key.
std::shared_ptr<TGIS_SymbolAbstract> MakeProgramFile(const SymbolKey& _key, const Stream& _stream) {
  const std::vector<std::uint8_t> bytes =
      _stream ? std::vector<std::uint8_t>(_stream->begin(), _stream->end())
              : styling::ReadSymbolFile(_key.path);
  return std::make_shared<TGIS_SymbolLineEx>(_key.key,
                                             "&" + std::string(bytes.begin(), bytes.end()));
}

// The kind a file's extension names, made from the stream when one is given.
std::shared_ptr<TGIS_SymbolAbstract> MakeFromFile(const SymbolKey& _key, const Stream& _stream) {
  if (_key.ext == ".SYM") return MakeProgramFile(_key, _stream);
  if (_key.ext == ".CGM")
    return _stream ? std::make_shared<TGIS_SymbolCGM>(_key.key, *_stream)
                   : std::make_shared<TGIS_SymbolCGM>(_key.key);
  if (_key.ext == ".SVG")
    return _stream ? std::make_shared<TGIS_SymbolSVG>(_key.key, *_stream)
                   : std::make_shared<TGIS_SymbolSVG>(_key.key);
  return _stream ? std::make_shared<TGIS_SymbolPicture>(_key.key, *_stream)
                 : std::make_shared<TGIS_SymbolPicture>(_key.key);
}

}  // namespace

bool TGIS_SymbolList::Caseless::operator()(const std::string& _a, const std::string& _b) const {
  // Names differing only in case count as equal here, so "Dot.svg" and "DOT.SVG" share one entry,
  // whichever was made first.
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
  // The stream is no part of the key: once a name is cached, a later call with other bytes gets
  // the first symbol until Clear().
  if (const auto it = symbolList.find(key.key); it != symbolList.end()) return it->second;

  std::shared_ptr<TGIS_SymbolAbstract> symbol;
  try {
    // Tested before the "<" and "&" forms, so a file whose own name holds "&" is still opened as a
    // file.
    if (GisPathExists(key.path)) {
      symbol = MakeFromFile(key, _stream);
    } else if (key.key.find('<') != std::string::npos) {
      symbol = std::make_shared<TGIS_SymbolLine>(key.key);
    } else if (key.key.find('&') != std::string::npos) {
      symbol = std::make_shared<TGIS_SymbolLineEx>(key.key);
    } else if (key.ext.empty()) {
      symbol = std::make_shared<TGIS_SymbolFont>(key.key);
    } else if (_stream) {
      // The path names no existing file, so the extension alone picks the class; without a stream
      // such a name leaves the symbol nil.
      symbol = MakeFromFile(key, _stream);
    }
  } catch (const std::exception&) {
    // The reason for a failure is dropped; the caller sees just nil.
    return nullptr;
  }
  if (symbol) symbolList.emplace(key.key, symbol);
  return symbol;
}

void TGIS_SymbolList::ClearCache() {
  // The entries stay, and styles holding the same objects see the effect too.
  for (auto& [name, symbol] : symbolList) symbol->ClearCache();
}

TGIS_SymbolList& GisSymbolList() {
  static TGIS_SymbolList list;
  return list;
}
