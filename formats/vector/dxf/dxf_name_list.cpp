/*
 * Compares names byte by byte with ASCII capitals folded to small letters, so "WALLS" and "walls"
 * are one key.
 */
#include "formats/vector/dxf/dxf_name_list.h"

#include <algorithm>

namespace dxf {

namespace {

unsigned char Folded(char _c) {
  // Unsigned, so bytes above 127 sort after ASCII.
  const auto c = static_cast<unsigned char>(_c);
  return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

}  // namespace

bool CaseInsensitiveLess::operator()(std::string_view _a, std::string_view _b) const {
  return std::lexicographical_compare(_a.begin(), _a.end(), _b.begin(), _b.end(),
                                      [](char _x, char _y) { return Folded(_x) < Folded(_y); });
}

}  // namespace dxf
