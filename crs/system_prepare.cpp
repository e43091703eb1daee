/*
 * Looks up a registered system by code and, failing that, by normalized name, trying the name a
 * second time with the prefix removed or added.
 */
#include "crs/system_prepare.h"

#include <string>

namespace crs {
namespace {

bool startsWithNoCase(std::string_view _text, std::string_view _prefix) {
  if (_text.size() < _prefix.size()) return false;
  for (std::size_t i = 0; i < _prefix.size(); ++i) {
    const auto upper = [](char c) {
      return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    };
    if (upper(_text[i]) != upper(_prefix[i])) return false;
  }
  return true;
}

}  // namespace

TGIS_CSAbstract* PrepareCandidate(TGIS_CSAbstractList& _list, int _epsg, std::string_view _wkt,
                                  std::string_view _prefix) {
  TGIS_CSAbstract* candidate = _epsg > 0 ? _list.ByEPSG(_epsg) : nullptr;
  if (candidate || _wkt.empty()) return candidate;

  const std::string name = GisNormalizeWKTName(_wkt);
  candidate = _list.ByWKT(name);
  if (candidate) return candidate;
  // With the prefix "GCS_", the name "gcs_Tahiti" is retried as "Tahiti", and "Tahiti" as
  // "GCS_Tahiti"; the result can still be null.
  if (startsWithNoCase(name, _prefix)) return _list.ByWKT(name.substr(_prefix.size()));
  return _list.ByWKT(std::string(_prefix) + name);
}

}  // namespace crs
