#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "styling/symbol_abstract.h"

// The process-wide cache of symbols by name, so that every style naming the same symbol shares
// one object. Names are compared without regard to case. Symbols are shared: clearing the cache
// drops only its own references, and a style keeps the symbol it holds.
class TGIS_SymbolList {
 public:
  // The cached symbol for the name, or a new one made from it (from `_stream` as the file's
  // contents when given) and cached; nil when the name is empty or no symbol can be made, in
  // which case nothing is cached and the next call tries again.
  std::shared_ptr<TGIS_SymbolAbstract> Prepare(const std::string& _name);
  std::shared_ptr<TGIS_SymbolAbstract> Prepare(const std::string& _name,
                                               std::span<const std::uint8_t> _stream);

  int32_t Count() const { return static_cast<int32_t>(symbolList.size()); }
  void Clear() { symbolList.clear(); }
  // Lets every cached symbol drop the drawing data it derived.
  void ClearCache();

 private:
  std::shared_ptr<TGIS_SymbolAbstract> Prepare(
      const std::string& _name, std::optional<std::span<const std::uint8_t>> _stream);

  struct Caseless {
    bool operator()(const std::string& _a, const std::string& _b) const;
  };
  std::map<std::string, std::shared_ptr<TGIS_SymbolAbstract>, Caseless> symbolList;
};

// The shared list, made on first use. Used from the painting thread only.
TGIS_SymbolList& GisSymbolList();
