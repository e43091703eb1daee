#include "styling/symbol_line.h"

#include <cctype>
#include <charconv>

#include "drawing/saturated_pixel.h"

namespace {

// The text between the first "[" and the next "]" of the name with its blanks removed.
std::string PatternText(const std::string& _name) {
  std::string packed;
  for (const char c : _name)
    if (c != ' ') packed += c;
  const std::size_t open = packed.find('[');
  if (open == std::string::npos) return {};
  const std::size_t close = packed.find(']', open + 1);
  return packed.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
}

bool IsDigit(char _c) { return _c >= '0' && _c <= '9'; }

}  // namespace

TGIS_SymbolLine::TGIS_SymbolLine(const std::string& _name) : TGIS_SymbolAbstract(_name) {
  // Digits may be interrupted by other characters (they join); only a unit letter ends a
  // number, and digits left without one are dropped.
  std::string digits;
  for (const char c : PatternText(_name)) {
    if (IsDigit(c)) {
      digits += c;
      continue;
    }
    const char unit = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (digits.empty() || (unit != 'W' && unit != 'T')) continue;
    int32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    digits.clear();
    if (error != std::errc() || value == 0) continue;  // too large or nothing: not stored
    arStyle.push_back(unit == 'W' ? -value : value);
  }
}

int32_t TGIS_SymbolLine::CalcSize() { return drawing::RoundedPixel(symSize); }
